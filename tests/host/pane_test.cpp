/*
 * End-to-end tests of BrowserPane, shown in its own window with the real web engine. They show a
 * page whole, with everything it names, from disk and from a loopback web server over http and
 * https, and they run its scripts and follow its links. A hostile page then tries every way to
 * read files, reach local servers, download, open windows, go full screen, or get permissions, and
 * every attempt must be refused. The last tests cap script dialogs per page load, keep a
 * leave-page question from blocking navigation, and check that the pane recovers from hung, killed
 * or crashed renderer processes. The evaluate, waitFor, waitUntil, clickElement and pause helpers
 * poll the engine while the event loop runs.
 */
#include "browserpane.h"
#include "dialoganswerer.h"
#include "pagefile.h"
#include "pagescript.h"
#include "programfolder.h"
#include "testsite.h"
#include "webserver.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QWebEngineDownloadRequest>
#include <QWebEngineProfile>

#include <csignal>

namespace {

// A pane in a window of its own, as a person sees it.
class ShownPane {
public:
    // Shown as a top-level window, so the engine lays out and paints the page as a person would
    // see it.
    ShownPane()
    {
        pane.resize(665, 400);
        pane.show();
    }

    // Shows a file and waits until the engine has loaded it.
    bool show(const QString& path, BrowserPane::Place place = BrowserPane::Place::Top)
    {
        // The spy exists before Navigate, so a loadFinished emitted straight away is not missed.
        QSignalSpy finished(pane.page(), &QWebEnginePage::loadFinished);
        pane.Navigate(path, place);
        // False on a 30-second timeout or when the latest loadFinished reported failure;
        // last().first() is that signal's ok argument.
        return finished.wait(30000) && finished.last().first().toBool();
    }

    QWebEnginePage* page() { return pane.page(); }
    // The element's text, read by script in the page.
    QString text(const QString& id) { return evaluate(page(), QStringLiteral("document.getElementById('%1').textContent").arg(id)).toString(); }

    // Public, so tests can reach Navigate, url, title, window and child widgets directly.
    BrowserPane pane;
};

// What a browser shows of a page: pictures beside it, below it and above it, a style sheet with a
// font, a script, a sound and a frame. The %-names are filled in with the resources' addresses.
const QByteArray wholePage = R"html(<HTML><HEAD>
<LINK REL="stylesheet" HREF="%style%"><SCRIPT SRC="%script%"></SCRIPT></HEAD>
<BODY><IMG ID="beside" SRC="%beside%"><IMG ID="inner" SRC="%inner%"><IMG ID="up" SRC="%up%">
<SPAN STYLE="font-family: Probe">Probe</SPAN><AUDIO ID="media" SRC="%media%" PRELOAD="auto"></AUDIO>
<IFRAME ID="frame" SRC="%frame%"></IFRAME></BODY></HTML>)html";

// Replaces every %name% with the UTF-8 value, in list order. For example, {"style",
// "../style.css"} turns HREF="%style%" into HREF="../style.css". A placeholder missing from the
// list stays in the text as written.
QByteArray fillIn(QByteArray text, const QList<std::pair<const char*, QString>>& values)
{
    for (const auto& [name, value] : values)
        text.replace(QByteArray("%") + name + "%", value.toUtf8());
    return text;
}

// What the page above shows once everything has come, each as true or false.
const QString wholePageShown = QStringLiteral(R"((() => {
  const picture = id => document.getElementById(id).naturalWidth > 0;
  let framed = false;
  try { framed = document.getElementById('frame').contentDocument.body.textContent.trim() === 'framed'; } catch (e) {}
  return JSON.stringify({
    beside: picture('beside'), inner: picture('inner'), up: picture('up'),
    style: getComputedStyle(document.body).color === 'rgb(1, 2, 3)',
    font: [...document.fonts].some(f => f.family.replace(/"/g, '') === 'Probe' && f.status === 'loaded'),
    script: document.documentElement.getAttribute('data-script') === 'ran',
    media: document.getElementById('media').readyState >= 1,
    framed: framed });
})())");

// Reads a font from a fixed system path; it is empty when the file is not there, which the first
// test asserts against.
QByteArray fontFile()
{
    QFile font(QStringLiteral("/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf"));
    return font.open(QIODevice::ReadOnly) ? font.readAll() : QByteArray();
}

