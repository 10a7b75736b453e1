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
    // A new page is shown: learns the machine's names and addresses again (they change as networks
    // come and go), and the proxy drops what it let the page before reach.
    void startPage();

    void interceptRequest(QWebEngineUrlRequestInfo& info) override;

    PreviewFallback preview;

signals:
    // A resource of the page that the pane did not load, by the address the page asked for.
    void refused(const QUrl& address);

private:
    void interceptLocal(QWebEngineUrlRequestInfo& info, const QUrl& asked, bool displayed);
    bool isAskedFor(const QUrl& url) const;

    LocalFiles* files;
    PaneProxy* proxy;
    const QWebEngineHistory* history;
    ResourceServer* display;
    PagePolicy::Machine machine;
    quint64 pagesShown = 0;
    QUrl shownAddress;
};
