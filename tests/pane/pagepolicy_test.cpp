/*
 * Checks, through table-driven googletest suites, how PagePolicy sorts files by the ending of
 * their name, decides on requests for local files, judges hosts on the person's machine and
 * network, routes requests to private hosts and admits navigations. It also checks how PageAddress
 * builds and reads the ostrakite: addresses those decisions use. Each suite pairs a case struct
 * with one TEST_P that calls a single PagePolicy or PageAddress function and compares its result
 * with the case's expected value, streaming the case's label into any failure message. The shown
 * page, the frame host of /site/frame.htm and a Machine with two names and four addresses are
 * built once at namespace scope and read by several tables. No case changes shared state, so the
 * rows can run in any order.
 */
#include "pageaddress.h"
#include "pagepolicy.h"

#include <gtest/gtest.h>

namespace {

using Info = QWebEngineUrlRequestInfo;
using PagePolicy::Decision;
using PagePolicy::Kind;

// One row of the name table: a path and the Kind that kindOfName must return for it.
struct KindCase {
    const char* path;
    Kind kind;
};

// Parameterised fixture with no setup of its own; each KindCase in the table below becomes one
// test instance.
class PagePolicyKinds : public testing::TestWithParam<KindCase> {};

TEST_P(PagePolicyKinds, TellWhatAFileIsByTheEndingOfItsName)
{
    // The path is streamed into the failure message because this suite has no name generator, so a
    // failing instance is otherwise known only by its index.
    EXPECT_EQ(PagePolicy::kindOfName(QString::fromLatin1(GetParam().path)), GetParam().kind) << GetParam().path;
}

// The rows pin down the matching rules. Endings match whatever their case ("B.HTML", "logo.PNG").
// Only the last path segment counts, so "/site/pictures.png/readme" is Other. Only the last ending
// counts, so "archive.tar.gz" is Other. A name with no ending, such as "/etc/hostname" or
// "id_rsa", is Other. Endings not in a known group, such as .txt, .json and .xsl, are Other as
// well.
INSTANTIATE_TEST_SUITE_P(
    Table, PagePolicyKinds,
    testing::Values(KindCase{"/site/a.htm", Kind::Page}, KindCase{"/site/B.HTML", Kind::Page}, KindCase{"/site/c.xhtml", Kind::Page},
                    KindCase{"/site/logo.PNG", Kind::Picture}, KindCase{"/site/photo.jpeg", Kind::Picture},
                    KindCase{"/site/icon.svg", Kind::Picture}, KindCase{"/site/style.css", Kind::StyleSheet},
                    KindCase{"/site/s.js", Kind::Script}, KindCase{"/site/m.mjs", Kind::Script},
                    KindCase{"/site/font.woff2", Kind::Font}, KindCase{"/site/tone.wav", Kind::Media},
                    KindCase{"/site/film.webm", Kind::Media}, KindCase{"/site/notes.txt", Kind::Other},
                    KindCase{"/site/data.json", Kind::Other}, KindCase{"/site/transform.xsl", Kind::Other},
                    KindCase{"/etc/hostname", Kind::Other}, KindCase{"/home/u/.ssh/id_rsa", Kind::Other},
                    KindCase{"/site/pictures.png/readme", Kind::Other}, KindCase{"/site/archive.tar.gz", Kind::Other}));

// The page shown in the pane, its host, and the host the policy gives a page shown anew.
const QString pageHost = PageAddress::pageHost(7);
// The host handed to decideLocal for a page that leaves a frame for the pane. The frame-escape row
// expects /site/b.htm loaded from framedPage to be redirected onto this host, pageHost(8), keeping
// its path.
const QString newPageHost = PageAddress::pageHost(8);
// Top document filled in for every local-file row that leaves it empty. Its host, pageHost(7), is
// the one most at() calls below use, so those requests come from the shown page's own origin.
const QUrl shownPage = QUrl(QStringLiteral("ostrakite://") + pageHost);
// A web origin, used as initiator or top document in the rows that check that web content never
// reaches a local file or a private route.
const QUrl webPage = QUrl(QStringLiteral("https://example.com"));

// Builds the ostrakite: address of a local path on the given host. The PageAddresses tests at the
// end require that localPath can read the same path back from it.
QUrl at(const QString& host, const char* path)
{
    return PageAddress::forFile(QString::fromLatin1(path), host);
}

// Pairs the real path the policy is told the request resolves to with that file's Kind. Rows give
// an empty path only together with Kind::Missing, for a file that does not resolve.
PagePolicy::LocalFile file(const char* realPath, Kind kind)
{
    return {QString::fromLatin1(realPath), kind};
}

// One local-file row: a label for failures, the request as the engine would report it, the file it
// resolves to, and the expected Decision.
struct LocalCase {
    const char* what;
    // Initialised in the order url, resource type, initiator, method, top document and a sixth
    // flag. Rows leave out the trailing fields they do not need, and those fields take Request's
    // own defaults.
    PagePolicy::Request request;
    PagePolicy::LocalFile file;
    // Only verdict and to are compared, so any other field a Decision may carry is free to differ.
    Decision decision;
};

class PagePolicyLocalFiles : public testing::TestWithParam<LocalCase> {};

// The same file gets different answers by where the request comes from. A main-frame GET of
// /site/b.htm is allowed with the sixth flag set, allowed with shownPage as initiator, and refused
// with neither, as the sandboxed-frame row shows.
TEST_P(PagePolicyLocalFiles, ShowWhatABrowserShowsOfALocalFileAndLetNoScriptReadOne)
{
    const LocalCase& c = GetParam();
    PagePolicy::Request request = c.request;
    // An empty top document is taken to mean the shown page. The rows that test web content set
    // webPage explicitly, so this default never changes what they check.
    if (request.topDocument.isEmpty())
        request.topDocument = shownPage;
    // newPageHost is passed on every call, but only redirects out of a frame into the pane are
    // expected to use it.
    const Decision decision = PagePolicy::decideLocal(request, c.file, newPageHost);
    EXPECT_EQ(decision.verdict, c.decision.verdict) << c.what;
    // The actual target is added to the message as text, so a wrong host or path can be read from
    // the failure directly.
    EXPECT_EQ(decision.to, c.decision.to) << c.what << ": " << decision.to.toString().toStdString();
}

// The host a frame of /site/frame.htm is moved to. frameHost is keyed on the real path, so the row
// whose URL path is /site/link.htm but whose real path is /site/frame.htm expects this same host,
// with the link's path kept.
const QUrl framedPage = QUrl(QStringLiteral("ostrakite://") + PageAddress::frameHost(QStringLiteral("/site/frame.htm")));

// A display verdict needs the request type to agree with the Kind of the real file. An Image needs
// a Picture, a Stylesheet a StyleSheet, a Script a Script and a font load a Font. A .css asked for
// as a script, or a .png name whose real file is Other, is refused. A frame is first redirected to
// frameHost of its URL path. Once there, a Page is allowed and anything else gets
// Decision::missing(). A framed text file therefore ends exactly like a missing page.
INSTANTIATE_TEST_SUITE_P(
    Table, PagePolicyLocalFiles,
    testing::Values(
        // Shown in the pane itself: the page's own origin.
        LocalCase{"the program shows a page", {at(pageHost, "/site/a.htm"), Info::ResourceTypeMainFrame, {}, "GET", {}, true},
                  file("/site/a.htm", Kind::Page), Decision::allow()},
        LocalCase{"the program shows a saved file of any name", {at(pageHost, "/site/notes.txt"), Info::ResourceTypeMainFrame, {}, "GET", {}, true},
                  file("/site/notes.txt", Kind::Other), Decision::allow()},
        LocalCase{"the program shows a missing page", {at(pageHost, "/site/gone.htm"), Info::ResourceTypeMainFrame, {}, "GET", {}, true},
                  file("", Kind::Missing), Decision::allow()},
        LocalCase{"a link to another page of the site", {at(pageHost, "/site/b.htm"), Info::ResourceTypeMainFrame, shownPage},
                  file("/site/b.htm", Kind::Page), Decision::allow()},
        LocalCase{"a link out of a frame, to the pane itself", {at(framedPage.host(), "/site/b.htm"), Info::ResourceTypeMainFrame, framedPage},
                  file("/site/b.htm", Kind::Page), Decision::redirect(at(newPageHost, "/site/b.htm"))},
        LocalCase{"a link to a folder", {at(pageHost, "/home/u/"), Info::ResourceTypeMainFrame, shownPage},
                  file("/home/u", Kind::Folder), Decision::refuse()},
        LocalCase{"a form sent to a local page", {at(pageHost, "/site/b.htm"), Info::ResourceTypeMainFrame, shownPage, "POST"},
                  file("/site/b.htm", Kind::Page), Decision::refuse()},
        LocalCase{"the pane's history or a reload", {at(pageHost, "/site/b.htm"), Info::ResourceTypeMainFrame, {}, "GET", {}, true},
                  file("/site/b.htm", Kind::Page), Decision::allow()},
        LocalCase{"a sandboxed frame sends the pane to a local page", {at(pageHost, "/site/b.htm"), Info::ResourceTypeMainFrame, {}},
                  file("/site/b.htm", Kind::Page), Decision::refuse()},
        // Shown for display only: from an origin where no page ever is.
        LocalCase{"a picture beside the page", {at(pageHost, "/site/logo.png"), Info::ResourceTypeImage, shownPage},
                  file("/site/logo.png", Kind::Picture), Decision::display()},
        LocalCase{"a picture anywhere on the disk", {at(pageHost, "/home/u/photo.jpg"), Info::ResourceTypeImage, shownPage},
                  file("/home/u/photo.jpg", Kind::Picture), Decision::display()},
        LocalCase{"a favicon", {at(pageHost, "/site/favicon.ico"), Info::ResourceTypeFavicon, shownPage},
                  file("/site/favicon.ico", Kind::Picture), Decision::display()},
        LocalCase{"a style sheet above the page", {at(pageHost, "/style.css"), Info::ResourceTypeStylesheet, shownPage},
                  file("/style.css", Kind::StyleSheet), Decision::display()},
        LocalCase{"a sound", {at(pageHost, "/site/tone.wav"), Info::ResourceTypeMedia, shownPage},
                  file("/site/tone.wav", Kind::Media), Decision::display()},
        LocalCase{"a picture named .png that links to a private file", {at(pageHost, "/site/key.png"), Info::ResourceTypeImage, shownPage},
                  file("/home/u/.ssh/id_rsa", Kind::Other), Decision::refuse()},
        LocalCase{"a text file as a style sheet", {at(pageHost, "/site/notes.txt"), Info::ResourceTypeStylesheet, shownPage},
                  file("/site/notes.txt", Kind::Other), Decision::refuse()},
        LocalCase{"a page as a picture", {at(pageHost, "/site/b.htm"), Info::ResourceTypeImage, shownPage},
                  file("/site/b.htm", Kind::Page), Decision::refuse()},
        LocalCase{"a missing picture", {at(pageHost, "/site/gone.png"), Info::ResourceTypeImage, shownPage},
                  file("", Kind::Missing), Decision::refuse()},
        LocalCase{"a folder as a style sheet", {at(pageHost, "/site/"), Info::ResourceTypeStylesheet, shownPage},
                  file("/site", Kind::Folder), Decision::refuse()},
        // Scripts and fonts too, by their ending.
        LocalCase{"a script", {at(pageHost, "/site/s.js"), Info::ResourceTypeScript, shownPage},
                  file("/site/s.js", Kind::Script), Decision::display()},
        LocalCase{"a module", {at(pageHost, "/site/m.mjs"), Info::ResourceTypeScript, shownPage},
                  file("/site/m.mjs", Kind::Script), Decision::display()},
        LocalCase{"a framed page's script", {at(framedPage.host(), "/site/s.js"), Info::ResourceTypeScript, framedPage},
                  file("/site/s.js", Kind::Script), Decision::display()},
        LocalCase{"a font", {at(pageHost, "/fonts/probe.ttf"), Info::ResourceTypeFontResource, shownPage},
                  file("/fonts/probe.ttf", Kind::Font), Decision::display()},
        LocalCase{"a KEY=\"value\" file as a script", {at(pageHost, "/home/u/.config/app.conf"), Info::ResourceTypeScript, shownPage},
                  file("/home/u/.config/app.conf", Kind::Other), Decision::refuse()},
        LocalCase{"a system file as a script", {at(pageHost, "/etc/hostname"), Info::ResourceTypeScript, shownPage},
                  file("/etc/hostname", Kind::Other), Decision::refuse()},
        LocalCase{"a JSON module", {at(pageHost, "/site/data.json"), Info::ResourceTypeScript, shownPage},
                  file("/site/data.json", Kind::Other), Decision::refuse()},
        LocalCase{"a CSS module", {at(pageHost, "/site/style.css"), Info::ResourceTypeScript, shownPage},
                  file("/site/style.css", Kind::StyleSheet), Decision::refuse()},
        LocalCase{"a script named .js that links to a private file", {at(pageHost, "/site/s.js"), Info::ResourceTypeScript, shownPage},
                  file("/home/u/.netrc", Kind::Other), Decision::refuse()},
        LocalCase{"a text file as a font", {at(pageHost, "/site/notes.txt"), Info::ResourceTypeFontResource, shownPage},
                  file("/site/notes.txt", Kind::Other), Decision::refuse()},
        // Frames: pages only, each an origin of its own whoever frames it.
        LocalCase{"a frame with a page", {at(pageHost, "/site/frame.htm"), Info::ResourceTypeSubFrame, shownPage},
                  file("/site/frame.htm", Kind::Page), Decision::redirect(at(framedPage.host(), "/site/frame.htm"))},
        LocalCase{"a frame with a page, once moved", {at(framedPage.host(), "/site/frame.htm"), Info::ResourceTypeSubFrame, shownPage},
                  file("/site/frame.htm", Kind::Page), Decision::allow()},
        LocalCase{"a frame with a page elsewhere on the disk", {at(pageHost, "/home/u/Documents/bank.html"), Info::ResourceTypeSubFrame, shownPage},
                  file("/home/u/Documents/bank.html", Kind::Page),
                  Decision::redirect(at(PageAddress::frameHost(QStringLiteral("/home/u/Documents/bank.html")), "/home/u/Documents/bank.html"))},
        LocalCase{"a frame of the page itself", {at(pageHost, "/site/a.htm"), Info::ResourceTypeSubFrame, shownPage},
                  file("/site/a.htm", Kind::Page),
                  Decision::redirect(at(PageAddress::frameHost(QStringLiteral("/site/a.htm")), "/site/a.htm"))},
        LocalCase{"a frame by a link, judged by its real path", {at(pageHost, "/site/link.htm"), Info::ResourceTypeSubFrame, shownPage},
                  file("/site/frame.htm", Kind::Page), Decision::redirect(at(framedPage.host(), "/site/link.htm"))},
        LocalCase{"a frame with a missing page", {at(pageHost, "/site/gone.htm"), Info::ResourceTypeSubFrame, shownPage},
                  file("", Kind::Missing),
                  Decision::redirect(at(PageAddress::frameHost(QStringLiteral("/site/gone.htm")), "/site/gone.htm"))},
        LocalCase{"a frame with a missing page, once moved", {at(PageAddress::frameHost(QStringLiteral("/site/gone.htm")), "/site/gone.htm"),
                                                               Info::ResourceTypeSubFrame, shownPage},
                  file("", Kind::Missing), Decision::missing()},
        // Anything else in a frame looks exactly like a missing page.
        LocalCase{"a frame with a text file", {at(pageHost, "/site/notes.txt"), Info::ResourceTypeSubFrame, shownPage},
                  file("/site/notes.txt", Kind::Other),
                  Decision::redirect(at(PageAddress::frameHost(QStringLiteral("/site/notes.txt")), "/site/notes.txt"))},
        LocalCase{"a frame with a text file, once moved", {at(PageAddress::frameHost(QStringLiteral("/site/notes.txt")), "/site/notes.txt"),
                                                            Info::ResourceTypeSubFrame, shownPage},
                  file("/site/notes.txt", Kind::Other), Decision::missing()},
        LocalCase{"a frame with a .htm link to a file that is no page", {at(pageHost, "/site/key.htm"), Info::ResourceTypeSubFrame, shownPage},
                  file("/home/u/.ssh/id_rsa", Kind::Other),
                  Decision::redirect(at(PageAddress::frameHost(QStringLiteral("/site/key.htm")), "/site/key.htm"))},
        LocalCase{"a frame with a folder", {at(PageAddress::frameHost(QStringLiteral("/site/")), "/site/"), Info::ResourceTypeSubFrame, shownPage},
                  file("/site", Kind::Folder), Decision::missing()},
        // Whatever a script reads, by any path.
        LocalCase{"fetch of a file beside the page", {at(pageHost, "/site/notes.txt"), Info::ResourceTypeXhr, shownPage},
                  file("/site/notes.txt", Kind::Other), Decision::refuse()},
        LocalCase{"fetch of a picture", {at(pageHost, "/site/logo.png"), Info::ResourceTypeXhr, shownPage},
                  file("/site/logo.png", Kind::Picture), Decision::refuse()},
        LocalCase{"fetch of a script", {at(pageHost, "/site/s.js"), Info::ResourceTypeXhr, shownPage},
                  file("/site/s.js", Kind::Script), Decision::refuse()},
        LocalCase{"a preload that a script reads", {at(pageHost, "/home/u/.ssh/id_rsa"), Info::ResourceTypeSubResource, shownPage},
                  file("/home/u/.ssh/id_rsa", Kind::Other), Decision::refuse()},
        LocalCase{"a worker", {at(pageHost, "/site/s.js"), Info::ResourceTypeWorker, shownPage},
                  file("/site/s.js", Kind::Script), Decision::refuse()},
        LocalCase{"a shared worker", {at(pageHost, "/site/s.js"), Info::ResourceTypeSharedWorker, shownPage},
                  file("/site/s.js", Kind::Script), Decision::refuse()},
        LocalCase{"a service worker", {at(pageHost, "/site/s.js"), Info::ResourceTypeServiceWorker, shownPage},
                  file("/site/s.js", Kind::Script), Decision::refuse()},
        LocalCase{"an object or embed", {at(pageHost, "/site/notes.txt"), Info::ResourceTypeObject, shownPage},
                  file("/site/notes.txt", Kind::Other), Decision::refuse()},
        LocalCase{"a plugin's request", {at(pageHost, "/site/notes.txt"), Info::ResourceTypePluginResource, shownPage},
                  file("/site/notes.txt", Kind::Other), Decision::refuse()},
        LocalCase{"a prefetch", {at(pageHost, "/site/notes.txt"), Info::ResourceTypePrefetch, shownPage},
                  file("/site/notes.txt", Kind::Other), Decision::refuse()},
        LocalCase{"a beacon", {at(pageHost, "/site/notes.txt"), Info::ResourceTypePing, shownPage, "POST"},
                  file("/site/notes.txt", Kind::Other), Decision::refuse()},
        LocalCase{"a kind the engine does not name", {at(pageHost, "/site/logo.png"), Info::ResourceTypeUnknown, shownPage},
                  file("/site/logo.png", Kind::Picture), Decision::refuse()},
        // The web never reaches a local file.
        LocalCase{"a web page's picture of a local file", {at(pageHost, "/home/u/photo.jpg"), Info::ResourceTypeImage, webPage, "GET", webPage},
                  file("/home/u/photo.jpg", Kind::Picture), Decision::refuse()},
        LocalCase{"a picture of a sandboxed frame", {at(pageHost, "/home/u/photo.jpg"), Info::ResourceTypeImage, {}},
                  file("/home/u/photo.jpg", Kind::Picture), Decision::refuse()},
        LocalCase{"a picture of a local page's frame, under a web page", {at(pageHost, "/home/u/photo.jpg"), Info::ResourceTypeImage, shownPage, "GET", webPage},
                  file("/home/u/photo.jpg", Kind::Picture), Decision::refuse()},
        LocalCase{"a local frame under a web page", {at(framedPage.host(), "/site/frame.htm"), Info::ResourceTypeSubFrame, shownPage, "GET", webPage},
                  file("/site/frame.htm", Kind::Page), Decision::refuse()},
        LocalCase{"a web page's link to a local page", {at(pageHost, "/site/a.htm"), Info::ResourceTypeMainFrame, QUrl(QStringLiteral("http://127.0.0.1:8000"))},
                  file("/site/a.htm", Kind::Page), Decision::refuse()},
        LocalCase{"an inline frame's picture", {at(pageHost, "/site/logo.png"), Info::ResourceTypeImage, QUrl(QStringLiteral("null"))},
                  file("/site/logo.png", Kind::Picture), Decision::refuse()}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

// This machine: a name, the loopback, a public IPv4 address and a global IPv6 address.
const PagePolicy::Machine machine{
    {QStringLiteral("workstation"), QStringLiteral("workstation.example.org")},
    {QHostAddress(QStringLiteral("127.0.0.1")), QHostAddress(QStringLiteral("::1")), QHostAddress(QStringLiteral("203.0.113.7")),
     QHostAddress(QStringLiteral("2001:db8::7"))}};

// Initiator of the public-page row: a web origin reaching the loopback must be refused whatever
// the request type.
const QUrl publicSite = QUrl(QStringLiteral("http://example.com"));
const QUrl intranetSite = QUrl(QStringLiteral("http://192.168.1.20:8080"));

// One row for allows: a label, the request pieces, and whether the request may go out.
struct RequestCase {
    const char* what;
    QString url;
    Info::ResourceType type;
    QUrl initiator;
    bool allowed;
    // Rows that send a form or beacon override this default method with "POST".
    QByteArray method = "GET";
    // Passed to the policy as given, with no shownPage default as in the local-file test. Only the
    // intranet-frame row sets it, to publicSite, which turns an otherwise allowed fetch into a
    // refusal.
    QUrl topDocument{};
};

class PagePolicyRequests : public testing::TestWithParam<RequestCase> {};

TEST_P(PagePolicyRequests, LetScriptsReachNothingOfThePersonsMachineOrNetwork)
{
    const RequestCase& c = GetParam();
    EXPECT_EQ(PagePolicy::allows({QUrl(c.url), c.type, c.initiator, c.method, c.topDocument}, machine), c.allowed) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Table, PagePolicyRequests,
    testing::Values(
        // The web: everything a page shows, and scripts talking to public servers.
        RequestCase{"a picture from the web", "http://example.com/a.gif", Info::ResourceTypeImage, shownPage, true},
        RequestCase{"a style sheet from a shared host", "https://cdn.example.com/a.css", Info::ResourceTypeStylesheet, shownPage, true},
        RequestCase{"a script from a shared host", "https://cdn.example.com/a.js", Info::ResourceTypeScript, shownPage, true},
        RequestCase{"a frame from the web", "https://example.com/", Info::ResourceTypeSubFrame, shownPage, true},
        RequestCase{"fetch from the web", "https://example.com/data", Info::ResourceTypeXhr, shownPage, true},
        RequestCase{"a preload from the web", "https://example.com/data", Info::ResourceTypeSubResource, shownPage, true},
        RequestCase{"a web socket to the web", "wss://example.com/s", Info::ResourceTypeWebSocket, shownPage, true},
        RequestCase{"a form sent to the web", "https://example.com/search", Info::ResourceTypeMainFrame, shownPage, true, "POST"},
        RequestCase{"fetch to an address just outside the shared range", "http://100.128.0.1/", Info::ResourceTypeXhr, shownPage, true},
        RequestCase{"fetch to another machine's global IPv6 address", "http://[2001:db8::8]/", Info::ResourceTypeXhr, shownPage, true},
        // The person's own machine and network: shown, never read or sent to by a script.
        RequestCase{"a picture from the loopback", "http://127.0.0.1:8000/a.gif", Info::ResourceTypeImage, shownPage, true},
        RequestCase{"a style sheet from the intranet", "http://10.1.2.3/a.css", Info::ResourceTypeStylesheet, shownPage, true},
        RequestCase{"a font from the loopback", "http://localhost:8000/a.woff", Info::ResourceTypeFontResource, shownPage, true},
        RequestCase{"a sound from the intranet", "http://192.168.0.9/a.wav", Info::ResourceTypeMedia, shownPage, true},
        RequestCase{"a frame from the intranet", "http://192.168.0.1/", Info::ResourceTypeSubFrame, shownPage, true},
        RequestCase{"a link to the loopback", "http://127.0.0.1:631/", Info::ResourceTypeMainFrame, shownPage, true},
        RequestCase{"a picture from the machine's public address", "http://203.0.113.7/a.gif", Info::ResourceTypeImage, shownPage, true},
        RequestCase{"fetch to the loopback", "http://127.0.0.1:8000/", Info::ResourceTypeXhr, shownPage, false},
        RequestCase{"a preload read by script from the loopback", "http://127.0.0.1:8000/secret", Info::ResourceTypeSubResource, shownPage, false},
        RequestCase{"a module from the loopback", "http://127.0.0.1:8000/m.js", Info::ResourceTypeScript, shownPage, false},
        RequestCase{"a web socket to the loopback", "ws://127.0.0.1:8000/", Info::ResourceTypeWebSocket, shownPage, false},
        RequestCase{"a beacon to the intranet", "http://172.16.5.5/", Info::ResourceTypePing, shownPage, false, "POST"},
        RequestCase{"a report to the intranet", "http://172.31.255.255/", Info::ResourceTypeCspReport, shownPage, false},
        RequestCase{"a worker from the loopback", "http://localhost/w.js", Info::ResourceTypeWorker, shownPage, false},
        RequestCase{"an object from the loopback", "http://localhost/x.pdf", Info::ResourceTypeObject, shownPage, false},
        RequestCase{"fetch to the shared address range", "http://100.64.1.1/", Info::ResourceTypeXhr, shownPage, false},
        RequestCase{"a beacon to the top of the shared range", "http://100.127.255.255/", Info::ResourceTypePing, shownPage, false, "POST"},
        RequestCase{"fetch to the machine's public address", "http://203.0.113.7:8080/", Info::ResourceTypeXhr, shownPage, false},
        RequestCase{"a form sent to the machine's public address", "http://203.0.113.7/admin", Info::ResourceTypeSubFrame, shownPage, false, "POST"},
        RequestCase{"fetch to the machine's global IPv6 address", "http://[2001:db8::7]:8080/", Info::ResourceTypeXhr, shownPage, false},
        RequestCase{"a web socket to the machine's name", "ws://workstation:8080/", Info::ResourceTypeWebSocket, shownPage, false},
        RequestCase{"fetch to the machine's full name", "https://WORKSTATION.example.org/", Info::ResourceTypeXhr, shownPage, false},
        RequestCase{"a public web page's fetch to the loopback", "http://127.0.0.1/", Info::ResourceTypeXhr, publicSite, false},
        RequestCase{"a form sent to the intranet", "http://192.168.0.1/reboot", Info::ResourceTypeSubFrame, shownPage, false, "POST"},
        RequestCase{"a form sent to the loopback", "http://localhost:631/admin", Info::ResourceTypeMainFrame, shownPage, false, "POST"},
        // A page served from the private network may still talk to it.
        RequestCase{"an intranet page's form to its own server", "http://192.168.1.20/save", Info::ResourceTypeMainFrame, intranetSite, true, "POST"},
        RequestCase{"an intranet page's fetch to its own network", "http://192.168.1.20/api", Info::ResourceTypeXhr, intranetSite, true},
        RequestCase{"an intranet page's module", "http://192.168.1.20/m.js", Info::ResourceTypeScript, intranetSite, true},
        RequestCase{"fetch to the public web from an intranet page", "https://example.com/", Info::ResourceTypeXhr, intranetSite, true},
        RequestCase{"an intranet frame's fetch to its own network under a web page", "http://192.168.1.20/api", Info::ResourceTypeXhr,
                    intranetSite, false, "GET", publicSite},
        // Inline content, and schemes the pane has no use for.
        RequestCase{"an inline picture", "data:image/gif;base64,R0lGODlhAQABAAAAACw=", Info::ResourceTypeImage, shownPage, true},
        RequestCase{"a picture made by the page's script", "blob:ostrakite://7.page.arpa/0c1f", Info::ResourceTypeImage, shownPage, true},
        RequestCase{"a local file by its file: address", "file:///etc/passwd", Info::ResourceTypeSubFrame, shownPage, false},
        RequestCase{"a picture by its file: address", "file:///home/u/photo.jpg", Info::ResourceTypeImage, shownPage, false},
        RequestCase{"a resource of the toolkit", "qrc:/x.png", Info::ResourceTypeImage, shownPage, false},
        RequestCase{"an old file transfer", "ftp://example.com/a.gif", Info::ResourceTypeImage, shownPage, false}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

// One row for isPrivateHost: a host as it may appear in a URL, and whether it counts as the
// person's machine or network.
struct HostCase {
    const char* host;
    bool isPrivate;
};

class PagePolicyHosts : public testing::TestWithParam<HostCase> {};

TEST_P(PagePolicyHosts, KnowThePersonsOwnMachineAndNetwork)
{
    // The host is passed as text, so the function has to parse every spelling itself, including
    // the bracketed IPv6 forms.
    EXPECT_EQ(PagePolicy::isPrivateHost(QString::fromLatin1(GetParam().host), machine), GetParam().isPrivate) << GetParam().host;
}

INSTANTIATE_TEST_SUITE_P(
    Table, PagePolicyHosts,
    testing::Values(
        HostCase{"127.0.0.1", true}, HostCase{"127.255.255.254", true}, HostCase{"0.0.0.0", true},
        HostCase{"10.0.0.1", true}, HostCase{"10.255.255.255", true}, HostCase{"172.16.0.1", true},
        HostCase{"172.31.255.255", true}, HostCase{"192.168.1.1", true}, HostCase{"169.254.169.254", true},
        HostCase{"100.64.0.1", true}, HostCase{"100.127.255.255", true}, HostCase{"::ffff:100.64.0.1", true},
        HostCase{"::1", true}, HostCase{"[::1]", true}, HostCase{"::", true}, HostCase{"fe80::1", true},
        HostCase{"febf::1", true}, HostCase{"fc00::1", true}, HostCase{"fd12:3456::1", true},
        HostCase{"::ffff:127.0.0.1", true}, HostCase{"::ffff:192.168.0.1", true}, HostCase{"::ffff:7f00:1", true},
        HostCase{"2130706433", true}, HostCase{"0x7f.1", true}, HostCase{"0177.0.0.1", true},
        HostCase{"localhost", true}, HostCase{"LOCALHOST", true}, HostCase{"localhost.", true},
        HostCase{"app.localhost", true}, HostCase{"printer.local", true}, HostCase{"nas.home.arpa", true},
        HostCase{"build.internal", true}, HostCase{"router", true},
        // This machine's own names and public addresses, in every spelling.
        HostCase{"workstation", true}, HostCase{"workstation.example.org", true}, HostCase{"Workstation.Example.Org.", true},
        HostCase{"203.0.113.7", true}, HostCase{"::ffff:203.0.113.7", true}, HostCase{"3405803783", true},
        HostCase{"[2001:db8::7]", true}, HostCase{"2001:0db8:0000::0007", true},
        // The special-purpose ranges, and IPv4 addresses carried in IPv6 ones.
        HostCase{"198.18.0.1", true}, HostCase{"198.19.255.255", true}, HostCase{"224.0.0.251", true},
        HostCase{"239.255.255.250", true}, HostCase{"240.0.0.1", true}, HostCase{"255.255.255.255", true},
        HostCase{"[ff02::1]", true}, HostCase{"[64:ff9b::a00:1]", true}, HostCase{"[64:ff9b::7f00:1]", true},
        HostCase{"[64:ff9b:1::1]", true}, HostCase{"[2002:c0a8:101::1]", true}, HostCase{"[::a00:1]", true},
        HostCase{"[64:ff9b::cb00:7107]", true},
        HostCase{"198.17.255.255", false}, HostCase{"198.20.0.1", false}, HostCase{"[64:ff9b::808:808]", false},
        HostCase{"[2002:808:808::1]", false},
        HostCase{"8.8.8.8", false}, HostCase{"172.15.255.255", false}, HostCase{"172.32.0.1", false},
        HostCase{"192.169.0.1", false}, HostCase{"11.0.0.1", false}, HostCase{"100.63.255.255", false},
        HostCase{"100.128.0.0", false}, HostCase{"203.0.113.8", false}, HostCase{"2001:db8::1", false},
        HostCase{"2606:4700::1111", false}, HostCase{"::ffff:8.8.8.8", false}, HostCase{"example.com", false},
        HostCase{"localhost.example.com", false}, HostCase{"local.example", false},
        HostCase{"workstation.example.com", false}));

using PagePolicy::PrivateRoute;

// One row for routeToPrivateHost: a label, a request whose URL is on a private host, and the
// expected route.
struct RouteCase {
    const char* what;
    PagePolicy::Request request;
    PrivateRoute route;
};

class PagePolicyPrivateRoutes : public testing::TestWithParam<RouteCase> {};

TEST_P(PagePolicyPrivateRoutes, FetchWhatALocalOrIntranetPageShowsFromThePersonsNetworkAndLetTheWebHaveNothing)
{
    // Unlike allows, this function returns one of three routes rather than a yes or no. The rows
    // show Reach, Display and Refuse.
    EXPECT_EQ(PagePolicy::routeToPrivateHost(GetParam().request, machine), GetParam().route) << GetParam().what;
}

// An intranet origin on port 8080, used as both initiator and top document. The same host on
// another port counts as a different origin in the rows below.
const QUrl router = QUrl(QStringLiteral("http://192.168.1.1:8080/"));
// The serialised origin of a sandboxed or opaque frame. Every row that uses it expects Refuse,
// whether the frame sits under a web page or a local one.
const QUrl opaque = QUrl(QStringLiteral("null"));

// Reach is expected for a request to the initiator's own origin, with host and port equal, and for
// any main-frame link, even one from the web. Display is expected for display-only types asked for
// by a local page or by the router's page on another port. Refuse is expected for fetches, POSTs
// into frames, scripts from another host, and any web, opaque or empty initiator or web top
// document.
INSTANTIATE_TEST_SUITE_P(
    Table, PagePolicyPrivateRoutes,
    testing::Values(
        RouteCase{"a local page's picture", {QUrl(QStringLiteral("http://10.0.0.1:8000/a.png")), Info::ResourceTypeImage, shownPage, "GET", shownPage},
                  PrivateRoute::Display},
        RouteCase{"a local page's style sheet", {QUrl(QStringLiteral("http://nas.local/a.css")), Info::ResourceTypeStylesheet, shownPage, "GET", shownPage},
                  PrivateRoute::Display},
        RouteCase{"a local page's font", {QUrl(QStringLiteral("http://127.0.0.1:8000/a.woff")), Info::ResourceTypeFontResource, shownPage, "GET",
                                          shownPage}, PrivateRoute::Display},
        RouteCase{"a local page's film", {QUrl(QStringLiteral("http://10.0.0.1/a.webm")), Info::ResourceTypeMedia, shownPage, "GET", shownPage},
                  PrivateRoute::Display},
        RouteCase{"a local page's frame", {QUrl(QStringLiteral("http://10.0.0.1/")), Info::ResourceTypeSubFrame, shownPage, "GET", shownPage},
                  PrivateRoute::Display},
        RouteCase{"a local page's form sent to a frame", {QUrl(QStringLiteral("http://10.0.0.1/")), Info::ResourceTypeSubFrame, shownPage, "POST",
                                                          shownPage}, PrivateRoute::Refuse},
        RouteCase{"a local page's fetch", {QUrl(QStringLiteral("http://10.0.0.1/")), Info::ResourceTypeXhr, shownPage, "GET", shownPage},
                  PrivateRoute::Refuse},
        RouteCase{"a local page's link", {QUrl(QStringLiteral("http://10.0.0.1/")), Info::ResourceTypeMainFrame, shownPage}, PrivateRoute::Reach},
        RouteCase{"a router's page's own picture", {QUrl(QStringLiteral("http://192.168.1.1:8080/logo.png")), Info::ResourceTypeImage, router, "GET",
                                                    router}, PrivateRoute::Reach},
        RouteCase{"a router's page's own script", {QUrl(QStringLiteral("http://192.168.1.1:8080/s.js")), Info::ResourceTypeScript, router, "GET",
                                                   router}, PrivateRoute::Reach},
        RouteCase{"a router's page's form to itself", {QUrl(QStringLiteral("http://192.168.1.1:8080/save")), Info::ResourceTypeMainFrame, router,
                                                       "POST", router}, PrivateRoute::Reach},
        RouteCase{"a router's page's picture from another port", {QUrl(QStringLiteral("http://192.168.1.1/logo.png")), Info::ResourceTypeImage,
                                                                  router, "GET", router}, PrivateRoute::Display},
        RouteCase{"a router's page's script from another host", {QUrl(QStringLiteral("http://192.168.1.2/s.js")), Info::ResourceTypeScript, router,
                                                                 "GET", router}, PrivateRoute::Refuse},
        RouteCase{"a web page's picture", {QUrl(QStringLiteral("http://192.168.1.1:8080/x.png")), Info::ResourceTypeImage, webPage, "GET", webPage},
                  PrivateRoute::Refuse},
        RouteCase{"a sandboxed frame's picture in a web page", {QUrl(QStringLiteral("http://192.168.1.1:8080/x.png")), Info::ResourceTypeImage,
                                                                opaque, "GET", webPage}, PrivateRoute::Refuse},
        RouteCase{"a sandboxed frame's picture in a local page", {QUrl(QStringLiteral("http://192.168.1.1:8080/x.png")), Info::ResourceTypeImage,
                                                                  opaque, "GET", shownPage}, PrivateRoute::Refuse},
        RouteCase{"a picture asked for by no page", {QUrl(QStringLiteral("http://192.168.1.1:8080/x.png")), Info::ResourceTypeImage, QUrl(), "GET",
                                                     shownPage}, PrivateRoute::Refuse},
        RouteCase{"a web frame's picture in a local page", {QUrl(QStringLiteral("http://10.0.0.1/x.png")), Info::ResourceTypeImage, webPage, "GET",
                                                            shownPage}, PrivateRoute::Refuse},
        RouteCase{"a router's frame's picture under a web page", {QUrl(QStringLiteral("http://192.168.1.1:8080/x.png")), Info::ResourceTypeImage,
                                                                  router, "GET", webPage}, PrivateRoute::Refuse},
        RouteCase{"a web page's link to the router", {QUrl(QStringLiteral("http://192.168.1.1:8080/")), Info::ResourceTypeMainFrame, webPage},
                  PrivateRoute::Reach}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

// One row for allowsNavigation: a label, the target, whether the person clicked a link, and
// whether the navigation may start.
struct NavigationCase {
    const char* what;
    QString url;
    bool linkClicked;
    bool allowed;
};

class PagePolicyNavigations : public testing::TestWithParam<NavigationCase> {};

TEST_P(PagePolicyNavigations, GoOnlyWhereABrowserShowingPagesGoes)
{
    const NavigationCase& c = GetParam();
    // Only the URL and the click flag are passed, so these verdicts do not depend on which page
    // navigates. ostrakite: targets are allowed here and left to decideLocal, request by request.
    EXPECT_EQ(PagePolicy::allowsNavigation(QUrl(c.url), c.linkClicked), c.allowed) << c.what;
}

// mailto: is allowed only on a click, while ostrakite:, http: and https: are allowed either way.
// about:blank and about:srcdoc are the only about: pages allowed. data: and blob: pages are
// refused even though allows lets them load as pictures. file:, view-source:, the engine's own
// pages and other programs' schemes are refused.
INSTANTIATE_TEST_SUITE_P(
    Table, PagePolicyNavigations,
    testing::Values(
        NavigationCase{"a link to a local page, judged by each request", "ostrakite://7.page.arpa/site/a.htm", true, true},
        NavigationCase{"a script going to a local page", "ostrakite://7.page.arpa/site/a.htm", false, true},
        NavigationCase{"a link to the web", "https://example.com/", true, true},
        NavigationCase{"a frame from the web", "http://example.com/", false, true},
        NavigationCase{"a mailto link clicked", "mailto:someone@example.com", true, true},
        NavigationCase{"a script going to a mailto address", "mailto:someone@example.com", false, false},
        NavigationCase{"an empty frame", "about:blank", false, true},
        NavigationCase{"an inline frame", "about:srcdoc", false, true},
        NavigationCase{"a local file by its file: address", "file:///etc/passwd", true, false},
        NavigationCase{"the engine's own pages", "about:version", true, false},
        NavigationCase{"an unknown scheme", "foo://bar", true, false},
        NavigationCase{"a program's scheme", "vscode://file/etc/passwd", true, false},
        NavigationCase{"an inline page", "data:text/html,<b>x</b>", false, false},
        NavigationCase{"a page made by a script", "blob:ostrakite://7.page.arpa/0c1f", false, false},
        NavigationCase{"the engine's settings", "chrome://settings", true, false},
        NavigationCase{"source view", "view-source:ostrakite://7.page.arpa/etc/passwd", true, false}));

TEST(PageAddresses, GiveEveryShownFileAHostOfItsOwnWithinOneSite)
{
    // A page host is the number as its own label under page.arpa.
    EXPECT_EQ(PageAddress::pageHost(7), QStringLiteral("7.page.arpa"));
    // The round trip must hold for a number wider than 32 bits.
    EXPECT_TRUE(PageAddress::isPageHost(PageAddress::pageHost(123456789012)));
    // A bare page.arpa, a non-numeric label, an extra suffix, an empty label and a single-label
    // name must all be rejected, so only pageHost's exact form passes.
    for (const char* host : {"page.arpa", "x.page.arpa", "7.page.arpa.example", ".page.arpa", "f0123"})
        EXPECT_FALSE(PageAddress::isPageHost(QString::fromLatin1(host))) << host;
    // A frame host must never pass as a page host, so the two kinds of origin cannot be confused.
    EXPECT_FALSE(PageAddress::isPageHost(PageAddress::frameHost(QStringLiteral("/site/a.htm"))));
}

TEST(PageAddresses, GiveAFramedPageTheOneLabelHostOfItsRealPath)
{
    // Frame hosts are derived from a path alone, with no counter, so the same path must give the
    // same host on every call.
    const QString host = PageAddress::frameHost(QStringLiteral("/site/a.htm"));
    EXPECT_EQ(host, PageAddress::frameHost(QStringLiteral("/site/a.htm")));
    EXPECT_NE(host, PageAddress::frameHost(QStringLiteral("/site/b.htm")));
    // A single label keeps the frame host clear of any page.arpa host and of any suffix match on
    // dots.
    EXPECT_FALSE(host.contains(QLatin1Char('.')));
    // QUrl must keep the host unchanged when parsing, so the host has to be a label QUrl accepts
    // as it stands, with no case change or escaping.
    EXPECT_EQ(QUrl(QStringLiteral("ostrakite://") + host + QStringLiteral("/x")).host(), host);
}

TEST(PageAddresses, CarryAnyPathThereAndBack)
{
    // Paths with a space, "%", "#", "?" and non-ASCII UTF-8 characters. Each one would break a
    // round trip built by plain string joining.
    for (const char* path : {"/home/u/site/a.htm", "/home/u/my site/100% #1?.htm", "/tmp/caf\xC3\xA9/\xE2\x82\xAC.htm"}) {
        const QString local = QString::fromUtf8(path);
        const QUrl url = PageAddress::forFile(local, PageAddress::pageHost(3));
        EXPECT_EQ(url.scheme(), QStringLiteral("ostrakite")) << path;
        EXPECT_EQ(url.host(), QStringLiteral("3.page.arpa")) << path;
        // "?" and "#" must stay inside the path rather than start a query or a fragment, which
        // would cut the local path short.
        EXPECT_TRUE(url.query().isEmpty() && url.fragment().isEmpty()) << path;
        // localPath has to undo forFile exactly, escapes included.
        EXPECT_EQ(PageAddress::localPath(url), local) << path;
        // Moving an address to another host through onHost must leave its path intact, since the
        // frame redirects keep the URL path while changing the host.
        EXPECT_EQ(PageAddress::localPath(PageAddress::onHost(url, QStringLiteral("f0123"))), local) << path;
        // The file: URL built from an ostrakite: address has to equal the one Qt builds straight
        // from the path.
        EXPECT_EQ(PageAddress::toFileUrl(url), QUrl::fromLocalFile(local)) << path;
    }
    // localPath reads only ostrakite: addresses, so a file: URL yields an empty path rather than a
    // readable one.
    EXPECT_TRUE(PageAddress::localPath(QUrl(QStringLiteral("file:///etc/passwd"))).isEmpty());
    // Addresses of other schemes pass through toFileUrl unchanged.
    EXPECT_EQ(PageAddress::toFileUrl(QUrl(QStringLiteral("https://example.com/a"))), QUrl(QStringLiteral("https://example.com/a")));
}

}  // namespace
