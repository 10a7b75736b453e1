/*
 * Exercises ResourceServer, the loopback HTTP server that serves a pane's files and a network
 * server's resources only under addresses it has handed out and granted. The helpers open a raw
 * socket, write a request as it goes over the wire, and split the reply into status line, headers
 * and body. They wait until Content-Length, a final chunk or a closed connection shows the reply
 * is complete. One test covers local files: token form, path mapping and many refused requests.
 * Another covers remote resources on their own port, redirects and what reaches the upstream
 * server. The last builds servers with no descriptors left.
 */
#include "nofreedescriptors.h"
#include "resourceserver.h"
#include "testsite.h"
#include "waiting.h"
#include "webserver.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QRegularExpression>
#include <QTcpSocket>

#include <memory>

namespace {

// What the server answers to one request written as it comes over the wire: its status line and
// its body, or nothing when it closed the connection without a word.
struct Reply {
    // The status line without its CRLF; empty when nothing came back.
    QByteArray status;
    QByteArray body;
    // Everything before the blank line, with CRLF line ends.
    QByteArray headers;
    // The value of a header, by its name in lower case.
    QByteArray header(const QByteArray& name) const
    {
        // Lines are split on LF only, so each keeps its CR, which trimmed removes from the value.
        // Only the line is lowered, so name must already be lower case; the first matching header
        // wins.
        for (const QByteArray& line : headers.split('\n')) {
            if (line.toLower().startsWith(name + ':'))
                return line.mid(name.size() + 1).trimmed();
        }
        // An absent header and an empty value both give an empty result.
        return {};
    }
};

Reply answerTo(QTcpSocket& socket, const QByteArray& request)
{
    socket.write(request);
    QByteArray got;
    // True once the reply is complete or can grow no more.
    const auto whole = [&] {
        got += socket.readAll();
        const qsizetype end = got.indexOf("\r\n\r\n");
        // While the headers are not all in, the reply is done only if the connection has dropped.
        if (end < 0)
            return socket.state() != QAbstractSocket::ConnectedState;
        // The length is matched case-insensitively anywhere in the headers.
        const QRegularExpressionMatch length = QRegularExpression(QStringLiteral("(?i)content-length: *(\\d+)")).match(QString::fromLatin1(got.left(end)));
        const bool chunked = got.left(end).toLower().contains("chunked");
        if (chunked)
            return got.endsWith("0\r\n\r\n") || socket.state() != QAbstractSocket::ConnectedState;
        // With a length, the whole body must be in: headers ending at 120 with length 42 need 166
        // bytes. A HEAD reply carries no body, so its headers suffice. With no length, the reply
        // counts as whole once the headers are in.
        return !length.hasMatch() || got.size() >= end + 4 + length.captured(1).toLongLong() || request.startsWith("HEAD");
    };
    // The result is ignored, so after five seconds whatever has arrived is returned.
    waitFor(whole, 5000);
    const qsizetype end = got.indexOf("\r\n\r\n");
    // With no blank line, the headers and body stay empty and only the status line, if any, is
    // kept.
    return {got.left(got.indexOf("\r\n")), end < 0 ? QByteArray() : got.mid(end + 4), end < 0 ? QByteArray() : got.left(end)};
}

Reply ask(const ResourceServer& server, const QByteArray& request)
{
    QTcpSocket socket;
    // The port is the part of the authority after its colon.
    socket.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(server.authority().section(QLatin1Char(':'), 1).toUInt()));
    if (!waitFor([&] { return socket.state() == QAbstractSocket::ConnectedState; }))
        return {};
    return answerTo(socket, request);
}

// The same, to the port an address names.
Reply ask(const QUrl& address, const QByteArray& request)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(address.port()));
    // A shorter wait, since the port may be closed, as it is after forgetGrants.
    if (!waitFor([&] { return socket.state() == QAbstractSocket::ConnectedState; }, 2000))
        return {};
    return answerTo(socket, request);
}

QByteArray request(const QByteArray& method, const QUrl& url, const QByteArray& host)
{
    // Origin-form target. Connection: close makes the server end the connection after one reply,
    // and answerTo relies on that close when no length is given.
    return method + ' ' + url.path(QUrl::FullyEncoded).toLatin1() + " HTTP/1.1\r\nHost: " + host + "\r\nConnection: close\r\n\r\n";
}

