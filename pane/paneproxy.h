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
// and port: the pane's own servers, and what the page policy lets a page show from such a server.
class PaneProxy : public QTcpServer {
    Q_OBJECT
public:
    using Addresses = QList<QHostAddress>;
    // Looks a name up and gives its addresses to done, an empty list when it has none; context ends
    // the wait when it goes.
    using Resolver = std::function<void(const QString& name, QObject* context, std::function<void(const Addresses&)> done)>;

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
    // The same for the page shown now: its grants go when the program shows another page.
    void allowForPage(const QString& host, quint16 port);
    // A new page is shown: the grants of the page before it go, and the machine's addresses are
    // those given.
    void startPage(const PagePolicy::Machine& machine);
    // The pane that showed the page is gone: its page's grants go with it.
    void endPage();

    void setResolver(Resolver resolver);

private:
    void incomingConnection(qintptr socketDescriptor) override;
    void greet(QTcpSocket* client);
    void readRequest(QTcpSocket* client);
    void reach(QTcpSocket* client, const QString& host, quint16 port, const Addresses& resolved);
    bool isGranted(const QString& host, quint16 port) const;

    QSet<QString> lasting;
    QSet<QString> forPage;
    PagePolicy::Machine machine;
    Resolver resolver;
};
