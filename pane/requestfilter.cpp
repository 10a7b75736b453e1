#include "requestfilter.h"

#include "localfiles.h"
#include "pageaddress.h"
#include "resourceserver.h"

#include <QHostInfo>
#include <QNetworkInterface>
#include <QWebEngineHistory>

#include <algorithm>

RequestFilter::RequestFilter(LocalFiles* files, const QWebEngineHistory* history, QObject* parent)
    : QWebEngineUrlRequestInterceptor(parent)
    , files(files)
    , history(history)
    , display(new ResourceServer(this))
{
    refreshMachine();
}

QUrl RequestFilter::newPageAddress(const QString& path)
{
    display->forgetGrants();
    shownAddress = PageAddress::forFile(path, PageAddress::pageHost(++pagesShown));
    return shownAddress;
}

void RequestFilter::refreshMachine()
{
    machine.names = QStringList{QHostInfo::localHostName()};
    if (const QString domain = QHostInfo::localDomainName(); !domain.isEmpty())
        machine.names << QHostInfo::localHostName() + QLatin1Char('.') + domain;
    machine.addresses = QNetworkInterface::allAddresses();
}

QString RequestFilter::displayAuthority() const
{
    return display->authority();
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
            emit refused(info.requestUrl());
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
