#pragma once

#include "pagepolicy.h"

#include <QByteArrayView>
#include <QHash>
#include <QString>
#include <QUrl>
#include <QWebEngineUrlSchemeHandler>

#include <functional>

class QWebEngineProfile;

// Serves the local files that the browser pane shows, through the pane's own scheme (PageAddress).
// It answers only addresses that the request filter let through, each with the real file the filter
// judged, and nothing else: no folder listings, no file the filter has not seen asked for.
class LocalFiles : public QWebEngineUrlSchemeHandler {
    Q_OBJECT
public:
    // Makes the scheme known to the browser engine: a scheme of its own, neither local nor open to
    // cross-origin reads, so that the engine keeps its pages apart by their origins. The engine
    // takes schemes only before it starts, so this comes before any of its classes is made.
    static void registerScheme();

    // The server of the profile's pages, installed on first use.
    static LocalFiles* of(QWebEngineProfile* profile);

    // What the disk says of a path: its real path and kind.
    static PagePolicy::LocalFile lookUp(const QString& path);

    // The address may be answered once with the given file.
    void grant(const QUrl& url, const QString& realPath);

    // Names the encoding of a local page from its bytes, given with the page to the engine, which
    // then reads no other; without it the engine reads pages that declare nothing as windows-1252.
    using PageCharset = std::function<QByteArray(QByteArrayView bytes)>;
    void setPageCharset(PageCharset charset);

    void requestStarted(QWebEngineUrlRequestJob* job) override;

private:
    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;

    struct Grant {
        QString realPath;
        int answers = 0;
    };
    QHash<QUrl, Grant> grants;
    PageCharset pageCharset;
};
