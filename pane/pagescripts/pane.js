// The program's own script in the page shown in the pane itself, apart from the page's scripts but
// on the same document. It is the one end of the channel to the program, and it does for the
// page's frames what the engine lets only the page around them do.
(function (key) {
  // The engine would bring back the scroll place of an address shown again; the pane keeps the
  // document's place itself.
  history.scrollRestoration = 'manual';

  let pane = null;
  const waiting = [];
  const toPane = call => (pane ? call(pane) : waiting.push(call));
  new QWebChannel(qt.webChannelTransport, channel => {
    pane = channel.objects.pane;
    waiting.splice(0).forEach(call => call(pane));
  });

  const childFrames = w => Array.from({length: w.length}, (_, i) => w[i]);
  const frameNamed = (w, name) => {
    let named = null;
    try {
      named = w[name];
    } catch (e) {
      // A frame of another origin keeps everything but its frames' names to itself.
    }
    if (named && childFrames(w).includes(named))
      return named;
    for (const child of childFrames(w)) {
      const found = frameNamed(child, name);
      if (found)
        return found;
    }
    return null;
  };

  // Frames hand over what their own script world cannot say or do.
  window.addEventListener('message', event => {
    const message = event.data;
    if (!message || message.ostrakite !== key)
      return;
    if (typeof message.tabKept === 'boolean')
      toPane(p => p.tabKept(message.tabKept));
    if (typeof message.frame === 'string' && typeof message.url === 'string') {
      // Every local page is an origin of its own, so a frame may not load a page into its sibling
      // by itself; this page, around them all, may.
      const target = frameNamed(window, message.frame);
      if (target)
        target.location.href = message.url;
    }
  });
})
