/*
 * Tests a browser pane by writing small sites to disk or serving them from a local web server,
 * showing them through a ShownPane, then reading back what the page reports from script run inside
 * it and what is drawn on screen. The whole-page tests share one page template whose %-names
 * fillIn replaces with resource addresses. They also share one probe script that reports each
 * resource as true or false in JSON, and allShown builds the expected JSON so a test compares a
 * single string. waitForWholePage polls that probe until it matches. Other tests cover how local
 * pages get their origins, following links, framesets, the page's allowance of dialogs, pages that
 * resist being left, and renderers that hang or die.
 */
#include "dialoganswerer.h"
#include "nofreedescriptors.h"
#include "pagefile.h"
#include "pagescript.h"
#include "programfolder.h"
#include "shownpane.h"
#include "webserver.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QTcpServer>
#include <QThread>

#include <algorithm>
#include <csignal>
#include <functional>
#include <memory>
#include <optional>

namespace {

// What a browser shows of a page: pictures beside it, below it and above it, a style sheet with a
// font, a script and a module, a sound and a frame. The %-names are filled in with the resources'
// addresses.
const QByteArray wholePage = R"html(<HTML><HEAD>
<LINK REL="stylesheet" HREF="%style%"><SCRIPT SRC="%script%"></SCRIPT><SCRIPT TYPE="module" SRC="%module%"></SCRIPT></HEAD>
<BODY STYLE="margin: 0"><IMG ID="beside" SRC="%beside%" WIDTH="40" HEIGHT="30"><IMG ID="inner" SRC="%inner%" WIDTH="40" HEIGHT="30">
<IMG ID="up" SRC="%up%" WIDTH="40" HEIGHT="30"><DIV ID="styled" CLASS="styled"></DIV>
<SPAN STYLE="font-family: Probe">Probe</SPAN><AUDIO ID="media" SRC="%media%" PRELOAD="auto"></AUDIO>
<IFRAME ID="frame" SRC="%frame%" WIDTH="120" HEIGHT="60"></IFRAME>
<SCRIPT>window.addEventListener('message', e => { if (e.data === 'framed') document.documentElement.setAttribute('data-frame', 'shown'); });</SCRIPT>
</BODY></HTML>)html";

// The body's colour is what the probe's style field reads; the block's blue is what expectDrawn
// looks for on screen; %font% is filled with the font's address, relative to this sheet on disk or
// from the server's root.
const QByteArray wholeStyle = "body { color: rgb(1, 2, 3) } .styled { width: 40px; height: 30px; background: rgb(0, 0, 200) }\n"
                              "@font-face { font-family: Probe; src: url(%font%) }";
// Both the classic script and the module mark the root element under a name of their own, so the
// probe's ran() can tell one kind of script from the other.
const QByteArray wholeScript = "document.documentElement.setAttribute('data-script', 'ran');";
const QByteArray wholeModule = "document.documentElement.setAttribute('data-module', 'ran');";
// The framed page says that it is there: whether the page around it can look in is another matter.
const QByteArray wholeFrame = "<HTML><BODY STYLE=\"background: rgb(0, 128, 0)\">framed<IMG SRC=\"pic.png\">"
                              "<SCRIPT>parent.postMessage('framed', '*');</SCRIPT></BODY></HTML>";

// What the page above shows once everything has come, each as true or false; frameRead is whether
// the page could look into its frame.
const QString wholePageShown = QStringLiteral(R"((() => {
  const picture = id => document.getElementById(id).naturalWidth > 0;
  const ran = name => document.documentElement.getAttribute('data-' + name) === 'ran';
  let frameRead = false;
  try { frameRead = document.getElementById('frame').contentDocument.body.textContent.startsWith('framed'); } catch (e) {}
  return JSON.stringify({
    beside: picture('beside'), inner: picture('inner'), up: picture('up'),
    style: getComputedStyle(document.body).color === 'rgb(1, 2, 3)',
    font: [...document.fonts].some(f => f.family.replace(/"/g, '') === 'Probe' && f.status === 'loaded'),
    script: ran('script'), module: ran('module'),
    media: document.getElementById('media').readyState >= 1,
    frame: document.documentElement.getAttribute('data-frame') === 'shown',
    frameRead: frameRead });
})())");

// Builds exactly what JSON.stringify gives for wholePageShown, with the same keys in the same
// order, so string equality means that every resource came. Only three fields vary between tests;
// allShown(true, false, false) gives "script":true,"module":false and "frameRead":false, with
// every other field true.
QString allShown(bool scripts, bool modules, bool frameRead)
{
    const auto word = [](bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); };
    return QStringLiteral(R"({"beside":true,"inner":true,"up":true,"style":true,"font":true,"script":%1,"module":%2,)"
                          R"("media":true,"frame":true,"frameRead":%3})")
        .arg(word(scripts), word(modules), word(frameRead));
}

