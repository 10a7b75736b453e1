#include "requestfilter.h"

#include "localfiles.h"
#include "pageaddress.h"
#include "paneproxy.h"
#include "resourceserver.h"

#include <QHostInfo>
#include <QNetworkInterface>
#include <QWebEngineHistory>

#include <algorithm>
#include <utility>

RequestFilter::RequestFilter(LocalFiles* files, PaneProxy* proxy, const QWebEngineHistory* history, QObject* parent)
    : QWebEngineUrlRequestInterceptor(parent)
    , files(files)
    , proxy(proxy)
    , history(history)
    , display(new ResourceServer(this))
{
    // The display server is the pane's own: the proxy lets the pages reach it, and nothing else
    // of the loopback that the policy did not let them have.
    if (display->port() != 0)
        proxy->allow(QStringLiteral("127.0.0.1"), display->port());
    startPage();
}

RequestFilter::~RequestFilter()
{
    // The proxy outlives the pane; what it let this pane's pages reach must not outlive it, as the
    // ports of servers that are gone may be taken by others.
    if (display->port() != 0)
        proxy->revoke(QStringLiteral("127.0.0.1"), display->port());
    forgetRemotePorts();
    proxy->endPage();
}

void RequestFilter::forgetRemotePorts()
{
    for (const quint16 port : std::exchange(remotePorts, {}))
        proxy->revoke(QStringLiteral("127.0.0.1"), port);
}

QUrl RequestFilter::newPageAddress(const QString& path)
{
    forgetRemotePorts();
    display->forgetGrants();
    shownAddress = PageAddress::forFile(path, PageAddress::pageHost(++pagesShown));
    return shownAddress;
}

void RequestFilter::startPage()
{
    machine.names = QStringList{QHostInfo::localHostName()};
    if (const QString domain = QHostInfo::localDomainName(); !domain.isEmpty())
        machine.names << QHostInfo::localHostName() + QLatin1Char('.') + domain;
    proxy->endPage();
}

void RequestFilter::interceptRequest(QWebEngineUrlRequestInfo& info)
{
    const QUrl url = info.requestUrl();
    if (PageAddress::isOwn(url)) {
        // A local page, back in the pane, comes from no host of the person's network.
        if (info.resourceType() == QWebEngineUrlRequestInfo::ResourceTypeMainFrame)
            proxy->endPage();
        interceptLocal(info, url, false);
        return;
    }
    // What a file shown for display names beside itself comes back to the display server.
    if (const QString path = display->localPath(url); !path.isEmpty()) {
        interceptLocal(info, PageAddress::forFile(path, url.host()), true);
        return;
    }
    // The machine's addresses come and go with its networks: they are read for every request.
    machine.addresses = QNetworkInterface::allAddresses();
    // So does what a resource of the person's network that the display server shows names beside
    // itself: it is judged as what it stands for.
    const QUrl remote = display->remoteUrl(url);
    const PagePolicy::Request request{remote.isEmpty() ? url : remote, info.resourceType(), info.initiator(),
                                      info.requestMethod(), info.firstPartyUrl()};
    const bool mainFrame = request.type == QWebEngineUrlRequestInfo::ResourceTypeMainFrame;
    if (!PagePolicy::allows(request, machine) || (mainFrame && !remote.isEmpty())) {
        refuse(info);
        return;
    }
    const bool isPrivate = PagePolicy::isPrivateHost(request.url.host(), machine);
    // The page the pane goes to is the one whose own host and port its requests reach.
    if (mainFrame) {
        if (isPrivate)
            proxy->allowPageOrigin(request.url.host(), static_cast<quint16>(PagePolicy::webPort(request.url)));
        else
            proxy->endPage();
    }
    if (!isPrivate)
        return;
    // Nothing is let through to the person's network for a page: what a local page, or a page of the
    // person's network, shows from a server there, the display server fetches for that very request.
    switch (PagePolicy::routeToPrivateHost(request, machine)) {
    case PagePolicy::PrivateRoute::Reach:
        return;
    case PagePolicy::PrivateRoute::Refuse:
        refuse(info);
        return;
    case PagePolicy::PrivateRoute::Display: {
        const QUrl address = remote.isEmpty() ? display->newRemoteAddress(url) : url;
        if (address.isEmpty()) {
            refuse(info);
            return;
        }
        if (!remotePorts.contains(address.port())) {
            remotePorts << static_cast<quint16>(address.port());
            proxy->allow(QStringLiteral("127.0.0.1"), static_cast<quint16>(address.port()));
        }
        display->grantRemote(address, request.type == QWebEngineUrlRequestInfo::ResourceTypeFontResource);
        if (address != url)
            info.redirect(address);
        return;
    }
    }
}