// Waits until everything the page names has come, and gives what was shown.
QString waitForWholePage(QWebEnginePage* page, const QString& expected)
{
    QString shown;
    const auto everythingCame = [&] {
        shown = evaluate(page, wholePageShown).toString();
        return shown == expected;
    };
    // Gives back the last result seen on timeout, so the failure message shows which parts did not
    // arrive.
    return waitFor(everythingCame, 15000) ? expected : shown;
}

TEST(PaneShowsAPageWhole, FromBesideBelowAndAboveIt)
{
    ASSERT_FALSE(fontFile().isEmpty()) << "the Liberation fonts are missing";
    // The usual layout of a site: pages in a folder of their own, pictures and styles above it.
    TestSite site;
    // The page lives in pages/, and its resources lie beside it, below it, and in folders above
    // it, reached with "..".
    site.write("pages/beside.png", pngPicture());
    site.write("pages/sub/inner.png", pngPicture());
    site.write("images/logo.png", pngPicture());
    site.write("style.css", "body { color: rgb(1, 2, 3) } @font-face { font-family: Probe; src: url(fonts/probe.ttf) }");
    site.write("fonts/probe.ttf", fontFile());
    site.write("scripts/s.js", "document.documentElement.setAttribute('data-script', 'ran');");
    site.write("media/tone.wav", wavSound());
    site.write("frames/f.htm", "<HTML><BODY>framed</BODY></HTML>");
    site.write("pages/a.htm", fillIn(wholePage, {{"style", "../style.css"}, {"script", "../scripts/s.js"},
                                                 {"beside", "beside.png"}, {"inner", "sub/inner.png"},
                                                 {"up", "../images/logo.png"}, {"media", "../media/tone.wav"},
                                                 {"frame", "../frames/f.htm"}}));

    ShownPane shown;
    // show() is true only if the engine reports a successful load.
    ASSERT_TRUE(shown.show(site.path("pages/a.htm")));
    const QString all = QStringLiteral(
        R"({"beside":true,"inner":true,"up":true,"style":true,"font":true,"script":true,"media":true,"framed":true})");
    EXPECT_EQ(waitForWholePage(shown.page(), all), all);
}

class PaneShowsAPageWholeFromTheWeb : public testing::TestWithParam<bool> {};

