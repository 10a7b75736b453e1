#pragma once

#include "pagepolicy.h"
#include "previewfallback.h"

#include <QWebEngineUrlRequestInterceptor>

class LocalFiles;
class PaneProxy;
class QWebEngineHistory;
class ResourceServer;

// Holds every request of the pane's page to the page policy. It gathers what the policy judges by:
// for a local file its real path and kind, found beside the page a preview copy stands for when it
// is not beside the copy, and whether the pane was told to show it; for the network this machine's
// own names and addresses. What the policy allows of a local file, it lets the pane's file server
// answer, or the display server where the policy shows a file for display only.
class RequestFilter : public QWebEngineUrlRequestInterceptor {
    Q_OBJECT
public:
    RequestFilter(LocalFiles* files, PaneProxy* proxy, const QWebEngineHistory* history, QObject* parent);
    ~RequestFilter() override;

    // The address under which to show a local file in the pane itself, under a host of its own.
    // Nothing granted for the page shown before is answered any more.
    QUrl newPageAddress(const QString& path);
    // A new file is shown: learns the machine's names again, and the proxy drops the host it let the
    // page before reach as its own.
    void startPage();

    void interceptRequest(QWebEngineUrlRequestInfo& info) override;

    PreviewFallback preview;

signals:
    // A resource of the page that the pane did not load, by the address the page asked for.
    void refused(const QUrl& address);

private:
    void interceptLocal(QWebEngineUrlRequestInfo& info, const QUrl& asked, bool displayed);
    void refuse(QWebEngineUrlRequestInfo& info);
    // The display server's ports for servers of the person's network close as another file is shown.
    void forgetRemotePorts();
    bool isAskedFor(const QUrl& url) const;

    LocalFiles* files;
    PaneProxy* proxy;
    const QWebEngineHistory* history;
    ResourceServer* display;
    QList<quint16> remotePorts;
    PagePolicy::Machine machine;
    quint64 pagesShown = 0;
    QUrl shownAddress;
};