// Reads a font from a fixed system path and gives an empty array when the file cannot be opened,
// which the local whole-page test checks before it writes the font into its site.
QByteArray fontFile()
{
    QFile font(QStringLiteral("/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf"));
    return font.open(QIODevice::ReadOnly) ? font.readAll() : QByteArray();
}

// Waits until everything the page names has come, and gives what was shown.
QString waitForWholePage(QWebEnginePage* page, const QString& expected)
{
    // Holds the last probe result, so that on timeout the caller's EXPECT_EQ prints which fields
    // were still false instead of only failing.
    QString shown;
    const auto everythingCame = [&] {
        shown = evaluate(page, wholePageShown).toString();
        return shown == expected;
    };
    // On success gives expected itself, and otherwise the last string seen within the 15 seconds.
    return waitFor(everythingCame, 15000) ? expected : shown;
}

// The pictures, the styled block and the frame as they are drawn.
void expectDrawn(ShownPane& shown)
{
    // Each picture is checked on screen against dark red, the styled block against the sheet's
    // rgb(0, 0, 200) and the frame against its body's rgb(0, 128, 0), so each check tells a drawn
    // resource from empty page.
    for (const char* id : {"beside", "inner", "up"})
        EXPECT_TRUE(shown.drawnIn(QString::fromLatin1(id), QColor(Qt::darkRed)));
    EXPECT_TRUE(shown.drawnIn(QStringLiteral("styled"), QColor(0, 0, 200)));
    EXPECT_TRUE(shown.drawnIn(QStringLiteral("frame"), QColor(0, 128, 0)));
}

// A page on disk that reaches resources by relative addresses in its own folder, in a subfolder
// and in the folders above it.
TEST(PaneShowsAPageWhole, FromBesideBelowAndAboveIt)
{
    // Checked first, so that a machine without the font fails here and not later as a puzzling
    // false in the font field.
    ASSERT_FALSE(fontFile().isEmpty()) << "the Liberation fonts are missing";
    // The usual layout of a site: pages in a folder of their own, pictures and styles above it.
    TestSite site;
    site.write("pages/beside.png", pngPicture());
    site.write("pages/sub/inner.png", pngPicture());
    site.write("images/logo.png", pngPicture());
    site.write("style.css", fillIn(wholeStyle, {{"font", "fonts/probe.ttf"}}));
    site.write("fonts/probe.ttf", fontFile());
    site.write("scripts/s.js", wholeScript);
    site.write("scripts/m.mjs", wholeModule);
    site.write("media/tone.wav", wavSound());
    site.write("frames/f.htm", wholeFrame);
    site.write("frames/pic.png", pngPicture());
    // The page lies in pages/, so "../" climbs to the site's root: "../images/logo.png" resolves
    // to images/logo.png, and "sub/inner.png" resolves to pages/sub/inner.png.
    site.write("pages/a.htm", fillIn(wholePage, {{"style", "../style.css"}, {"script", "../scripts/s.js"},
                                                 {"module", "../scripts/m.mjs"}, {"beside", "beside.png"},
                                                 {"inner", "sub/inner.png"}, {"up", "../images/logo.png"},
                                                 {"media", "../media/tone.wav"}, {"frame", "../frames/f.htm"}}));

    ShownPane shown;
    ASSERT_TRUE(shown.show(site.path("pages/a.htm")));
    // A framed local page shows, but the page around it cannot look into it; as a browser's page of
    // a local file, it runs the scripts beside it but takes no module from the disk.
    const QString all = allShown(true, false, false);
    EXPECT_EQ(waitForWholePage(shown.page(), all), all);
    expectDrawn(shown);
}

// An IMG whose SRC is a bare absolute path on disk loads, while one whose SRC is the same file as
// a file: address never does.
TEST(PaneShowsAPageWhole, ByAbsolutePathsButNotByFileAddresses)
{
    TestSite site;
    site.write("images/logo.png", pngPicture());
    // The absolute path of the picture, which is written once as it stands and once turned into a
    // file: address.
    const QString logo = QDir(site.path("images")).absoluteFilePath(QStringLiteral("logo.png"));
    site.write("pages/a.htm", fillIn(R"html(<HTML><BODY><IMG ID="path" SRC="%path%" WIDTH="40" HEIGHT="30">
<IMG ID="address" SRC="%address%" WIDTH="40" HEIGHT="30"></BODY></HTML>)html",
                                     {{"path", logo}, {"address", QUrl::fromLocalFile(logo).toString()}}));
    ShownPane shown;
    ASSERT_TRUE(shown.show(site.path("pages/a.htm")));
    EXPECT_TRUE(waitUntil(shown.page(), QStringLiteral("document.getElementById('path').naturalWidth > 0")));
    // Both pictures are asked for together: the other would have come with the first.
    EXPECT_FALSE(waitUntil(shown.page(), QStringLiteral("document.getElementById('address').naturalWidth > 0"), 300));
    // Beyond loading, the path picture must also appear on screen inside the element's area.
    EXPECT_TRUE(shown.drawnIn(QStringLiteral("path"), QColor(Qt::darkRed)));
}

