/*
 * Makes the profile with its own proxy and gives the local file server the page charset.
 */
#include "paneprofile.h"

#include "paneproxy.h"

PaneProfile::PaneProfile(LocalFiles::PageCharset charset, QObject* parent)
    : QWebEngineProfile(parent)
    , paneProxy(new PaneProxy(this))
{
    LocalFiles::of(this)->setPageCharset(std::move(charset));
}
