// The program's own script in every document the pane shows, its frames' included, apart from the
// page's scripts but on the same document.
(function (key) {
  const toTop = message => {
    message.ostrakite = key;
    window.top.postMessage(message, '*');
  };

  // A page may take Tab for its own use, but then the person could never Tab out of the pane: a Tab
  // that the page's script keeps is told to the pane, which moves the focus on itself. The
  // listener sees each Tab first and looks at it once every listener of the page has had it.
  window.addEventListener('keydown', event => {
    if (event.key !== 'Tab' || event.ctrlKey || event.altKey || event.metaKey)
      return;
    setTimeout(() => {
      if (event.defaultPrevented)
        toTop({tabKept: !event.shiftKey});
    }, 0);
  }, true);

  // A link or form aimed at another frame of a frameset: each local page is an origin of its own,
  // and the engine lets a frame load pages only into itself and the frames inside it, so the page
  // around them all is asked to do it. The engine has tried and refused by the time this looks.
  const mayLoadItself = name => {
    if (!name || name.startsWith('_') || window.name === name)
      return true;
    const inside = w => Array.from({length: w.length}, (_, i) => w[i]).some(child => {
      try {
        if (w[name] === child)
          return true;
      } catch (e) {
        // A frame of another origin keeps everything but its frames' names to itself.
      }
      return inside(child);
    });
    return inside(window);
  };
  const handOver = (event, name, url) => {
    setTimeout(() => {
      if (!event.defaultPrevented && !mayLoadItself(name))
        toTop({frame: name, url: url});
    }, 0);
  };
  window.addEventListener('click', event => {
    const link = event.target instanceof Element ? event.target.closest('a[href][target], area[href][target]') : null;
    if (link)
      handOver(event, link.target, link.href);
  }, true);
  window.addEventListener('submit', event => {
    const form = event.target;
    if (!(form instanceof HTMLFormElement) || !form.target || form.method !== 'get')
      return;
    const url = new URL(form.action);
    url.search = new URLSearchParams(new FormData(form)).toString();
    handOver(event, form.target, url.href);
  }, true);
})
