#include "paneprofile.h"

#include "paneproxy.h"

namespace {

PaneProfile* made = nullptr;

}  // namespace

PaneProfile::PaneProfile(LocalFiles::PageCharset charset)
    : paneProxy(new PaneProxy(this))
{
    LocalFiles::of(this)->setPageCharset(std::move(charset));
    made = this;
}

PaneProfile::~PaneProfile()
{
    made = nullptr;
}

PaneProfile* PaneProfile::current()
{
    return made;
}
