#pragma once

#include <QByteArrayView>
#include <QHostAddress>
#include <QString>

// What a SOCKS5 client such as the engine asks of the pane's proxy, read from the bytes it sent:
// first its greeting (the version and the ways it can log in), then its request (a command, and
// the host and port to connect to). Each is read from the start of what has arrived so far, and
// may be incomplete. Qt Core and QHostAddress alone, so that it is tried with any input by itself.
struct SocksRequest {
    enum class State {
        Incomplete,  // more bytes are needed
        Broken,      // not SOCKS5: the connection is closed without a word
        Refused,     // answered with the reply code, then closed
        Complete,
    };
    // The reply codes the proxy sends.
    enum Reply : char { Succeeded = 0, NotAllowed = 2, Refused = 5, CommandNotSupported = 7, TypeNotSupported = 8 };

    State state = State::Incomplete;
    Reply reply = Succeeded;
    // The bytes taken by a complete greeting or request.
    qsizetype length = 0;
    // A complete request's host: a name in lower case, or an address as Qt writes it, with the address
    // itself; and its port.
    QString host;
    QHostAddress address;
    quint16 port = 0;

    static SocksRequest greeting(QByteArrayView bytes);
    static SocksRequest request(QByteArrayView bytes);
};
