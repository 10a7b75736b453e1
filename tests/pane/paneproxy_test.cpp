/*
 * Checks PaneProxy, a SOCKS5 proxy that lets pages reach only the addresses its policy and grants
 * allow. A parameterised table tests addressToReach alone against a fixed machine. The fixture
 * tests run a real proxy on the loopback in front of a local WebServer. askFor acts as a minimal
 * SOCKS5 client, a fake resolver installed in SetUp supplies the addresses, and each request's
 * reply code is checked. Grants made with allow, allowPageOrigin, revoke and endPage change which
 * requests connect, and the web server's connection count shows whether anything got through. The
 * last tests cover the handshake deadline, slow lookups, other processes and back-pressure from a
 * client that does not read.
 */
#include "paneproxy.h"
#include "waiting.h"
#include "webserver.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <optional>

namespace {

// An ill-formed literal would give a null QHostAddress rather than fail, so every row relies on
// its literal being well formed.
QHostAddress at(const char* address)
{
    return QHostAddress(QString::fromLatin1(address));
}

// This machine as the tests give it: a public address of its own beside the loopback.
const PagePolicy::Machine machine{{QStringLiteral("desk")}, {at("127.0.0.1"), at("::1"), at("203.0.113.7")}};

// One row of the address table. what names the case in failure output, and resolved is the
// lookup's answer in order. granted says whether the host and port were allowed, and reached is
// the address expected to be connected to, or nullopt when none may be.
struct AddressCase {
    const char* what;
    QList<QHostAddress> resolved;
    bool granted;
    std::optional<QHostAddress> reached;
};

class PaneProxyAddresses : public testing::TestWithParam<AddressCase> {};

// The rows expect the following. Without a grant, the first resolved address that is neither the
// machine's own nor loopback, private, link-local or special-purpose, even behind IPv4 mapping,
// NAT64, 6to4 or IPv4-compatible forms. With a grant, simply the first address. Nothing for an
// empty list either way.
TEST_P(PaneProxyAddresses, ReachOnlyWhatIsNeitherTheMachineNorAPrivateNetworkUnlessGranted)
{
    const AddressCase& c = GetParam();
    EXPECT_EQ(PaneProxy::addressToReach(c.resolved, c.granted, machine), c.reached) << c.what;
}

// The name generator uses the row's index, so a failing row is known by its number, with its what
// text printed beside it.
INSTANTIATE_TEST_SUITE_P(
    Table, PaneProxyAddresses,
    testing::Values(
        AddressCase{"a public address", {at("198.51.100.4")}, false, at("198.51.100.4")},
        AddressCase{"a public IPv6 address", {at("2001:db8::4")}, false, at("2001:db8::4")},
        AddressCase{"the loopback", {at("127.0.0.1")}, false, std::nullopt},
        AddressCase{"the loopback at large", {at("127.201.3.4")}, false, std::nullopt},
        AddressCase{"the IPv6 loopback", {at("::1")}, false, std::nullopt},
        AddressCase{"the loopback mapped into IPv6", {at("::ffff:127.0.0.1")}, false, std::nullopt},
        AddressCase{"this host, which reaches the loopback", {at("0.0.0.0")}, false, std::nullopt},
        AddressCase{"the unspecified IPv6 address", {at("::")}, false, std::nullopt},
        AddressCase{"10/8", {at("10.1.2.3")}, false, std::nullopt},
        AddressCase{"172.16/12", {at("172.31.255.255")}, false, std::nullopt},
        AddressCase{"just past 172.16/12", {at("172.32.0.1")}, false, at("172.32.0.1")},
        AddressCase{"192.168/16", {at("192.168.1.1")}, false, std::nullopt},
        AddressCase{"a provider's shared space", {at("100.64.0.1")}, false, std::nullopt},
        AddressCase{"the end of the shared space", {at("100.127.255.255")}, false, std::nullopt},
        AddressCase{"just past the shared space", {at("100.128.0.1")}, false, at("100.128.0.1")},
        AddressCase{"link-local", {at("169.254.169.254")}, false, std::nullopt},
        AddressCase{"IPv6 link-local", {at("fe80::1")}, false, std::nullopt},
        AddressCase{"IPv6 unique-local", {at("fd12::1")}, false, std::nullopt},
        AddressCase{"a private address mapped into IPv6", {at("::ffff:192.168.0.1")}, false, std::nullopt},
        AddressCase{"the machine's own public address", {at("203.0.113.7")}, false, std::nullopt},
        AddressCase{"a name of no address", {}, false, std::nullopt},
        AddressCase{"a name of no address, granted", {}, true, std::nullopt},
        AddressCase{"a private address first, then a public one", {at("127.0.0.1"), at("198.51.100.4")}, false,
                    at("198.51.100.4")},
        AddressCase{"granted: the first address, private too", {at("127.0.0.1"), at("198.51.100.4")}, true,
                    at("127.0.0.1")},
        AddressCase{"granted: the machine's own address", {at("203.0.113.7")}, true, at("203.0.113.7")},
        // The special-purpose ranges, as Qt reads them and beyond.
        AddressCase{"a benchmarking network", {at("198.18.0.1")}, false, std::nullopt},
        AddressCase{"the end of the benchmarking networks", {at("198.19.255.255")}, false, std::nullopt},
        AddressCase{"just past the benchmarking networks", {at("198.20.0.1")}, false, at("198.20.0.1")},
        AddressCase{"IPv4 multicast", {at("224.0.0.251")}, false, std::nullopt},
        AddressCase{"the reserved 240/4", {at("240.0.0.1")}, false, std::nullopt},
        AddressCase{"broadcast", {at("255.255.255.255")}, false, std::nullopt},
        AddressCase{"IPv6 multicast", {at("ff02::1")}, false, std::nullopt},
        AddressCase{"IPv6 site-local", {at("fec0::1")}, false, std::nullopt},
        AddressCase{"the loopback by NAT64", {at("64:ff9b::7f00:1")}, false, std::nullopt},
        AddressCase{"a private address by NAT64", {at("64:ff9b::c0a8:101")}, false, std::nullopt},
        AddressCase{"a public address by NAT64", {at("64:ff9b::c633:6404")}, false, at("64:ff9b::c633:6404")},
        AddressCase{"local-use NAT64", {at("64:ff9b:1::c633:6404")}, false, std::nullopt},
        AddressCase{"a private address by 6to4", {at("2002:c0a8:101::1")}, false, std::nullopt},
        AddressCase{"a public address by 6to4", {at("2002:c633:6404::1")}, false, at("2002:c633:6404::1")},
        AddressCase{"a private address IPv4-compatible", {at("::10.0.0.1")}, false, std::nullopt},
        AddressCase{"the machine's own address by NAT64", {at("64:ff9b::cb00:7107")}, false, std::nullopt}),
    [](const auto& info) { return std::to_string(info.index); });

// A SOCKS5 client such as the engine is: it asks for a host by name and a port, and gives the
// proxy's answer code (0 for a connection made), or -1 when none came.
int askFor(quint16 proxyPort, const QByteArray& host, quint16 port, char command = 1, int answerWithinMs = 5000)
{
    // The socket lives only for this call, so the connection closes when the answer has been read.
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, proxyPort);
    // Every wait here uses waitFor's default limit; a step that times out gives -1, which matches
    // no reply code below.
    if (!waitFor([&] { return socket.state() == QAbstractSocket::ConnectedState; }))
        return -1;
    // SOCKS5 greeting: version 5, one method offered, no authentication.
    socket.write(QByteArray("\x05\x01\x00", 3));
    // The proxy must choose version 5 with no authentication; any other choice counts as no
    // answer.
    if (!waitFor([&] { return socket.bytesAvailable() >= 2; }) || socket.read(2) != QByteArray("\x05\x00", 2))
        return -1;
    // Request: version 5, the command (1 is CONNECT), a reserved zero, address type 3 for a domain
    // name, the name's length as one byte, the name, then the port big-endian, so port 8080 goes
    // out as 0x1F then 0x90.
    QByteArray request("\x05", 1);
    request += command;
    request += QByteArray("\x00\x03", 2) + char(host.size()) + host + char(port >> 8) + char(port & 0xff);
    socket.write(request);
    // A reply carrying an IPv4 bound address is ten bytes: version, code, reserved, type, four
    // address bytes and two port bytes. answerWithinMs lets a test wait out a slow lookup.
    if (!waitFor([&] { return socket.bytesAvailable() >= 10; }, answerWithinMs))
        return -1;
    // Byte 1 is the reply code; the ten-byte wait ensures it is present.
    return socket.read(10).at(1);
}