void RequestFilter::refuse(QWebEngineUrlRequestInfo& info)
{
    info.block(true);
    if (info.resourceType() != QWebEngineUrlRequestInfo::ResourceTypeMainFrame)
        emit refused(info.requestUrl());
}

bool RequestFilter::isAskedFor(const QUrl& url) const
{
    const QUrl address = url.adjusted(QUrl::RemoveFragment);
    if (address == shownAddress)
        return true;
    const QList<QWebEngineHistoryItem> items = history->items();
    return std::any_of(items.begin(), items.end(),
                       [&address](const QWebEngineHistoryItem& item) { return item.url().adjusted(QUrl::RemoveFragment) == address; });
}

void RequestFilter::interceptLocal(QWebEngineUrlRequestInfo& info, const QUrl& asked, bool displayed)
{
    PagePolicy::Request request{asked, info.resourceType(), info.initiator(), info.requestMethod(), info.firstPartyUrl()};
    request.askedFor = request.type == QWebEngineUrlRequestInfo::ResourceTypeMainFrame && isAskedFor(asked);
    bool moved = false;
    if (request.type != QWebEngineUrlRequestInfo::ResourceTypeMainFrame) {
        const QString shown = PageAddress::localPath(info.firstPartyUrl());
        if (const auto besidePage = preview.besidePage(PageAddress::localPath(request.url), shown)) {
            request.url = PageAddress::forFile(*besidePage, request.url.host());
            request.url.setQuery(asked.query());
            moved = true;
        }
    }
    const PagePolicy::LocalFile file = LocalFiles::lookUp(PageAddress::localPath(request.url));
    const QString newPageHost = PageAddress::pageHost(pagesShown + 1);
    const PagePolicy::Decision decision = PagePolicy::decideLocal(request, file, newPageHost);
    if (displayed && decision.verdict != PagePolicy::Decision::Verdict::Display) {
        info.block(true);
        emit refused(asked);
        return;
    }
    switch (decision.verdict) {
    case PagePolicy::Decision::Verdict::Refuse:
        info.block(true);
        if (request.type != QWebEngineUrlRequestInfo::ResourceTypeMainFrame)
            emit refused(info.requestUrl());
        return;
    case PagePolicy::Decision::Verdict::Redirect:
        if (decision.to.host() == newPageHost)
            ++pagesShown;
        info.redirect(decision.to);
        return;
    case PagePolicy::Decision::Verdict::Missing:
        files->grant(info.requestUrl(), QString());
        emit refused(info.requestUrl());
        return;
    case PagePolicy::Decision::Verdict::Display: {
        QUrl address = displayed && !moved ? info.requestUrl() : display->newAddress(PageAddress::localPath(request.url));
        if (address.isEmpty()) {
            // The display server could not listen: the page shows without the file.
            info.block(true);
            emit refused(info.requestUrl());
            return;
        }
        address.setQuery(asked.query());
        display->grant(address, file.realPath);
        if (address != info.requestUrl())
            info.redirect(address);
        return;
    }
    case PagePolicy::Decision::Verdict::Allow:
        if (moved) {
            info.redirect(request.url);
            return;
        }
        files->grant(request.url, file.realPath);
        return;
    }
}