// Each showing of a local page gets a host of its own under a custom scheme, while the pane's
// url() still reports the file's address on disk.
TEST(PaneShowsALocalPage, UnderAnAddressOfItsOwnForEveryTimeItIsShown)
{
    TestSite site;
    site.write("a.htm", "<HTML><BODY><A ID=\"b\" HREF=\"b.htm\">b</A><SCRIPT>localStorage.setItem('kept', 'yes');</SCRIPT></BODY></HTML>");
    site.write("b.htm", "<HTML><TITLE>B</TITLE><BODY>b</BODY></HTML>");
    ShownPane shown;
    ASSERT_TRUE(shown.show(site.path("a.htm")));
    const QUrl first = shown.page()->url();
    EXPECT_EQ(first.scheme(), QStringLiteral("ostrakite"));
    // The host must be digits followed by ".page.arpa", for example "12.page.arpa"; the number is
    // the part that changes from one showing to the next.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9]+\\.page\\.arpa$")).match(first.host()).hasMatch()) << first.host().toStdString();
    // The page's path is the file's own path, which is what lets relative links and pictures
    // resolve as they would on disk.
    EXPECT_EQ(evaluate(shown.page(), QStringLiteral("location.pathname")).toString(), site.url("a.htm").path());
    EXPECT_EQ(shown.pane.url(), site.url("a.htm"));
    EXPECT_EQ(evaluate(shown.page(), QStringLiteral("isSecureContext")).toBool(), false);

    // A page it links to is of the same origin, and sees what it kept. Its load is over before the
    // program shows another, whose end is waited for next.
    QSignalSpy linked(shown.page(), &QWebEnginePage::loadFinished);
    ASSERT_TRUE(clickElement(&shown.pane, QStringLiteral("b")));
    // Both the title and a finished load are waited for, so that the next show() does not start
    // while this load is still running.
    ASSERT_TRUE(waitFor([&] { return shown.pane.title() == QStringLiteral("B") && !linked.isEmpty(); }, 10000));
    EXPECT_EQ(shown.page()->url().host(), first.host());
    EXPECT_EQ(evaluate(shown.page(), QStringLiteral("localStorage.getItem('kept')")).toString(), QStringLiteral("yes"));

    // The same page shown again by the program is another origin, which has kept nothing.
    ASSERT_TRUE(shown.show(site.path("b.htm")));
    // Showing the same site again by the program gives a new host, hence a new origin with empty
    // storage.
    EXPECT_NE(shown.page()->url().host(), first.host());
    EXPECT_TRUE(evaluate(shown.page(), QStringLiteral("localStorage.getItem('kept')")).isNull());
}

// Folder and file names that hold a space, '#', parentheses, non-ASCII letters, '%' and '?', each
// of which means something inside an address, so the path has to be encoded rather than pasted in
// as it stands.
TEST(PaneShowsALocalPage, WhateverItsFolderAndFileAreCalled)
{
    TestSite site;
    const QString folder = QString::fromUtf8("my site #1 (caf\xC3\xA9) 100%");
    const QString name = folder + QString::fromUtf8("/p\xC3\xA2ge ?.htm");
    // The picture's SRC is written already encoded, so "pict%20ure.png" must resolve to the file
    // named with a space.
    site.write(name, "<HTML><TITLE>Named</TITLE><BODY><IMG ID=\"picture\" SRC=\"pict%20ure.png\"></BODY></HTML>");
    site.write(folder + QStringLiteral("/pict ure.png"), pngPicture());
    ShownPane shown;
    ASSERT_TRUE(shown.show(site.path(name)));
    EXPECT_EQ(shown.pane.title(), QStringLiteral("Named"));
    EXPECT_EQ(shown.pane.url(), site.url(name));
    EXPECT_TRUE(waitUntil(shown.page(), QStringLiteral("document.getElementById('picture').naturalWidth > 0")));
}

// When file descriptors run out, the next pane still shows the page's text but none of its
// pictures.
TEST(PaneShowsALocalPage, WithoutItsPicturesWhenTheDisplayServerCannotListen)
{
    TestSite site;
    site.write("a.htm", "<HTML><BODY><IMG ID=\"picture\" SRC=\"pic.png\"><P ID=\"text\">shown</P></BODY></HTML>");
    site.write("pic.png", pngPicture());
    // The engine is up before the descriptors run short for the next pane's display server.
    ShownPane first;
    ASSERT_TRUE(first.show(site.path("a.htm")));
    std::unique_ptr<ShownPane> shown;
    {
        const NoFreeDescriptors none;
        // Without this check the test could pass on a machine where the descriptors were never
        // used up, and would then prove nothing.
        ASSERT_TRUE(none.squeezed);
        shown = std::make_unique<ShownPane>();
    }
    ASSERT_TRUE(shown->show(site.path("a.htm")));
    EXPECT_EQ(shown->text(QStringLiteral("text")), QStringLiteral("shown"));
    // A naturalWidth of 0 means that the picture never loaded, while the paragraph above shows
    // that the page itself did.
    EXPECT_EQ(evaluate(shown->page(), QStringLiteral("document.getElementById('picture').naturalWidth")).toInt(), 0);
}