// The proxy on a port of the test's own, with names the test gives: two that lead to the loopback,
// and none else.
class PaneProxyConnections : public testing::Test {
protected:
    void SetUp() override
    {
        // The first proxy of the process takes the socket the engine was told of, already listening.
        ASSERT_TRUE(proxy.isListening() || proxy.listen(QHostAddress::LocalHost));
        // Every granted request is aimed at this server, and its connection count shows whether
        // the proxy let one through.
        ASSERT_TRUE(server.start());
        // The fake resolver answers at once: both example names lead to the loopback, and every
        // other name to no address. A name that reaches only the loopback is therefore turned away
        // as not allowed (2), while one with no address is refused (5). That lets the tests tell
        // policy apart from lookup.
        proxy.setResolver([](const QString& name, QObject*, std::function<void(const PaneProxy::Addresses&)> done) {
            if (name == QLatin1String("public.example") || name == QLatin1String("rebind.example"))
                done({QHostAddress(QHostAddress::LocalHost)});
            else
                done({});
        });
    }

    // Every request asks for the web server's port, so a grant has to name that port to match.
    int ask(const char* host, char command = 1) { return askFor(proxy.serverPort(), host, server.serverPort(), command); }

    PaneProxy proxy;
    WebServer server;
};

// SOCKS5 reply codes: succeeded, not allowed by ruleset, connection refused and command not
// supported.
constexpr int connected = 0;
constexpr int notAllowed = 2;
constexpr int refused = 5;
constexpr int commandNotSupported = 7;

