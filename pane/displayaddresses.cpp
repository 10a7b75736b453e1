/*
 * Hands out and checks the loopback addresses of the display server. newAddress puts a fresh token
 * before a local file's path and records the token, and addRemotePort ties a port to the origin of
 * a server of the person's network. grant stores an answer only for addresses that split or
 * remoteUrl recognise. answer checks a request's method, port, Host header and target, then looks
 * it up in those grants. forget clears tokens, origins and grants together, so no address given
 * out before is answered again.
 */
#include "displayaddresses.h"

#include <QRandomGenerator>

namespace {

const QString loopback = QStringLiteral("127.0.0.1");

QString newToken()
{
    // Sixteen bytes give 128 random bits, filled as four 32-bit words, and toHex turns them into a
    // token of 32 hex characters.
    QByteArray random(16, Qt::Uninitialized);
    QRandomGenerator::system()->generate(reinterpret_cast<quint32*>(random.data()),
                                         reinterpret_cast<quint32*>(random.data() + random.size()));
    return QString::fromLatin1(random.toHex());
}

QUrl originOf(const QUrl& url)
{
    return url.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo);
}

bool isOnLoopback(const QUrl& url, quint16 port)
{
    // Port 0 never matches, so a server that could not listen splits no address.
    return port != 0 && url.scheme() == QLatin1String("http") && url.host() == loopback && url.port() == port;
}

}  // namespace

DisplayAddresses::DisplayAddresses(quint16 port)
    : ownPort(port)
{
}

QByteArray DisplayAddresses::authority(quint16 port)
{
    return loopback.toLatin1() + ':' + QByteArray::number(port);
}

QUrl DisplayAddresses::newAddress(const QString& path)
{
    if (ownPort == 0)
        return {};
    const QString token = newToken();
    tokens.insert(token, true);
    QUrl url = QUrl::fromLocalFile(path);
    url.setScheme(QStringLiteral("http"));
    url.setHost(loopback);
    url.setPort(ownPort);
    // The file's path is kept fully encoded behind the token: /home/a b.html under token T becomes
    // /T/home/a%20b.html.
    url.setPath(QLatin1Char('/') + token + url.path(QUrl::FullyEncoded), QUrl::TolerantMode);
    return url;
}

quint16 DisplayAddresses::portFor(const QUrl& remote) const
{
    return origins.key(originOf(remote), 0);
}

void DisplayAddresses::addRemotePort(const QUrl& remote, quint16 port)
{
    // The server's own port is kept out of origins, so remoteUrl never reads a local-file address
    // as a remote resource.
    if (port != 0 && port != ownPort)
        origins.insert(port, originOf(remote));
}

QUrl DisplayAddresses::remoteAddress(const QUrl& remote) const
{
    const quint16 port = portFor(remote);
    if (port == 0)
        return {};
    QUrl url = remote.adjusted(QUrl::RemoveFragment | QUrl::RemoveUserInfo);
    url.setScheme(QStringLiteral("http"));
    url.setHost(loopback);
    url.setPort(port);
    return url;
}

std::optional<std::pair<QString, QString>> DisplayAddresses::split(const QUrl& url) const
{
    if (!isOnLoopback(url, ownPort))
        return std::nullopt;
    const QString path = url.path();
    // The search starts past the leading slash: for /T/x the token is T and the rest is /x, which
    // keeps its slash.
    const qsizetype slash = path.indexOf(QLatin1Char('/'), 1);
    if (!path.startsWith(QLatin1Char('/')) || slash < 0 || !tokens.contains(path.mid(1, slash - 1)))
        return std::nullopt;
    return std::pair{path.mid(1, slash - 1), path.mid(slash)};
}

QString DisplayAddresses::localPath(const QUrl& url) const
{
    const auto parts = split(url);
    return parts ? parts->second : QString();
}

QUrl DisplayAddresses::remoteUrl(const QUrl& url) const
{
    if (url.scheme() != QLatin1String("http") || url.host() != loopback || !origins.contains(quint16(url.port())))
        return {};
    QUrl remote = origins.value(quint16(url.port()));
    remote.setPath(url.path(QUrl::FullyEncoded), QUrl::TolerantMode);
    remote.setQuery(url.query(QUrl::FullyEncoded), QUrl::TolerantMode);
    return remote;
}

QUrl DisplayAddresses::grantKey(const QUrl& url) const
{
    // A local file is the same whatever the query; a server's resource may differ by it.
    return url.adjusted(split(url) ? QUrl::RemoveQuery | QUrl::RemoveFragment : QUrl::RemoveFragment);
}

void DisplayAddresses::grant(const QUrl& url, const Grant& grant)
{
    // An address that names neither a given token nor an opened remote port is not stored.
    if (split(url) || !remoteUrl(url).isEmpty())
        grants.insert(grantKey(url), grant);
}

void DisplayAddresses::forget()
{
    tokens.clear();
    origins.clear();
    grants.clear();
}

std::optional<DisplayAddresses::Grant> DisplayAddresses::answer(QByteArrayView method, const QUrl& target,
                                                                 const QList<QByteArray>& hosts, quint16 port) const
{
    if (method != "GET" && method != "HEAD")
        return std::nullopt;
    if (port == 0 || (port != ownPort && !origins.contains(port)))
        return std::nullopt;
    if (hosts.size() != 1 || hosts.first() != authority(port))
        return std::nullopt;
    // A target in absolute form names its host itself: only this port's own is answered.
    if (!target.host().isEmpty() && (target.host() != loopback || target.port() != port))
        return std::nullopt;
    if (!target.scheme().isEmpty() && target.scheme() != QLatin1String("http"))
        return std::nullopt;
    QUrl url = target;
    url.setScheme(QStringLiteral("http"));
    url.setHost(loopback);
    url.setPort(port);
    const auto found = grants.constFind(grantKey(url));
    if (found == grants.constEnd())
        return std::nullopt;
    return *found;
}
