#include "pagepolicy.h"

#include <QFileInfo>
#include <QHostAddress>
#include <QHostInfo>

#include <arpa/inet.h>

#include <optional>

namespace PagePolicy {

namespace {

using Info = QWebEngineUrlRequestInfo;

enum class LocalFile { Missing, Folder, Page, Other };

LocalFile classify(const QUrl& url)
{
    const QFileInfo file(url.toLocalFile());
    if (!file.exists())
        return LocalFile::Missing;
    if (file.isDir())
        return LocalFile::Folder;
    const QString suffix = file.suffix().toLower();
    if (suffix == QLatin1String("htm") || suffix == QLatin1String("html") || suffix == QLatin1String("xhtml"))
        return LocalFile::Page;
    return LocalFile::Other;
}

// Requests whose answer a script reads, or that a script sends on its own: these are what lets a
// page read a file or talk to a server behind the person's back.
bool isScriptConnection(ResourceType type)
{
    switch (type) {
    case Info::ResourceTypeXhr:  // fetch, XMLHttpRequest and EventSource
    case Info::ResourceTypePing:  // beacons and <a ping>
    case Info::ResourceTypeWebSocket:
    case Info::ResourceTypeCspReport:
    case Info::ResourceTypeWorker:
    case Info::ResourceTypeSharedWorker:
    case Info::ResourceTypeServiceWorker:
    case Info::ResourceTypeNavigationPreloadMainFrame:
    case Info::ResourceTypeNavigationPreloadSubFrame:
        return true;
    default:
        return false;
    }
}

// What the engine shows by itself, and what a script can at most see drawn or run.
bool isShownResource(ResourceType type)
{
    switch (type) {
    case Info::ResourceTypeStylesheet:
    case Info::ResourceTypeScript:
    case Info::ResourceTypeImage:
    case Info::ResourceTypeFontResource:
    case Info::ResourceTypeSubResource:
    case Info::ResourceTypeMedia:
    case Info::ResourceTypeFavicon:
    case Info::ResourceTypePrefetch:
        return true;
    default:
        return false;
    }
}

bool allowsLocal(const Request& request)
{
    const LocalFile file = classify(request.url);
    if (file == LocalFile::Folder)
        return false;
    switch (request.type) {
    case Info::ResourceTypeMainFrame:
        return true;
    case Info::ResourceTypeSubFrame:
        // A frame's document can be read by the page around it, so a frame shows pages only.
        return file == LocalFile::Page || file == LocalFile::Missing;
    default:
        return isShownResource(request.type);
    }
}

bool isWebScheme(const QString& scheme)
{
    return scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("ws")
        || scheme == QLatin1String("wss");
}

// A form that a page sends by itself is a script's request too: it may change what it reaches.
bool sendsData(const Request& request)
{
    return request.method != "GET" && request.method != "HEAD";
}

bool allowsWeb(const Request& request)
{
    if (!(isScriptConnection(request.type) || sendsData(request)) || !isPrivateHost(request.url.host()))
        return true;
    // A page served from the private network may still talk to it, as it would in any browser.
    return isWebScheme(request.initiator.scheme()) && isPrivateHost(request.initiator.host());
}

bool isPrivateAddress(const QHostAddress& address)
{
    static const QList<QPair<QHostAddress, int>> ranges = {
        QHostAddress::parseSubnet(QStringLiteral("0.0.0.0/8")),  // "this host": reaches the loopback
        QHostAddress::parseSubnet(QStringLiteral("127.0.0.0/8")),
        QHostAddress::parseSubnet(QStringLiteral("10.0.0.0/8")),
        QHostAddress::parseSubnet(QStringLiteral("172.16.0.0/12")),
        QHostAddress::parseSubnet(QStringLiteral("192.168.0.0/16")),
        QHostAddress::parseSubnet(QStringLiteral("169.254.0.0/16")),
        QHostAddress::parseSubnet(QStringLiteral("::/128")),
        QHostAddress::parseSubnet(QStringLiteral("::1/128")),
        QHostAddress::parseSubnet(QStringLiteral("fe80::/10")),
        QHostAddress::parseSubnet(QStringLiteral("fec0::/10")),
        QHostAddress::parseSubnet(QStringLiteral("fc00::/7")),
    };
    bool isV4 = false;
    const quint32 mapped = address.toIPv4Address(&isV4);
    const QHostAddress plain = isV4 ? QHostAddress(mapped) : address;
    for (const auto& [network, length] : ranges) {
        if (plain.isInSubnet(network, length))
            return true;
    }
    return false;
}

// The shorthand IPv4 forms a URL may carry (2130706433, 0x7f.1, 0177.0.0.1), read as the system reads them.
std::optional<QHostAddress> shorthandIPv4(const QString& host)
{
    in_addr address{};
    if (host.isEmpty() || inet_aton(host.toLatin1().constData(), &address) == 0)
        return std::nullopt;
    return QHostAddress(ntohl(address.s_addr));
}

bool isPrivateName(const QString& name)
{
    static const QString ownName = QHostInfo::localHostName().toLower();
    static const QStringList privateDomains = {QStringLiteral(".localhost"), QStringLiteral(".local"),
                                               QStringLiteral(".home.arpa"), QStringLiteral(".internal")};
    if (name == QLatin1String("localhost") || name == ownName)
        return true;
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

bool isPrivateHost(const QString& host)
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
        return isPrivateAddress(address);
    if (const auto shorthand = shorthandIPv4(name))
        return isPrivateAddress(*shorthand);
    return isPrivateName(name);
}

bool allows(const Request& request)
{
    const QString scheme = request.url.scheme();
    if (scheme == QLatin1String("file"))
        return allowsLocal(request);
    if (isWebScheme(scheme))
        return allowsWeb(request);
    // Inline content carries nothing it could read from elsewhere.
    return scheme == QLatin1String("data") || scheme == QLatin1String("blob");
}

bool allowsNavigation(const QUrl& url, bool mainFrame, bool linkClicked)
{
    const QString scheme = url.scheme();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        return true;
    if (scheme == QLatin1String("file"))
        return allowsLocal({url, mainFrame ? Info::ResourceTypeMainFrame : Info::ResourceTypeSubFrame, {}});
    if (scheme == QLatin1String("mailto"))
        return linkClicked;
    if (scheme == QLatin1String("about"))
        return url.path() == QLatin1String("blank") || url.path() == QLatin1String("srcdoc");
    return false;
}

}  // namespace PagePolicy