TEST_F(PaneProxyConnections, ReachAPrivateAddressOnlyByAGrantedHostAndPort)
{
    // Before any grant, names and literals that lead to the loopback are all turned away, and the
    // web server sees nothing.
    EXPECT_EQ(ask("rebind.example"), notAllowed);
    EXPECT_EQ(ask("127.0.0.1"), notAllowed);
    EXPECT_EQ(ask("localhost"), notAllowed);
    EXPECT_EQ(ask("nowhere.example"), refused);
    EXPECT_EQ(server.connections(), 0);

    proxy.allow(QStringLiteral("public.example"), server.serverPort());
    EXPECT_EQ(ask("public.example"), connected);
    // Name matching ignores case.
    EXPECT_EQ(ask("PUBLIC.EXAMPLE"), connected);
    // The grant is for that name and port: another name that leads to the same address is not let through.
    EXPECT_EQ(ask("rebind.example"), notAllowed);
    EXPECT_EQ(ask("127.0.0.1"), notAllowed);
    // Only the two granted requests connected; the short second wait checks that no late third one
    // arrives.
    EXPECT_TRUE(waitFor([&] { return server.connections() == 2; }));
    EXPECT_FALSE(waitFor([&] { return server.connections() > 2; }, 100));
}

TEST_F(PaneProxyConnections, LetThePageShownReachItsOwnHostAndPortAloneAndNotPastIt)
{
    proxy.allowPageOrigin(QStringLiteral("127.0.0.1"), server.serverPort());
    EXPECT_EQ(ask("127.0.0.1"), connected);
    EXPECT_EQ(ask("localhost"), notAllowed);
    // The page shown comes from elsewhere: its host is no longer let through.
    proxy.allowPageOrigin(QStringLiteral("127.0.0.1"), static_cast<quint16>(server.serverPort() + 1));
    EXPECT_EQ(ask("127.0.0.1"), notAllowed);
    proxy.allowPageOrigin(QStringLiteral("127.0.0.1"), server.serverPort());
    // endPage drops the page origin that was set again just before it.
    proxy.endPage();
    EXPECT_EQ(ask("127.0.0.1"), notAllowed);

    // A grant made with allow outlasts endPage, unlike the page origin.
    proxy.allow(QStringLiteral("127.0.0.1"), server.serverPort());
    proxy.endPage();
    EXPECT_EQ(ask("127.0.0.1"), connected);
}

