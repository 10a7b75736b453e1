#include "paneproxy.h"

#include "socksrequest.h"

#include <QFile>
#include <QHostInfo>
#include <QNetworkInterface>
#include <QtEndian>
#include <QTcpSocket>
#include <QTimer>

#include <cstring>
#include <utility>

#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// The socket the engine was told of, made before the engine started.
qintptr preparedSocket = -1;

QByteArray reply(SocksRequest::Reply code)
{
    // The bound address is of no use to the engine; it is given as 0.0.0.0:0.
    return QByteArray("\x05", 1) + code + QByteArray("\x00\x01\x00\x00\x00\x00\x00\x00", 8);
}

void refuse(QTcpSocket* client, SocksRequest::Reply code)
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

// Bytes from one socket go to the other, no more at a time than the other has sent on, and the end
// of one ends the other. What is not read waits in the system's own buffers, which slows the sender.
void pipe(QTcpSocket* from, QTcpSocket* to)
{
    from->setReadBufferSize(PaneProxy::bufferBytes);
    const auto pass = [from, to] {
        const qint64 room = PaneProxy::bufferBytes - to->bytesToWrite();
        if (room > 0 && from->bytesAvailable() > 0)
            to->write(from->read(room));
    };
    QObject::connect(from, &QTcpSocket::readyRead, to, pass);
    QObject::connect(to, &QTcpSocket::bytesWritten, from, pass);
    QObject::connect(from, &QTcpSocket::disconnected, to, [from, to] {
        to->write(from->readAll());
        to->disconnectFromHost();
    });
    pass();
}

// The inode of the socket at the other end of a connection to the proxy, as /proc/net lists the
// loopback's connections: the line whose local end is the client's and whose remote end is the proxy's.
std::optional<quint64> peerSocketInode(const QTcpSocket* client)
{
    const bool v6 = client->peerAddress().protocol() == QAbstractSocket::IPv6Protocol;
    QFile table(v6 ? QStringLiteral("/proc/net/tcp6") : QStringLiteral("/proc/net/tcp"));
    if (!table.open(QIODevice::ReadOnly))
        return std::nullopt;
    // The kernel writes each address as it lies in memory, in hexadecimal words.
    const auto entry = [v6](const QHostAddress& address, quint16 port) {
        QByteArray raw;
        if (v6) {
            const Q_IPV6ADDR bytes = address.toIPv6Address();
            raw = QByteArray(reinterpret_cast<const char*>(bytes.c), 16);
        } else {
            const quint32 ipv4 = qToBigEndian(address.toIPv4Address());
            raw = QByteArray(reinterpret_cast<const char*>(&ipv4), 4);
        }
        QByteArray words;
        for (qsizetype i = 0; i < raw.size(); i += 4) {
            quint32 word = 0;
            std::memcpy(&word, raw.constData() + i, 4);
            words += QByteArray::number(word, 16).rightJustified(8, '0').toUpper();
        }
        return words + ':' + QByteArray::number(port, 16).rightJustified(4, '0').toUpper();
    };
    const QByteArray local = entry(client->peerAddress(), client->peerPort());
    const QByteArray remote = entry(client->localAddress(), client->localPort());
    table.readLine();
    while (!table.atEnd()) {
        const QList<QByteArray> fields = table.readLine().simplified().split(' ');
        if (fields.size() > 9 && fields[1] == local && fields[2] == remote)
            return fields[9].toULongLong();
    }
    return std::nullopt;
}

