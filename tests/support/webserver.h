#pragma once

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QSslConfiguration>
#include <QStringList>
#include <QTcpServer>
#include <QUrl>

#include <optional>

// A small web server on the loopback for the tests that show pages: it answers fixed paths over
// plain HTTP or TLS, and records everything that reaches it, so that a test can tell that a page
// sent nothing.
class WebServer : public QTcpServer {
    Q_OBJECT
public:
    // With a TLS configuration it speaks HTTPS.
    explicit WebServer(std::optional<QSslConfiguration> tls = std::nullopt);

    // Listens on a free port of the given loopback address; false when the address is not there.
    bool start(const QHostAddress& address = QHostAddress(QHostAddress::LocalHost));

    void serve(const QString& path, const QByteArray& contentType, const QByteArray& body);
    // Answers the path with a redirect of the given status (301, 302, 303, 307, 308) to the address.
    void redirect(const QString& path, int status, const QUrl& to);
    QUrl url(const QString& path) const;
    // The scheme, address and port, with no path: "http://127.0.0.1:4711".
    QString origin() const { return url(QStringLiteral("/")).toString().chopped(1); }

    int connections() const { return connectionCount; }
    // One "METHOD /path" per request that arrived, in order.
    const QStringList& requests() const { return requestLines; }

    // The certificate and key of the tests' HTTPS servers, for 127.0.0.1 and ::1.
    static QSslConfiguration loopbackTls();

protected:
    void incomingConnection(qintptr socketDescriptor) override;

private:
    void answer(QTcpSocket* socket);

    struct Answer {
        QByteArray contentType;
        QByteArray body;
        int status = 200;
        QByteArray location;
    };
    std::optional<QSslConfiguration> tls;
    QHash<QString, Answer> answers;
    int connectionCount = 0;
    QStringList requestLines;
};
