/*
 * Blocks what the page policy refuses, and redirects the preview copy's missing local resources to
 * beside the copied page, holding the new address to the policy too.
 */
#include "requestfilter.h"

#include "pagepolicy.h"

void RequestFilter::interceptRequest(QWebEngineUrlRequestInfo& info)
{
    PagePolicy::Request request{info.requestUrl(), info.resourceType(), info.initiator(), info.requestMethod()};
    if (!PagePolicy::allows(request)) {
        info.block(true);
        return;
    }
    if (request.type == QWebEngineUrlRequestInfo::ResourceTypeMainFrame)
        return;
    if (const auto besidePage = preview.redirect(request.url, info.firstPartyUrl())) {
        request.url = *besidePage;
        if (PagePolicy::allows(request))
            info.redirect(*besidePage);
    }
}
