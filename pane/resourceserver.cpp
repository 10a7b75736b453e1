#include "resourceserver.h"

#include "displaylistener.h"
#include "pagepolicy.h"

#include <QFile>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QMimeDatabase>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

#include <memory>
#include <utility>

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

// Every answer's headers, for GET and HEAD alike. A font is fetched in CORS mode and needs leave to
// be read; its bytes reach no script, as the filter lets only fonts of local files have it.
void writeHead(QHttpServerResponder& responder, const QByteArray& type, bool shared, qint64 length)
{
    responder.writeStatusLine();
    responder.writeHeader("Content-Type", type);
    responder.writeHeader("X-Content-Type-Options", "nosniff");
    responder.writeHeader("Cache-Control", "no-store");
    if (shared)
        responder.writeHeader("Access-Control-Allow-Origin", "*");
    responder.writeHeader("Content-Length", QByteArray::number(length));
}

// A new port of the server on the loopback; 0 when it cannot listen.
quint16 listenOn(ResourceServer* server)
{
    auto* listener = new DisplayListener(server);
    if (!listener->listen(QHostAddress::LocalHost, 0)) {
        delete listener;
        return 0;
    }
    server->bind(listener);
    return listener->serverPort();
}

quint16 listenOnce(ResourceServer* server)
{
    const quint16 port = listenOn(server);
    static bool told = false;
    if (port == 0 && !std::exchange(told, true))
        qWarning("The pane's display server cannot listen on the loopback: local pages are shown without their pictures, style sheets, scripts, fonts and media.");
    return port;
}

// A server of the person's network may lead only to itself.
constexpr int redirectsFollowed = 5;

}  // namespace

ResourceServer::ResourceServer(QObject* parent)
    : QAbstractHttpServer(parent)
    , addresses(listenOnce(this))
    , network(new QNetworkAccessManager(this))
{
    // What it fetches goes straight to the person's server, never through the pages' proxy.
    network->setProxy(QNetworkProxy::NoProxy);
}

QString ResourceServer::authority() const
{
    return QString::fromLatin1(DisplayAddresses::authority(addresses.port()));
}

QUrl ResourceServer::newRemoteAddress(const QUrl& remote)
{
    if (addresses.port() != 0 && addresses.portFor(remote) == 0) {
        // Each server of the person's network is another site to the engine, as it is on the network.
        const quint16 port = listenOn(this);
        if (port == 0)
            return {};
        addresses.addRemotePort(remote, port);
    }
    return addresses.remoteAddress(remote);
}

void ResourceServer::forgetGrants()
{
    const QList<quint16> remotePorts = addresses.remotePorts();
    addresses.forget();
    for (QTcpServer* listener : servers()) {
        if (remotePorts.contains(listener->serverPort())) {
            listener->close();
            listener->deleteLater();
        }
    }
}

void ResourceServer::grant(const QUrl& url, const QString& realPath)
{
    addresses.grant(url, {realPath, {}, PagePolicy::kindOfName(realPath) == PagePolicy::Kind::Font});
}

void ResourceServer::grantRemote(const QUrl& url, bool font)
{
    addresses.grant(url, {{}, addresses.remoteUrl(url), font});
}

bool ResourceServer::handleRequest(const QHttpServerRequest& request, QTcpSocket* socket)
{
    QList<QByteArray> hosts;
    for (const auto& [name, value] : request.headers()) {
        if (name.compare("host", Qt::CaseInsensitive) == 0)
            hosts << value;
    }
    const QByteArray method = request.method() == QHttpServerRequest::Method::Get    ? "GET"
                            : request.method() == QHttpServerRequest::Method::Head ? "HEAD"
                                                                                     : "";
    const std::optional<DisplayAddresses::Grant> granted = addresses.answer(method, request.url(), hosts, socket->localPort());
    if (!granted)
        return false;
    if (!granted->remote.isEmpty()) {
        fetch(granted->remote, request, socket, granted->font, redirectsFollowed);
        return true;
    }
    auto file = std::make_unique<QFile>(granted->realPath);
    if (!file->open(QIODevice::ReadOnly))
        return false;
    QHttpServerResponder responder = makeResponder(request, socket);
    const QByteArray type = contentType(granted->realPath, PagePolicy::kindOfName(granted->realPath));
    // A file is streamed: a film may be large.
    if (request.method() == QHttpServerRequest::Method::Head) {
        writeHead(responder, type, granted->font, file->size());
        responder.writeBody(QByteArray());
    } else if (granted->font) {
        responder.write(file.release(), {{"Content-Type", type}, {"X-Content-Type-Options", "nosniff"},
                                         {"Cache-Control", "no-store"}, {"Access-Control-Allow-Origin", "*"}});
    } else {
        responder.write(file.release(), {{"Content-Type", type}, {"X-Content-Type-Options", "nosniff"}, {"Cache-Control", "no-store"}});
    }
    return true;
}

void ResourceServer::fetch(const QUrl& remote, const QHttpServerRequest& request, QTcpSocket* socket, bool font, int hopsLeft)
{
    QNetworkRequest asked(remote);
    asked.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    asked.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    asked.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    asked.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    QNetworkReply* reply = network->get(asked);
    // The engine may give up on the request before the answer comes: the socket is then gone.
    const QPointer<QTcpSocket> asking(socket);
    const bool head = request.method() == QHttpServerRequest::Method::Head;
    connect(reply, &QNetworkReply::finished, this, [this, reply, remote, &request, asking, font, hopsLeft, head] {
        reply->deleteLater();
        if (!asking)
            return;
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const QUrl next = remote.resolved(reply->attribute(QNetworkRequest::RedirectionTargetAttribute).toUrl());
        if (status >= 300 && status < 400 && hopsLeft > 0 && next.scheme() == remote.scheme() && next.host() == remote.host()
            && next.port() == remote.port()) {
            fetch(next, request, asking, font, hopsLeft - 1);
            return;
        }
        QHttpServerResponder responder = makeResponder(request, asking);
        if (reply->error() != QNetworkReply::NoError || status < 200 || status >= 300) {
            responder.write(QHttpServerResponder::StatusCode::NotFound);
            return;
        }
        const QByteArray body = reply->readAll();
        // A server that lets every origin read what it sends lets the page read it here too, as before.
        const bool shared = font || reply->rawHeader("Access-Control-Allow-Origin") == "*";
        writeHead(responder, reply->header(QNetworkRequest::ContentTypeHeader).toByteArray(), shared, body.size());
        responder.writeBody(head ? QByteArray() : body);
    });
}

void ResourceServer::missingHandler(const QHttpServerRequest& request, QTcpSocket* socket)
{
    makeResponder(request, socket).write(QHttpServerResponder::StatusCode::NotFound);
}
