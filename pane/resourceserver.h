#pragma once

#include "displayaddresses.h"

#include <QAbstractHttpServer>
#include <QList>
#include <QString>
#include <QUrl>

class QNetworkAccessManager;

// Serves the local pictures, style sheets, scripts, fonts, sounds and films of the pane's pages
// for display only, and what a local page (or a page of the person's own network) shows from a
// server of the person's network, which it fetches itself on that request's behalf: from a web
// origin of its own on the loopback, which the engine holds to be another site than every page of
// the pane. The engine's own rules then taint a canvas that draws such a picture, hide such a style
// sheet's rules, mute such a script's errors and refuse it as a module. It answers only addresses
// the request filter granted, each under a token no page can guess, only when asked for under its
// own address (a name that a page's server resolves to the loopback is not it), and only GET and
// HEAD (DisplayAddresses).
class ResourceServer : public QAbstractHttpServer {
    Q_OBJECT
public:
    explicit ResourceServer(QObject* parent = nullptr);

    // "127.0.0.1:PORT": where on the loopback the pane's pages get their local files; port 0 when
    // the server could not listen, and then every address it gives out is empty.
    QString authority() const;
    quint16 port() const { return addresses.port(); }
    // A new address for a local file, under a token of its own. The path is the one the page named,
    // so that what the file names beside itself (a style sheet's pictures) resolves as on the disk.
    QUrl newAddress(const QString& path) { return addresses.newAddress(path); }
    // The address of a resource of a server of the person's network, on a port the server opens for
    // that server's scheme, host and port; empty when it cannot listen there.
    QUrl newRemoteAddress(const QUrl& remote);
    // The ports opened so for the page shown.
    QList<quint16> remotePorts() const { return addresses.remotePorts(); }
    // The local path that an address of this server names under a token it gave out; empty for
    // any other address.
    QString localPath(const QUrl& url) const { return addresses.localPath(url); }
    // The same for the resource of the person's network that an address stands for.
    QUrl remoteUrl(const QUrl& url) const { return addresses.remoteUrl(url); }
    // The address may be answered with the given file until the grants are forgotten.
    void grant(const QUrl& url, const QString& realPath);
    // The address may be answered with what its server of the person's network gives for it.
    void grantRemote(const QUrl& url, bool font);
    // The pane shows another file: nothing granted before is answered any more, and the ports
    // opened for servers of the person's network are closed.
    void forgetGrants();

protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override;
    void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override;

private:
    void fetch(const QUrl& remote, const QHttpServerRequest& request, QTcpSocket* socket, bool font, int hopsLeft);

    DisplayAddresses addresses;
    QNetworkAccessManager* network;
};
