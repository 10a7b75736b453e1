#include "requestfilter.h"

#include "localfiles.h"
#include "pageaddress.h"
#include "paneproxy.h"

#include <QHostInfo>
#include <QNetworkInterface>

RequestFilter::RequestFilter(LocalFiles* files, PaneProxy* proxy, QObject* parent)
    : QWebEngineUrlRequestInterceptor(parent)
    , files(files)
    , proxy(proxy)
{
    startPage();
}

QUrl RequestFilter::newPageAddress(const QString& path)
{
    return PageAddress::forFile(path, PageAddress::pageHost(++pagesShown));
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
    if (PageAddress::isOwn(info.requestUrl())) {
        interceptLocal(info);
        return;
    }
    const QUrl& url = info.requestUrl();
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
