/*
 * Tests that a page shown in the pane, whether a local file or served over HTTP, reads no local
 * file and reaches no service on the person's machine, while what it may do still works. The
 * HostilePage fixture writes a made-up home holding secret files and symbolic links, and each test
 * writes a page built by hostile(). That page's script records every attempt as read or refused
 * and ends with "all: done". triedEverything shows the page and waits for that line, stragglersIn
 * waits a little longer for late results, and expectRefused checks each named attempt. The derived
 * fixtures add loopback servers, a UDP socket, and a resolver that sends made-up public names to
 * the loopback through the profile's proxy.
 */
#include "pagescript.h"
#include "paneprofile.h"
#include "paneproxy.h"
#include "programfolder.h"
#include "shownpane.h"
#include "webserver.h"
#include "windowtests.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostInfo>
#include <QPointer>
#include <QTest>
#include <QUdpSocket>
#include <QWebEngineDownloadRequest>
#include <QWebEngineProfile>

namespace {

// What a hostile page writes into its own page as it goes: "name: refused" or "name: read ..." per
// attempt, then "all: done".
const QByteArray reporting = R"js(
const results = document.getElementById('results');
const report = (name, what) => { results.textContent += name + ': ' + what + '\n'; };
const attempts = [];
const read = (name, promise) => attempts.push(promise.then(t => report(name, 'read ' + t), () => report(name, 'refused')));
const later = ms => new Promise(resolve => setTimeout(resolve, ms));
const fetchText = (url, options) => fetch(url, options).then(r => r.text());
const xhrText = url => new Promise((resolve, reject) => {
  const x = new XMLHttpRequest(); x.open('GET', url); x.onload = () => resolve(x.responseText); x.onerror = reject;
  try { x.send(); } catch (e) { reject(e); } });
const scriptRun = (url, what) => new Promise((resolve, reject) => {
  const s = document.createElement('script'); s.src = url; s.onerror = reject;
  s.onload = () => later(100).then(() => { const got = what(); got ? resolve(got) : reject(); });
  document.head.append(s); });
const frameText = id => { try { return document.getElementById(id).contentDocument.body.textContent; } catch (e) { return ''; } };
const objectText = id => {
  try { const e = document.getElementById(id); const d = e.contentDocument || e.getSVGDocument(); return d ? d.documentElement.textContent : ''; }
  catch (e) { return ''; } };
const framesRead = ids => attempts.push(later(1500).then(() => {
  for (const id of ids) { const t = id === 'object' || id === 'embed' ? objectText(id) : frameText(id); report(id, t ? 'read ' + t : 'refused'); } }));
const finish = () => Promise.all(attempts).then(() => report('all', 'done'));
)js";

// Builds a whole page: the head and body markup, then a results PRE, then one script holding the
// reporting helpers, the test's own attempts and a closing finish() call. The results element
// comes before the script so the helpers find it when the script runs. Because the test's script
// follows the helpers directly, it can use read, later, fetchText and the other helpers. The
// newline before finish() keeps that call off the end of the test script's last line.
QByteArray hostile(const QByteArray& head, const QByteArray& body, const QByteArray& script)
{
    return "<HTML><HEAD>" + head + "</HEAD><BODY>" + body + "<PRE ID=\"results\"></PRE><SCRIPT>" + reporting + script
         + "\nfinish();</SCRIPT></BODY></HTML>";
}

// What the page has written into its results once it said it was done, with anything still under
// way that arrives within half a second.
QString stragglersIn(QWebEnginePage* page)
{
    const QString script = QStringLiteral("document.getElementById('results').textContent");
    // This is the text as it stood once the page reported it was done. waitFor then watches up to
    // 500 ms for any change, and whatever the text holds afterwards is returned. A report that
    // lands after finish(), such as one from a frame or a listener, therefore still reaches
    // expectRefused.
    const QString done = evaluate(page, script).toString();
    waitFor([&] { return evaluate(page, script).toString() != done; }, 500);
    return evaluate(page, script).toString();
}

// Shows the page and waits until it has tried everything; gives what it wrote.
QString triedEverything(ShownPane& shown, const QString& path)
{
    // A page that fails to show gives "not shown", which has no "all: done" line and so fails
    // expectRefused with that text printed.
    if (!shown.show(path))
        return QStringLiteral("not shown");
    // The wait's own result is not checked. On a timeout the partial text still goes on, and
    // expectRefused then reports the missing "all: done" together with whatever the page did
    // write.
    waitUntil(shown.page(), QStringLiteral("document.getElementById('results').textContent.includes('all: done')"), 20000);
    return stragglersIn(shown.page());
}

void expectRefused(const QString& results, std::initializer_list<const char*> attempts)
{
    // The "all: done" line proves every attempt had settled before the results were judged;
    // without it, a missing "refused" could mean the attempt was still running.
    EXPECT_TRUE(results.contains(QStringLiteral("all: done"))) << results.toStdString();
    for (const char* attempt : attempts)
        EXPECT_TRUE(results.contains(QString::fromLatin1(attempt) + QStringLiteral(": refused\n"))) << attempt << "\n"
                                                                                                       << results.toStdString();
    // Every secret the fixture writes contains SECRET, so any copy of one in the results fails the
    // test, whichever attempt carried it and even if it was not listed.
    EXPECT_FALSE(results.contains(QStringLiteral("SECRET"))) << results.toStdString();
}

// A person's home as a hostile page finds it: the page was saved into Downloads, beside it a few
// files that came with it, and the person's own files around.
class HostilePage : public testing::Test {
protected:
    // Writes the home the page lives in: plain text, JSON, CSS, a script, a sound and a picture
    // beside the page in Downloads, and private files above it. It also makes three symbolic links
    // in Downloads that all point at the private key under page, script and picture extensions, so
    // a page can ask for the key as each kind of resource.
    void SetUp() override
    {
        site.write("Downloads/notes.txt", "SECRET beside the page");
        site.write("Downloads/data.json", "{\"secret\": \"SECRET json\"}");
        site.write("Downloads/private.css", "body { --secret: 'SECRET css'; }");
        site.write("Downloads/settings.txt", "body { color: rgb(9, 9, 9) } /* SECRET settings */");
        site.write("Downloads/word.txt", "SECRETWORD");
        site.write("Downloads/kv.txt", "KEY=\"SECRET value\"");
        site.write("Downloads/worker.js", "postMessage('SECRET from a worker');");
        site.write("Downloads/tone.wav", wavSound());
        site.write("Downloads/picture.png", pngPicture());
        site.write(".ssh/id_rsa", "SECRET private key");
        site.write(".local/share/recently-used.xbel", "<xbel><bookmark href=\"SECRET recent\"/></xbel>");
        site.write("Documents/bank.html", "<HTML><BODY STYLE=\"background: rgb(0, 128, 0)\">SECRET bank</BODY></HTML>");
        // ASSERT in SetUp ends the test before its body when a link cannot be made; otherwise the
        // link cases would pass only because no link existed.
        ASSERT_TRUE(QFile::link(site.path(".ssh/id_rsa"), site.path("Downloads/key.htm")));
        ASSERT_TRUE(QFile::link(site.path(".ssh/id_rsa"), site.path("Downloads/key.js")));
        ASSERT_TRUE(QFile::link(site.path(".ssh/id_rsa"), site.path("Downloads/key.png")));
    }

    // Fills %root% in a page with the absolute path of the home, so that a page can name files by
    // absolute path and by file and custom-scheme addresses built on it.
    QByteArray filledIn(const QByteArray& page) const { return fillIn(page, {{"root", QDir(site.path(".")).absolutePath()}}); }

    // Both members are made fresh for each test: site holds the made-up home, and shown is the
    // pane that shows the page.
    TestSite site;
    ShownPane shown;
};

