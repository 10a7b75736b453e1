#pragma once

#include "pagepolicy.h"

#include <QHostAddress>
#include <QList>
#include <QSet>
#include <QString>
#include <QTcpServer>

#include <functional>
#include <optional>

class QTcpSocket;

// The only way from a page of the pane to the network: a SOCKS5 proxy inside the program that the
// engine sends every connection through, those to the loopback included. The proxy looks names up
// itself and connects only to an address it has judged, so that no later lookup can lead elsewhere.
// It refuses the person's own machine and private network (PagePolicy::isPrivateAddress) whatever
// name, redirect, WebSocket, beacon or WebRTC path leads there, unless the pane granted that host
// and port: the pane's own servers, and the host and port that the page the pane shows comes from.
// It serves this program's own engine alone: a connection from any other process is closed at once.
class PaneProxy : public QTcpServer {
    Q_OBJECT
public:
    using Addresses = QList<QHostAddress>;
    // Looks a name up and gives its addresses to done, an empty list when it has none; context ends
    // the wait when it goes.
    using Resolver = std::function<void(const QString& name, QObject* context, std::function<void(const Addresses&)> done)>;

    // A client that has not asked for a connection this long after it connected is cut off; the
    // lookup of the name and the connection to the server take as long as they take.
    static constexpr int handshakeMs = 5000;
    // What the proxy holds per connection and way before it stops reading from the other side.
    static constexpr qint64 bufferBytes = 256 * 1024;

    // Takes over the socket that prepareEngine made ready, if no proxy took it before; else it
    // listens where it is told to.
    explicit PaneProxy(QObject* parent = nullptr);

    // Makes the proxy's socket ready on a free loopback port and tells the engine to send everything
    // through it, the loopback too. The engine takes its switches only before it starts, so this comes
    // before the application object is made.
    static void prepareEngine();

    // Where a connection asked for by name goes, of the addresses the name has: the first that is not
    // of the person's machine or private network, or, when the pane granted the host and port, the
    // first of all. Nothing when none may be reached.
    static std::optional<QHostAddress> addressToReach(const Addresses& resolved, bool granted,
                                                      const PagePolicy::Machine& machine);

    // Lets connections to the host and port reach a private address until it is revoked: the
    // pane's own servers on the loopback.
    void allow(const QString& host, quint16 port);
    // The server is gone: its port may be another program's next, so it is reached no more.
    void revoke(const QString& host, quint16 port);
    // The page the pane shows comes from this host and port of the person's network: it alone is
    // reached besides the lasting grants, as a browser lets a page reach its own origin.
    void allowPageOrigin(const QString& host, quint16 port);
    // The page shown comes from nowhere the proxy must let through (a local page, the web), or the
    // pane that showed it is gone.
    void endPage();

    void setResolver(Resolver resolver);

private:
    void incomingConnection(qintptr socketDescriptor) override;
    void greet(QTcpSocket* client);
    void readRequest(QTcpSocket* client);
    void reach(QTcpSocket* client, const QString& host, quint16 port, const Addresses& resolved);
    bool isGranted(const QString& host, quint16 port) const;

    QSet<QString> lasting;
    QString pageOrigin;
    Resolver resolver;
};
