#include "resourceserver.h"
#include "testsite.h"
#include "waiting.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QRegularExpression>
#include <QTcpSocket>

namespace {

// What the server answers to one request written as it comes over the wire: its status line and
// its body, or nothing when it closed the connection without a word.
struct Reply {
    QByteArray status;
    QByteArray body;
};

Reply ask(const ResourceServer& server, const QByteArray& request)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(server.authority().section(QLatin1Char(':'), 1).toUInt()));
    if (!waitFor([&] { return socket.state() == QAbstractSocket::ConnectedState; }))
        return {};
    socket.write(request);
    QByteArray got;
    const auto whole = [&] {
        got += socket.readAll();
        const qsizetype end = got.indexOf("\r\n\r\n");
        if (end < 0)
            return socket.state() != QAbstractSocket::ConnectedState;
        const QRegularExpressionMatch length = QRegularExpression(QStringLiteral("(?i)content-length: *(\\d+)")).match(QString::fromLatin1(got.left(end)));
        const bool chunked = got.left(end).toLower().contains("chunked");
        if (chunked)
            return got.endsWith("0\r\n\r\n") || socket.state() != QAbstractSocket::ConnectedState;
        return !length.hasMatch() || got.size() >= end + 4 + length.captured(1).toLongLong() || request.startsWith("HEAD");
    };
    waitFor(whole, 5000);
    const qsizetype end = got.indexOf("\r\n\r\n");
    return {got.left(got.indexOf("\r\n")), end < 0 ? QByteArray() : got.mid(end + 4)};
}

QByteArray request(const QByteArray& method, const QUrl& url, const QByteArray& host)
{
    return method + ' ' + url.path(QUrl::FullyEncoded).toLatin1() + " HTTP/1.1\r\nHost: " + host + "\r\nConnection: close\r\n\r\n";
}

TEST(ResourceServer, AnswersOnlyWhatWasGrantedUnderItsOwnAddressToGetAndHead)
{
    TestSite site;
    site.write("site/logo.png", pngPicture());
    site.write("site/other.png", pngPicture());
    const QString logo = QFileInfo(site.path("site/logo.png")).canonicalFilePath();
    ResourceServer server;
    ASSERT_TRUE(QRegularExpression(QStringLiteral("^127\\.0\\.0\\.1:[1-9][0-9]*$")).match(server.authority()).hasMatch())
        << server.authority().toStdString();
    const QUrl granted = server.newAddress(logo);
    server.grant(granted, logo);
    // The token is new for every address, and the path stays the page's, below it.
    const QUrl other = server.newAddress(QFileInfo(site.path("site/other.png")).canonicalFilePath());
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^/[0-9a-f]{32}/")).match(granted.path()).hasMatch()) << granted.toString().toStdString();
    EXPECT_NE(granted.path().section(QLatin1Char('/'), 1, 1), other.path().section(QLatin1Char('/'), 1, 1));
    EXPECT_EQ(server.localPath(granted), logo);
    EXPECT_EQ(server.localPath(granted.resolved(QUrl(QStringLiteral("other.png")))), QFileInfo(logo).path() + QStringLiteral("/other.png"));
    QUrl forged = granted;
    forged.setPath(QStringLiteral("/0123456789abcdef0123456789abcdef") + logo);
    EXPECT_TRUE(server.localPath(forged).isEmpty());
    EXPECT_TRUE(server.localPath(QUrl(QStringLiteral("http://127.0.0.1:1") + granted.path())).isEmpty());

    const QByteArray own = server.authority().toLatin1();
    const QByteArray port = own.mid(own.indexOf(':'));
    const Reply shown = ask(server, request("GET", granted, own));
    EXPECT_EQ(shown.status, "HTTP/1.1 200 OK");
    EXPECT_EQ(shown.body, pngPicture());
    EXPECT_EQ(ask(server, request("HEAD", granted, own)).status, "HTTP/1.1 200 OK");

    struct Refused {
        const char* what;
        QByteArray request;
    };
    QUrl sibling = granted;
    sibling.setPath(granted.path().replace(QStringLiteral("logo.png"), QStringLiteral("other.png")));
    const QList<Refused> refused = {
        {"a name of the web that leads to the loopback", request("GET", granted, "rebound.example.com" + port)},
        {"localhost", request("GET", granted, "localhost" + port)},
        {"no port", request("GET", granted, "127.0.0.1")},
        {"no host", "GET " + granted.path(QUrl::FullyEncoded).toLatin1() + " HTTP/1.0\r\n\r\n"},
        {"two hosts", "GET " + granted.path(QUrl::FullyEncoded).toLatin1() + " HTTP/1.1\r\nHost: " + own + "\r\nHost: evil.example\r\n\r\n"},
        {"POST", request("POST", granted, own)},
        {"PUT", request("PUT", granted, own)},
        {"OPTIONS", request("OPTIONS", granted, own)},
        {"a file beside the granted one", request("GET", sibling, own)},
        {"another token", request("GET", forged, own)},
        {"an address given out but not granted", request("GET", other, own)},
    };
    for (const Refused& r : refused)
        EXPECT_NE(ask(server, r.request).status, "HTTP/1.1 200 OK") << r.what;

    // Once the pane shows another file, nothing granted before is answered.
    server.forgetGrants();
    EXPECT_EQ(ask(server, request("GET", granted, own)).status, "HTTP/1.1 404 Not Found");
    EXPECT_TRUE(server.localPath(granted).isEmpty());
}

}  // namespace
