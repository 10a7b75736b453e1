/*
 * Answers HTTP or HTTPS requests on a loopback port from a table of fixed answers keyed by path.
 * serve and redirect fill the table; incomingConnection wraps each accepted descriptor in a plain
 * or TLS socket and hands its readyRead to answer. answer gathers bytes until the header ends,
 * records the request line, writes one response or a 404, and closes the connection.
 */
#include "webserver.h"

#include <QFile>
#include <QSslKey>
#include <QSslSocket>

WebServer::WebServer(std::optional<QSslConfiguration> tls)
    : tls(std::move(tls))
{
}

bool WebServer::start(const QHostAddress& address)
{
    // Port 0 lets the system pick a free port; url reads it back through serverPort.
    return listen(address, 0);
}

void WebServer::serve(const QString& path, const QByteArray& contentType, const QByteArray& body)
{
    // insert replaces any earlier answer for the same path, redirects included.
    answers.insert(path, {contentType, body, 200, {}});
}

void WebServer::redirect(const QString& path, int status, const QUrl& to)
{
    answers.insert(path, {"text/plain", {}, status, to.toEncoded()});
}

QUrl WebServer::url(const QString& path) const
{
    QUrl url;
    url.setScheme(tls ? QStringLiteral("https") : QStringLiteral("http"));
    url.setHost(serverAddress().toString());
    url.setPort(serverPort());
    url.setPath(path);
    return url;
}

QSslConfiguration WebServer::loopbackTls()
{
    QFile certificate(QStringLiteral(":/fixtures/loopback.crt"));
    QFile key(QStringLiteral(":/fixtures/loopback.key"));
    certificate.open(QIODevice::ReadOnly);
    key.open(QIODevice::ReadOnly);
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setLocalCertificate(QSslCertificate(certificate.readAll()));
    configuration.setPrivateKey(QSslKey(key.readAll(), QSsl::Rsa));
    // With VerifyNone the server does not ask connecting clients for a certificate.
    configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
    return configuration;
}

void WebServer::incomingConnection(qintptr socketDescriptor)
{
    ++connectionCount;
    QTcpSocket* socket = nullptr;
    if (tls) {
        auto* secure = new QSslSocket(this);
        secure->setSslConfiguration(*tls);
        secure->setSocketDescriptor(socketDescriptor);
        // The handshake starts at once, so readyRead later delivers decrypted request bytes.
        secure->startServerEncryption();
        socket = secure;
    } else {
        socket = new QTcpSocket(this);
        socket->setSocketDescriptor(socketDescriptor);
    }
    connect(socket, &QTcpSocket::readyRead, this, [this, socket] { answer(socket); });
    // Sockets are children of the server, so without this each would live until the server goes.
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
}

void WebServer::answer(QTcpSocket* socket)
{
    // One readyRead may carry only part of the header, so partial bytes wait in a property on the
    // socket.
    const QByteArray received = socket->property("received").toByteArray() + socket->readAll();
    if (!received.contains("\r\n\r\n")) {
        socket->setProperty("received", received);
        return;
    }
    socket->setProperty("received", QByteArray());
    const QList<QByteArray> requestLine = received.left(received.indexOf("\r\n")).split(' ');
    const QString method = QString::fromLatin1(requestLine.value(0));
    // QUrl drops the query: "GET /a?x=1 HTTP/1.1" yields "/a", which is the key that is looked up
    // and recorded.
    const QString path = QUrl(QString::fromLatin1(requestLine.value(1))).path();
    requestLines << method + QLatin1Char(' ') + path;

    const auto found = answers.constFind(path);
    const bool known = found != answers.cend();
    const QByteArray body = known ? found->body : QByteArray();
    // The reason phrase is "Answer" whatever the status.
    QByteArray response = known ? "HTTP/1.1 " + QByteArray::number(found->status) + " Answer\r\nContent-Type: "
                                      + found->contentType + "\r\n"
                                : QByteArray("HTTP/1.1 404 Not Found\r\n");
    if (known && !found->location.isEmpty())
        response += "Location: " + found->location + "\r\n";
    // As the web's shared hosts of fonts and scripts answer.
    response += "Access-Control-Allow-Origin: *\r\n";
    response += "Content-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
    socket->write(response);
    socket->disconnectFromHost();
}
