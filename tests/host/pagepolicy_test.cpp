/*
 * Table-driven tests for three static checks of PagePolicy. allows() judges each resource request
 * the web engine reports. isPrivateHost() tells the person's own machine and network from public
 * hosts. allowsNavigation() judges page and frame navigations. Rows that name files use a Site, a
 * throwaway folder with real files, so file URLs point at things that exist, while other rows give
 * URLs as written.
 */
#include "pagepolicy.h"

#include "testfiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

namespace {

using Info = QWebEngineUrlRequestInfo;

// A site on disk: a page, a page beside it, a text file, a picture and a folder.
class Site {
public:
    // Builds the site in the temporary folder: a page, a second page with an upper-case suffix, a
    // text file, and a picture in a folder below.
    Site()
    {
        QDir(dir.path()).mkdir(QStringLiteral("images"));
        for (const char* name : {"a.htm", "b.HTML", "notes.txt", "images/logo.gif"})
            put(dir.filePath(QString::fromLatin1(name)), "x");
    }
    // Maps a name relative to the site to a file URL; the file need not exist, which the rows for
    // missing pictures and pages rely on.
    QUrl url(const QString& name) const { return QUrl::fromLocalFile(dir.filePath(name)); }
    // The trailing slash gives the folder's own address, as a browser writes it, rather than a
    // file of that name.
    QUrl folder() const { return QUrl::fromLocalFile(dir.path() + QLatin1Char('/')); }

private:
    // QTemporaryDir removes the folder and its files when the Site is destroyed, so each row
    // starts with a fresh site.
    QTemporaryDir dir;
};

// Initiator standing for a page shown from disk.
const QUrl localPage = QUrl(QStringLiteral("file:///"));
const QUrl publicSite = QUrl(QStringLiteral("http://example.com"));
// A private address with a port, used as the initiator for rows where an intranet page talks to
// its own network.
const QUrl intranetSite = QUrl(QStringLiteral("http://192.168.1.20:8080"));

// One row of the request table. An empty initiator marks a navigation the program starts itself.
// method defaults to GET, so only the form rows name POST.
struct RequestCase {
    const char* what;
    QString url;  // "site:" names a file of the site
    Info::ResourceType type;
    QUrl initiator;
    bool allowed;
    QByteArray method = "GET";
};

class PagePolicyRequests : public testing::TestWithParam<RequestCase> {};

TEST_P(PagePolicyRequests, DecidesAsABrowserShowingALocalPageSafely)
{
    const Site site;
    const RequestCase& c = GetParam();
    // "site:/" means the folder itself; any other "site:" name has its five-character prefix cut,
    // so "site:images/logo.gif" becomes site.url("images/logo.gif"). Everything else is parsed as
    // the URL it is.
    const QUrl url = c.url.startsWith(QLatin1String("site:")) ? (c.url == QLatin1String("site:/") ? site.folder() : site.url(c.url.mid(5)))
                                                              : QUrl(c.url);
    // The failure message prints the row's label and the full URL, because the temporary path
    // differs on every run.
    EXPECT_EQ(PagePolicy::allows({url, c.type, c.initiator, c.method}), c.allowed) << c.what << " " << url.toString().toStdString();
}

// The same URL can get opposite answers depending on type. For example, site:notes.txt is allowed
// as an image, style sheet, script, font or media, but refused as a fetch, worker, object, plugin
// request, frame or unknown kind. Host rows show the same split: loopback and intranet addresses
// may be shown, but not talked to by scripts, beacons, reports or POST forms, unless the initiator
// is itself on the intranet.
INSTANTIATE_TEST_SUITE_P(
    Table, PagePolicyRequests,
    testing::Values(
        // What a page shows of its own site.
        RequestCase{"the program shows a page", "site:a.htm", Info::ResourceTypeMainFrame, {}, true},
        RequestCase{"the program shows a saved file of any name", "site:notes.txt", Info::ResourceTypeMainFrame, {}, true},
        RequestCase{"a picture beside the page", "site:images/logo.gif", Info::ResourceTypeImage, localPage, true},
        RequestCase{"a style sheet", "site:notes.txt", Info::ResourceTypeStylesheet, localPage, true},
        RequestCase{"a script", "site:notes.txt", Info::ResourceTypeScript, localPage, true},
        RequestCase{"a font", "site:notes.txt", Info::ResourceTypeFontResource, localPage, true},
        RequestCase{"a sound or film", "site:notes.txt", Info::ResourceTypeMedia, localPage, true},
        RequestCase{"a missing picture", "site:gone.gif", Info::ResourceTypeImage, localPage, true},
        RequestCase{"a frame with a page", "site:a.htm", Info::ResourceTypeSubFrame, localPage, true},
        RequestCase{"a frame with a page, suffix in capitals", "site:b.HTML", Info::ResourceTypeSubFrame, localPage, true},
        RequestCase{"a frame with a missing page", "site:gone.htm", Info::ResourceTypeSubFrame, localPage, true},
        // What would read the disk.
        RequestCase{"fetch of a file beside the page", "site:notes.txt", Info::ResourceTypeXhr, localPage, false},
        RequestCase{"fetch of a page", "site:a.htm", Info::ResourceTypeXhr, localPage, false},
        RequestCase{"fetch of a system file", "file:///etc/passwd", Info::ResourceTypeXhr, localPage, false},
        RequestCase{"a worker", "site:notes.txt", Info::ResourceTypeWorker, localPage, false},
        RequestCase{"a shared worker", "site:notes.txt", Info::ResourceTypeSharedWorker, localPage, false},
        RequestCase{"a service worker", "site:notes.txt", Info::ResourceTypeServiceWorker, localPage, false},
        RequestCase{"an object or embed", "site:notes.txt", Info::ResourceTypeObject, localPage, false},
        RequestCase{"a plugin's request", "site:notes.txt", Info::ResourceTypePluginResource, localPage, false},
        RequestCase{"a beacon to a file", "site:notes.txt", Info::ResourceTypePing, localPage, false},
        RequestCase{"a frame with a text file", "site:notes.txt", Info::ResourceTypeSubFrame, localPage, false},
        RequestCase{"a frame with a system file", "file:///etc/passwd", Info::ResourceTypeSubFrame, localPage, false},
        RequestCase{"a frame with a folder", "site:/", Info::ResourceTypeSubFrame, localPage, false},
        RequestCase{"the pane going to a folder", "site:/", Info::ResourceTypeMainFrame, localPage, false},
        RequestCase{"the root folder", "file:///", Info::ResourceTypeMainFrame, localPage, false},
        RequestCase{"a folder as a style sheet", "site:/", Info::ResourceTypeStylesheet, localPage, false},
        RequestCase{"a kind the engine does not name", "site:notes.txt", Info::ResourceTypeUnknown, localPage, false},
        // The web: everything a page shows, and scripts talking to public servers.
        RequestCase{"a picture from the web", "http://example.com/a.gif", Info::ResourceTypeImage, localPage, true},
        RequestCase{"a style sheet from a shared host", "https://cdn.example.com/a.css", Info::ResourceTypeStylesheet, localPage, true},
        RequestCase{"a frame from the web", "https://example.com/", Info::ResourceTypeSubFrame, localPage, true},
        RequestCase{"fetch from the web", "https://example.com/data", Info::ResourceTypeXhr, localPage, true},
        RequestCase{"a web socket to the web", "wss://example.com/s", Info::ResourceTypeWebSocket, localPage, true},
        // The person's own machine and network: shown, never talked to by a script.
        RequestCase{"a picture from the loopback", "http://127.0.0.1:8000/a.gif", Info::ResourceTypeImage, localPage, true},
        RequestCase{"a picture from the intranet", "http://10.1.2.3/a.gif", Info::ResourceTypeImage, localPage, true},
        RequestCase{"a frame from the intranet", "http://192.168.0.1/", Info::ResourceTypeSubFrame, localPage, true},
        RequestCase{"fetch to the loopback", "http://127.0.0.1:8000/", Info::ResourceTypeXhr, localPage, false},
        RequestCase{"a web socket to the loopback", "ws://127.0.0.1:8000/", Info::ResourceTypeWebSocket, localPage, false},
        RequestCase{"a beacon to the intranet", "http://172.16.5.5/", Info::ResourceTypePing, localPage, false},
        RequestCase{"a report to the intranet", "http://172.31.255.255/", Info::ResourceTypeCspReport, localPage, false},
        RequestCase{"a worker from the loopback", "http://localhost/w.js", Info::ResourceTypeWorker, localPage, false},
        RequestCase{"a public web page's fetch to the loopback", "http://127.0.0.1/", Info::ResourceTypeXhr, publicSite, false},
        RequestCase{"a form sent to the intranet", "http://192.168.0.1/reboot", Info::ResourceTypeSubFrame, localPage, false, "POST"},
        RequestCase{"a form sent to the loopback", "http://localhost:631/admin", Info::ResourceTypeMainFrame, localPage, false, "POST"},
        RequestCase{"a form sent to the web", "https://example.com/search", Info::ResourceTypeMainFrame, localPage, true, "POST"},
        RequestCase{"an intranet page's form to its own server", "http://192.168.1.20/save", Info::ResourceTypeMainFrame, intranetSite, true, "POST"},
        RequestCase{"an intranet page's fetch to its own network", "http://192.168.1.20/api", Info::ResourceTypeXhr, intranetSite, true},
        RequestCase{"fetch to the public web from an intranet page", "https://example.com/", Info::ResourceTypeXhr, intranetSite, true},
        // Inline content, and schemes the pane has no use for.
        RequestCase{"an inline picture", "data:image/gif;base64,R0lGODlhAQABAAAAACw=", Info::ResourceTypeImage, localPage, true},
        RequestCase{"a picture made by the page's script", "blob:file:///0c1f", Info::ResourceTypeImage, localPage, true},
        RequestCase{"a resource of the toolkit", "qrc:/x.png", Info::ResourceTypeImage, localPage, false},
        RequestCase{"an old file transfer", "ftp://example.com/a.gif", Info::ResourceTypeImage, localPage, false}));

// One row of the host table: the host as written, and whether isPrivateHost must call it private.
struct HostCase {
    const char* host;
    bool isPrivate;
};

class PagePolicyHosts : public testing::TestWithParam<HostCase> {};

TEST_P(PagePolicyHosts, KnowsThePersonsOwnMachineAndNetwork)
{
    // The host is printed on failure, since the rows share one test name.
    EXPECT_EQ(PagePolicy::isPrivateHost(QString::fromLatin1(GetParam().host)), GetParam().isPrivate) << GetParam().host;
}

INSTANTIATE_TEST_SUITE_P(
    Table, PagePolicyHosts,
    testing::Values(
        HostCase{"127.0.0.1", true}, HostCase{"127.255.255.254", true}, HostCase{"0.0.0.0", true},
        HostCase{"10.0.0.1", true}, HostCase{"10.255.255.255", true}, HostCase{"172.16.0.1", true},
        HostCase{"172.31.255.255", true}, HostCase{"192.168.1.1", true}, HostCase{"169.254.169.254", true},
        HostCase{"::1", true}, HostCase{"[::1]", true}, HostCase{"::", true}, HostCase{"fe80::1", true},
        HostCase{"febf::1", true}, HostCase{"fc00::1", true}, HostCase{"fd12:3456::1", true},
        HostCase{"::ffff:127.0.0.1", true}, HostCase{"::ffff:192.168.0.1", true}, HostCase{"::ffff:7f00:1", true},
        HostCase{"2130706433", true}, HostCase{"0x7f.1", true}, HostCase{"0177.0.0.1", true},
        HostCase{"localhost", true}, HostCase{"LOCALHOST", true}, HostCase{"localhost.", true},
        HostCase{"app.localhost", true}, HostCase{"printer.local", true}, HostCase{"nas.home.arpa", true},
        HostCase{"build.internal", true}, HostCase{"router", true},
        HostCase{"8.8.8.8", false}, HostCase{"172.15.255.255", false}, HostCase{"172.32.0.1", false},
        HostCase{"192.169.0.1", false}, HostCase{"11.0.0.1", false}, HostCase{"2001:db8::1", false},
        HostCase{"2606:4700::1111", false}, HostCase{"::ffff:8.8.8.8", false}, HostCase{"example.com", false},
        HostCase{"localhost.example.com", false}, HostCase{"local.example", false}));

// One row of the navigation table. mainFrame is true for the pane's own page and false for a
// frame; linkClicked tells whether the person clicked a link.
struct NavigationCase {
    const char* what;
    QString url;
    bool mainFrame;
    bool linkClicked;
    bool allowed;
};

class PagePolicyNavigations : public testing::TestWithParam<NavigationCase> {};

TEST_P(PagePolicyNavigations, GoesOnlyWhereABrowserShowingPagesGoes)
{
    const Site site;
    const NavigationCase& c = GetParam();
    // The same "site:" mapping as the request test, with the folder case tested first.
    const QUrl url = c.url == QLatin1String("site:/") ? site.folder()
                   : c.url.startsWith(QLatin1String("site:")) ? site.url(c.url.mid(5))
                                                              : QUrl(c.url);
    // Prints the row's label on failure.
    EXPECT_EQ(PagePolicy::allowsNavigation(url, c.mainFrame, c.linkClicked), c.allowed) << c.what;
}

// mailto is allowed only when clicked, even inside a frame, and never from a script. A frame may
// hold about:blank and about:srcdoc, but about:version and other engine pages are refused, as are
// data and blob pages, folders, and unknown or program-specific schemes. A text file is refused in
// a frame but reachable by a link.
INSTANTIATE_TEST_SUITE_P(
    Table, PagePolicyNavigations,
    testing::Values(
        NavigationCase{"a link to another page", "site:a.htm", true, true, true},
        NavigationCase{"a link to a picture", "site:images/logo.gif", true, true, true},
        NavigationCase{"a script going to another page", "site:a.htm", true, false, true},
        NavigationCase{"a frame with a page", "site:b.HTML", false, false, true},
        NavigationCase{"a frame with a text file", "site:notes.txt", false, false, false},
        NavigationCase{"a link to a folder", "site:/", true, true, false},
        NavigationCase{"a frame with a folder", "site:/", false, false, false},
        NavigationCase{"a link to the web", "https://example.com/", true, true, true},
        NavigationCase{"a frame from the web", "http://example.com/", false, false, true},
        NavigationCase{"a mailto link clicked", "mailto:someone@example.com", true, true, true},
        NavigationCase{"a mailto link clicked in a frame", "mailto:someone@example.com", false, true, true},
        NavigationCase{"a script going to a mailto address", "mailto:someone@example.com", true, false, false},
        NavigationCase{"an empty frame", "about:blank", false, false, true},
        NavigationCase{"an inline frame", "about:srcdoc", false, false, true},
        NavigationCase{"the engine's own pages", "about:version", true, true, false},
        NavigationCase{"an unknown scheme", "foo://bar", true, true, false},
        NavigationCase{"a program's scheme", "vscode://file/etc/passwd", true, true, false},
        NavigationCase{"an inline page", "data:text/html,<b>x</b>", true, false, false},
        NavigationCase{"an inline frame page", "data:text/html,<b>x</b>", false, false, false},
        NavigationCase{"a page made by a script", "blob:file:///0c1f", true, false, false},
        NavigationCase{"the engine's settings", "chrome://settings", true, true, false},
        NavigationCase{"source view", "view-source:file:///etc/passwd", true, true, false}));

}  // namespace