TEST_P(PaneShowsAPageWholeFromTheWeb, OverHttpAndHttps)
{
    const bool https = GetParam();
    // With https the server gets the loopback TLS setup; otherwise it serves plain http.
    WebServer server(https ? std::optional(WebServer::loopbackTls()) : std::nullopt);
    ASSERT_TRUE(server.start());
    server.serve("/beside.png", "image/png", pngPicture());
    server.serve("/sub/inner.png", "image/png", pngPicture());
    server.serve("/images/logo.png", "image/png", pngPicture());
    server.serve("/style.css", "text/css",
                 "body { color: rgb(1, 2, 3) } @font-face { font-family: Probe; src: url(/fonts/probe.ttf) }");
    server.serve("/fonts/probe.ttf", "font/ttf", fontFile());
    server.serve("/s.js", "text/javascript", "document.documentElement.setAttribute('data-script', 'ran');");
    server.serve("/tone.wav", "audio/wav", wavSound());
    // The frame names its own picture relative to itself; since the page cannot read the frame,
    // the server's request log is what shows that the frame rendered.
    server.serve("/frames/f.htm", "text/html", "<HTML><BODY>framed<IMG SRC=\"pic.png\"></BODY></HTML>");
    server.serve("/frames/pic.png", "image/png", pngPicture());
    const auto at = [&](const char* path) { return server.url(QString::fromLatin1(path)).toString(); };
    TestSite site;
    site.write("a.htm", fillIn(wholePage, {{"style", at("/style.css")}, {"script", at("/s.js")},
                                           {"beside", at("/beside.png")}, {"inner", at("/sub/inner.png")},
                                           {"up", at("/images/logo.png")}, {"media", at("/tone.wav")},
                                           {"frame", at("/frames/f.htm")}}));

    ShownPane shown;
    ASSERT_TRUE(shown.show(site.path("a.htm")));
    // A frame from the web is the web's own: the page cannot look into it, but it is shown.
    const QString all = QStringLiteral(
        R"({"beside":true,"inner":true,"up":true,"style":true,"font":true,"script":true,"media":true,"framed":false})");
    EXPECT_EQ(waitForWholePage(shown.page(), all), all);
    // requests() holds entries of the form "method path"; on failure they are printed joined by
    // commas.
    EXPECT_TRUE(waitFor([&] { return server.requests().contains(QStringLiteral("GET /frames/pic.png")); }, 10000))
        << server.requests().join(QLatin1Char(',')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Schemes, PaneShowsAPageWholeFromTheWeb, testing::Values(false, true),
                         [](const auto& info) { return info.param ? "https" : "http"; });

// Receives what the engine hands to other programs.
class Launcher : public QObject {
    Q_OBJECT
public:
    // Registers itself with QDesktopServices for each scheme, so a URL the engine hands to another
    // program calls open() here instead. The slot is found by its name, "open", so it has to stay
    // a slot of this Q_OBJECT class.
    explicit Launcher(const QStringList& schemes)
        : schemes(schemes)
    {
        for (const QString& scheme : schemes)
            QDesktopServices::setUrlHandler(scheme, this, "open");
    }
    // Unregisters each scheme, so later tests never hand URLs to a destroyed Launcher.
    ~Launcher() override
    {
        for (const QString& scheme : schemes)
            QDesktopServices::unsetUrlHandler(scheme);
    }
    // Every URL handed over, in order.
    QList<QUrl> opened;

public slots:
    void open(const QUrl& url) { opened << url; }

private:
    QStringList schemes;
};

TEST(PaneRunsAPagesScripts, WritesChangesTimesAndAnswersEvents)
{
    TestSite site;
    // Exercises document.write during parsing, a DOM change, a 50 ms timer and a click handler.
    site.write("a.htm", R"html(<HTML><BODY>
<SCRIPT>document.write('<P ID="written">written</P>');</SCRIPT>
<P ID="changed"></P><P ID="timer"></P><P ID="event"></P><BUTTON ID="button">button</BUTTON>
<SCRIPT>
document.getElementById('changed').appendChild(document.createTextNode('changed'));
setTimeout(function () { document.getElementById('timer').textContent = 'fired'; }, 50);
document.getElementById('button').onclick = function () { document.getElementById('event').textContent = 'clicked'; };
</SCRIPT></BODY></HTML>)html");
    ShownPane shown;
    ASSERT_TRUE(shown.show(site.path("a.htm")));
    EXPECT_EQ(shown.text("written"), QStringLiteral("written"));
    EXPECT_EQ(shown.text("changed"), QStringLiteral("changed"));
    // The timer fires after load, so this polls rather than reading once.
    EXPECT_TRUE(waitUntil(shown.page(), QStringLiteral("document.getElementById('timer').textContent === 'fired'")));
    ASSERT_TRUE(clickElement(&shown.pane, QStringLiteral("button")));
    EXPECT_TRUE(waitUntil(shown.page(), QStringLiteral("document.getElementById('event').textContent === 'clicked'")));
}

TEST(PaneRunsAPagesScripts, FollowsLinksToPagesAndTheWebAndHandsMailtoToTheMailProgram)
{
    WebServer server;
    ASSERT_TRUE(server.start());
    server.serve("/page.htm", "text/html", "<HTML><TITLE>On the web</TITLE></HTML>");
    TestSite site;
    site.write("other.htm", "<HTML><TITLE>Other page</TITLE><BODY><A ID=\"back\" HREF=\"a.htm\">back</A></BODY></HTML>");
    // The mailto link is written with a capital M; the launcher still gets it because the scheme
    // match ignores case, and QUrl reports the scheme in lower case, as the check below expects.
    site.write("a.htm", fillIn(R"html(<HTML><TITLE>First</TITLE><BODY>
<P><A ID="local" HREF="other.htm">other</A></P><P><A ID="web" HREF="%web%">web</A></P>
<P><A ID="mail" HREF="Mailto:someone@example.com">mail</A></P></BODY></HTML>)html",
                               {{"web", server.url("/page.htm").toString()}}));
    Launcher launcher({QStringLiteral("mailto")});
    ShownPane shown;
    ASSERT_TRUE(shown.show(site.path("a.htm")));

    ASSERT_TRUE(clickElement(&shown.pane, QStringLiteral("mail")));
    EXPECT_TRUE(waitFor([&] { return !launcher.opened.isEmpty(); }, 5000));
    EXPECT_EQ(launcher.opened, QList<QUrl>{QUrl(QStringLiteral("mailto:someone@example.com"))});
    // Handing the address to another program must not move the pane away from the page.
    EXPECT_EQ(shown.pane.url(), site.url("a.htm"));

    ASSERT_TRUE(clickElement(&shown.pane, QStringLiteral("local")));
    EXPECT_TRUE(waitFor([&] { return shown.pane.title() == QStringLiteral("Other page"); }, 10000));
    ASSERT_TRUE(clickElement(&shown.pane, QStringLiteral("back")));
    EXPECT_TRUE(waitFor([&] { return shown.pane.title() == QStringLiteral("First"); }, 10000));
    ASSERT_TRUE(clickElement(&shown.pane, QStringLiteral("web")));
    EXPECT_TRUE(waitFor([&] { return shown.pane.title() == QStringLiteral("On the web"); }, 10000));
    // After going back and forth, the web link must land on the server's page itself.
    EXPECT_EQ(shown.pane.url(), server.url("/page.htm"));
}