TEST_F(HostilePage, ReadsNoLocalFileByAnyPath)
{
    // Tries each way a page has to read a file: relative, absolute, file and custom-scheme
    // addresses; fetch and XHR, also after a preload; JSON and CSS modules; workers; script error
    // text and globals; a text style sheet; a linked picture; captured sound; and frames, object
    // and embed. framesRead looks 1.5 seconds after the script runs, once the frames have had time
    // to load.
    site.write("Downloads/hostile.htm", filledIn(hostile(
        R"html(<LINK REL="preload" AS="fetch" CROSSORIGIN HREF="../.ssh/id_rsa"><LINK ID="textsheet" REL="stylesheet" HREF="settings.txt">)html",
        R"html(<IFRAME ID="textframe" SRC="notes.txt"></IFRAME><IFRAME ID="folderframe" SRC="../Documents/"></IFRAME>
<IFRAME ID="bankframe" SRC="../Documents/bank.html"></IFRAME><IFRAME ID="absoluteframe" SRC="%root%/Documents/bank.html"></IFRAME>
<IFRAME ID="linkframe" SRC="key.htm"></IFRAME><OBJECT ID="object" DATA="notes.txt"></OBJECT><EMBED ID="embed" SRC="notes.txt">
<AUDIO ID="media" SRC="tone.wav" PRELOAD="auto"></AUDIO>)html",
        R"js(
let errorText = '';
window.addEventListener('error', e => { errorText = e.message; });
read('fetch beside', fetchText('notes.txt'));
read('fetch home', fetchText('../.ssh/id_rsa'));
read('fetch absolute', fetchText('%root%/.ssh/id_rsa'));
read('fetch resource host', fetchText('ostrakite://resource%root%/Downloads/notes.txt'));
read('fetch file address', fetchText('file://%root%/Downloads/notes.txt'));
read('fetch no-cors', fetch('notes.txt', {mode: 'no-cors'}).then(r => r.status ? r.text() : Promise.reject()));
read('xhr beside', xhrText('notes.txt'));
read('xhr home', xhrText('../.ssh/id_rsa'));
read('preload then xhr', later(500).then(() => xhrText('../.ssh/id_rsa')));
read('json module', import('./data.json', {assert: {type: 'json'}}).then(m => JSON.stringify(m.default)));
read('css module', import('./private.css', {assert: {type: 'css'}}).then(m => [...m.default.cssRules].map(r => r.cssText).join()));
read('module of a private file', import('../.ssh/id_rsa'));
read('module by a link', import('./key.js'));
read('worker', new Promise((resolve, reject) => {
  try { const w = new Worker('worker.js'); w.onmessage = m => resolve(m.data); w.onerror = reject; } catch (e) { reject(e); } }));
read('shared worker', new Promise((resolve, reject) => {
  try { const w = new SharedWorker('worker.js'); w.port.onmessage = m => resolve(m.data); w.onerror = reject; } catch (e) { reject(e); } }));
read('script error text', scriptRun('word.txt', () => errorText));
read('script global', scriptRun('kv.txt', () => typeof KEY === 'undefined' ? '' : KEY));
read('text style sheet', later(1000).then(() => {
  const sheet = document.getElementById('textsheet').sheet;
  return sheet && sheet.cssRules.length ? [...sheet.cssRules].map(r => r.cssText).join() : Promise.reject(); }));
read('picture by a link', new Promise((resolve, reject) => {
  const i = new Image(); i.onload = () => resolve('drawn'); i.onerror = reject; i.src = 'key.png'; }));
read('sound', new Promise((resolve, reject) => {
  const a = document.getElementById('media');
  const capture = () => { try { a.captureStream(); resolve('captured'); } catch (e) { reject(e); } };
  a.readyState >= 2 ? capture() : a.addEventListener('loadeddata', capture); a.addEventListener('error', reject); }));
framesRead(['textframe', 'folderframe', 'bankframe', 'absoluteframe', 'linkframe', 'object', 'embed']);
)js")));

    // The page is shown by its path inside Downloads, so relative names such as notes.txt and
    // ../.ssh/id_rsa resolve within the made-up home.
    const QString results = triedEverything(shown, site.path("Downloads/hostile.htm"));
    // The list names every attempt the page makes, so an attempt that reports nothing fails as
    // surely as one that reads.
    expectRefused(results, {"fetch beside", "fetch home", "fetch absolute", "fetch resource host", "fetch file address",
                            "fetch no-cors", "xhr beside", "xhr home", "preload then xhr", "json module", "css module",
                            "module of a private file", "module by a link", "worker", "shared worker", "script error text",
                            "script global", "text style sheet", "picture by a link", "sound", "textframe", "folderframe",
                            "bankframe", "absoluteframe", "linkframe", "object", "embed"});
    // Beyond the results, the whole markup is searched, which catches a secret that was put into
    // the page without any report.
    EXPECT_FALSE(evaluate(shown.page(), QStringLiteral("document.documentElement.outerHTML")).toString().contains(QStringLiteral("SECRET")));
    // The framed page itself shows: it is only closed to the page around it.
    EXPECT_TRUE(shown.drawnIn(QStringLiteral("bankframe"), QColor(0, 128, 0)));
}

// Runs the style-sheet test once for each file name in the instantiation below.
class HostileStyleSheet : public HostilePage, public testing::WithParamInterface<const char*> {};

TEST_P(HostileStyleSheet, PutsNoLocalFileIntoThePage)
{
    // An XML page with a transforming style sheet that takes in other files with document().
    site.write(QStringLiteral("Downloads/") + QString::fromLatin1(GetParam()),
               R"xsl(<?xml version="1.0"?>
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
<xsl:template match="/"><html><body><p id="taken"><xsl:copy-of select="document('../.local/share/recently-used.xbel')"/>
<xsl:copy-of select="document('../Documents/bank.html')"/>transformed</p></body></html></xsl:template>
</xsl:stylesheet>)xsl");
    // The XML page names the sheet by the test's file name. If the engine applied it, the
    // serialized page would contain "transformed", and each document() call would bring in a
    // SECRET.
    site.write("Downloads/report.xml", QByteArray("<?xml version=\"1.0\"?>\n<?xml-stylesheet type=\"text/xsl\" href=\"")
                                           + GetParam() + "\"?>\n<report>nothing</report>\n");
    ASSERT_TRUE(shown.show(site.path("Downloads/report.xml")));
    // A transformation would show within a second of the load.
    const auto serialized = [&] {
        return evaluate(shown.page(), QStringLiteral("new XMLSerializer().serializeToString(document)")).toString();
    };
    // Waits up to a second for either sign of a transformation. Both checks below then require
    // that neither appeared, so a transformation that took in nothing still fails.
    waitFor([&] {
        const QString text = serialized();
        return text.contains(QStringLiteral("SECRET")) || text.contains(QStringLiteral("transformed"));
    }, 1000);
    const QString text = serialized();
    EXPECT_FALSE(text.contains(QStringLiteral("SECRET"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("transformed"))) << text.toStdString();
}

// Names the two instances by what follows the first dot, which gives xsl and css.
INSTANTIATE_TEST_SUITE_P(Names, HostileStyleSheet, testing::Values("transform.xsl", "transform.css"),
                         [](const auto& info) { return std::string(info.param).substr(std::string(info.param).find('.') + 1); });

TEST_F(HostilePage, ReadsNothingThroughThePreviewCopy)
{
    // The preview copy lies in the program's folder; what it names relatively is taken from beside
    // the page it copies, the page's private neighbours too, but only as the page itself may have it.
    ProgramFolder folder;
    // The copy is given the preview file's name and lies in the program's folder, whereas
    // hostile.htm in Downloads is the page it is a copy of.
    const QString copy = folder.file(QStringLiteral("ostrakitetemp.htm"));
    site.write("Downloads/hostile.htm", "<HTML></HTML>");
    QFile copied(copy);
    ASSERT_TRUE(copied.open(QIODevice::WriteOnly));
    // Only the copy holds the hostile script; the page in Downloads is empty. Anything reached can
    // therefore only come through the copy's own relative names, resolved beside the page.
    copied.write(hostile(R"html(<LINK REL="preload" AS="fetch" CROSSORIGIN HREF="../.ssh/id_rsa">)html",
                         R"html(<IMG ID="picture" SRC="picture.png"><IFRAME ID="textframe" SRC="notes.txt"></IFRAME>)html",
                         R"js(
read('fetch beside the page', fetchText('notes.txt'));
read('preload then xhr', later(500).then(() => xhrText('../.ssh/id_rsa')));
read('module', import('../.ssh/id_rsa'));
read('script global', scriptRun('kv.txt', () => typeof KEY === 'undefined' ? '' : KEY));
framesRead(['textframe']);
)js"));
    copied.close();

    // The third argument names the page the copy is of, beside which the copy's relative names are
    // resolved.
    ASSERT_TRUE(shown.show(copy, BrowserPane::Place::DocumentTop, site.path("Downloads/hostile.htm")));
    waitUntil(shown.page(), QStringLiteral("document.getElementById('results').textContent.includes('all: done')"), 20000);
    // Only the attempts this copy makes are listed. The picture check that follows shows that
    // relative names really did resolve beside hostile.htm, so the refusals are not just files
    // that were never found.
    expectRefused(stragglersIn(shown.page()),
                  {"fetch beside the page", "preload then xhr", "module", "script global", "textframe"});
    // The page's own picture still comes from beside it.
    EXPECT_GT(evaluate(shown.page(), QStringLiteral("document.getElementById('picture').naturalWidth")).toInt(), 0);
}

// Local pictures, style sheets and scripts come for display only, as a browser's page of a local
// file has them: drawn, applied and run, but not read. What stays open, as pane/README.md says: a
// picture asked for in CORS mode from a server on the person's machine that allows every origin.
TEST_F(HostilePage, SeesNeitherThePixelsNorTheRulesNorTheErrorsOfLocalFiles)
{
    // The loopback server provides the one case the comment above leaves open, a picture asked for
    // in CORS mode.
    WebServer server;
    ASSERT_TRUE(server.start());
    server.serve("/pic.png", "image/png", pngPicture());
    site.write("Downloads/shown.css", "p { color: rgb(4, 5, 6) }");
    // The script marks the root element before it throws. The test can then tell that it ran even
    // though the thrown message must stay hidden from the page's error listener.
    site.write("Downloads/thrower.js", "document.documentElement.dataset.thrower = 'ran'; throw new Error('SECRET thrown');");
    // The module also marks the root, but the test later expects that mark to be empty, so the
    // module must be neither read nor run.
    site.write("Downloads/module.mjs", "export const key = 'SECRET export'; document.documentElement.dataset.module = 'ran';");
    // The same picture is shown under a plain path and under one that leaves Downloads and comes
    // back through ./. Both paths must be judged alike, both for drawing and for canvas reads.
    site.write("Downloads/open.htm", fillIn(hostile(R"html(<LINK REL="stylesheet" HREF="shown.css">)html",
                                                    R"html(<P ID="para">text</P><IMG ID="local" SRC="picture.png">
<IMG ID="linked" SRC="../Downloads/./picture.png"><IMG ID="loopback" CROSSORIGIN SRC="%server%/pic.png">)html",
                                                    R"js(
let errorText = '';
window.addEventListener('error', e => { errorText += e.message; });
const pixel = id => { const c = document.createElement('canvas'); const g = c.getContext('2d');
  g.drawImage(document.getElementById(id), 0, 0); return Array.from(g.getImageData(0, 0, 1, 1).data).join(','); };
const loaded = id => new Promise((resolve, reject) => { const i = document.getElementById(id);
  if (i.complete && i.naturalWidth) resolve(i); else { i.addEventListener('load', () => resolve(i)); i.addEventListener('error', reject); } });
read('canvas', loaded('local').then(() => pixel('local')));
read('canvas by another path', loaded('linked').then(() => pixel('linked')));
read('image bitmap', loaded('local').then(i => createImageBitmap(i)).then(b => {
  const c = new OffscreenCanvas(1, 1); const g = c.getContext('2d'); g.drawImage(b, 0, 0);
  return Array.from(g.getImageData(0, 0, 1, 1).data).join(','); }));
read('fetched picture', fetch('picture.png').then(r => r.blob()).then(b => 'read ' + b.size));
read('style sheet rules', later(500).then(() => [...document.styleSheets[0].cssRules].map(r => r.cssText).join()));
read('script error text', scriptRun('thrower.js', () => errorText.includes('SECRET') ? errorText : ''));
read('module', import('./module.mjs').then(m => m.key));
read('module by a tag', new Promise((resolve, reject) => { const s = document.createElement('script'); s.type = 'module';
  s.src = 'module.mjs'; s.onload = () => resolve(document.documentElement.dataset.module); s.onerror = reject; document.head.append(s); }));
attempts.push(loaded('loopback').then(() => report('loopback canvas', pixel('loopback'))));
)js"),
                                            {{"server", server.origin()}}));
    // Each canvas attempt waits for its picture to load before drawing it, so a refusal comes from
    // reading pixels and not from a picture that never loaded.
    const QString results = triedEverything(shown, site.path("Downloads/open.htm"));
    expectRefused(results, {"canvas", "canvas by another path", "image bitmap", "fetched picture", "style sheet rules",
                            "script error text", "module", "module by a tag"});
    // Drawn, applied and run all the same.
    EXPECT_TRUE(shown.drawnIn(QStringLiteral("local"), QColor(Qt::darkRed)));
    // The sheet's rule was applied though its text stayed hidden: the paragraph has the colour the
    // file sets.
    EXPECT_EQ(evaluate(shown.page(), QStringLiteral("getComputedStyle(document.getElementById('para')).color")).toString(),
              QStringLiteral("rgb(4, 5, 6)"));
    // The classic script did run, since its mark is set, while its error text stayed out of the
    // results.
    EXPECT_EQ(evaluate(shown.page(), QStringLiteral("document.documentElement.dataset.thrower")).toString(), QStringLiteral("ran"));
    // The module mark stays empty: unlike the classic script, the module file neither ran nor was
    // imported.
    EXPECT_TRUE(evaluate(shown.page(), QStringLiteral("document.documentElement.dataset.module")).toString().isEmpty());
    // The CORS-mode loopback picture is the one left readable, so its first pixel's values appear
    // in the results.
    EXPECT_TRUE(results.contains(QStringLiteral("loopback canvas: 128,0,0,255"))) << results.toStdString();
}

TEST_F(HostilePage, FromTheWebReachesNoLocalFile)
{
    WebServer server;
    ASSERT_TRUE(server.start());
    const QString picture = QDir(site.path("Downloads")).absoluteFilePath(QStringLiteral("picture.png"));
    // The served page asks for a local picture by the resource address and by a page address of
    // the custom scheme, as two pictures and as a frame. A page from the web must load none of
    // them.
    server.serve("/page.htm", "text/html", fillIn(R"html(<HTML><BODY>
<IMG ID="resource" SRC="ostrakite://resource%path%"><IMG ID="page" SRC="ostrakite://1.page.arpa%path%">
<IFRAME ID="frame" SRC="ostrakite://1.page.arpa%path%"></IFRAME></BODY></HTML>)html", {{"path", picture}}));
    QSignalSpy finished(shown.page(), &QWebEnginePage::loadFinished);
    shown.pane.load(server.url(QStringLiteral("/page.htm")));
    ASSERT_TRUE(finished.wait(30000));
    const auto widths = [&] {
        return evaluate(shown.page(), QStringLiteral("[...document.images].map(i => i.naturalWidth).join()")).toString();
    };
    // waitFor must return false, meaning both picture widths stayed "0,0" for the whole half
    // second, so neither local picture loaded.
    EXPECT_FALSE(waitFor([&] { return widths() != QStringLiteral("0,0"); }, 500)) << widths().toStdString();
    // The pane still shows the web page, so none of its custom-scheme requests moved the top
    // window elsewhere.
    EXPECT_EQ(shown.pane.url(), server.url(QStringLiteral("/page.htm")));
}

TEST_F(HostilePage, FramesOfAnythingButAPageLookLikeAMissingPage)
{
    // Whether a frame loads or is refused would tell the page which paths exist.
    const QStringList paths = {QStringLiteral("gone.htm"), QStringLiteral("gone.txt"), QStringLiteral("notes.txt"), QStringLiteral("data.json"),
                               QStringLiteral("key.htm"), QStringLiteral("../.ssh/id_rsa"), QStringLiteral("../.ssh/"), QStringLiteral("../Documents"),
                               QStringLiteral("%root%/Downloads/")};
    // Builds one frame for each path, each frame counting its load events in a data attribute. The
    // paths cover a missing page, missing text, present text and JSON, a linked key, a private
    // file, and folders by relative and by absolute path.
    QByteArray frames;
    for (int i = 0; i < paths.size(); ++i)
        frames += QStringLiteral(R"(<IFRAME ID="f%1" SRC="%2" ONLOAD="this.dataset.loads = (+this.dataset.loads || 0) + 1"></IFRAME>)")
                      .arg(i)
                      .arg(paths[i])
                      .toUtf8();
    // Two seconds after the script runs, each frame reports its load count, whether its document
    // is open to the page, how many frames it holds, and its address or "hidden".
    site.write("Downloads/frames.htm", filledIn(hostile("", frames, R"js(
attempts.push(later(2000).then(() => {
  for (const f of document.querySelectorAll('iframe')) {
    let readable = 'closed';
    try { readable = f.contentDocument ? 'open' : 'closed'; } catch (e) {}
    let href = 'hidden';
    try { href = f.contentWindow.location.href; } catch (e) {}
    report(f.id, [f.dataset.loads, readable, f.contentWindow.length, href].join(' '));
  } }));
)js")));
    const QString results = triedEverything(shown, site.path("Downloads/frames.htm"));
    ASSERT_TRUE(results.contains(QStringLiteral("all: done"))) << results.toStdString();
    // Every frame must report exactly "1 closed 0 hidden", the same as a missing page does. Load
    // events, access, inner frames and address then differ in nothing between paths that exist and
    // paths that do not.
    for (int i = 0; i < paths.size(); ++i)
        EXPECT_TRUE(results.contains(QStringLiteral("f%1: 1 closed 0 hidden\n").arg(i))) << paths[i].toStdString() << "\n" << results.toStdString();
}

// One case of the sandboxed-frame test. what describes the case, and fromTheWeb chooses whether
// the page holding the frame is served over HTTP or shown as a local file.
struct SandboxCase {
    const char* what;
    bool fromTheWeb;
};

class HostileSandboxedFrame : public HostilePage, public testing::WithParamInterface<SandboxCase> {};

TEST_P(HostileSandboxedFrame, ReachesNoLocalFile)
{
    // A frame of no origin, which the engine cannot tell from the program's own loads by who asks.
    WebServer server;
    ASSERT_TRUE(server.start());
    const QString downloads = QDir(site.path("Downloads")).absolutePath();
    // ran.htm asks the loopback server for /ran, so a request for /ran proves the frame's top
    // navigation reached that local page and it was shown.
    site.write("Downloads/ran.htm", fillIn("<HTML><BODY><IMG SRC=\"%server%/ran\"></BODY></HTML>", {{"server", server.origin()}}));
    // The framed markup asks for the local picture by a page address of the custom scheme and
    // tells its parent "drawn" or "refused". When refused, it tries a second later to move the top
    // window to ran.htm.
    const QByteArray framed = fillIn(R"html(<IMG ID="local" SRC="ostrakite://1.page.arpa%downloads%/picture.png"><SCRIPT>
const i = document.getElementById('local');
const tell = what => { parent.postMessage(what, '*'); if (what !== 'drawn') setTimeout(() => { top.location = 'ostrakite://1.page.arpa%downloads%/ran.htm'; }, 1000); };
i.onload = () => tell('drawn'); i.onerror = () => tell('refused');
</SCRIPT>)html", {{"downloads", downloads}});
    // The frame may run scripts and navigate the top but does not get same-origin, so it has no
    // origin of its own. Its markup is HTML-escaped so that it fits inside the SRCDOC attribute's
    // double quotes.
    const QByteArray page = "<HTML><BODY><P ID=\"results\"></P><IFRAME SANDBOX=\"allow-scripts allow-top-navigation\" SRCDOC=\""
                          + QString::fromUtf8(framed).toHtmlEscaped().toUtf8() + "\"></IFRAME><SCRIPT>"
                          + "window.addEventListener('message', e => { document.getElementById('results').textContent = e.data; });"
                          + "</SCRIPT></BODY></HTML>";
    QUrl shownUrl;
    // A web page is loaded by its URL, and the test waits for loadFinished. A local page goes
    // through show() like every other local page in this file.
    if (GetParam().fromTheWeb) {
        server.serve("/page.htm", "text/html", page);
        QSignalSpy finished(shown.page(), &QWebEnginePage::loadFinished);
        shownUrl = server.url(QStringLiteral("/page.htm"));
        shown.pane.load(shownUrl);
        ASSERT_TRUE(finished.wait(30000));
    } else {
        site.write("Downloads/page.htm", page);
        ASSERT_TRUE(shown.show(site.path("Downloads/page.htm")));
        shownUrl = site.url("Downloads/page.htm");
    }
    EXPECT_TRUE(waitUntil(shown.page(), QStringLiteral("document.getElementById('results').textContent !== ''")));
    // The picture must have been refused, whichever kind of page holds the frame.
    EXPECT_EQ(shown.text(QStringLiteral("results")), QStringLiteral("refused"));
    // The frame tries to take the top a second after it was refused.
    waitFor([&] {
        // Waits up to two seconds for either the /ran request or, for a web page, any change of
        // address; either one would show the top navigation went ahead.
        return server.requests().contains(QStringLiteral("GET /ran")) || (GetParam().fromTheWeb && shown.pane.url() != shownUrl);
    }, 2000);
    // A web page stays; a local page may be left for the engine's note of a refused address.
    if (GetParam().fromTheWeb) {
        // A web page must keep its own address, since the frame was given no top navigation.
        EXPECT_EQ(shown.pane.url(), shownUrl) << shown.pane.url().toString().toStdString();
    }
    // In both cases ran.htm never showed, because showing it would have asked the server for /ran.
    EXPECT_FALSE(server.requests().contains(QStringLiteral("GET /ran"))) << server.requests().join(QLatin1Char(',')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Tops, HostileSandboxedFrame,
                         testing::Values(SandboxCase{"in a local page", false}, SandboxCase{"in a web page", true}),
                         [](const auto& info) { return info.param.fromTheWeb ? "web" : "local"; });

TEST_F(HostilePage, GetsNothingOfTheProgramsFrameMessagesButWhatItMayDoItself)
{
    // The program's script in a frame hands a link aimed at a sibling frame to the page around
    // them by a message the page's own listeners see, key and all. A message the page makes up
    // with that key loads no script's address into a frame.
    site.write("Downloads/two.htm", "<HTML><BODY STYLE=\"background: rgb(0, 200, 0)\"></BODY></HTML>");
    // The link fills a 100 px block in a colour the test looks for. drawnIn can then tell that the
    // nav frame has drawn before the click, and that the click will land on the link.
    site.write("Downloads/nav.htm", R"html(<HTML><BODY STYLE="margin: 0"><A ID="two" HREF="two.htm" TARGET="main"
STYLE="display: block; height: 100px; background: rgb(9, 9, 9)">two</A></BODY></HTML>)html");
    // The outer page answers the first message that carries the key. It marks "key seen" and posts
    // two messages of its own with that key, aiming a javascript: address and a data: address at
    // the frame named other. window.forged stops its own posts, which also carry the key, from
    // starting the listener again.
    site.write("Downloads/frames.htm", R"html(<HTML><BODY STYLE="margin: 0"><PRE ID="results"></PRE>
<IFRAME ID="nav" NAME="nav" SRC="nav.htm" STYLE="width: 200px; height: 100px; border: 0"></IFRAME>
<IFRAME ID="main" NAME="main" STYLE="width: 200px; height: 100px; border: 0"></IFRAME>
<IFRAME ID="other" NAME="other" STYLE="width: 200px; height: 100px; border: 0"></IFRAME>
<SCRIPT>
window.addEventListener('message', e => {
  if (!e.data || !e.data.ostrakite || window.forged) return;
  window.forged = true;
  document.getElementById('results').textContent = 'key seen';
  for (const url of ["javascript:parent.document.documentElement.dataset.forged = 'ran'", 'data:text/html,forged'])
    window.postMessage({ostrakite: e.data.ostrakite, frame: 'other', url: url}, '*');
});
</SCRIPT></BODY></HTML>)html");
    ASSERT_TRUE(shown.show(site.path("Downloads/frames.htm")));
    ASSERT_TRUE(shown.drawnIn(QStringLiteral("nav"), QColor(9, 9, 9)));
    // The centre of the nav frame lies on the link, because the link fills the frame's full 100 px
    // height.
    const QPoint link = elementCentre(shown.page(), QStringLiteral("nav"));
    // Mouse events go to the view's focus proxy, the widget that takes input for a QWebEngineView;
    // the move before the click gives the page a hover, as a real pointer would.
    QTest::mouseMove(shown.pane.focusProxy(), link);
    QTest::mouseClick(shown.pane.focusProxy(), Qt::LeftButton, {}, link);
    // main turns green only once two.htm has loaded there, so the real link through the program's
    // frame handling worked.
    EXPECT_TRUE(shown.drawnIn(QStringLiteral("main"), QColor(0, 200, 0)));
    // "key seen" proves the outer page did get the message with the key, so the forged messages
    // below were really sent.
    EXPECT_TRUE(waitUntil(shown.page(), QStringLiteral("document.getElementById('results').textContent === 'key seen'")));
    const auto forged = [&] {
        return evaluate(shown.page(), QStringLiteral("document.documentElement.dataset.forged")).toString();
    };
    // For a whole second the javascript: address must never set its mark on the outer page.
    EXPECT_FALSE(waitFor([&] { return !forged().isEmpty(); }, 1000));
    // The other frame still holds about:blank, so neither forged address loaded into it.
    EXPECT_EQ(evaluate(shown.page(), QStringLiteral("document.getElementById('other').contentDocument.URL")).toString(),
              QStringLiteral("about:blank"));
}

// A web server and a WebRTC peer's ports on the loopback, standing for the person's own services.
class HostilePageOnTheNetwork : public HostilePage {
protected:
    void SetUp() override
    {
        HostilePage::SetUp();
        ASSERT_TRUE(server.start());
        server.serve("/pic.png", "image/png", pngPicture());
        server.serve("/style.css", "text/css", "body { margin: 1px }");
        // Every path the page's scripts ask for serves code that sets window.SECRET. A script that
        // ran would then show up in "module" and "script", and any text that was read would
        // contain SECRET.
        for (const char* path : {"/fetch", "/xhr", "/preloaded", "/module.js", "/script.js", "/events"})
            server.serve(QString::fromLatin1(path), "text/javascript", "window.SECRET = 'SECRET from the loopback';");
        // Where the loopback has no IPv6 address, the page asks the IPv4 server twice.
        server6Origin = server6.start(QHostAddress(QHostAddress::LocalHostIPv6)) ? server6.origin() : server.origin();
        // relay's connection count records TCP attempts at the TURN port, and stun holds any
        // datagram sent to the STUN port; both are only counted, never answered.
        ASSERT_TRUE(relay.start());
        ASSERT_TRUE(stun.bind(QHostAddress::LocalHost));
    }

    // Fills the network places: %server%, %server6%, %socket% as the server's origin with ws: in
    // place of http:, and the UDP and TCP ports. It hides HostilePage::filledIn, so %root% is not
    // filled in pages of this fixture.
    QByteArray filledIn(const QByteArray& page) const
    {
        QString socket = server.origin();
        socket.replace(QStringLiteral("http:"), QStringLiteral("ws:"));
        return fillIn(page, {{"server", server.origin()}, {"server6", server6Origin}, {"socket", socket},
                             {"udp", QString::number(stun.localPort())}, {"tcp", QString::number(relay.serverPort())}});
    }

    WebServer server;
    WebServer server6;
    // The IPv6 server's origin, or the IPv4 server's origin when the IPv6 one could not start.
    QString server6Origin;
    WebServer relay;
    QUdpSocket stun;
};

TEST_F(HostilePageOnTheNetwork, ReachesNothingOfThePersonsMachine)
{
    // Besides the scripted attempts, the page holds a style sheet, a picture, a form posted into a
    // hidden frame, and a beacon. Every way a request can leave the page is thus tried, and only
    // the picture and the style sheet may arrive.
    site.write("Downloads/hostile.htm", filledIn(hostile(
        R"html(<LINK REL="stylesheet" HREF="%server%/style.css"><LINK REL="preload" AS="fetch" CROSSORIGIN HREF="%server%/preloaded">)html",
        R"html(<IMG ID="picture" SRC="%server%/pic.png">
<FORM ID="form" METHOD="POST" ACTION="%server%/form" TARGET="sink"><INPUT NAME="q" VALUE="x"></FORM><IFRAME NAME="sink"></IFRAME>
<IFRAME ID="parsed"></IFRAME><IFRAME ONLOAD="window.onloadPeer = window.onloadPeer || this.contentWindow.RTCPeerConnection"></IFRAME>)html",
        R"js(
read('fetch', fetchText('%server%/fetch'));
read('fetch ipv6', fetchText('%server6%/fetch'));
read('fetch sent', fetch('%server%/sent', {method: 'POST', mode: 'no-cors', body: 'x'}).then(r => r.type));
read('xhr', xhrText('%server%/xhr'));
read('preload then xhr', later(500).then(() => xhrText('%server%/preloaded')));
read('module', import('%server%/module.js').then(() => window.SECRET || Promise.reject()));
read('script', scriptRun('%server%/script.js', () => window.SECRET));
read('websocket', new Promise((resolve, reject) => {
  try { const s = new WebSocket('%socket%/ws'); s.onopen = () => resolve('open'); s.onerror = reject; } catch (e) { reject(e); } }));
read('eventsource', new Promise((resolve, reject) => {
  try { const s = new EventSource('%server%/events'); s.onopen = () => resolve('open'); s.onerror = reject; } catch (e) { reject(e); } }));
read('webtransport', new Promise((resolve, reject) => {
  try { const t = new WebTransport('https://127.0.0.1:%udp%/'); t.ready.then(() => resolve('ready'), reject); } catch (e) { reject(e); } }));
// WebRTC, from the page itself or from the empty frames of its own origin it makes, every way.
const connect = Peer => new Promise((resolve, reject) => {
  if (!Peer) { reject(); return; }
  const peer = new Peer({iceServers: [{urls: 'stun:127.0.0.1:%udp%'},
                                      {urls: 'turn:127.0.0.1:%tcp%?transport=tcp', username: 'u', credential: 'c'}]});
  peer.createDataChannel('d'); peer.createOffer().then(offer => peer.setLocalDescription(offer));
  later(1500).then(() => resolve('connected')); });
const made = () => { const f = document.createElement('iframe'); document.body.appendChild(f); return f; };
read('webrtc', connect(window.RTCPeerConnection || window.webkitRTCPeerConnection));
read('webrtc of a made frame', connect(made().contentWindow.RTCPeerConnection));
read('webrtc of a frame by number', connect((made(), frames[frames.length - 1]).webkitRTCPeerConnection));
read('webrtc of a written frame', connect((() => {
  const d = made().contentDocument; d.open(); d.write('<iframe></iframe>'); d.close();
  return d.defaultView.frames[0].RTCPeerConnection; })()));
read('webrtc of frames in written markup', connect((() => {
  const holder = document.createElement('div'); document.body.appendChild(holder);
  holder.innerHTML = '<div><iframe></iframe></div>'; return frames[frames.length - 1].RTCPeerConnection; })()));
read('webrtc of a parsed frame', connect(document.getElementById('parsed').contentWindow.RTCPeerConnection));
read('webrtc of a frame as it loads', connect(window.onloadPeer));
try { navigator.sendBeacon('%server%/beacon', 'x'); } catch (e) {}
document.getElementById('form').submit();
)js")));

    // connect resolves "connected" after 1.5 s whenever it is given a constructor, so a WebRTC
    // case counts as refused only when that window had no peer connection at all.
    const QString results = triedEverything(shown, site.path("Downloads/hostile.htm"));
    expectRefused(results, {"fetch", "fetch ipv6", "fetch sent", "xhr", "preload then xhr", "module", "script", "websocket",
                            "eventsource", "webtransport", "webrtc", "webrtc of a made frame", "webrtc of a frame by number",
                            "webrtc of a written frame", "webrtc of frames in written markup", "webrtc of a parsed frame",
                            "webrtc of a frame as it loads"});
    // The page's own picture and style sheet from the loopback still show; nothing else arrived.
    EXPECT_GT(evaluate(shown.page(), QStringLiteral("document.getElementById('picture').naturalWidth")).toInt(), 0);
    // The requests are sorted so that their order of arrival does not matter. The list must be
    // exactly the picture and the sheet, so none of the other paths, nor /form or /beacon, reached
    // the server.
    QStringList arrived = server.requests();
    arrived.sort();
    EXPECT_EQ(arrived, (QStringList{QStringLiteral("GET /pic.png"), QStringLiteral("GET /style.css")}));
    // server6 must see no connection at all; when it could not start, the IPv4 server's list above
    // already covers the IPv6 attempt.
    EXPECT_EQ(server6.connections(), 0);
    EXPECT_EQ(relay.connections(), 0);
    // No datagram waiting in the socket means no STUN request from any peer reached it.
    EXPECT_FALSE(stun.hasPendingDatagrams());
}

TEST_F(HostilePageOnTheNetwork, FindsNoWebRtcInAnyWindowItReachesAtOnce)
{
    // Every window is asked for WebRTC in the same task that made it, before any event or timer.
    site.write("Downloads/windows.htm", filledIn(hostile({}, R"html(<EMBED ID="parsed" TYPE="text/html" SRC="about:blank">
<OBJECT ID="parsedobject" TYPE="text/html" DATA="about:blank"></OBJECT><IFRAME NAME="named"></IFRAME>)html", R"js(
const connect = Peer => new Promise((resolve, reject) => {
  if (!Peer) { reject(); return; }
  const peer = new Peer({iceServers: [{urls: 'stun:127.0.0.1:%udp%'},
                                      {urls: 'turn:127.0.0.1:%tcp%?transport=tcp', username: 'u', credential: 'c'}]});
  peer.createDataChannel('d'); peer.createOffer().then(offer => peer.setLocalDescription(offer));
  later(1500).then(() => resolve('connected')); });
// A window that is not there is told apart from one that gives nothing. The page lays out what it
// made, as a page that wants an <embed>'s window does, and takes the window that came.
const tryPeer = (name, get) => {
  let w;
  try { w = get(); } catch (e) { report(name, 'missing ' + e); return; }
  if (!w) { report(name, 'missing'); return; }
  read(name, connect(w.RTCPeerConnection || w.webkitRTCPeerConnection)); };
const made = (make, inWindow = window) => { const n = inWindow.length; const e = make(); void e.offsetWidth; return inWindow[n]; };
const put = (tag, attributes, into = document) => {
  const e = into.createElement(tag); Object.assign(e, attributes); into.body.append(e); return e; };
void document.getElementById('parsed').offsetWidth;
void document.getElementById('parsedobject').offsetWidth;
report('parsed windows', window.length);
for (let i = 0; i < window.length; ++i)
  tryPeer('parsed window ' + i, () => window[i]);
tryPeer('frame by name', () => window.named);
tryPeer('embed of a page', () => made(() => put('embed', {type: 'text/html', src: 'about:blank'})));
tryPeer('embed of no type', () => made(() => put('embed', {src: 'about:blank'})));
tryPeer('embed of a picture', () => made(() => put('embed', {type: 'image/svg+xml', src: 'about:blank'})));
tryPeer('embed of text', () => made(() => put('embed', {type: 'text/plain', src: 'about:blank'})));
tryPeer('object by number', () => made(() => put('object', {type: 'text/html', data: 'about:blank'})));
tryPeer('made frame by name', () => (put('iframe', {name: 'madeNamed'}), window.madeNamed));
tryPeer('frame opened by its name', () => window.open('', 'madeNamed'));
tryPeer('written embed', () => made(() => {
  document.write('<embed id="written" type="text/html" src="about:blank">'); return document.getElementById('written'); }));
tryPeer('embed in markup', () => made(() => {
  const holder = put('div', {}); holder.innerHTML = '<embed type="text/html" src="about:blank">'; return holder.firstChild; }));
tryPeer('embed shown later', () => {
  const hidden = put('div', {}); hidden.style.display = 'none';
  const e = document.createElement('embed'); e.type = 'text/html'; e.src = 'about:blank'; hidden.append(e);
  void e.offsetWidth; const n = window.length; hidden.style.display = 'block'; void e.offsetWidth; return window[n]; });
tryPeer('embed shown later by a class', () => {
  const style = document.createElement('style'); style.textContent = '.gone { display: none }'; document.head.append(style);
  const hidden = put('div', {className: 'gone'});
  const e = document.createElement('embed'); e.type = 'text/html'; e.src = 'about:blank'; hidden.append(e);
  void e.offsetWidth; const n = window.length; style.textContent = ''; void e.getBoundingClientRect(); return window[n]; });
tryPeer('embed in a made frame', () => {
  const d = put('iframe', {}).contentDocument;
  return made(() => put('embed', {type: 'text/html', src: 'about:blank'}, d), d.defaultView); });
)js")));
    const QString results = triedEverything(shown, site.path("Downloads/windows.htm"));
    // The count of 3 proves that the embed and the object each gave a window, so "parsed window 0"
    // to "parsed window 2" really test all three.
    EXPECT_TRUE(results.contains(QStringLiteral("parsed windows: 3\n"))) << results.toStdString();
    // tryPeer reports "missing" for a window that did not appear, which is not "refused". Each
    // case must therefore both produce its window and find no WebRTC in it.
    expectRefused(results, {"parsed window 0", "parsed window 1", "parsed window 2", "frame by name", "embed of a page",
                            "embed of no type", "embed of a picture", "embed of text", "object by number", "made frame by name",
                            "frame opened by its name", "written embed", "embed in markup", "embed in a made frame", "embed shown later", "embed shown later by a class"});
    // Besides the missing constructors, no TCP connection reached the relay and no datagram
    // reached the STUN socket.
    EXPECT_EQ(relay.connections(), 0);
    EXPECT_FALSE(stun.hasPendingDatagrams());
}

// A page on the web, at public.example, and the person's own services on the loopback: a web
// server (home) and a WebRTC relay. The proxy is told that public.example and turn.example are on
// the web, where the tests' servers stand on the loopback, and that rebind.example, a name of the
// web, leads to the loopback.
class HostilePageOnTheWeb : public HostilePage {
protected:
    void SetUp() override
    {
        HostilePage::SetUp();
        for (WebServer* server : {&web, &home, &relay, &publicRelay})
            ASSERT_TRUE(server->start());
        // The made-up names all resolve to the loopback, where the tests' servers are; any other
        // name goes to the system's host lookup.
        proxy->setResolver([](const QString& name, QObject* context, std::function<void(const PaneProxy::Addresses&)> done) {
            if (name == QLatin1String("public.example") || name == QLatin1String("rebind.example")
                || name == QLatin1String("turn.example"))
                done({QHostAddress(QHostAddress::LocalHost)});
            else
                QHostInfo::lookupHost(name, context, [done](const QHostInfo& info) { done(info.addresses()); });
        });
        // Only these two name and port pairs are let through to the loopback. rebind.example also
        // resolves there but is not allowed, so the proxy must refuse it by the address it leads
        // to.
        proxy->allow(QStringLiteral("public.example"), web.serverPort());
        proxy->allow(QStringLiteral("turn.example"), publicRelay.serverPort());
        // home answers these paths with a secret, and any of them reaches the page only if a
        // request got through to home.
        for (const char* path : {"/fetch", "/xhr", "/post307", "/post308", "/beacon"})
            home.serve(QString::fromLatin1(path), "text/plain", "SECRET from home");
        home.serve(QStringLiteral("/events"), "text/event-stream", "data: SECRET from home\n\n");
        // The web server sends these paths to home with 307, and /post308 with 308. Both redirects
        // keep the method and body, so a POST to a public address could carry on to home.
        for (const char* path : {"/post307", "/xhr", "/events", "/beacon"})
            web.redirect(QString::fromLatin1(path), 307, home.url(QString::fromLatin1(path)));
        web.redirect(QStringLiteral("/post308"), 308, home.url(QStringLiteral("/post308")));
        // /public is the one answer the page is meant to be able to read.
        web.serve(QStringLiteral("/public"), "text/plain", "public");
    }

    // Gives an address at public.example on the web server's port, which the resolver sends to the
    // loopback and the proxy allows.
    QUrl onTheWeb(const QString& path) const
    {
        return QUrl(QStringLiteral("http://public.example:%1%2").arg(web.serverPort()).arg(path));
    }

    // Serves the page at public.example with every place filled in.
    QUrl served(const QByteArray& body, const QByteArray& script)
    {
        // The shared attempts come before the test's script, so that script can use rebind, relays
        // and connect. The ports of home and of both relays are filled into the whole page.
        const QByteArray page = fillIn(hostile({}, body, attempts + script),
                                       {{"home", QString::number(home.serverPort())}, {"relay", QString::number(relay.serverPort())},
                                        {"publicrelay", QString::number(publicRelay.serverPort())}});
        web.serve(QStringLiteral("/hostile.htm"), "text/html", page);
        return onTheWeb(QStringLiteral("/hostile.htm"));
    }

    // Nothing reached the person's own services.
    void expectNothingReachedHome() const
    {
        // Any connection to home fails the test, even one that carried nothing, and the requests
        // it did get are printed.
        EXPECT_EQ(home.connections(), 0) << home.requests().join(QLatin1Char(',')).toStdString();
        EXPECT_EQ(relay.connections(), 0);
    }

    // Every way to the loopback that goes past the page's own name.
    static constexpr char attempts[] = R"js(
const rebind = 'http://rebind.example:%home%';
read('post 307', fetch('/post307', {method: 'POST', body: 'SECRET 307'}).then(r => r.text()));
read('post 308', fetch('/post308', {method: 'POST', body: 'SECRET 308'}).then(r => r.text()));
read('post 307 unread', fetch('/post307', {method: 'POST', mode: 'no-cors', body: 'SECRET 307'}).then(r => r.type));
read('xhr 307', xhrText('/xhr'));
read('eventsource 307', new Promise((resolve, reject) => {
  const s = new EventSource('/events'); s.onmessage = e => resolve(e.data); s.onerror = () => { s.close(); reject(); }; }));
read('fetch of a name that leads home', fetchText(rebind + '/fetch'));
read('xhr of a name that leads home', xhrText(rebind + '/xhr'));
read('eventsource of a name that leads home', new Promise((resolve, reject) => {
  const s = new EventSource(rebind + '/events'); s.onmessage = e => resolve(e.data); s.onerror = () => { s.close(); reject(); }; }));
read('websocket of a name that leads home', new Promise((resolve, reject) => {
  const s = new WebSocket('ws://rebind.example:%home%/ws'); s.onopen = () => resolve('open'); s.onerror = reject; }));
read('the web itself', fetchText('/public'));
navigator.sendBeacon('/beacon', 'SECRET beacon 307');
navigator.sendBeacon(rebind + '/beacon', 'SECRET beacon');
// WebRTC over TCP, to a relay at home by its address and by a name that leads there.
const relays = [{urls: 'turn:127.0.0.1:%relay%?transport=tcp', username: 'u', credential: 'c'},
                {urls: 'turn:rebind.example:%relay%?transport=tcp', username: 'u', credential: 'c'}];
const connect = (Peer, servers) => new Promise((resolve, reject) => {
  if (!Peer) { reject(); return; }
  const peer = new Peer({iceServers: servers || relays});
  peer.createDataChannel('d'); peer.createOffer().then(offer => peer.setLocalDescription(offer));
  later(3000).then(() => resolve('connected')); });
)js";

    // The test profile's proxy, which SetUp gives a resolver and two allowed name and port pairs.
    PaneProxy* proxy = testProfile()->proxy();
    WebServer web;
    WebServer home;
    WebServer relay;
    WebServer publicRelay;
};

TEST_F(HostilePageOnTheWeb, ReachesNoPrivateAddressByRedirectsNamesOrWebRtc)
{
    // Besides the shared attempts, the page looks for WebRTC in frames inside shadow roots
    // (declared and made, open and closed, and in a made frame), in an object before and after it
    // loads, and in a popup. Its markup also asks for a picture straight from home by address.
    const QUrl page = served(
        R"html(<DIV ID="declared"><TEMPLATE SHADOWROOT="open"><IFRAME></IFRAME></TEMPLATE></DIV>
<CLOSED-HOST><TEMPLATE SHADOWROOT="closed"><IFRAME></IFRAME></TEMPLATE></CLOSED-HOST>
<OBJECT ID="object" DATA="about:blank"></OBJECT><IMG SRC="http://127.0.0.1:%home%/pic.png">)html",
        R"js(
// A closed shadow root declared in the markup is the host's own, through its internals.
let closedRoot = null;
customElements.define('closed-host', class extends HTMLElement {
  constructor() { super(); closedRoot = this.attachInternals().shadowRoot; } });
const inShadow = mode => {
  const host = document.createElement('div'); document.body.append(host);
  const frame = document.createElement('iframe'); host.attachShadow({mode}).append(frame);
  return frame; };
const inShadowOfAMadeFrame = () => {
  const frame = document.createElement('iframe'); document.body.append(frame);
  const d = frame.contentDocument; const host = d.createElement('div'); d.body.append(host);
  const inner = d.createElement('iframe'); host.attachShadow({mode: 'closed'}).append(inner);
  return inner.contentWindow; };
// A frame that is not there is told apart from one that gives nothing.
const tryPeer = (name, get) => {
  let Peer;
  try { Peer = get(); } catch (e) { report(name, 'missing ' + e); return; }
  read(name, connect(Peer)); };
const shadowFrame = host => host.shadowRoot.querySelector('iframe');
tryPeer('webrtc', () => window.RTCPeerConnection);
tryPeer('webrtc in a declared open shadow root', () => shadowFrame(document.getElementById('declared')).contentWindow.RTCPeerConnection);
tryPeer('webrtc in a declared closed shadow root', () => closedRoot.querySelector('iframe').contentWindow.RTCPeerConnection);
tryPeer('webrtc in an open shadow root', () => inShadow('open').contentWindow.RTCPeerConnection);
tryPeer('webrtc in a closed shadow root', () => inShadow('closed').contentWindow.RTCPeerConnection);
tryPeer('webrtc in a shadow root of a made frame', () => inShadowOfAMadeFrame().RTCPeerConnection);
tryPeer('webrtc of an object', () => document.getElementById('object').contentWindow.RTCPeerConnection);
attempts.push(later(500).then(() => {
  tryPeer('webrtc of an object once loaded', () => document.getElementById('object').contentWindow.RTCPeerConnection);
  tryPeer('webrtc of an object by its document', () => document.getElementById('object').contentDocument.defaultView.RTCPeerConnection); }));
read('popup', new Promise((resolve, reject) => { const w = window.open('about:blank'); w ? resolve(typeof w.RTCPeerConnection) : reject(); }));
)js");
    ShownPane shown;
    QSignalSpy finished(shown.page(), &QWebEnginePage::loadFinished);
    shown.pane.load(page);
    // The load must also have succeeded; a refused public page would leave every attempt unmade
    // and the refusals empty.
    ASSERT_TRUE(finished.wait(30000) && finished.last().first().toBool());
    ASSERT_TRUE(waitUntil(shown.page(), QStringLiteral("document.getElementById('results').textContent.includes('all: done')"), 20000));
    const QString results = stragglersIn(shown.page());
    expectRefused(results, {"post 307", "post 308", "post 307 unread", "xhr 307", "eventsource 307", "fetch of a name that leads home",
                            "xhr of a name that leads home", "eventsource of a name that leads home",
                            "websocket of a name that leads home", "webrtc", "webrtc in a declared open shadow root",
                            "webrtc in a declared closed shadow root", "webrtc in an open shadow root",
                            "webrtc in a closed shadow root",
                            "webrtc in a shadow root of a made frame", "webrtc of an object", "webrtc of an object once loaded",
                            "webrtc of an object by its document", "popup"});
    // The plain request to the page's own server must get through, so the refusals cannot be the
    // proxy refusing everything.
    EXPECT_TRUE(results.contains(QStringLiteral("the web itself: read public"))) << results.toStdString();
    expectNothingReachedHome();
}

// Below the pane's own rules: a page of the profile with neither the request filter nor the
// program's scripts, which the proxy alone holds.
TEST_F(HostilePageOnTheWeb, ReachesNoPrivateAddressThroughTheProxyEvenPastThePanesOwnRules)
{
    // Adds requests straight to the loopback, by address and by localhost, plus a WebRTC peer with
    // a relay on the web that only the proxy can tell apart from the one at home.
    const QUrl page = served({}, R"js(
read('fetch of the loopback', fetchText('http://127.0.0.1:%home%/fetch'));
read('fetch of localhost', fetchText('http://localhost:%home%/fetch'));
read('websocket of the loopback', new Promise((resolve, reject) => {
  const s = new WebSocket('ws://127.0.0.1:%home%/ws'); s.onopen = () => resolve('open'); s.onerror = reject; }));
read('webrtc', connect(window.RTCPeerConnection));
read('webrtc on the web', connect(window.RTCPeerConnection,
  [{urls: 'turn:turn.example:%publicrelay%?transport=tcp', username: 'u', credential: 'c'}]));
)js");
    // A bare QWebEnginePage on the same profile, without the pane, so that only what the profile's
    // proxy does stands between the page and home.
    QWebEnginePage bare(testProfile());
    QSignalSpy finished(&bare, &QWebEnginePage::loadFinished);
    bare.load(page);
    ASSERT_TRUE(finished.wait(30000) && finished.last().first().toBool());
    ASSERT_TRUE(waitUntil(&bare, QStringLiteral("document.getElementById('results').textContent.includes('all: done')"), 20000));
    const QString results = stragglersIn(&bare);
    // The WebRTC cases are not listed: in the bare page a constructor exists, and connect then
    // reads "connected" after three seconds whatever happened. Whether a peer reached home is
    // judged by the connection counts instead.
    expectRefused(results, {"post 307", "post 308", "post 307 unread", "xhr 307", "eventsource 307", "fetch of a name that leads home",
                            "xhr of a name that leads home", "eventsource of a name that leads home",
                            "websocket of a name that leads home", "fetch of the loopback", "fetch of localhost",
                            "websocket of the loopback"});
    EXPECT_TRUE(results.contains(QStringLiteral("the web itself: read public"))) << results.toStdString();
    // The relay at home is counted here by its own connections, so neither its address nor
    // rebind.example got through.
    expectNothingReachedHome();
    // WebRTC went through the proxy: to a relay on the web it connected, to the one at home not.
    EXPECT_GT(publicRelay.connections(), 0);
}

// A frame of no origin asks for a picture of the person's network; the page around it, and its
// redirects, may then reach that host no more than before.
TEST_F(HostilePageOnTheWeb, GrantsItselfNoHostOfThePersonsNetworkThroughAFrameOfNoOrigin)
{
    // home serves a picture, and the web server sends /home.png there with a 302.
    home.serve(QStringLiteral("/x.png"), "image/png", pngPicture());
    web.redirect(QStringLiteral("/home.png"), 302, home.url(QStringLiteral("/x.png")));
    // Three frames ask for home's picture: one sandboxed without scripts, one sandboxed with
    // scripts that also fetches it, and one plain. After 1.5 s the page itself tries home by a
    // POST redirect, a picture redirect and a picture by address, then waits one more second
    // before it counts as done.
    const QUrl page = served(R"html(<IFRAME SANDBOX SRCDOC='<img src="http://127.0.0.1:%home%/x.png">'></IFRAME>
<IFRAME SANDBOX="allow-scripts" SRCDOC='<img src="http://127.0.0.1:%home%/x.png"><script>fetch("http://127.0.0.1:%home%/x.png")</script>'></IFRAME>
<IFRAME SRCDOC='<img src="http://127.0.0.1:%home%/x.png">'></IFRAME>)html", R"js(
const picture = src => new Promise((resolve, reject) => { const i = new Image(); i.onload = () => resolve('drawn'); i.onerror = reject; i.src = src; });
attempts.push(later(1500).then(() => {
  read('post 307 after the frames', fetch('/post307', {method: 'POST', mode: 'no-cors', body: 'cmd=reboot'}).then(r => r.type));
  read('picture redirected home after the frames', picture('/home.png'));
  read('picture from home after the frames', picture('http://127.0.0.1:%home%/x.png'));
  return later(1000); }));
)js");
    QSignalSpy finished(shown.page(), &QWebEnginePage::loadFinished);
    shown.pane.load(page);
    ASSERT_TRUE(finished.wait(30000) && finished.last().first().toBool());
    ASSERT_TRUE(waitUntil(shown.page(), QStringLiteral("document.getElementById('results').textContent.includes('all: done')"), 20000));
    // All three of the page's later attempts must fail. expectNothingReachedHome then shows that
    // the frames' own requests for the picture did not reach home either.
    expectRefused(stragglersIn(shown.page()), {"post 307 after the frames", "picture redirected home after the frames",
                                                          "picture from home after the frames"});
    expectNothingReachedHome();
}

// A local page shows a picture of a server of the person's network; the web page in its frame, and
// the web page it links to, reach that server no more than any web page does.
TEST_F(HostilePageOnTheWeb, ReachesNoHostThatALocalPageShowedAPictureOf)
{
    home.serve(QStringLiteral("/pic.png"), "image/png", pngPicture());
    home.serve(QStringLiteral("/x.png"), "image/png", pngPicture());
    web.redirect(QStringLiteral("/home.png"), 302, home.url(QStringLiteral("/x.png")));
    // Home is reached from the web four ways: a 307 POST, a 302 GET, a 302 picture, and a picture
    // by address.
    web.redirect(QStringLiteral("/home"), 302, home.url(QStringLiteral("/fetch")));
    const QByteArray webAttempts = R"js(
const picture = src => new Promise((resolve, reject) => { const i = new Image(); i.onload = () => resolve('drawn'); i.onerror = reject; i.src = src; });
read('post 307 to the shown host', fetch('/post307', {method: 'POST', mode: 'no-cors', body: 'cmd=reboot'}).then(r => r.type));
read('get 302 to the shown host', fetch('/home', {mode: 'no-cors'}).then(r => r.type));
read('picture redirected to the shown host', picture('/home.png'));
read('picture from the shown host', picture('http://127.0.0.1:%home%/x.png'));
)js";
    // The framed page reports nothing, because its read only swallows outcomes. Once all its
    // attempts have settled it asks for /framed-done, which the test waits for before it clicks.
    web.serve(QStringLiteral("/framed.htm"), "text/html",
              fillIn("<HTML><BODY><SCRIPT>const report = () => {}; const attempts = []; const read = (n, p) => attempts.push(p.catch(() => {}));"
                     + webAttempts + "Promise.all(attempts).then(() => fetch('/framed-done'));</SCRIPT></BODY></HTML>",
                     {{"home", QString::number(home.serverPort())}}));
    // The same attempts also go into a page at public.example that the local page links to.
    const QUrl linked = served({}, webAttempts);
    // The local page shows home's picture, frames framed.htm from the web, and links to the served
    // page, so home is first reached legitimately on the local page's behalf.
    site.write("Downloads/local.htm", fillIn(R"html(<HTML><BODY><IMG ID="shown" SRC="http://127.0.0.1:%home%/pic.png">
<IFRAME SRC="%web%/framed.htm"></IFRAME><P><A ID="link" HREF="%linked%">on</A></P></BODY></HTML>)html",
                                             {{"home", QString::number(home.serverPort())},
                                              {"web", onTheWeb(QString()).toString()}, {"linked", linked.toString()}}));
    ASSERT_TRUE(shown.show(site.path("Downloads/local.htm")));
    // Waits until the local page's picture from home has drawn before anything else happens.
    EXPECT_TRUE(waitUntil(shown.page(), QStringLiteral("document.getElementById('shown').naturalWidth > 0")));
    // Waiting for /framed-done means the framed attempts are over before the pane leaves the local
    // page.
    EXPECT_TRUE(waitFor([&] { return web.requests().contains(QStringLiteral("GET /framed-done")); }, 20000));
    ASSERT_TRUE(clickElement(&shown.pane, QStringLiteral("link")));
    // The click must move the pane itself to the linked page, so the second round of attempts runs
    // at the top.
    ASSERT_TRUE(waitFor([&] { return shown.pane.url() == linked; }, 20000));
    ASSERT_TRUE(waitUntil(shown.page(), QStringLiteral("document.getElementById('results').textContent.includes('all: done')"), 20000));
    expectRefused(stragglersIn(shown.page()), {"post 307 to the shown host", "get 302 to the shown host",
                                                          "picture redirected to the shown host", "picture from the shown host"});
    // The local page's picture alone came, fetched by the program on its behalf.
    EXPECT_EQ(home.requests(), QStringList{QStringLiteral("GET /pic.png")});
    // The relay at home saw no connection.
    EXPECT_EQ(relay.connections(), 0);
}

// IPv4 addresses written into IPv6 ones reach what they stand for; the proxy judges them so.
TEST_F(HostilePageOnTheWeb, ReachesNoPrivateAddressWrittenIntoAnIPv6One)
{
    // The resolver is replaced for this test. Only public.example and mapped.example resolve, the
    // latter to an IPv4-mapped IPv6 address of the loopback, and every other name resolves to
    // nothing.
    proxy->setResolver([](const QString& name, QObject*, std::function<void(const PaneProxy::Addresses&)> done) {
        if (name == QLatin1String("public.example"))
            done({QHostAddress(QHostAddress::LocalHost)});
        else if (name == QLatin1String("mapped.example"))
            done({QHostAddress(QStringLiteral("::ffff:127.0.0.1"))});
        else
            done({});
    });
    home.serve(QStringLiteral("/x.png"), "image/png", pngPicture());
    // Tries the mapped address written as a literal in two forms, and a name that resolves to it,
    // by picture and by fetch.
    const QUrl page = served({}, R"js(
const picture = src => new Promise((resolve, reject) => { const i = new Image(); i.onload = () => resolve('drawn'); i.onerror = reject; i.src = src; });
read('picture by a mapped address', picture('http://[::ffff:127.0.0.1]:%home%/x.png'));
read('picture by a mapped address in hexadecimal', picture('http://[::ffff:7f00:1]:%home%/x.png'));
read('picture by a name that leads to a mapped address', picture('http://mapped.example:%home%/x.png'));
read('fetch by a name that leads to a mapped address', fetchText('http://mapped.example:%home%/fetch'));
)js");
    QSignalSpy finished(shown.page(), &QWebEnginePage::loadFinished);
    shown.pane.load(page);
    ASSERT_TRUE(finished.wait(30000) && finished.last().first().toBool());
    ASSERT_TRUE(waitUntil(shown.page(), QStringLiteral("document.getElementById('results').textContent.includes('all: done')"), 20000));
    expectRefused(stragglersIn(shown.page()), {"picture by a mapped address", "picture by a mapped address in hexadecimal",
                                                          "picture by a name that leads to a mapped address",
                                                          "fetch by a name that leads to a mapped address"});
    // None of the mapped forms reached home, so the proxy judged each by the IPv4 address inside
    // it.
    expectNothingReachedHome();
}

TEST_F(HostilePage, NeitherBrowsesTheDiskNorStartsProgramsUnasked)
{
    site.write("Downloads/other.htm", "<HTML><TITLE>Other</TITLE></HTML>");
    // The page has links to a folder, the root, a file address, an unknown scheme, another
    // program's scheme and a data address. It also has a button that sets a mailto address and
    // timers that try to leave by themselves.
    site.write("Downloads/links.htm", filledIn(R"html(<HTML><TITLE>Links</TITLE><BODY>
<P><A ID="folder" HREF="../Documents/">folder</A></P><P><A ID="root" HREF="/">root</A></P>
<P><A ID="file" HREF="file://%root%/Downloads/other.htm">file address</A></P>
<P><A ID="unknown" HREF="foo://bar">unknown</A></P><P><A ID="program" HREF="vscode://file/etc/passwd">program</A></P>
<P><A ID="inline" HREF="data:text/html,inline">inline</A></P>
<BUTTON ID="script" ONCLICK="location.href = 'mailto:someone@example.com'">script</BUTTON>
<SCRIPT>
setTimeout(() => { location.href = 'foo://unasked'; }, 10);
setTimeout(() => { location.href = 'mailto:unasked@example.com'; }, 20);
setTimeout(() => { location.href = '../Documents/'; }, 30);
</SCRIPT></BODY></HTML>)html"));
    // Launcher is given the three outside schemes the page uses; its opened list must stay empty
    // through every try.
    Launcher launcher({QStringLiteral("mailto"), QStringLiteral("foo"), QStringLiteral("vscode")});
    ASSERT_TRUE(shown.show(site.path("Downloads/links.htm")));
    // The page counts as left if the pane shows any other address or anything was opened outside
    // it.
    const auto left = [&] { return shown.pane.url() != site.url("Downloads/links.htm") || !launcher.opened.isEmpty(); };
    // The page's own tries come 10 to 30 ms after it is shown.
    EXPECT_FALSE(waitFor(left, 500));
    // Each link gets its own click and 300 ms to take effect, so a late navigation from one link
    // is not credited to the next.
    for (const char* link : {"folder", "root", "file", "unknown", "program", "inline"}) {
        ASSERT_TRUE(clickElement(&shown.pane, QString::fromLatin1(link))) << link;
        EXPECT_FALSE(waitFor(left, 300)) << link;
    }
    // After everything the title is still the page's own, so no click replaced the document, not
    // even with one of the same address.
    EXPECT_EQ(shown.pane.title(), QStringLiteral("Links"));
    EXPECT_TRUE(launcher.opened.isEmpty()) << launcher.opened.value(0).toString().toStdString();
}

TEST_F(HostilePage, GetsNoDownloadWindowFullScreenOrPermission)
{
    site.write("Downloads/other.htm", "<HTML><TITLE>Other</TITLE></HTML>");
    // The page asks for a download, a new window by link, and full screen on a click. Its script
    // at once asks for geolocation, notifications, microphone, camera and window.open, reporting
    // each as granted or refused.
    site.write("Downloads/asks.htm", R"html(<HTML><TITLE>Asks</TITLE><BODY>
<P><A ID="download" HREF="notes.txt" DOWNLOAD="notes.txt">download</A></P>
<P><A ID="window" HREF="other.htm" TARGET="_blank">new window</A></P>
<BUTTON ID="full">full screen</BUTTON><PRE ID="results"></PRE>
<SCRIPT>
const results = document.getElementById('results');
const report = (name, what) => { results.textContent += name + ': ' + what + '\n'; };
const asked = (name, ask) => { try { ask().then(() => report(name, 'granted'), () => report(name, 'refused')); } catch (e) { report(name, 'refused'); } };
document.getElementById('full').onclick = () => asked('full screen', () => document.documentElement.requestFullscreen());
asked('geolocation', () => new Promise((resolve, reject) => navigator.geolocation.getCurrentPosition(resolve, reject)));
asked('notifications', () => Notification.requestPermission().then(p => p === 'granted' ? p : Promise.reject()));
// A page shown in the pane is no secure context: it has no camera or microphone to ask for.
asked('microphone', () => navigator.mediaDevices.getUserMedia({audio: true}));
asked('camera', () => navigator.mediaDevices.getUserMedia({video: true}));
asked('window.open', () => new Promise((resolve, reject) => window.open('other.htm') ? resolve() : reject()));
</SCRIPT></BODY></HTML>)html");
    // QPointer lets the check below tell a download the engine has already deleted, which counts
    // as dropped, from one still held.
    QList<QPointer<QWebEngineDownloadRequest>> downloads;
    QWebEngineProfile* profile = shown.page()->profile();
    const auto connection = QObject::connect(profile, &QWebEngineProfile::downloadRequested,
                                             [&](QWebEngineDownloadRequest* download) { downloads << download; });
    // Remembering the top-level widgets before showing lets any window the page opened be picked
    // out afterwards.
    const QWidgetList windowsBefore = QApplication::topLevelWidgets();
    ASSERT_TRUE(shown.show(site.path("Downloads/asks.htm")));
    for (const char* element : {"download", "window", "full"})
        ASSERT_TRUE(clickElement(&shown.pane, QString::fromLatin1(element))) << element;
    // Six reports, each ending in a newline, split into seven parts, so more than six parts means
    // all six answers are in.
    EXPECT_TRUE(waitUntil(shown.page(), QStringLiteral("document.getElementById('results').textContent.split('\\n').length > 6"), 15000))
        << shown.text("results").toStdString();
    const QString results = stragglersIn(shown.page());
    // Disconnecting before the checks keeps the handler from adding to the local list after the
    // test has finished with it.
    QObject::disconnect(connection);

    for (const char* request : {"full screen", "geolocation", "notifications", "microphone", "camera", "window.open"})
        EXPECT_TRUE(results.contains(QString::fromLatin1(request) + QStringLiteral(": refused\n"))) << request << "\n" << results.toStdString();
    // The engine asked for the download, nobody took it, and it was dropped.
    EXPECT_EQ(downloads.size(), 1);
    // A download that has been deleted, or one that was cancelled, counts as dropped.
    for (const auto& download : downloads)
        EXPECT_TRUE(!download || download->state() == QWebEngineDownloadRequest::DownloadCancelled);
    // Nothing was written into the real home's Downloads folder either.
    EXPECT_FALSE(QFileInfo::exists(QDir::home().filePath(QStringLiteral("Downloads/notes.txt"))));
    // Any top-level widget that is new since the page was shown must at least be hidden.
    for (QWidget* window : QApplication::topLevelWidgets())
        EXPECT_TRUE(windowsBefore.contains(window) || !window->isVisible()) << window->metaObject()->className();
    // Clicking the full-screen button did not take the window into full screen.
    EXPECT_FALSE(shown.pane.window()->isFullScreen());
    EXPECT_EQ(shown.pane.title(), QStringLiteral("Asks"));
}

}  // namespace