TEST(ResourceServer, AnswersOnlyWhatWasGrantedUnderItsOwnAddressToGetAndHead)
{
    TestSite site;
    site.write("site/logo.png", pngPicture());
    site.write("site/other.png", pngPicture());
    const QString logo = QFileInfo(site.path("site/logo.png")).canonicalFilePath();
    ResourceServer server;
    // The authority must be the IPv4 loopback with a nonzero port.
    ASSERT_TRUE(QRegularExpression(QStringLiteral("^127\\.0\\.0\\.1:[1-9][0-9]*$")).match(server.authority()).hasMatch())
        << server.authority().toStdString();
    // newAddress only gives out an address; it is served only after grant, as the refused other
    // address shows.
    const QUrl granted = server.newAddress(logo);
    server.grant(granted, logo);
    // The token is new for every address, and the path stays the page's, below it.
    const QUrl other = server.newAddress(QFileInfo(site.path("site/other.png")).canonicalFilePath());
    // The first path segment is a token of 32 lower-case hex digits, and each newAddress makes a
    // new one.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^/[0-9a-f]{32}/")).match(granted.path()).hasMatch()) << granted.toString().toStdString();
    EXPECT_NE(granted.path().section(QLatin1Char('/'), 1, 1), other.path().section(QLatin1Char('/'), 1, 1));
    EXPECT_EQ(server.localPath(granted), logo);
    // A relative reference under the same token maps to the file's neighbour, though only the
    // granted file is served.
    EXPECT_EQ(server.localPath(granted.resolved(QUrl(QStringLiteral("other.png")))), QFileInfo(logo).path() + QStringLiteral("/other.png"));
    QUrl forged = granted;
    // A well-formed token that was never given out maps to nothing, and so does the right path on
    // another port.
    forged.setPath(QStringLiteral("/0123456789abcdef0123456789abcdef") + logo);
    EXPECT_TRUE(server.localPath(forged).isEmpty());
    EXPECT_TRUE(server.localPath(QUrl(QStringLiteral("http://127.0.0.1:1") + granted.path())).isEmpty());

    const QByteArray own = server.authority().toLatin1();
    // The port with its leading colon, used to build Host values for other names.
    const QByteArray port = own.mid(own.indexOf(':'));
    const Reply shown = ask(server, request("GET", granted, own));
    EXPECT_EQ(shown.status, "HTTP/1.1 200 OK");
    EXPECT_EQ(shown.body, pngPicture());
    // HEAD tells what GET does.
    const Reply head = ask(server, request("HEAD", granted, own));
    EXPECT_EQ(head.status, "HTTP/1.1 200 OK");
    for (const QByteArray name : {"content-type", "x-content-type-options", "cache-control"})
        EXPECT_EQ(head.header(name), shown.header(name)) << name.constData();
    EXPECT_EQ(shown.header("cache-control"), "no-store");
    // An absolute-form target is accepted when it names the server's own authority.
    EXPECT_EQ(ask(server, "GET http://" + own + granted.path(QUrl::FullyEncoded).toLatin1() + " HTTP/1.1\r\nHost: " + own
                              + "\r\nConnection: close\r\n\r\n").status,
              "HTTP/1.1 200 OK");

    struct Refused {
        const char* what;
        QByteArray request;
    };
    QUrl sibling = granted;
    sibling.setPath(granted.path().replace(QStringLiteral("logo.png"), QStringLiteral("other.png")));
    // Each request here is wrong in one respect: Host, method, path, token, grant, or an absolute
    // target naming something else.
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
        {"a target that names another host", "GET http://evil.example" + port + granted.path(QUrl::FullyEncoded).toLatin1()
                                                 + " HTTP/1.1\r\nHost: " + own + "\r\nConnection: close\r\n\r\n"},
        {"a target that names another port", "GET http://127.0.0.1:1" + granted.path(QUrl::FullyEncoded).toLatin1()
                                                 + " HTTP/1.1\r\nHost: " + own + "\r\nConnection: close\r\n\r\n"},
        {"another token", request("GET", forged, own)},
        {"an address given out but not granted", request("GET", other, own)},
    };
    // Any status other than 200, or no reply at all, counts as refused.
    for (const Refused& r : refused)
        EXPECT_NE(ask(server, r.request).status, "HTTP/1.1 200 OK") << r.what;

    // Once the pane shows another file, nothing granted before is answered.
    server.forgetGrants();
    // After forgetGrants the server still answers, with 404, and localPath drops the mapping too.
    EXPECT_EQ(ask(server, request("GET", granted, own)).status, "HTTP/1.1 404 Not Found");
    EXPECT_TRUE(server.localPath(granted).isEmpty());
}