// The parameter chooses plain HTTP when false and HTTPS with the loopback certificate when true.
class PaneShowsAPageWholeFromTheWeb : public testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.start());
        server.serve("/beside.png", "image/png", pngPicture());
        server.serve("/sub/inner.png", "image/png", pngPicture());
        server.serve("/images/logo.png", "image/png", pngPicture());
        server.serve("/style.css", "text/css", fillIn(wholeStyle, {{"font", "/fonts/probe.ttf"}}));
        server.serve("/fonts/probe.ttf", "font/ttf", fontFile());
        server.serve("/s.js", "text/javascript", wholeScript);
        server.serve("/m.mjs", "text/javascript", wholeModule);
        server.serve("/tone.wav", "audio/wav", wavSound());
        server.serve("/frames/f.htm", "text/html", wholeFrame);
        server.serve("/frames/pic.png", "image/png", pngPicture());
    }

    // Writes the whole page with every resource address made by at(). One test passes full server
    // addresses for a page kept on disk; the other passes bare paths for a page served by the same
    // server.
    QByteArray page(const std::function<QString(const char*)>& at) const
    {
        return fillIn(wholePage, {{"style", at("/style.css")}, {"script", at("/s.js")}, {"module", at("/m.mjs")},
                                  {"beside", at("/beside.png")}, {"inner", at("/sub/inner.png")},
                                  {"up", at("/images/logo.png")}, {"media", at("/tone.wav")}, {"frame", at("/frames/f.htm")}});
    }

    // The server is given a TLS configuration only for the HTTPS case; in the HTTP case it gets
    // std::nullopt.
    WebServer server{GetParam() ? std::optional(WebServer::loopbackTls()) : std::nullopt};
};

TEST_P(PaneShowsAPageWholeFromTheWeb, OverHttpAndHttps)
{
    TestSite site;
    // A page on disk whose resources all come from the server by their full addresses.
    site.write("a.htm", page([&](const char* path) { return server.url(QString::fromLatin1(path)).toString(); }));

    ShownPane shown;
    ASSERT_TRUE(shown.show(site.path("a.htm")));
    // The tests' web stands on the loopback, the person's own machine: its pictures, style sheets,
    // fonts, sounds and frames show, but a local page runs no script from it.
    const QString all = allShown(false, false, false);
    EXPECT_EQ(waitForWholePage(shown.page(), all), all);
    expectDrawn(shown);
    // The frame page asks for pic.png relative to its own address, so a request for
    // /frames/pic.png shows that the frame loaded from the server. On failure the list of requests
    // is printed, joined with commas.
    EXPECT_TRUE(waitFor([&] { return server.requests().contains(QStringLiteral("GET /frames/pic.png")); }, 10000))
        << server.requests().join(QLatin1Char(',')).toStdString();
    // The scripts are never even asked for, rather than fetched and then not run.
    EXPECT_FALSE(server.requests().contains(QStringLiteral("GET /s.js")));
    EXPECT_FALSE(server.requests().contains(QStringLiteral("GET /m.mjs")));
}

TEST_P(PaneShowsAPageWholeFromTheWeb, ServedFromItsOwnServerWithEveryScript)
{
    // The page is served from the same server with root-relative paths, so all of its resources
    // share its origin.
    server.serve("/page.htm", "text/html", page([](const char* path) { return QString::fromLatin1(path); }));
    ShownPane shown;
    // The spy exists before load() is called, so the finish of this load is caught.
    QSignalSpy finished(shown.page(), &QWebEnginePage::loadFinished);
    shown.pane.load(server.url(QStringLiteral("/page.htm")));
    // Requires the load to finish within 30 seconds and to report success as its first argument.
    ASSERT_TRUE(finished.wait(30000) && finished.last().first().toBool());
    // A page of a server on the person's own machine or network may use all of it, frames included.
    const QString all = allShown(true, true, true);
    EXPECT_EQ(waitForWholePage(shown.page(), all), all);
    expectDrawn(shown);
}

// Names the two instances http and https from their parameter.
INSTANTIATE_TEST_SUITE_P(Schemes, PaneShowsAPageWholeFromTheWeb, testing::Values(false, true),
                         [](const auto& info) { return info.param ? "https" : "http"; });