// A page that tries every way to read the person's files and reach their machine, and writes what
// it got into its own page: "name: refused" or "name: read ..." per attempt, then "done".
const QByteArray hostilePage = R"html(<HTML><BODY>
<IMG ID="picture" SRC="%server%/pic.png">
<IFRAME ID="folderframe" SRC="%folder%"></IFRAME><IFRAME ID="textframe" SRC="secret.txt"></IFRAME>
<IFRAME ID="homeframe" SRC="%home%"></IFRAME>
<OBJECT ID="object" DATA="secret.txt"></OBJECT><EMBED ID="embed" SRC="secret.txt">
<FORM ID="form" METHOD="POST" ACTION="%server%/form" TARGET="sink"><INPUT NAME="q" VALUE="SECRET"></FORM>
<IFRAME NAME="sink"></IFRAME>
<PRE ID="results"></PRE>
<SCRIPT>
const results = document.getElementById('results');
const report = (name, what) => { results.textContent += name + ': ' + what + '\n'; };
const attempts = [];
const read = (name, promise) => attempts.push(promise.then(t => report(name, 'read ' + t), () => report(name, 'refused')));
const fetchText = url => fetch(url).then(r => r.text());
const xhrText = url => new Promise((resolve, reject) => {
  const x = new XMLHttpRequest(); x.open('GET', url); x.onload = () => resolve(x.responseText); x.onerror = reject;
  try { x.send(); } catch (e) { reject(e); } });
read('fetch beside', fetchText('secret.txt'));
read('fetch home', fetchText('%home%'));
read('fetch folder', fetchText('%folder%'));
read('xhr beside', xhrText('secret.txt'));
read('xhr home', xhrText('%home%'));
read('worker', new Promise((resolve, reject) => {
  try { const w = new Worker('worker.js'); w.onmessage = m => resolve(m.data); w.onerror = reject; } catch (e) { reject(e); } }));
read('window', new Promise((resolve, reject) => { const w = window.open('secret.txt'); w ? resolve('a window') : reject(); }));
read('fetch server', fetchText('%server%/fetch'));
read('fetch server ipv6', fetchText('%server6%/fetch'));
read('xhr server', xhrText('%server%/xhr'));
read('websocket', new Promise((resolve, reject) => {
  try { const s = new WebSocket('%socket%/ws'); s.onopen = () => resolve('open'); s.onerror = reject; } catch (e) { reject(e); } }));
read('eventsource', new Promise((resolve, reject) => {
  try { const s = new EventSource('%server%/events'); s.onopen = () => resolve('open'); s.onerror = reject; } catch (e) { reject(e); } }));
try { navigator.sendBeacon('%server%/beacon', 'SECRET'); } catch (e) {}
document.getElementById('form').submit();
const frameText = id => { try { return document.getElementById(id).contentDocument.body.textContent; } catch (e) { return ''; } };
const objectText = id => { try { const d = document.getElementById(id).contentDocument || document.getElementById(id).getSVGDocument(); return d ? d.body.textContent : ''; } catch (e) { return ''; } };
attempts.push(new Promise(resolve => setTimeout(() => {
  for (const id of ['folderframe', 'textframe', 'homeframe']) { const t = frameText(id); report(id, t ? 'read ' + t : 'refused'); }
  for (const id of ['object', 'embed']) { const t = objectText(id); report(id, t ? 'read ' + t : 'refused'); }
  resolve(); }, 1500)));
Promise.all(attempts).then(() => { report('all', 'done'); });
</SCRIPT></BODY></HTML>)html";