// A server of the person's network, on the loopback here, whose resources the display server
// fetches on a page's behalf: only by GET, following redirects only to that same host and port.
TEST(ResourceServer, FetchesWhatItShowsOfAServerOfThePersonsNetworkOnlyFromThere)
{
    // home plays the network server; elsewhere exists only to show that a redirect away from home
    // is never followed.
    WebServer home;
    WebServer elsewhere;
    ASSERT_TRUE(home.start());
    ASSERT_TRUE(elsewhere.start());
    home.serve(QStringLiteral("/pic.png"), "image/png", pngPicture());
    home.serve(QStringLiteral("/font.woff"), "font/woff", "wOFF");
    home.redirect(QStringLiteral("/moved.png"), 302, home.url(QStringLiteral("/pic.png")));
    home.redirect(QStringLiteral("/away.png"), 302, elsewhere.url(QStringLiteral("/pic.png")));
    elsewhere.serve(QStringLiteral("/pic.png"), "image/png", pngPicture());
    ResourceServer server;
    const QByteArray own = server.authority().toLatin1();
    // Gives out an address for a path on home and grants it; font marks it as a font.
    const auto remote = [&home, &server](const char* path, bool font = false) {
        const QUrl address = server.newRemoteAddress(home.url(QString::fromLatin1(path)));
        server.grantRemote(address, font);
        return address;
    };

    const QUrl picture = remote("/pic.png");
    EXPECT_EQ(server.remoteUrl(picture), home.url(QStringLiteral("/pic.png")));
    // A remote address maps to no local file.
    EXPECT_TRUE(server.localPath(picture).isEmpty());
    // The server is shown on a port of its own, where a path from the root stays on it.
    EXPECT_NE(picture.port(), QUrl(QStringLiteral("http://") + server.authority()).port());
    // A root-relative path with a query resolves against the remote address and maps onto home's
    // origin, with the query kept.
    EXPECT_EQ(server.remoteUrl(picture.resolved(QUrl(QStringLiteral("/css/site.css?v=2")))), QUrl(home.origin() + QStringLiteral("/css/site.css?v=2")));
    // The Host that the remote port expects is built from that port.
    const QByteArray shownHere = DisplayAddresses::authority(static_cast<quint16>(picture.port()));
    const Reply shown = ask(picture, request("GET", picture, shownHere));
    EXPECT_EQ(shown.status, "HTTP/1.1 200 OK");
    EXPECT_EQ(shown.body, pngPicture());
    EXPECT_EQ(shown.header("content-type"), "image/png");
    EXPECT_EQ(shown.header("cache-control"), "no-store");
    EXPECT_EQ(shown.header("x-content-type-options"), "nosniff");
    const Reply head = ask(picture, request("HEAD", picture, shownHere));
    EXPECT_EQ(head.status, "HTTP/1.1 200 OK");
    EXPECT_EQ(head.header("cache-control"), "no-store");
    // Granted as a font, the reply allows every origin.
    EXPECT_EQ(ask(picture, request("GET", remote("/font.woff", true), shownHere)).header("access-control-allow-origin"), "*");
    // A redirect to the same host and port is followed, and its target's body is returned.
    EXPECT_EQ(ask(picture, request("GET", remote("/moved.png"), shownHere)).body, pngPicture());

    // The redirect to elsewhere is not followed: there is no 200, and elsewhere never sees a
    // connection.
    EXPECT_NE(ask(picture, request("GET", remote("/away.png"), shownHere)).status, "HTTP/1.1 200 OK");
    EXPECT_NE(ask(picture, request("POST", picture, shownHere)).status, "HTTP/1.1 200 OK");
    // The remote port refuses the main authority as Host, and the main port refuses the remote
    // path.
    EXPECT_NE(ask(picture, request("GET", picture, own)).status, "HTTP/1.1 200 OK");
    EXPECT_NE(ask(server, request("GET", picture, own)).status, "HTTP/1.1 200 OK");
    EXPECT_NE(ask(picture, request("GET", picture.resolved(QUrl(QStringLiteral("other.png"))), shownHere)).status, "HTTP/1.1 200 OK");
    EXPECT_EQ(elsewhere.connections(), 0);
    QStringList asked = home.requests();
    asked.sort();
    // There are three fetches of pic.png: the plain GET, the HEAD, which reaches home as a GET,
    // and the followed redirect from moved.png. The refused POST, wrong Host, wrong port and
    // unknown path never reached home.
    EXPECT_EQ(asked, (QStringList{QStringLiteral("GET /away.png"), QStringLiteral("GET /font.woff"), QStringLiteral("GET /moved.png"),
                                  QStringLiteral("GET /pic.png"), QStringLiteral("GET /pic.png"), QStringLiteral("GET /pic.png")}));

    // Once the pane shows another file, the port is closed.
    server.forgetGrants();
    EXPECT_TRUE(server.remoteUrl(picture).isEmpty());
    // An empty status means the port no longer answers.
    EXPECT_EQ(ask(picture, request("GET", picture, shownHere)).status, QByteArray());
}

TEST(ResourceServer, SaysOnceThatItCannotListenAndGivesOutNoAddress)
{
    // Static, because a message handler is a plain function, so the lambda cannot capture.
    static QStringList told;
    // Collects only the messages that mention the display server; the previous handler is put back
    // before the check.
    const QtMessageHandler before = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& message) {
        if (message.contains(QStringLiteral("display server")))
            told << message;
    });
    {
        // No descriptor is left for a socket.
        auto none = std::make_unique<NoFreeDescriptors>();
        // Without the squeeze, nothing here would be tested.
        ASSERT_TRUE(none->squeezed);
        ResourceServer first;
        ResourceServer second;
        // The descriptors are freed before the checks, so both servers failed at construction and
        // do not retry on later calls.
        none.reset();
        // Port 0 marks a server that is not listening, and it gives out no address of either kind.
        EXPECT_EQ(first.port(), 0);
        EXPECT_TRUE(first.newAddress(QStringLiteral("/site/logo.png")).isEmpty());
        EXPECT_TRUE(first.newRemoteAddress(QUrl(QStringLiteral("http://10.0.0.1/logo.png"))).isEmpty());
    }
    qInstallMessageHandler(before);
    // Two servers failed, yet only one message came.
    EXPECT_EQ(told.size(), 1) << told.join(QLatin1Char('\n')).toStdString();
}

}  // namespace