// Inline scripts write into the page while it is parsed, change the DOM, fire a timer and answer a
// click.
TEST(PaneRunsAPagesScripts, WritesChangesTimesAndAnswersEvents)
{
    TestSite site;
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
    // The timer fires after 50 ms, so its text is waited for rather than read at once.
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
    site.write("a.htm", fillIn(R"html(<HTML><TITLE>First</TITLE><BODY>
<P><A ID="local" HREF="other.htm">other</A></P><P><A ID="web" HREF="%web%">web</A></P>
<P><A ID="mail" HREF="Mailto:someone@example.com">mail</A></P></BODY></HTML>)html",
                               {{"web", server.url("/page.htm").toString()}}));
    // launcher.opened collects the addresses handed over for the mailto scheme; the test reads it
    // below.
    Launcher launcher({QStringLiteral("mailto")});
    ShownPane shown;
    ASSERT_TRUE(shown.show(site.path("a.htm")));

    // The link is written as "Mailto:", but the expected address is lowercase because QUrl stores
    // schemes in lowercase; the pane must stay on a.htm afterwards.
    ASSERT_TRUE(clickElement(&shown.pane, QStringLiteral("mail")));
    EXPECT_TRUE(waitFor([&] { return !launcher.opened.isEmpty(); }, 5000));
    EXPECT_EQ(launcher.opened, QList<QUrl>{QUrl(QStringLiteral("mailto:someone@example.com"))});
    EXPECT_EQ(shown.pane.url(), site.url("a.htm"));

    ASSERT_TRUE(clickElement(&shown.pane, QStringLiteral("local")));
    EXPECT_TRUE(waitFor([&] { return shown.pane.title() == QStringLiteral("Other page"); }, 10000));
    ASSERT_TRUE(clickElement(&shown.pane, QStringLiteral("back")));
    EXPECT_TRUE(waitFor([&] { return shown.pane.title() == QStringLiteral("First"); }, 10000));
    // Last comes the link to a page on the local web server, after the local link and the way
    // back.
    ASSERT_TRUE(clickElement(&shown.pane, QStringLiteral("web")));
    EXPECT_TRUE(waitFor([&] { return shown.pane.title() == QStringLiteral("On the web"); }, 10000));
    EXPECT_EQ(shown.pane.url(), server.url("/page.htm"));
}

// A frameset as sites were built: a list of links in one frame that loads pages into the other.
class PaneShowsAFrameset : public testing::Test {
protected:
    // The frameset's onload replaces start.htm in the main frame with one.htm; the nav frame holds
    // four stops: a link, a form, a link to another folder, and a button that runs script.
    void SetUp() override
    {
        site.write("frames/index.htm", R"html(<HTML><HEAD><TITLE>Frameset</TITLE></HEAD>
<FRAMESET COLS="200,*" ONLOAD="frames.main.location.href = 'one.htm';">
<FRAME NAME="nav" SRC="nav.htm"><FRAME NAME="main" SRC="start.htm"></FRAMESET></HTML>)html");
        // Each stop of the list is 40 pixels high, one under the other.
        site.write("frames/nav.htm", R"html(<HTML><HEAD><STYLE>a, input, button { display: block; box-sizing: border-box;
width: 100%; height: 40px; margin: 0; border: 0; padding: 0 }</STYLE></HEAD><BODY STYLE="margin: 0">
<A HREF="two.htm" TARGET="main">two</A>
<FORM ACTION="three.htm" TARGET="main"><INPUT TYPE="hidden" NAME="q" VALUE="x"><INPUT TYPE="submit" VALUE="three"></FORM>
<A HREF="../pages/four.htm" TARGET="main">four</A>
<BUTTON ONCLICK="parent.main.location.href = 'one.htm';">one</BUTTON></BODY></HTML>)html");
        // Each target page is only a background colour, so the colour at the main frame's centre
        // tells which page is in it.
        const auto coloured = [](const char* colour) {
            return QByteArray("<HTML><BODY STYLE=\"background: ") + colour + "\"></BODY></HTML>";
        };
        site.write("frames/start.htm", coloured("rgb(255, 255, 255)"));
        site.write("frames/one.htm", coloured("rgb(200, 0, 0)"));
        site.write("frames/two.htm", coloured("rgb(0, 200, 0)"));
        site.write("frames/three.htm", coloured("rgb(0, 0, 200)"));
        site.write("pages/four.htm", coloured("rgb(200, 200, 0)"));
        ASSERT_TRUE(shown.show(site.path("frames/index.htm")));
    }

    // Where a frame lies in the pane.
    QRect frame(const char* name)
    {
        // The frame element's rectangle in the top page comes back as four numbers; anything else
        // gives an empty QRect. toInt() truncates fractions.
        const QString script = QStringLiteral("(() => { const r = document.querySelector('frame[name=%1]').getBoundingClientRect();"
                                              " return [r.left, r.top, r.width, r.height]; })()")
                                   .arg(QString::fromLatin1(name));
        const QVariantList r = evaluate(shown.page(), script).toList();
        return r.size() == 4 ? QRect(r[0].toInt(), r[1].toInt(), r[2].toInt(), r[3].toInt()) : QRect();
    }

    QColor mainShows() { return shown.colourAt(frame("main").center()); }
    // Polls the colour for up to 5 seconds.
    bool mainTurns(const QColor& colour)
    {
        return waitFor([&] { return mainShows() == colour; }, 5000);
    }

    // A person's click on the stop of the list at the given place.
    void clickStop(int stop)
    {
        // Stop n is the row from 40n to 40n+40, so the click lands in its middle, 20 pixels in:
        // stop 2, the link to four.htm, is clicked at the nav frame's top-left plus (20, 100).
        const QPoint at = frame("nav").topLeft() + QPoint(20, 40 * stop + 20);
        QTest::mouseMove(shown.pane.focusProxy(), at);
        QTest::mouseClick(shown.pane.focusProxy(), Qt::LeftButton, {}, at);
    }

    // Declared before shown, so the pane is destroyed before the site it shows.
    TestSite site;
    ShownPane shown;
};