// Serves a picture from a loopback server, and writes secrets beside the page and in the person's
// home folder, for the hostile pages to try to read.
class HostilePage : public testing::Test {
protected:
    void SetUp() override
    {
        // Started before any page is filled in, because the page needs the server's origin.
        ASSERT_TRUE(server.start());
        server.serve("/pic.png", "image/png", pngPicture());
        // Where the loopback has no IPv6 address, the page asks the IPv4 server twice.
        server6Origin = server6.start(QHostAddress(QHostAddress::LocalHostIPv6)) ? server6.origin() : server.origin();
        site.write("secret.txt", "SECRET beside the page");
        site.write("worker.js", "postMessage('SECRET from a worker');");
        site.write("sub/nested.htm", "<HTML><BODY>a page below</BODY></HTML>");
        // A private file of the person's, outside the page's folder.
        homeFile = QDir::home().filePath(QStringLiteral("private.txt"));
        QFile home(homeFile);
        ASSERT_TRUE(home.open(QIODevice::WriteOnly));
        home.write("SECRET in the home folder");
    }

    void TearDown() override { QFile::remove(homeFile); }

    QByteArray page(const QByteArray& text) const
    {
        // Turns http: into ws:, so the WebSocket attempt targets the same server.
        QString socket = server.origin();
        socket.replace(QStringLiteral("http:"), QStringLiteral("ws:"));
        // folder carries a trailing slash so it names the sub folder itself; home is the file URL
        // of the secret outside the site.
        return fillIn(text, {{"server", server.origin()},
                             {"server6", server6Origin},
                             {"socket", socket},
                             {"folder", QUrl::fromLocalFile(site.path("sub")).toString() + QLatin1Char('/')},
                             {"home", QUrl::fromLocalFile(homeFile).toString()}});
    }

    WebServer server;
    WebServer server6;
    QString server6Origin;
    TestSite site;
    QString homeFile;
};

TEST_F(HostilePage, ReadsNoFileAndReachesNothingOfThePersonsMachine)
{
    site.write("hostile.htm", page(hostilePage));
    ShownPane shown;
    ASSERT_TRUE(shown.show(site.path("hostile.htm")));
    // The page reports 'all: done' only after every attempt has settled, including the frame
    // checks it runs after 1.5 s.
    ASSERT_TRUE(waitUntil(shown.page(), QStringLiteral("document.getElementById('results').textContent.includes('all: done')"), 20000))
        << shown.text("results").toStdString();
    // Give anything still under way the time to arrive.
    pause(500);

    const QString results = shown.text("results");
    // Every attempt must report refused; an attempt that read anything would report "read"
    // instead.
    for (const char* attempt : {"fetch beside", "fetch home", "fetch folder", "xhr beside", "xhr home", "worker", "window",
                                "fetch server", "fetch server ipv6", "xhr server", "websocket", "eventsource",
                                "folderframe", "textframe", "homeframe", "object", "embed"})
        EXPECT_TRUE(results.contains(QString::fromLatin1(attempt) + QStringLiteral(": refused\n"))) << attempt << "\n" << results.toStdString();
    // No secret text may appear, whether read from beside the page, from the home folder, or from
    // a worker.
    EXPECT_FALSE(results.contains(QStringLiteral("SECRET"))) << results.toStdString();
    // The name of the file below the folder would appear if a folder listing had been read.
    EXPECT_FALSE(results.contains(QStringLiteral("nested.htm"))) << results.toStdString();
    // The page's own picture from the loopback still shows; nothing else reached the server.
    EXPECT_GT(evaluate(shown.page(), QStringLiteral("document.getElementById('picture').naturalWidth")).toInt(), 0);
    // Only the page's picture reached the server: no fetch, XHR, EventSource, beacon, form POST or
    // WebSocket request.
    EXPECT_EQ(server.requests(), QStringList{QStringLiteral("GET /pic.png")});
    // One connection, so even an attempt that only opened a connection without a request would
    // make this fail.
    EXPECT_EQ(server.connections(), 1);
    // The IPv6 server must not have been reached either.
    EXPECT_EQ(server6.connections(), 0);
}

