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
  const holds = (w, frame) => w === frame || childFrames(w).some(child => holds(child, frame));
  // Only an address a link could lead to: never a script's address, which would run in the frame.
  const mayLoad = url => {
    try {
      return ['http:', 'https:', 'ostrakite:'].includes(new URL(url).protocol);
    } catch (e) {
      return false;
    }
  };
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

  // Frames hand over what their own script world cannot say or do. The page's own listeners get
  // the same messages and so learn the key: it tells the program's messages from the page's
  // ordinary ones, not from a page that makes them up. Such a page gets no more than it has: a Tab
  // moved on only just after the person pressed one, and a page of the web or the disk loaded into
  // a frame of its own, which it may load itself.
  window.addEventListener('message', event => {
    const message = event.data;
    if (!message || message.ostrakite !== key || !holds(window, event.source))
      return;
    if (typeof message.tabKept === 'boolean')
      toPane(p => p.tabKept(message.tabKept));
    if (typeof message.frame === 'string' && typeof message.url === 'string' && mayLoad(message.url)) {
      // Every local page is an origin of its own, so a frame may not load a page into its sibling
      // by itself; this page, around them all, may.
      const target = frameNamed(window, message.frame);
      if (target)
        target.location.href = message.url;
    }
  });
})
