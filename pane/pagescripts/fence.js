// The program's own script in the page's own script world of every document the pane shows, run
// before any of the page's scripts. WebRTC connects where the pane cannot look, to any address and
// port, so no page gets it. A frame that shows no address of its own (an empty frame, written into
// by the page's script) is of the page's origin, and the engine runs nothing of the program's in it:
// such frames lose WebRTC before the page can reach into them, when they are put into a document
// by a script (DOMNodeInserted), when they announce that they are there (their load event, which
// comes to this script before the page's own handler), before the next script of the page runs (a
// mutation observer, whose records come first) and when a document is opened or written anew. The
// script uses only what it took hold of before the page could change it. A frame in a shadow root,
// declared in the markup or attached by a script, open or closed, and the window of an object are
// out of the document's sight: such frames lose WebRTC when a shadow root is attached or handed to
// the page, when something is put into one, and whenever the page takes hold of a frame's window or
// document through its element. An <embed> or <object> makes its window only as it is laid out,
// and the page may then reach it by number or by name (window[0], window.name) with no element at
// all: it is laid out the moment it is put into a document, and every window that a fenced window
// holds by number is fenced with it.
(function () {
  const names = ['RTCPeerConnection', 'webkitRTCPeerConnection', 'RTCDataChannel', 'RTCIceCandidate',
                 'RTCSessionDescription', 'RTCIceTransport', 'RTCDtlsTransport', 'RTCSctpTransport',
                 'RTCRtpSender', 'RTCRtpReceiver', 'RTCRtpTransceiver', 'RTCCertificate'];
  const apply = Reflect.apply;
  const deleteProperty = Reflect.deleteProperty;
  const defineProperty = Reflect.defineProperty;
  const getter = (kind, name) => Object.getOwnPropertyDescriptor(kind.prototype, name).get;
  const addListener = EventTarget.prototype.addEventListener;
  const nodeType = getter(Node, 'nodeType');
  const windowDocument = Object.getOwnPropertyDescriptor(window, 'document').get;
  const matches = Element.prototype.matches;
  const selectAll = Element.prototype.querySelectorAll;
  const selectAllInDocument = Document.prototype.querySelectorAll;
  const listLength = getter(NodeList, 'length');
  const listItem = NodeList.prototype.item;
  const byTagName = Document.prototype.getElementsByTagName;
  const collectionLength = getter(HTMLCollection, 'length');
  const collectionItem = HTMLCollection.prototype.item;
  const Observer = MutationObserver;
  const observe = MutationObserver.prototype.observe;
  const Seen = WeakSet;
  const seen = WeakSet.prototype.has;
  const see = WeakSet.prototype.add;
  const frameWindows = [getter(HTMLIFrameElement, 'contentWindow'), getter(HTMLFrameElement, 'contentWindow'),
                        getter(HTMLObjectElement, 'contentWindow')];
  const frameSelector = 'iframe, frame, object, embed';
  const pluginSelector = 'object, embed';
  const offsetWidth = getter(HTMLElement, 'offsetWidth');
  const ownerDocument = getter(Node, 'ownerDocument');
  const windowLength = Object.getOwnPropertyDescriptor(window, 'length').get;
  const selectAllInRoot = DocumentFragment.prototype.querySelectorAll;
  const documentWindow = getter(Document, 'defaultView');
  const getOwnDescriptor = Reflect.getOwnPropertyDescriptor;
  const observedRoots = new Seen();
  const elementNode = 1;
  const wrappedPrototypes = new Seen();
  const observedDocuments = new Seen();

  let fence = null;
  const windowOf = frame => {
    for (let i = 0; i < frameWindows.length; ++i) {
      try {
        return apply(frameWindows[i], frame, []);
      } catch (e) {
        // Not a frame of this kind.
      }
    }
    return null;
  };
  const fenceFrame = frame => {
    try {
      if (apply(matches, frame, [pluginSelector])) {
        apply(offsetWidth, frame, []);
        fenceChildren(apply(documentWindow, apply(ownerDocument, frame, []), []));
      }
      const w = windowOf(frame);
      if (w)
        fence(w);
    } catch (e) {
      // A frame of another origin runs this script itself.
    }
  };
  const fenceFramesIn = (node, select) => {
    const inner = apply(select, node, [frameSelector]);
    for (let i = 0, n = apply(listLength, inner, []); i < n; ++i)
      fenceFrame(apply(listItem, inner, [i]));
  };
  const fenceElement = node => {
    if (apply(nodeType, node, []) !== elementNode)
      return;
    if (apply(matches, node, [frameSelector]))
      fenceFrame(node);
    fenceFramesIn(node, selectAll);
  };
  const onEvent = event => fenceElement(event.target);
  // The frames of a document as it changes. Looking at these, not at every node the parser adds,
  // keeps a long page's parse cheap: touching each node left the renderer some 25 MB larger, for
  // good, after 500 previews of a 50000-byte page.
  const framesOf = doc => [apply(byTagName, doc, ['iframe']), apply(byTagName, doc, ['frame']),
                          apply(byTagName, doc, ['object']), apply(byTagName, doc, ['embed'])];
  const fenceFramesOf = frames => {
    for (let i = 0; i < frames.length; ++i) {
      for (let j = 0, n = apply(collectionLength, frames[i], []); j < n; ++j)
        fenceFrame(apply(collectionItem, frames[i], [j]));
    }
  };
  // A shadow root is watched as a document is, from the moment the page could have it.
  const fenceRoot = root => {
    if (apply(seen, observedRoots, [root]))
      return;
    apply(see, observedRoots, [root]);
    apply(addListener, root, ['DOMNodeInserted', onEvent, true]);
    apply(addListener, root, ['load', onEvent, true]);
    apply(observe, new Observer(() => fenceFramesIn(root, selectAllInRoot)), [root, {childList: true, subtree: true}]);
    fenceFramesIn(root, selectAllInRoot);
  };
  const fenceWindow = w => {
    try {
      fence(w);
    } catch (e) {
      // A window of another origin runs this script itself.
    }
  };
  const fenceDocument = d => fenceWindow(apply(documentWindow, d, []));
  const fenceChildren = w => {
    for (let i = 0, n = apply(windowLength, w, []); i < n; ++i)
      fenceWindow(w[i]);
  };
  // What a getter or method gives is fenced before the page has it.
  const fenceResults = (prototype, name, fenceResult) => {
    const descriptor = getOwnDescriptor(prototype, name);
    if (!descriptor)
      return;
    const original = descriptor.get || descriptor.value;
    const fenced = function () {
      const result = apply(original, this, arguments);
      if (result)
        fenceResult(result);
      return result;
    };
    if (descriptor.get)
      descriptor.get = fenced;
    else
      descriptor.value = fenced;
    defineProperty(prototype, name, descriptor);
  };
  const fenceFrameElements = w => {
    const kinds = [w.HTMLIFrameElement, w.HTMLFrameElement, w.HTMLObjectElement, w.HTMLEmbedElement];
    for (let i = 0; i < kinds.length; ++i) {
      fenceResults(kinds[i].prototype, 'contentWindow', fenceWindow);
      fenceResults(kinds[i].prototype, 'contentDocument', fenceDocument);
      fenceResults(kinds[i].prototype, 'getSVGDocument', fenceDocument);
    }
    // A window opened by the name of a frame is that frame's.
    fenceResults(w, 'open', fenceWindow);
    fenceResults(w.Element.prototype, 'attachShadow', fenceRoot);
    fenceResults(w.Element.prototype, 'shadowRoot', fenceRoot);
    fenceResults(w.ElementInternals.prototype, 'shadowRoot', fenceRoot);
  };
  // Opening a document anew drops its listeners, and writing may put frames into it.
  const fenceAfter = (documentPrototype, name) => {
    const original = documentPrototype[name];
    defineProperty(documentPrototype, name, {
      value: function () {
        const result = apply(original, this, arguments);
        try {
          fence(this.defaultView);
          fenceFramesIn(this, selectAllInDocument);
        } catch (e) {
          // Not a document, or one of another origin.
        }
        return result;
      },
      writable: true,
      configurable: true,
    });
  };
  fence = w => {
    for (let i = 0; i < names.length; ++i)
      deleteProperty(w, names[i]);
    const doc = apply(windowDocument, w, []);
    apply(addListener, w, ['DOMNodeInserted', onEvent, true]);
    // A frame's load event ends at its document, never at the window.
    apply(addListener, doc, ['load', onEvent, true]);
    const documentPrototype = w.Document.prototype;
    if (!apply(seen, wrappedPrototypes, [documentPrototype])) {
      apply(see, wrappedPrototypes, [documentPrototype]);
      fenceAfter(documentPrototype, 'open');
      fenceAfter(documentPrototype, 'write');
      fenceAfter(documentPrototype, 'writeln');
      fenceFrameElements(w);
    }
    fenceChildren(w);
    if (!apply(seen, observedDocuments, [doc])) {
      apply(see, observedDocuments, [doc]);
      const frames = framesOf(doc);
      apply(observe, new Observer(() => fenceFramesOf(frames)), [doc, {childList: true, subtree: true}]);
    }
  };
  fence(window);
})();
