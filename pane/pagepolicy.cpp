#include "pagepolicy.h"

#include "pageaddress.h"

#include <arpa/inet.h>

#include <algorithm>
#include <optional>

namespace PagePolicy {

namespace {

using Info = QWebEngineUrlRequestInfo;

bool endsWithOneOf(const QString& suffix, std::initializer_list<const char*> endings)
{
    for (const char* ending : endings) {
        if (suffix == QLatin1String(ending))
            return true;
    }
    return false;
}

// Whether a local file is shown for display only when a page asks for it so. Module scripts are
// fetched as reads, and the engine refuses them from the display origin by itself.
bool displayed(const Request& request, const LocalFile& file)
{
    switch (request.type) {
    case Info::ResourceTypeImage:
    case Info::ResourceTypeFavicon:
        return file.kind == Kind::Picture;
    case Info::ResourceTypeStylesheet:
        return file.kind == Kind::StyleSheet;
    case Info::ResourceTypeMedia:
        return file.kind == Kind::Media;
    case Info::ResourceTypeScript:
        return file.kind == Kind::Script;
    case Info::ResourceTypeFontResource:
        return file.kind == Kind::Font;
    default:
        // fetch, XMLHttpRequest, preloads read by script, workers, objects, prefetches, beacons.
        return false;
    }
}

// Requests whose answer a script reads, or that a script sends on its own: these are what lets a
// page read from or talk to a server behind the person's back. A script may be a module, which is
// read; the engine does not tell it from a plain script.
bool readsOrSends(const Request& request)
{
    switch (request.type) {
    case Info::ResourceTypeXhr:  // fetch, XMLHttpRequest and EventSource
    case Info::ResourceTypeSubResource:  // preloads that a fetch then reads
    case Info::ResourceTypeScript:
    case Info::ResourceTypePing:  // beacons and <a ping>
    case Info::ResourceTypeWebSocket:
    case Info::ResourceTypeCspReport:
    case Info::ResourceTypeWorker:
    case Info::ResourceTypeSharedWorker:
    case Info::ResourceTypeServiceWorker:
    case Info::ResourceTypeObject:
    case Info::ResourceTypePluginResource:
    case Info::ResourceTypeNavigationPreloadMainFrame:
    case Info::ResourceTypeNavigationPreloadSubFrame:
    case Info::ResourceTypeUnknown:
        return true;
    default:
        // A form sent by itself may change what it reaches.
        return request.method != "GET" && request.method != "HEAD";
    }
}

bool isWebScheme(const QString& scheme)
{
    return scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("ws")
        || scheme == QLatin1String("wss");
}

}  // namespace

int webPort(const QUrl& url)
{
    const bool secure = url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("wss");
    return url.port(secure ? 443 : 80);
}

namespace {

// The IPv4 address that an IPv6 address stands for: mapped, compatible, NAT64 (64:ff9b::/96) and 6to4
// (2002::/16) addresses reach it, so they are judged as it is.
QHostAddress plainAddress(const QHostAddress& address)
{
    if (address.protocol() != QAbstractSocket::IPv6Protocol)
        return address;
    const Q_IPV6ADDR bytes = address.toIPv6Address();
    const auto ipv4At = [&bytes](int at) {
        return QHostAddress(quint32(bytes[at]) << 24 | quint32(bytes[at + 1]) << 16 | quint32(bytes[at + 2]) << 8
                            | quint32(bytes[at + 3]));
    };
    const auto startsWith = [&bytes](std::initializer_list<quint8> prefix) {
        return std::equal(prefix.begin(), prefix.end(), bytes.c);
    };
    if (startsWith({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff}))
        return ipv4At(12);
    // :: and ::1 are IPv6's own.
    if (startsWith({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}) && ipv4At(12).toIPv4Address() > 1)
        return ipv4At(12);
    if (startsWith({0, 0x64, 0xff, 0x9b, 0, 0, 0, 0, 0, 0, 0, 0}))
        return ipv4At(12);
    if (startsWith({0x20, 0x02}))
        return ipv4At(2);
    return address;
}

// The shorthand IPv4 forms a URL may carry (2130706433, 0x7f.1, 0177.0.0.1), read as the system reads them.
std::optional<QHostAddress> shorthandIPv4(const QString& host)
{
    in_addr address{};
    if (host.isEmpty() || inet_aton(host.toLatin1().constData(), &address) == 0)
        return std::nullopt;
    return QHostAddress(ntohl(address.s_addr));
}

bool isPrivateName(const QString& name, const Machine& machine)
{
    static const QStringList privateDomains = {QStringLiteral(".localhost"), QStringLiteral(".local"),
                                               QStringLiteral(".home.arpa"), QStringLiteral(".internal")};
    if (name == QLatin1String("localhost"))
        return true;
    for (const QString& own : machine.names) {
        if (name.compare(own, Qt::CaseInsensitive) == 0)
            return true;
    }
    // A name of one label is looked up in the local domain.
    if (!name.contains(QLatin1Char('.')))
        return true;
    for (const QString& domain : privateDomains) {
        if (name.endsWith(domain))
            return true;
    }
    return false;
}

}  // namespace

bool isPrivateAddress(const QHostAddress& address, const Machine& machine)
{
    // Qt reads the special-purpose registries (the loopback, link-local, multicast, broadcast,
    // "this network", 240/4, ::) but counts these, which no one reaches from the web, as global.
    static const QList<QPair<QHostAddress, int>> notGlobal = {
        QHostAddress::parseSubnet(QStringLiteral("10.0.0.0/8")),
        QHostAddress::parseSubnet(QStringLiteral("172.16.0.0/12")),
        QHostAddress::parseSubnet(QStringLiteral("192.168.0.0/16")),
        QHostAddress::parseSubnet(QStringLiteral("100.64.0.0/10")),  // shared address space of providers
        QHostAddress::parseSubnet(QStringLiteral("198.18.0.0/15")),  // benchmarking networks
        QHostAddress::parseSubnet(QStringLiteral("64:ff9b:1::/48")),  // local-use NAT64
    };
    const QHostAddress plain = plainAddress(address);
    if (!plain.isGlobal() || plain.isUniqueLocalUnicast() || plain.isSiteLocal())
        return true;
    for (const auto& [network, length] : notGlobal) {
        if (plain.isInSubnet(network, length))
            return true;
    }
    // The machine's own public addresses reach its own services as well as the loopback does.
    for (const QHostAddress& own : machine.addresses) {
        if (plainAddress(own).isEqual(plain, QHostAddress::StrictConversion))
            return true;
    }
    return false;
}

Kind kindOfName(const QString& path)
{
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    if (dot < 0 || path.indexOf(QLatin1Char('/'), dot) >= 0)
        return Kind::Other;
    const QString ending = path.mid(dot + 1).toLower();
    if (endsWithOneOf(ending, {"htm", "html", "xhtml"}))
        return Kind::Page;
    if (endsWithOneOf(ending, {"apng", "avif", "bmp", "cur", "gif", "ico", "jfif", "jpe", "jpeg", "jpg", "pjp", "pjpeg", "png",
                               "svg", "webp"}))
        return Kind::Picture;
    if (ending == QLatin1String("css"))
        return Kind::StyleSheet;
    if (endsWithOneOf(ending, {"js", "mjs"}))
        return Kind::Script;
    if (endsWithOneOf(ending, {"eot", "otf", "ttf", "woff", "woff2"}))
        return Kind::Font;
    if (endsWithOneOf(ending, {"aac", "flac", "m4a", "m4v", "mp3", "mp4", "oga", "ogg", "ogv", "opus", "wav", "weba",
                               "webm"}))
        return Kind::Media;
    return Kind::Other;
}

Decision decideLocal(const Request& request, const LocalFile& file, const QString& newPageHost)
{
    const bool mainFrame = request.type == Info::ResourceTypeMainFrame;
    // A web page never reaches a local file, not even to show it, nor does a frame of no origin,
    // which may be a web page's: only a local page asks, or the program for the pane itself.
    if (request.initiator.isEmpty() ? !(mainFrame && request.askedFor) : !PageAddress::isOwn(request.initiator))
        return Decision::refuse();
    if (!mainFrame && !PageAddress::isOwn(request.topDocument))
        return Decision::refuse();
    if (request.method != "GET" && request.method != "HEAD")
        return Decision::refuse();
    if (mainFrame) {
        if (file.kind == Kind::Folder)
            return Decision::refuse();
        // Shown in the pane itself: any file the program or a link names, under a page's host.
        if (PageAddress::isPageHost(request.url.host()))
            return Decision::allow();
        return Decision::redirect(PageAddress::onHost(request.url, newPageHost));
    }
    if (request.type == Info::ResourceTypeSubFrame) {
        // A frame's document is its own origin, whoever frames it. A frame shows pages only, and
        // any other path looks to the page around it exactly as a missing one does.
        const bool page = file.kind == Kind::Page;
        const QString host = PageAddress::frameHost(page ? file.realPath : PageAddress::localPath(request.url));
        if (request.url.host() != host)
            return Decision::redirect(PageAddress::onHost(request.url, host));
        return page ? Decision::allow() : Decision::missing();
    }
    return displayed(request, file) ? Decision::display() : Decision::refuse();
}

bool allows(const Request& request, const Machine& machine)
{
    const QString scheme = request.url.scheme();
    if (isWebScheme(scheme)) {
        if (!readsOrSends(request) || !isPrivateHost(request.url.host(), machine))
            return true;
        // A page served from the private network may still talk to it, as it would in any browser.
        return isWebScheme(request.initiator.scheme()) && isPrivateHost(request.initiator.host(), machine)
            && !isFromTheWeb(request, machine);
    }
    // Inline content carries nothing it could read from elsewhere.
    return scheme == QLatin1String("data") || scheme == QLatin1String("blob");
}

bool isFromTheWeb(const Request& request, const Machine& machine)
{
    const auto isWebPage = [&machine](const QUrl& url) {
        return isWebScheme(url.scheme()) && !isPrivateHost(url.host(), machine);
    };
    if (isWebPage(request.initiator) || isWebPage(request.topDocument))
        return true;
    // An origin of its own (QUrl("null") has no scheme) stands for anyone, the web too.
    return !PageAddress::isOwn(request.initiator) && !isWebScheme(request.initiator.scheme());
}

PrivateRoute routeToPrivateHost(const Request& request, const Machine& machine)
{
    if (request.type == Info::ResourceTypeMainFrame)
        return PrivateRoute::Reach;
    if (isFromTheWeb(request, machine))
        return PrivateRoute::Refuse;
    const QUrl& top = request.topDocument;
    if (isWebScheme(top.scheme()) && isPrivateHost(top.host(), machine) && request.url.host() == top.host()
        && webPort(request.url) == webPort(top))
        return PrivateRoute::Reach;
    if (request.method != "GET")
        return PrivateRoute::Refuse;
    switch (request.type) {
    case Info::ResourceTypeImage:
    case Info::ResourceTypeFavicon:
    case Info::ResourceTypeStylesheet:
    case Info::ResourceTypeFontResource:
    case Info::ResourceTypeMedia:
    case Info::ResourceTypeSubFrame:
        return PrivateRoute::Display;
    default:
        return PrivateRoute::Refuse;
    }
}

bool allowsNavigation(const QUrl& url, bool linkClicked)
{
    const QString scheme = url.scheme();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https") || PageAddress::isOwn(url))
        return true;
    if (scheme == QLatin1String("mailto"))
        return linkClicked;
    if (scheme == QLatin1String("about"))
        return url.path() == QLatin1String("blank") || url.path() == QLatin1String("srcdoc");
    return false;
}

bool isPrivateHost(const QString& host, const Machine& machine)
{
    QString name = host.toLower();
    if (name.startsWith(QLatin1Char('[')) && name.endsWith(QLatin1Char(']')))
        name = name.mid(1, name.size() - 2);
    while (name.endsWith(QLatin1Char('.')))
        name.chop(1);
    if (name.isEmpty())
        return true;
    const QHostAddress address(name);
    if (!address.isNull())
        return isPrivateAddress(address, machine);
    if (const auto shorthand = shorthandIPv4(name))
        return isPrivateAddress(*shorthand, machine);
    return isPrivateName(name, machine);
}

}  // namespace PagePolicy