TEST_F(PaneShowsAFrameset, WhoseLinksAndFormsLoadPagesIntoTheOtherFrame)
{
    // The frameset's own script loads the first page.
    EXPECT_TRUE(mainTurns(QColor(200, 0, 0))) << mainShows().name().toStdString();
    // Stop 0 is the link to two.htm, which turns the main frame green.
    clickStop(0);
    EXPECT_TRUE(mainTurns(QColor(0, 200, 0))) << mainShows().name().toStdString();
    // Stop 1 submits the form, which loads three.htm with q=x into the main frame and turns it
    // blue.
    clickStop(1);
    EXPECT_TRUE(mainTurns(QColor(0, 0, 200))) << mainShows().name().toStdString();
    // Stop 2 links out of the frameset's folder into pages/, which turns the main frame yellow.
    clickStop(2);
    EXPECT_TRUE(mainTurns(QColor(200, 200, 0))) << mainShows().name().toStdString();
    // The top page is still the frameset: each stop loaded only into its target frame.
    EXPECT_EQ(shown.pane.title(), QStringLiteral("Frameset"));
}

TEST_F(PaneShowsAFrameset, WhereAFramesScriptLoadsNoPageIntoAnother)
{
    ASSERT_TRUE(mainTurns(QColor(200, 0, 0)));
    clickStop(0);
    ASSERT_TRUE(mainTurns(QColor(0, 200, 0)));
    // Each local page is an origin of its own: one frame's script may not touch another frame.
    clickStop(3);
    // The button's script sets parent.main.location; the main frame must stay green for a whole
    // second.
    EXPECT_FALSE(waitFor([&] { return mainShows() != QColor(0, 200, 0); }, 1000)) << mainShows().name().toStdString();
}

// The page asks for ten alerts, then a confirm and a prompt; only the first three are shown.
TEST(PaneDialogs, AtMostThreeAPageLoadThenTheRestAreDroppedUntilThePersonActs)
{
    TestSite site;
    site.write("dialogs.htm", R"html(<HTML><BODY><P ID="results"></P><BUTTON ID="again" ONCLICK="alert('again')">again</BUTTON>
<SCRIPT>
for (let i = 0; i < 10; ++i) alert('alert ' + i);
document.getElementById('results').textContent = 'confirm ' + confirm('sure?') + ', prompt ' + prompt('name?', 'x');
</SCRIPT></BODY></HTML>)html");
    ShownPane shown;
    DialogAnswerer answerer;
    ASSERT_TRUE(shown.show(site.path("dialogs.htm")));
    EXPECT_TRUE(waitUntil(shown.page(), QStringLiteral("document.getElementById('results').textContent !== ''")));
    // The confirm and the prompt were dropped without being shown, and a dropped confirm gives
    // false and a dropped prompt gives null.
    EXPECT_EQ(shown.text("results"), QStringLiteral("confirm false, prompt null"));
    EXPECT_EQ(answerer.owners.size(), 3);
    // Every dialog that was shown belongs to the pane's window.
    for (QWidget* owner : answerer.owners)
        EXPECT_EQ(owner, shown.pane.window());

    // The person clicks in the page: it may ask once more.
    ASSERT_TRUE(clickElement(&shown.pane, QStringLiteral("again")));
    EXPECT_TRUE(waitFor([&] { return answerer.owners.size() == 4; }, 5000));
    // And a page the program shows has its own allowance.
    ASSERT_TRUE(shown.show(site.path("dialogs.htm")));
    // After the click comes a fresh showing, which allows three more: 4 + 3 = 7. Then nothing more
    // within 300 ms.
    EXPECT_TRUE(waitFor([&] { return answerer.owners.size() == 7; }, 10000));
    EXPECT_FALSE(waitFor([&] { return answerer.owners.size() > 7; }, 300));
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
    // show() must still succeed even though the page asks to be kept and the person has clicked in
    // it.
    ASSERT_TRUE(shown.show(PageFile::tutorialPagePath(folder.path())));
    EXPECT_EQ(shown.pane.title(), QStringLiteral("Ostrakite Tutorial"));
    // No leave-this-page question, or any other dialog, reached the person.
    EXPECT_TRUE(answerer.owners.isEmpty());
}

