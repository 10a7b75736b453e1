#include "paneproxy.h"

#include <QHostInfo>
#include <QtEndian>
#include <QTcpSocket>

#include <utility>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// The socket the engine was told of, made before the engine started.
qintptr preparedSocket = -1;

constexpr char socksVersion = 5;
constexpr char connectCommand = 1;
constexpr char ipv4Type = 1;
constexpr char nameType = 3;
constexpr char ipv6Type = 4;

enum Reply : char { Succeeded = 0, NotAllowed = 2, Refused = 5, CommandNotSupported = 7, TypeNotSupported = 8 };

QByteArray reply(Reply code)
{
    // The bound address is of no use to the engine; it is given as 0.0.0.0:0.
    return QByteArray("\x05", 1) + code + QByteArray("\x00\x01\x00\x00\x00\x00\x00\x00", 8);
}

void refuse(QTcpSocket* client, Reply code)
{
    client->write(reply(code));
    client->disconnectFromHost();
}

// The form a host is granted under and asked for by: an address as Qt writes it, a name in lower case.
QString grantKey(QString host, quint16 port)
{
    if (host.startsWith(QLatin1Char('[')) && host.endsWith(QLatin1Char(']')))
        host = host.mid(1, host.size() - 2);
    const QHostAddress address(host);
    return (address.isNull() ? host.toLower() : address.toString()) + QLatin1Char(' ') + QString::number(port);
}

void lookUp(const QString& name, QObject* context, std::function<void(const PaneProxy::Addresses&)> done)
{
    QHostInfo::lookupHost(name, context, [done = std::move(done)](const QHostInfo& info) { done(info.addresses()); });
}

// Bytes from one socket go to the other, and the end of one ends the other.
void pipe(QTcpSocket* from, QTcpSocket* to)
{
    QObject::connect(from, &QTcpSocket::readyRead, to, [from, to] { to->write(from->readAll()); });
    QObject::connect(from, &QTcpSocket::disconnected, to, [to] { to->disconnectFromHost(); });
}

}  // namespace

PaneProxy::PaneProxy(QObject* parent)
    : QTcpServer(parent)
    , resolver(lookUp)
{
    // The engine knows of one socket; only the first proxy takes it.
    if (preparedSocket >= 0)
        setSocketDescriptor(std::exchange(preparedSocket, -1));
}

void PaneProxy::prepareEngine()
{
    const int listening = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (listening < 0 || ::bind(listening, reinterpret_cast<sockaddr*>(&address), length) != 0
        || ::listen(listening, SOMAXCONN) != 0 || ::getsockname(listening, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        // Without its proxy the engine would reach everything: it is sent to one that is not there.
        if (listening >= 0)
            ::close(listening);
        address.sin_port = 0;
    } else {
        preparedSocket = listening;
    }
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    // The engine sends connections to the loopback past any proxy unless told otherwise.
    flags += " --proxy-server=socks5://127.0.0.1:" + QByteArray::number(ntohs(address.sin_port))
           + " --proxy-bypass-list=<-loopback>";
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags.trimmed());
}

std::optional<QHostAddress> PaneProxy::addressToReach(const Addresses& resolved, bool granted,
                                                      const PagePolicy::Machine& machine)
{
    for (const QHostAddress& address : resolved) {
        if (granted || !PagePolicy::isPrivateAddress(address, machine))
            return address;
    }
    return std::nullopt;
}

void PaneProxy::allow(const QString& host, quint16 port)
{
    lasting.insert(grantKey(host, port));
}

void PaneProxy::revoke(const QString& host, quint16 port)
{
    lasting.remove(grantKey(host, port));
}

void PaneProxy::allowForPage(const QString& host, quint16 port)
{
    forPage.insert(grantKey(host, port));
}

void PaneProxy::startPage(const PagePolicy::Machine& facts)
{
    forPage.clear();
    machine = facts;
}

void PaneProxy::endPage()
{
    forPage.clear();
}

void PaneProxy::setResolver(Resolver lookUpName)
{
    resolver = std::move(lookUpName);
}

bool PaneProxy::isGranted(const QString& host, quint16 port) const
{
    const QString key = grantKey(host, port);
    return lasting.contains(key) || forPage.contains(key);
}

