#include "resourceserver.h"

#include "pagepolicy.h"

#include <QFile>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QMimeDatabase>
#include <QRandomGenerator>

namespace {

QByteArray contentType(const QString& path, PagePolicy::Kind kind)
{
    switch (kind) {
    case PagePolicy::Kind::StyleSheet:
        return "text/css";
    case PagePolicy::Kind::Script:
        return "text/javascript";
    default:
        return QMimeDatabase().mimeTypeForFile(path, QMimeDatabase::MatchExtension).name().toLatin1();
    }
}

}  // namespace

ResourceServer::ResourceServer(QObject* parent)
    : QAbstractHttpServer(parent)
    , port(listen(QHostAddress::LocalHost, 0))
{
}

QString ResourceServer::authority() const
{
    return QStringLiteral("127.0.0.1:%1").arg(port);
}

QUrl ResourceServer::newAddress(const QString& path)
{
    QByteArray random(16, Qt::Uninitialized);
    QRandomGenerator::system()->generate(reinterpret_cast<quint32*>(random.data()),
                                         reinterpret_cast<quint32*>(random.data() + random.size()));
    const QString token = QString::fromLatin1(random.toHex());
    tokens.insert(token);
    QUrl url = QUrl::fromLocalFile(path);
    url.setScheme(QStringLiteral("http"));
    url.setHost(QStringLiteral("127.0.0.1"));
    url.setPort(port);
    url.setPath(QLatin1Char('/') + token + url.path(QUrl::FullyEncoded), QUrl::TolerantMode);
    return url;
}

QString ResourceServer::localPath(const QUrl& url) const
{
    if (url.scheme() != QLatin1String("http") || url.host() != QLatin1String("127.0.0.1") || url.port() != port)
        return {};
    const QString path = url.path();
    const qsizetype slash = path.indexOf(QLatin1Char('/'), 1);
    if (slash < 0 || !tokens.contains(path.mid(1, slash - 1)))
        return {};
    return path.mid(slash);
}

void ResourceServer::grant(const QUrl& url, const QString& realPath)
{
    grants.insert(url.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment), realPath);
}

void ResourceServer::forgetGrants()
{
    tokens.clear();
    grants.clear();
}

QString ResourceServer::granted(const QHttpServerRequest& request) const
{
    if (request.method() != QHttpServerRequest::Method::Get && request.method() != QHttpServerRequest::Method::Head)
        return {};
    QByteArray host;
    for (const auto& [name, value] : request.headers()) {
        if (name.compare("host", Qt::CaseInsensitive) == 0) {
            if (!host.isEmpty())
                return {};
            host = value;
        }
    }
    if (host != authority().toLatin1())
        return {};
    QUrl url = request.url();
    url.setScheme(QStringLiteral("http"));
    url.setHost(QStringLiteral("127.0.0.1"));
    url.setPort(port);
    return grants.value(url.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment));
}

bool ResourceServer::handleRequest(const QHttpServerRequest& request, QTcpSocket* socket)
{
    const QString path = granted(request);
    auto file = std::make_unique<QFile>(path);
    if (path.isEmpty() || !file->open(QIODevice::ReadOnly))
        return false;
    const PagePolicy::Kind kind = PagePolicy::kindOfName(path);
    QHttpServerResponder responder = makeResponder(request, socket);
    const QByteArray type = contentType(path, kind);
    if (request.method() == QHttpServerRequest::Method::Head) {
        responder.write({{"Content-Type", type}, {"X-Content-Type-Options", "nosniff"}});
        return true;
    }
    // A font is fetched in CORS mode; its bytes reach no script, as the filter lets only fonts have it.
    if (kind == PagePolicy::Kind::Font)
        responder.write(file.release(), {{"Content-Type", type}, {"X-Content-Type-Options", "nosniff"}, {"Cache-Control", "no-store"},
                                         {"Access-Control-Allow-Origin", "*"}});
    else
        responder.write(file.release(), {{"Content-Type", type}, {"X-Content-Type-Options", "nosniff"}, {"Cache-Control", "no-store"}});
    return true;
}

void ResourceServer::missingHandler(const QHttpServerRequest& request, QTcpSocket* socket)
{
    makeResponder(request, socket).write(QHttpServerResponder::StatusCode::NotFound);
}