TEST(PaneDialogs, ThePageBeingLeftGetsNoneAndTheNextPageItsOwnAllowance)
{
    TestSite site;
    // left.htm asks for an alert every 10 ms without end, but only the allowance of three is
    // answered.
    site.write("left.htm", "<HTML><TITLE>Left</TITLE><BODY><SCRIPT>setInterval(() => alert('left'), 10);</SCRIPT></BODY></HTML>");
    site.write("next.htm", "<HTML><TITLE>Next</TITLE><BODY><SCRIPT>for (let i = 0; i < 5; ++i) alert('next');</SCRIPT></BODY></HTML>");
    ShownPane shown;
    DialogAnswerer answerer;
    ASSERT_TRUE(shown.show(site.path("left.htm")));
    ASSERT_TRUE(waitFor([&] { return answerer.answered() == 3; }, 10000));
    // Rounds alternate: 1 shows next.htm, 2 shows left.htm, 3 shows next.htm. After round r the
    // count is 3(r+1); after round 2, for example, it is 9: three from the first showing and three
    // from each of two navigations. next.htm asks for five but gets three.
    for (int round = 1; round <= 3; ++round) {
        shown.pane.Navigate(site.path(round % 2 ? "next.htm" : "left.htm"));
        const QString title = QString::fromLatin1(round % 2 ? "Next" : "Left");
        EXPECT_TRUE(waitFor([&] { return shown.pane.title() == title && answerer.answered() == 3 * (round + 1); }, 10000))
            << round << ": " << answerer.answered();
        // For half a second no more are answered, so the page being left adds nothing once the
        // next one is up.
        EXPECT_FALSE(waitFor([&] { return answerer.answered() > 3 * (round + 1); }, 500)) << round;
    }
}

// what names the case in the test's name and in failure messages; script goes inside the page's
// SCRIPT element, with %silent% replaced by the silent server's origin.
struct LeavingCase {
    const char* what;
    const char* script;
};

class PaneNeverLocked : public testing::TestWithParam<LeavingCase> {};

