#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

// The addresses the display server answers and what each stands for, all on 127.0.0.1:
// - a local file: on the server's own port, a token of 128 random bits, and the path the page named,
//   so that what a style sheet names beside itself resolves as on the disk;
// - a resource of a server of the person's own network: on a port of its own for that server's
//   scheme, host and port, with the resource's own path and query, so that what a style sheet there
//   names by a path from the root resolves as on that server.
// Only what was granted is answered, and only until the grants are forgotten. Qt Core alone, so that
// it is tried with any input by itself.
class DisplayAddresses {
public:
    // What an address is answered with: a local file by its real path, or what the server fetches
    // from a host of the person's network. A font is fetched in CORS mode and needs leave to be read.
    struct Grant {
        QString realPath;
        QUrl remote;
        bool font = false;
        bool operator==(const Grant&) const = default;
    };

    // With port 0 nothing is answered: the server could not listen.
    explicit DisplayAddresses(quint16 port);

    quint16 port() const { return ownPort; }
    // "127.0.0.1:PORT" of a port of the server.
    static QByteArray authority(quint16 port);

    // A new address for a local file, under a token of its own; empty when the server has no port.
    QUrl newAddress(const QString& path);
    // The port a server of the person's network is shown on, where one was opened for it; 0 if not.
    quint16 portFor(const QUrl& remote) const;
    // The port the server listens on for that server of the person's network.
    void addRemotePort(const QUrl& remote, quint16 port);
    // The address of a resource of a server of the person's network, on the port opened for that
    // server; empty when none is.
    QUrl remoteAddress(const QUrl& remote) const;
    QList<quint16> remotePorts() const { return origins.keys(); }

    // The local path that an address names under a token given out for local files; else empty.
    QString localPath(const QUrl& url) const;
    // The resource of the person's network that an address stands for, query included; else empty.
    QUrl remoteUrl(const QUrl& url) const;

    void grant(const QUrl& url, const Grant& grant);
    // Nothing granted before is answered, and no port opened for a server of the network is used.
    void forget();

    // What a request that came to one of the server's ports is answered with: only GET and HEAD of an
    // address granted, asked for under that port's own address alone (one Host header that names it,
    // and a target that names no other).
    std::optional<Grant> answer(QByteArrayView method, const QUrl& target, const QList<QByteArray>& hosts, quint16 port) const;

private:
    // The token an address of this server carries and the rest of its path; nothing for any other.
    std::optional<std::pair<QString, QString>> split(const QUrl& url) const;
    QUrl grantKey(const QUrl& url) const;

    quint16 ownPort;
    QHash<QString, bool> tokens;
    // Port to the scheme, host and port of the server of the person's network shown on it.
    QHash<quint16, QUrl> origins;
    QHash<QUrl, Grant> grants;
};