// A pane that is gone takes its grants along: the ports of its servers, and the ones its page
// had, may be another program's next.
TEST_F(PaneProxyConnections, ForgetWhatAPaneThatIsGoneWasGranted)
{
    proxy.allow(QStringLiteral("127.0.0.1"), server.serverPort());
    // revoke undoes the matching allow at once.
    proxy.revoke(QStringLiteral("127.0.0.1"), server.serverPort());
    EXPECT_EQ(ask("127.0.0.1"), notAllowed);

    proxy.allowPageOrigin(QStringLiteral("127.0.0.1"), server.serverPort());
    proxy.endPage();
    EXPECT_EQ(ask("127.0.0.1"), notAllowed);
    // Neither attempt reached the server.
    EXPECT_EQ(server.connections(), 0);
}

TEST_F(PaneProxyConnections, TakeLocalhostNamesForTheLoopbackAndReachThemOnlyWhereGranted)
{
    // The fake resolver gives no address for these names, yet the answer is not allowed rather
    // than refused. Names ending in localhost are taken as the loopback without a lookup, and each
    // such name needs its own grant.
    EXPECT_EQ(ask("a1b2.localhost"), notAllowed);
    proxy.allow(QStringLiteral("a1b2.localhost"), server.serverPort());
    EXPECT_EQ(ask("a1b2.localhost"), connected);
    EXPECT_EQ(ask("other.localhost"), notAllowed);
    EXPECT_EQ(ask("localhost"), notAllowed);
}

TEST_F(PaneProxyConnections, CarryNoDatagramsAndListenForNobody)
{
    proxy.allow(QStringLiteral("public.example"), server.serverPort());
    // SOCKS5 command numbers for BIND and UDP ASSOCIATE. Both must be answered with code 7 even
    // for a granted host, and no connection may be made.
    constexpr char bind = 2;
    constexpr char udpAssociate = 3;
    EXPECT_EQ(ask("public.example", bind), commandNotSupported);
    EXPECT_EQ(ask("public.example", udpAssociate), commandNotSupported);
    EXPECT_EQ(server.connections(), 0);
}

TEST_F(PaneProxyConnections, ServeNoOtherProcess)
{
    // The grant is made first, so a refusal can come only from where the request comes from.
    proxy.allow(QStringLiteral("public.example"), server.serverPort());
    // Another program of the machine speaks SOCKS5 as the engine does and says what it got back.
    QProcess other;
    // The child sends its greeting and request without waiting for replies, then collects bytes
    // until the proxy closes. It prints them in hex, or closed when none came. If python3 cannot
    // start, its output is empty and the check below fails.
    other.start(QStringLiteral("python3"),
                {QStringLiteral("-c"), QStringLiteral(R"(
import socket, sys
host = b'public.example'
got = b''
try:
    s = socket.create_connection(('127.0.0.1', int(sys.argv[1])))
    s.settimeout(5)
    s.sendall(b'\x05\x01\x00')
    s.sendall(b'\x05\x01\x00\x03' + bytes([len(host)]) + host + int(sys.argv[2]).to_bytes(2, 'big'))
    while True:
        chunk = s.recv(100)
        if not chunk:
            break
        got += chunk
except OSError:
    pass
print(got.hex() or 'closed')
)"),
                 QString::number(proxy.serverPort()), QString::number(server.serverPort())});
    // Ten seconds cover the interpreter's start and the child's own five-second socket timeout.
    ASSERT_TRUE(waitFor([&] { return other.state() == QProcess::NotRunning; }, 10000));
    // closed means the proxy sent not even a method choice before dropping the connection.
    EXPECT_EQ(other.readAllStandardOutput().trimmed(), QByteArray("closed"));
    EXPECT_EQ(server.connections(), 0);
    // This process itself is served.
    EXPECT_EQ(ask("public.example"), connected);
}

