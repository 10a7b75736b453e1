#include "requestfilter.h"

#include "localfiles.h"
#include "pageaddress.h"
#include "paneproxy.h"
#include "resourceserver.h"

#include <QHostInfo>
#include <QNetworkInterface>
#include <QWebEngineHistory>

#include <algorithm>

RequestFilter::RequestFilter(LocalFiles* files, PaneProxy* proxy, const QWebEngineHistory* history, QObject* parent)
    : QWebEngineUrlRequestInterceptor(parent)
    , files(files)
    , proxy(proxy)
    , history(history)
    , display(new ResourceServer(this))
{
    // The display server is the pane's own: the proxy lets the pages reach it, and nothing else
    // of the loopback that the policy did not let them have.
    proxy->allow(QStringLiteral("127.0.0.1"), display->serverPorts().value(0));
    startPage();
}

RequestFilter::~RequestFilter()
{
    // The proxy outlives the pane; what it let this pane's pages reach must not outlive it, as the
    // ports of servers that are gone may be taken by others.
    proxy->revoke(QStringLiteral("127.0.0.1"), display->serverPorts().value(0));
    proxy->endPage();
}

QUrl RequestFilter::newPageAddress(const QString& path)
{
    display->forgetGrants();
    shownAddress = PageAddress::forFile(path, PageAddress::pageHost(++pagesShown));
    return shownAddress;
}

void RequestFilter::startPage()
{
    machine.names = QStringList{QHostInfo::localHostName()};
    if (const QString domain = QHostInfo::localDomainName(); !domain.isEmpty())
        machine.names << QHostInfo::localHostName() + QLatin1Char('.') + domain;
    machine.addresses = QNetworkInterface::allAddresses();
    proxy->startPage(machine);
}

void RequestFilter::interceptRequest(QWebEngineUrlRequestInfo& info)
{
    const QUrl url = info.requestUrl();
    if (PageAddress::isOwn(url)) {
        interceptLocal(info, url, false);
        return;
    }
    // What a file shown for display names beside itself comes back to the display server.
    if (const QString path = display->localPath(url); !path.isEmpty()) {
        interceptLocal(info, PageAddress::forFile(path, url.host()), true);
        return;
    }
    if (!PagePolicy::allows({url, info.resourceType(), info.initiator(), info.requestMethod()}, machine)) {
        info.block(true);
        if (info.resourceType() != QWebEngineUrlRequestInfo::ResourceTypeMainFrame)
            emit refused(url);
        return;
    }
    // What the policy lets a local page or a page of the person's own network have from there, named
    // so, the proxy lets through to there; a name that only leads there is not let through. A page of
    // the web gets nothing from there but a page to go to: a grant would let its redirects follow.
    const QUrl initiator = info.initiator();
    const bool fromTheWeb = initiator.scheme().startsWith(QLatin1String("http"))
                         && !PagePolicy::isPrivateHost(initiator.host(), machine);
    const bool mainFrame = info.resourceType() == QWebEngineUrlRequestInfo::ResourceTypeMainFrame;
    if (PagePolicy::isPrivateHost(url.host(), machine) && (mainFrame || !fromTheWeb)) {
        const bool secure = url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("wss");
        proxy->allowForPage(url.host(), static_cast<quint16>(url.port(secure ? 443 : 80)));
    }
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