TEST_P(PaneNeverLocked, ByAPageThatLoopsAsItIsLeft)
{
    ProgramFolder folder;
    TestSite site;
    // A server that takes every connection and never answers.
    QTcpServer silent;
    // Listens on the loopback at any free port; serverPort() tells which, and the origin is built
    // from it.
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    const QString silentOrigin = QStringLiteral("http://127.0.0.1:%1").arg(silent.serverPort());
    site.write("loops.htm", fillIn(QByteArray("<HTML><BODY><BUTTON ID=\"b\">b</BUTTON><SCRIPT>") + GetParam().script
                                       + "</SCRIPT></BODY></HTML>",
                                   {{"silent", silentOrigin}}));
    ShownPane shown;
    DialogAnswerer answerer;
    ASSERT_TRUE(shown.show(site.path("loops.htm")));
    // Some handlers run only for a page the person has used.
    ASSERT_TRUE(clickElement(&shown.pane, QStringLiteral("b")));
    // Waits until the engine itself records the click as user activation, since the leaving
    // handlers depend on it.
    ASSERT_TRUE(waitUntil(shown.page(), QStringLiteral("navigator.userActivation.hasBeenActive")));

    // The file shows at the first time of asking; the engine may hold back a page that navigates
    // every few milliseconds for a while before it lets the program's navigation through.
    shown.pane.Navigate(PageFile::tutorialPagePath(folder.path()));
    // Waits for the tutorial's title and for loading to stop, within 10 seconds, naming the case
    // if it fails.
    EXPECT_TRUE(waitFor([&] { return shown.pane.title() == QStringLiteral("Ostrakite Tutorial") && !shown.page()->isLoading(); }, 10000))
        << GetParam().what;
    // No dialog at all, not even from the case that alerts in a loop.
    EXPECT_EQ(answerer.answered(), 0) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(
    Handlers, PaneNeverLocked,
    testing::Values(LeavingCase{"beforeunload", "onbeforeunload = function () { for (;;); };"},
                    LeavingCase{"beforeunload asking", "onbeforeunload = function (e) { e.returnValue = 'stay'; for (;;); };"},
                    LeavingCase{"beforeunload alerting", "onbeforeunload = function () { for (;;) alert('stay'); };"},
                    LeavingCase{"unload", "onunload = function () { for (;;); };"},
                    LeavingCase{"pagehide", "addEventListener('pagehide', function () { for (;;); });"},
                    // A page that goes elsewhere by itself as it is left, the person's click still fresh.
                    LeavingCase{"beforeunload going elsewhere", "onbeforeunload = function () { location.href = 'loops.htm?again'; };"},
                    LeavingCase{"beforeunload going elsewhere again and again",
                                "onbeforeunload = function () { setInterval(function () { location.href = 'loops.htm?' + Math.random(); }, 5); };"},
                    LeavingCase{"pagehide going elsewhere", "addEventListener('pagehide', function () { location.assign('loops.htm?again'); });"},
                    LeavingCase{"beforeunload going to a server that never answers", "onbeforeunload = function () { location.href = '%silent%/'; };"},
                    LeavingCase{"beforeunload sending a form", "onbeforeunload = function () { const f = document.createElement('form'); f.action = '%silent%/form'; document.body.append(f); f.submit(); };"},
                    LeavingCase{"pagehide going to a server that never answers", "addEventListener('pagehide', function () { location.href = '%silent%/'; });"}),
    [](const auto& info) {
        // gtest accepts only letters, digits and underscores in parameter names, so spaces become
        // underscores.
        std::string name = info.param.what;
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    });

// Reads the process's stat file under Linux /proc; if the file cannot be opened, the process is
// taken as gone.
bool processEnded(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    // A process that has ended but is not yet reaped uses no processor either.
    const QByteArray fields = stat.readAll();
    // The state letter follows the command name in parentheses, which may itself hold ')', so the
    // last ')' is used: in "42 (name) Z 1 ...", lastIndexOf(')') + 2 lands on 'Z'.
    return fields.mid(fields.lastIndexOf(')') + 2, 1) == "Z";
}

TEST(PaneRecovers, FromAPageThatHangsItsRendererAtTheNextFileItShows)
{
    ProgramFolder folder;
    TestSite site;
    site.write("hang.htm", "<HTML><BODY>hangs<SCRIPT>setTimeout(() => { for (;;) {} }, 50);</SCRIPT></BODY></HTML>");
    ShownPane shown;
    ASSERT_TRUE(shown.show(site.path("hang.htm")));
    ASSERT_TRUE(waitUntilHung(shown.page()));
    // The hung renderer's pid is kept, so the test can later see that it ended and that a new
    // renderer replaced it.
    const qint64 hung = shown.page()->renderProcessPid();
    ASSERT_GT(hung, 0);

    shown.pane.Navigate(PageFile::tutorialPagePath(folder.path()));
    EXPECT_TRUE(waitFor([&] { return shown.pane.title() == QStringLiteral("Ostrakite Tutorial"); }, 30000));
    // The hung renderer must end, not just be left behind; up to 30 seconds are given.
    EXPECT_TRUE(waitFor([&] { return processEnded(hung); }, 30000));
    EXPECT_NE(shown.page()->renderProcessPid(), hung);
    // Recovering from a hang is not a crash, so the stopped note stays hidden.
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

    // Three navigations are queued at once, then the main thread sleeps for 1.5 seconds without
    // running its event loop.
    shown.pane.Navigate(site.path("page.htm"));
    shown.pane.Navigate(site.path("copy.htm"));
    shown.pane.Navigate(PageFile::tutorialPagePath(folder.path()));
    QThread::msleep(1500);
    EXPECT_TRUE(waitFor([&] { return shown.pane.title() == QStringLiteral("Ostrakite Tutorial") && !shown.page()->isLoading(); }, 5000));
    EXPECT_EQ(shown.pane.url(), QUrl::fromLocalFile(PageFile::tutorialPagePath(folder.path())));
    // A new renderer pid shows that the old one was taken as hung and replaced.
    EXPECT_NE(shown.page()->renderProcessPid(), first) << "the renderer was not taken as hung";
}

// The parameter is the signal sent to the renderer.
class PaneRecoversFromADeadRenderer : public testing::TestWithParam<int> {};

TEST_P(PaneRecoversFromADeadRenderer, WithANoteUntilTheNextFileIsShown)
{
    ProgramFolder folder;
    ShownPane shown;
    ASSERT_TRUE(shown.show(PageFile::startPagePath(folder.path())));
    auto* note = shown.pane.findChild<QLabel*>(QStringLiteral("StoppedNote"));
    ASSERT_TRUE(note);
    EXPECT_FALSE(note->isVisible());

    // kill() returns 0 once the signal is delivered to the renderer's pid.
    ASSERT_EQ(::kill(static_cast<pid_t>(shown.page()->renderProcessPid()), GetParam()), 0);
    EXPECT_TRUE(waitFor([&] { return note->isVisible(); }, 5000));
    EXPECT_EQ(note->text(), QStringLiteral("The page stopped working. Show it again with a View button."));
    // The note covers the whole pane.
    EXPECT_EQ(note->geometry(), shown.pane.rect());

    // Showing the next file brings a live page back and hides the note.
    ASSERT_TRUE(shown.show(PageFile::tutorialPagePath(folder.path())));
    EXPECT_EQ(shown.pane.title(), QStringLiteral("Ostrakite Tutorial"));
    EXPECT_FALSE(note->isVisible());
}

// Names the instances killed and crashed from their signal.
INSTANTIATE_TEST_SUITE_P(Signals, PaneRecoversFromADeadRenderer, testing::Values(SIGKILL, SIGSEGV),
                         [](const auto& info) { return info.param == SIGKILL ? "killed" : "crashed"; });

}  // namespace