TEST_F(PaneProxyConnections, CutOffAClientThatDoesNotAskInTime)
{
    QTcpSocket slow;
    slow.connectToHost(QHostAddress::LocalHost, proxy.serverPort());
    ASSERT_TRUE(waitFor([&] { return slow.state() == QAbstractSocket::ConnectedState; }));
    // Only two of the three greeting bytes are sent, so the handshake never completes.
    slow.write(QByteArray("\x05\x01", 2));
    QElapsedTimer waited;
    waited.start();
    // The proxy must close the connection within the handshake limit plus three seconds of slack.
    EXPECT_TRUE(waitFor([&] { return slow.state() == QAbstractSocket::UnconnectedState; }, PaneProxy::handshakeMs + 3000));
    // The connection must not be closed much before the limit either; 500 ms are allowed for timer
    // coarseness.
    EXPECT_GE(waited.elapsed(), PaneProxy::handshakeMs - 500);
}

TEST_F(PaneProxyConnections, WaitForANameAsLongAsItsLookUpTakes)
{
    // This resolver answers a second after the handshake limit. The test expects the proxy still
    // to wait, so that limit does not cover the lookup.
    proxy.setResolver([](const QString&, QObject* context, std::function<void(const PaneProxy::Addresses&)> done) {
        // The timer is tied to the given context, so the answer is dropped if that object is
        // destroyed first.
        QTimer::singleShot(PaneProxy::handshakeMs + 1000, context, [done] { done({QHostAddress(QHostAddress::LocalHost)}); });
    });
    proxy.allow(QStringLiteral("slow.example"), server.serverPort());
    // The client's own wait is widened to match.
    EXPECT_EQ(askFor(proxy.serverPort(), "slow.example", server.serverPort(), 1, PaneProxy::handshakeMs + 5000), connected);
}

// A server that sends more than its client takes: the proxy holds no more of it than its bound and
// leaves the rest with the sender.
TEST_F(PaneProxyConnections, HoldNoMoreThanItsBoundOfWhatAClientDoesNotRead)
{
    // 64 MiB, that is 67108864 bytes.
    constexpr qint64 sent = 64 * 1024 * 1024;
    QTcpServer flood;
    ASSERT_TRUE(flood.listen(QHostAddress::LocalHost));
    QTcpSocket* sender = nullptr;
    // The whole amount is queued for sending at once, so whatever stays in sender's write queue is
    // what flow control held back.
    QObject::connect(&flood, &QTcpServer::newConnection, [&] {
        sender = flood.nextPendingConnection();
        sender->write(QByteArray(sent, 'x'));
    });
    proxy.allow(QStringLiteral("127.0.0.1"), flood.serverPort());
    QTcpSocket client;
    client.connectToHost(QHostAddress::LocalHost, proxy.serverPort());
    ASSERT_TRUE(waitFor([&] { return client.state() == QAbstractSocket::ConnectedState; }));
    // A read buffer of one byte makes the client stop draining the kernel, so back-pressure
    // reaches the proxy.
    client.setReadBufferSize(1);
    // Greeting and CONNECT request in one write: address type 1 with the four loopback bytes, then
    // the flood port big-endian.
    client.write(QByteArray("\x05\x01\x00\x05\x01\x00\x01\x7f\x00\x00\x01", 11)
                 + char(flood.serverPort() >> 8) + char(flood.serverPort() & 0xff));
    ASSERT_TRUE(waitFor([&] { return sender != nullptr; }));
    // What left the sender is in the proxy, the system's buffers on the way, or with the client.
    const qint64 most = 2 * PaneProxy::bufferBytes + 24 * 1024 * 1024;
    // For 1.5 seconds, the amount that left the sender must stay below most; the message prints
    // how much had left.
    EXPECT_FALSE(waitFor([&] { return sent - sender->bytesToWrite() >= most; }, 1500)) << sent - sender->bytesToWrite();
    // Once the client reads, the rest comes.
    client.setReadBufferSize(0);
    qint64 got = 0;
    EXPECT_TRUE(waitFor([&] {
        got += client.readAll().size();
        // The client also receives the 2-byte method reply and the 10-byte CONNECT reply, hence
        // sent + 12.
        return got >= sent + 12;
    }, 30000)) << got;
}

}  // namespace
