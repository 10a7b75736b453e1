#pragma once

#include <QTcpServer>

// A port of the display server. It reads along every request that comes to it before the server
// does, and cuts off a connection whose request names a host of its own in its target
// (GET http://other.example/...) that is not this port's address: the server itself takes the host
// from the Host header alone.
class DisplayListener : public QTcpServer {
public:
    using QTcpServer::QTcpServer;

protected:
    void incomingConnection(qintptr socketDescriptor) override;
};