void PaneProxy::incomingConnection(qintptr socketDescriptor)
{
    auto* client = new QTcpSocket(this);
    if (!client->setSocketDescriptor(socketDescriptor)) {
        delete client;
        return;
    }
    connect(client, &QTcpSocket::disconnected, client, &QObject::deleteLater);
    connect(client, &QTcpSocket::readyRead, this, [this, client] { greet(client); });
}

void PaneProxy::greet(QTcpSocket* client)
{
    // Version, the number of ways to log in, the ways: only "none" is answered.
    const QByteArray head = client->peek(2);
    if (head.size() < 2 || client->bytesAvailable() < 2 + static_cast<unsigned char>(head[1]))
        return;
    if (head[0] != socksVersion) {
        client->abort();
        client->deleteLater();
        return;
    }
    client->read(2 + static_cast<unsigned char>(head[1]));
    disconnect(client, &QTcpSocket::readyRead, this, nullptr);
    client->write(QByteArray("\x05\x00", 2));
    connect(client, &QTcpSocket::readyRead, this, [this, client] { readRequest(client); });
    if (client->bytesAvailable() > 0)
        readRequest(client);
}

void PaneProxy::readRequest(QTcpSocket* client)
{
    // Version, command, a reserved byte, the type of address, the address, the port.
    const QByteArray head = client->peek(5);
    if (head.size() < 5)
        return;
    qint64 addressLength = 0;
    switch (head[3]) {
    case ipv4Type:
        addressLength = 4;
        break;
    case ipv6Type:
        addressLength = 16;
        break;
    case nameType:
        addressLength = 1 + static_cast<unsigned char>(head[4]);
        break;
    default:
        refuse(client, TypeNotSupported);
        return;
    }
    if (client->bytesAvailable() < 4 + addressLength + 2)
        return;
    disconnect(client, &QTcpSocket::readyRead, this, nullptr);
    const QByteArray request = client->read(4 + addressLength + 2);
    // Only connections are carried: no listening for others and no datagrams.
    if (request[0] != socksVersion || request[1] != connectCommand) {
        refuse(client, CommandNotSupported);
        return;
    }
    const auto* bytes = reinterpret_cast<const unsigned char*>(request.constData());
    const quint16 port = static_cast<quint16>(bytes[4 + addressLength] << 8 | bytes[4 + addressLength + 1]);
    if (head[3] == ipv4Type) {
        const QHostAddress address(qFromBigEndian<quint32>(bytes + 4));
        reach(client, address.toString(), port, {address});
        return;
    }
    if (head[3] == ipv6Type) {
        const QHostAddress address(bytes + 4);
        reach(client, address.toString(), port, {address});
        return;
    }
    QString host = QString::fromLatin1(request.mid(5, addressLength - 1)).toLower();
    if (host.startsWith(QLatin1Char('[')) && host.endsWith(QLatin1Char(']')))
        host = host.mid(1, host.size() - 2);
    if (const QHostAddress address(host); !address.isNull()) {
        reach(client, host, port, {address});
        return;
    }
    // As in a browser, a localhost name is the loopback, whatever the system's resolver says.
    if (host == QLatin1String("localhost") || host.endsWith(QLatin1String(".localhost"))) {
        reach(client, host, port, {QHostAddress(QHostAddress::LocalHost), QHostAddress(QHostAddress::LocalHostIPv6)});
        return;
    }
    resolver(host, client, [this, client, host, port](const Addresses& resolved) { reach(client, host, port, resolved); });
}

void PaneProxy::reach(QTcpSocket* client, const QString& host, quint16 port, const Addresses& resolved)
{
    const std::optional<QHostAddress> address = addressToReach(resolved, isGranted(host, port), machine);
    if (!address) {
        refuse(client, resolved.isEmpty() ? Refused : NotAllowed);
        return;
    }
    auto* server = new QTcpSocket(client);
    connect(server, &QTcpSocket::connected, client, [client, server] {
        disconnect(server, &QTcpSocket::errorOccurred, client, nullptr);
        client->write(reply(Succeeded));
        pipe(client, server);
        pipe(server, client);
        if (client->bytesAvailable() > 0)
            server->write(client->readAll());
    });
    connect(server, &QTcpSocket::errorOccurred, client, [client] { refuse(client, Refused); });
    server->connectToHost(*address, port);
}
