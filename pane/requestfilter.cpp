#include "requestfilter.h"

#include "localfiles.h"
#include "pageaddress.h"

#include <QHostInfo>
#include <QNetworkInterface>

RequestFilter::RequestFilter(LocalFiles* files, QObject* parent)
    : QWebEngineUrlRequestInterceptor(parent)
    , files(files)
{
    refreshMachine();
}

QUrl RequestFilter::newPageAddress(const QString& path)
{
    return PageAddress::forFile(path, PageAddress::pageHost(++pagesShown));
}

void RequestFilter::refreshMachine()
{
    machine.names = QStringList{QHostInfo::localHostName()};
    if (const QString domain = QHostInfo::localDomainName(); !domain.isEmpty())
        machine.names << QHostInfo::localHostName() + QLatin1Char('.') + domain;
    machine.addresses = QNetworkInterface::allAddresses();
}

void RequestFilter::interceptRequest(QWebEngineUrlRequestInfo& info)
{
    if (PageAddress::isOwn(info.requestUrl())) {
        interceptLocal(info);
        return;
    }
    if (!PagePolicy::allows({info.requestUrl(), info.resourceType(), info.initiator(), info.requestMethod()}, machine)) {
        info.block(true);
        if (info.resourceType() != QWebEngineUrlRequestInfo::ResourceTypeMainFrame)
            emit refused(info.requestUrl());
    }
}

void RequestFilter::interceptLocal(QWebEngineUrlRequestInfo& info)
{
    PagePolicy::Request request{info.requestUrl(), info.resourceType(), info.initiator(), info.requestMethod()};
    bool moved = false;
    if (request.type != QWebEngineUrlRequestInfo::ResourceTypeMainFrame) {
        const QString shown = PageAddress::localPath(info.firstPartyUrl());
        if (const auto besidePage = preview.besidePage(PageAddress::localPath(request.url), shown)) {
            request.url = PageAddress::forFile(*besidePage, request.url.host());
            request.url.setQuery(info.requestUrl().query());
            moved = true;
        }
    }
    const PagePolicy::LocalFile file = LocalFiles::lookUp(PageAddress::localPath(request.url));
    const QString newPageHost = PageAddress::pageHost(pagesShown + 1);
    const PagePolicy::Decision decision = PagePolicy::decideLocal(request, file, newPageHost);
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
    case PagePolicy::Decision::Verdict::Allow:
        if (moved) {
            info.redirect(request.url);
            return;
        }
        files->grant(request.url, file.realPath);
        return;
    }
}