// Whether the other end of a connection to the proxy is a socket of this very process: the engine's
// network service runs in it, and every other program of the machine is kept out.
bool isOwnConnection(const QTcpSocket* client)
{
    const std::optional<quint64> inode = peerSocketInode(client);
    if (!inode)
        return false;
    const QByteArray wanted = "socket:[" + QByteArray::number(*inode) + ']';
    DIR* descriptors = ::opendir("/proc/self/fd");
    if (!descriptors)
        return false;
    bool own = false;
    while (const dirent* entry = ::readdir(descriptors)) {
        char target[64];
        const QByteArray path = QByteArray("/proc/self/fd/") + entry->d_name;
        const ssize_t length = ::readlink(path.constData(), target, sizeof target);
        if (length > 0 && QByteArrayView(target, length) == wanted) {
            own = true;
            break;
        }
    }
    ::closedir(descriptors);
    return own;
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

void PaneProxy::allowPageOrigin(const QString& host, quint16 port)
{
    pageOrigin = grantKey(host, port);
}

void PaneProxy::endPage()
{
    pageOrigin.clear();
}

void PaneProxy::setResolver(Resolver lookUpName)
{
    resolver = std::move(lookUpName);
}

bool PaneProxy::isGranted(const QString& host, quint16 port) const
{
    const QString key = grantKey(host, port);
    return lasting.contains(key) || key == pageOrigin;
}

void PaneProxy::incomingConnection(qintptr socketDescriptor)
{
    auto* client = new QTcpSocket(this);
    if (!client->setSocketDescriptor(socketDescriptor)) {
        delete client;
        return;
    }
    if (!isOwnConnection(client)) {
        client->abort();
        client->deleteLater();
        return;
    }
    connect(client, &QTcpSocket::disconnected, client, &QObject::deleteLater);
    connect(client, &QTcpSocket::readyRead, this, [this, client] { greet(client); });
    // The timer goes with the client, or once it has asked for its connection.
    auto* handshake = new QTimer(client);
    handshake->setObjectName(QStringLiteral("handshake"));
    handshake->setSingleShot(true);
    connect(handshake, &QTimer::timeout, client, [client] {
        client->abort();
        client->deleteLater();
    });
    handshake->start(handshakeMs);
}

void PaneProxy::greet(QTcpSocket* client)
{
    const SocksRequest greeting = SocksRequest::greeting(client->peek(2 + 255));
    if (greeting.state == SocksRequest::State::Incomplete)
        return;
    if (greeting.state != SocksRequest::State::Complete) {
        client->abort();
        client->deleteLater();
        return;
    }
    client->read(greeting.length);
    disconnect(client, &QTcpSocket::readyRead, this, nullptr);
    client->write(QByteArray("\x05\x00", 2));
    connect(client, &QTcpSocket::readyRead, this, [this, client] { readRequest(client); });
    if (client->bytesAvailable() > 0)
        readRequest(client);
}

void PaneProxy::readRequest(QTcpSocket* client)
{
    const SocksRequest request = SocksRequest::request(client->peek(4 + 256 + 2));
    if (request.state == SocksRequest::State::Incomplete)
        return;
    disconnect(client, &QTcpSocket::readyRead, this, nullptr);
    // The client has said all it has to say: the time the name and the server take is not its.
    delete client->findChild<QTimer*>(QStringLiteral("handshake"));
    if (request.state != SocksRequest::State::Complete) {
        refuse(client, request.reply);
        return;
    }
    client->read(request.length);
    if (!request.address.isNull()) {
        reach(client, request.host, request.port, {request.address});
        return;
    }
    // As in a browser, a localhost name is the loopback, whatever the system's resolver says.
    if (request.host == QLatin1String("localhost") || request.host.endsWith(QLatin1String(".localhost"))) {
        reach(client, request.host, request.port,
              {QHostAddress(QHostAddress::LocalHost), QHostAddress(QHostAddress::LocalHostIPv6)});
        return;
    }
    resolver(request.host, client, [this, client, host = request.host, port = request.port](const Addresses& resolved) {
        reach(client, host, port, resolved);
    });
}

void PaneProxy::reach(QTcpSocket* client, const QString& host, quint16 port, const Addresses& resolved)
{
    // The machine's addresses come and go with its networks: they are read for every connection.
    const PagePolicy::Machine machine{{}, QNetworkInterface::allAddresses()};
    const std::optional<QHostAddress> address = addressToReach(resolved, isGranted(host, port), machine);
    if (!address) {
        refuse(client, resolved.isEmpty() ? SocksRequest::Refused : SocksRequest::NotAllowed);
        return;
    }
    auto* server = new QTcpSocket(client);
    connect(server, &QTcpSocket::connected, client, [client, server] {
        disconnect(server, &QTcpSocket::errorOccurred, client, nullptr);
        client->write(reply(SocksRequest::Succeeded));
        pipe(client, server);
        pipe(server, client);
    });
    connect(server, &QTcpSocket::errorOccurred, client, [client] { refuse(client, SocksRequest::Refused); });
    server->connectToHost(*address, port);
}
