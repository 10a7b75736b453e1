#pragma once

#include <QAbstractHttpServer>
#include <QHash>
#include <QSet>
#include <QString>
#include <QUrl>

// Serves the local pictures, style sheets, scripts, fonts, sounds and films of the pane's pages
// for display only: from a web origin of its own on the loopback, which the engine holds to be
// another site than every page of the pane. The engine's own rules then taint a canvas that draws
// such a picture, hide such a style sheet's rules, mute such a script's errors and refuse it as a
// module. It answers only addresses the request filter granted, each under a token no page can
// guess, only when asked for under its own address (a name that a page's server resolves to the
// loopback is not it), and only GET and HEAD.
class ResourceServer : public QAbstractHttpServer {
    Q_OBJECT
public:
    explicit ResourceServer(QObject* parent = nullptr);

    // "127.0.0.1:PORT": where on the loopback the pane's pages get their local files.
    QString authority() const;
    // A new address for a local file, under a token of its own. The path is the one the page named,
    // so that what the file names beside itself (a style sheet's pictures) resolves as on the disk.
    QUrl newAddress(const QString& path);
    // The local path that an address of this server names under a token it gave out; empty for
    // any other address.
    QString localPath(const QUrl& url) const;
    // The address may be answered with the given file until the grants are forgotten.
    void grant(const QUrl& url, const QString& realPath);
    // The pane shows another file: nothing granted before is answered any more.
    void forgetGrants();

protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override;
    void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override;

private:
    QString granted(const QHttpServerRequest& request) const;

    quint16 port = 0;
    QSet<QString> tokens;
    QHash<QUrl, QString> grants;
};