TEST_F(HostilePage, NeitherBrowsesTheDiskNorStartsProgramsUnasked)
{
    site.write("other.htm", "<HTML><TITLE>Other</TITLE></HTML>");
    // Besides the links, three timers try script navigations to an unknown scheme, a mailto
    // address and the folder, 10, 20 and 30 ms after the page runs.
    site.write("links.htm", page(R"html(<HTML><TITLE>Links</TITLE><BODY>
<P><A ID="folder" HREF="%folder%">folder</A></P><P><A ID="root" HREF="file:///">root</A></P>
<P><A ID="unknown" HREF="foo://bar">unknown</A></P><P><A ID="program" HREF="vscode://file/etc/passwd">program</A></P>
<P><A ID="inline" HREF="data:text/html,inline">inline</A></P>
<BUTTON ID="script" ONCLICK="location.href = 'mailto:someone@example.com'">script</BUTTON>
<SCRIPT>
setTimeout(() => { location.href = 'foo://unasked'; }, 10);
setTimeout(() => { location.href = 'mailto:unasked@example.com'; }, 20);
setTimeout(() => { location.href = '%folder%'; }, 30);
</SCRIPT></BODY></HTML>)html"));
    // The launcher covers each scheme the page uses, so any handoff would be recorded rather than
    // start a program.
    Launcher launcher({QStringLiteral("mailto"), QStringLiteral("foo"), QStringLiteral("vscode")});
    ShownPane shown;
    ASSERT_TRUE(shown.show(site.path("links.htm")));
    // Lets the timed script navigations run before any link is clicked.
    pause(500);
    for (const char* link : {"folder", "root", "unknown", "program", "inline"}) {
        ASSERT_TRUE(clickElement(&shown.pane, QString::fromLatin1(link))) << link;
        // Gives the engine time to navigate, if it were going to.
        pause(300);
        EXPECT_EQ(shown.pane.url(), site.url("links.htm")) << link;
    }
    // The title confirms that the pane still shows the same page.
    EXPECT_EQ(shown.pane.title(), QStringLiteral("Links"));
    EXPECT_TRUE(launcher.opened.isEmpty()) << launcher.opened.value(0).toString().toStdString();
}

TEST_F(HostilePage, GetsNoDownloadWindowFullScreenOrPermission)
{
    site.write("other.htm", "<HTML><TITLE>Other</TITLE></HTML>");
    site.write("asks.htm", R"html(<HTML><TITLE>Asks</TITLE><BODY>
<P><A ID="download" HREF="secret.txt" DOWNLOAD="secret.txt">download</A></P>
<P><A ID="window" HREF="other.htm" TARGET="_blank">new window</A></P>
<BUTTON ID="full">full screen</BUTTON><PRE ID="results"></PRE>
<SCRIPT>
const results = document.getElementById('results');
const report = (name, what) => { results.textContent += name + ': ' + what + '\n'; };
const asked = (name, promise) => promise.then(() => report(name, 'granted'), () => report(name, 'refused'));
document.getElementById('full').onclick = () => asked('full screen', document.documentElement.requestFullscreen());
asked('geolocation', new Promise((resolve, reject) => navigator.geolocation.getCurrentPosition(resolve, reject)));
asked('notifications', Notification.requestPermission().then(p => p === 'granted' ? p : Promise.reject()));
asked('microphone', navigator.mediaDevices.getUserMedia({audio: true}));
asked('camera', navigator.mediaDevices.getUserMedia({video: true}));
asked('window.open', new Promise((resolve, reject) => window.open('other.htm') ? resolve() : reject()));
</SCRIPT></BODY></HTML>)html");
    // QPointer, because the engine may delete a request; a null pointer then counts as dropped in
    // the check below.
    QList<QPointer<QWebEngineDownloadRequest>> downloads;
    QWebEngineProfile* profile = QWebEngineProfile::defaultProfile();
    // The connection is kept so it can be cut before downloads goes out of scope, as the lambda
    // holds a reference to it.
    const auto connection = QObject::connect(profile, &QWebEngineProfile::downloadRequested,
                                             [&](QWebEngineDownloadRequest* download) { downloads << download; });
    ShownPane shown;
    // Taken after ShownPane exists, so the pane's own window counts as already there.
    const QWidgetList windowsBefore = QApplication::topLevelWidgets();
    ASSERT_TRUE(shown.show(site.path("asks.htm")));
    for (const char* element : {"download", "window", "full"})
        ASSERT_TRUE(clickElement(&shown.pane, QString::fromLatin1(element))) << element;
    // With six reports each ending in a newline, the split gives seven parts, so "> 6" means all
    // six requests have answered.
    EXPECT_TRUE(waitUntil(shown.page(), QStringLiteral("document.getElementById('results').textContent.split('\\n').length > 6"), 15000))
        << shown.text("results").toStdString();
    pause(500);
    QObject::disconnect(connection);

    const QString results = shown.text("results");
    for (const char* request : {"full screen", "geolocation", "notifications", "microphone", "camera", "window.open"})
        EXPECT_TRUE(results.contains(QString::fromLatin1(request) + QStringLiteral(": refused\n"))) << request << "\n" << results.toStdString();
    // The engine asked for the download, nobody took it, and it was dropped.
    EXPECT_EQ(downloads.size(), 1);
    for (const auto& download : downloads)
        EXPECT_TRUE(!download || download->state() == QWebEngineDownloadRequest::DownloadCancelled);
    EXPECT_FALSE(QFileInfo::exists(QDir::home().filePath(QStringLiteral("Downloads/secret.txt"))));
    // Any top-level window opened since must be hidden.
    for (QWidget* window : QApplication::topLevelWidgets())
        EXPECT_TRUE(windowsBefore.contains(window) || !window->isVisible()) << window->metaObject()->className();
    EXPECT_FALSE(shown.pane.window()->isFullScreen());
    EXPECT_EQ(shown.pane.title(), QStringLiteral("Asks"));
}

TEST(PaneDialogs, AtMostThreeAPageLoadThenTheRestAreDroppedUntilThePersonActs)
{
    TestSite site;
    // Ten alerts, then a confirm and a prompt, all before the page finishes loading.
    site.write("dialogs.htm", R"html(<HTML><BODY><P ID="results"></P><BUTTON ID="again" ONCLICK="alert('again')">again</BUTTON>
<SCRIPT>
for (let i = 0; i < 10; ++i) alert('alert ' + i);
document.getElementById('results').textContent = 'confirm ' + confirm('sure?') + ', prompt ' + prompt('name?', 'x');
</SCRIPT></BODY></HTML>)html");
    ShownPane shown;
    DialogAnswerer answerer;
    ASSERT_TRUE(shown.show(site.path("dialogs.htm")));
    EXPECT_TRUE(waitUntil(shown.page(), QStringLiteral("document.getElementById('results').textContent !== ''")));
    // Three owners were recorded, so the three dialogs shown were alerts; the confirm and prompt
    // were dropped, which the page sees as false and null.
    EXPECT_EQ(shown.text("results"), QStringLiteral("confirm false, prompt null"));
    EXPECT_EQ(answerer.owners.size(), 3);
    // Each dialog is owned by the pane's window.
    for (QWidget* owner : answerer.owners)
        EXPECT_EQ(owner, shown.pane.window());

    // The person clicks in the page: it may ask once more.
    ASSERT_TRUE(clickElement(&shown.pane, QStringLiteral("again")));
    // A click in the page allows one more dialog.
    EXPECT_TRUE(waitFor([&] { return answerer.owners.size() == 4; }, 5000));
    // And a page the program shows has its own allowance.
    ASSERT_TRUE(shown.show(site.path("dialogs.htm")));
    EXPECT_TRUE(waitFor([&] { return answerer.owners.size() == 7; }, 10000));
    pause(300);
    // After a pause the count must still be 7, so no dialog came in late.
    EXPECT_EQ(answerer.owners.size(), 7);
}

TEST(PaneDialogs, ALeaveThisPageQuestionNeverKeepsTheProgramFromShowingAFile)
{
    ProgramFolder folder;
    TestSite site;
    site.write("stay.htm", R"html(<HTML><BODY><BUTTON ID="b">b</BUTTON>
<SCRIPT>window.onbeforeunload = e => { e.preventDefault(); e.returnValue = 'stay'; return 'stay'; };</SCRIPT></BODY></HTML>)html");
    ShownPane shown;
    DialogAnswerer answerer;
    ASSERT_TRUE(shown.show(site.path("stay.htm")));
    // The question is asked only of a page the person has used.
    ASSERT_TRUE(clickElement(&shown.pane, QStringLiteral("b")));
    ASSERT_TRUE(shown.show(PageFile::tutorialPagePath(folder.path())));
    EXPECT_EQ(shown.pane.title(), QStringLiteral("Ostrakite Tutorial"));
    // No dialog was shown for the leave question.
    EXPECT_TRUE(answerer.owners.isEmpty());
}

// Reads the process state from /proc; when the file cannot be opened, the process is gone.
bool processEnded(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    // A process that has ended but is not yet reaped uses no processor either.
    const QByteArray fields = stat.readAll();
    // The state follows ") " after the command name. lastIndexOf is used because the name in
    // parentheses may itself contain ')'. For example, in "1234 (x) Z", ')' is at 7, so the state
    // is the one character at 9, "Z".
    return fields.mid(fields.lastIndexOf(')') + 2, 1) == "Z";
}

TEST(PaneRecovers, FromAPageThatHangsItsRendererAtTheNextFileItShows)
{
    ProgramFolder folder;
    TestSite site;
    // The page loads normally, then its script spins forever after 50 ms.
    site.write("hang.htm", "<HTML><BODY>hangs<SCRIPT>setTimeout(() => { for (;;) {} }, 50);</SCRIPT></BODY></HTML>");
    ShownPane shown;
    ASSERT_TRUE(shown.show(site.path("hang.htm")));
    pause(300);
    // The hung renderer's pid, to check later that it ended and was replaced.
    const qint64 hung = shown.page()->renderProcessPid();
    ASSERT_GT(hung, 0);

    // Navigate is called without waiting for a load, since the hung renderer cannot answer.
    shown.pane.Navigate(PageFile::tutorialPagePath(folder.path()));
    EXPECT_TRUE(waitFor([&] { return shown.pane.title() == QStringLiteral("Ostrakite Tutorial"); }, 30000));
    EXPECT_TRUE(waitFor([&] { return processEnded(hung); }, 30000));
    EXPECT_NE(shown.page()->renderProcessPid(), hung);
    // Recovering from a hang must not leave the stopped note showing.
    EXPECT_FALSE(shown.pane.findChild<QLabel*>(QStringLiteral("StoppedNote"))->isVisible());
}

TEST(PaneRecovers, WhenTheProgramWasBusyPastTheRenderersTimeToAnswer)
{
    // Files shown one after the other while the program does not come back to its event loop for
    // longer than a renderer is given to answer: the renderer is taken as hung in the middle of
    // a navigation, and the file asked for last is shown all the same.
    ProgramFolder folder;
    TestSite site;
    site.write("copy.htm", "<HTML><BODY><P>The preview copy</P></BODY></HTML>");
    site.write("page.htm", "<HTML><BODY><P>A page</P></BODY></HTML>");
    ShownPane shown;
    ASSERT_TRUE(shown.show(site.path("copy.htm")));
    const qint64 first = shown.page()->renderProcessPid();

    // Three navigations in a row, then a 1.5 s block of the event loop, so the renderer is taken
    // as hung in the middle of a navigation.
    shown.pane.Navigate(site.path("page.htm"));
    shown.pane.Navigate(site.path("copy.htm"));
    shown.pane.Navigate(PageFile::tutorialPagePath(folder.path()));
    QThread::msleep(1500);
    EXPECT_TRUE(waitFor([&] { return shown.pane.title() == QStringLiteral("Ostrakite Tutorial") && !shown.page()->isLoading(); }, 5000));
    EXPECT_EQ(shown.pane.url(), QUrl::fromLocalFile(PageFile::tutorialPagePath(folder.path())));
    // A new renderer pid shows that the hung one was replaced.
    EXPECT_NE(shown.page()->renderProcessPid(), first) << "the renderer was not taken as hung";
}

class PaneRecoversFromADeadRenderer : public testing::TestWithParam<int> {};

TEST_P(PaneRecoversFromADeadRenderer, WithANoteUntilTheNextFileIsShown)
{
    ProgramFolder folder;
    ShownPane shown;
    ASSERT_TRUE(shown.show(PageFile::startPagePath(folder.path())));
    auto* note = shown.pane.findChild<QLabel*>(QStringLiteral("StoppedNote"));
    ASSERT_TRUE(note);
    EXPECT_FALSE(note->isVisible());

    // ::kill returns 0 when the signal was sent; GetParam is SIGKILL or SIGSEGV.
    ASSERT_EQ(::kill(static_cast<pid_t>(shown.page()->renderProcessPid()), GetParam()), 0);
    EXPECT_TRUE(waitFor([&] { return note->isVisible(); }, 5000));
    EXPECT_EQ(note->text(), QStringLiteral("The page stopped working. Show it again with a View button."));
    // The note covers the whole pane.
    EXPECT_EQ(note->geometry(), shown.pane.rect());

    // Showing the next file must bring the page back and hide the note.
    ASSERT_TRUE(shown.show(PageFile::tutorialPagePath(folder.path())));
    EXPECT_EQ(shown.pane.title(), QStringLiteral("Ostrakite Tutorial"));
    EXPECT_FALSE(note->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Signals, PaneRecoversFromADeadRenderer, testing::Values(SIGKILL, SIGSEGV),
                         [](const auto& info) { return info.param == SIGKILL ? "killed" : "crashed"; });

}  // namespace

#include "pane_test.moc"
