#include "paneprofile.h"

#include "paneproxy.h"

namespace {

PaneProfile::Holder* holder = nullptr;

}  // namespace

PaneProfile::Holder::Holder(LocalFiles::PageCharset charset)
    : charset(std::move(charset))
{
    if (!holder)
        holder = this;
}

PaneProfile::Holder::~Holder()
{
    if (holder == this)
        holder = nullptr;
}

PaneProfile::PaneProfile(LocalFiles::PageCharset charset)
    : paneProxy(new PaneProxy(this))
{
    LocalFiles::of(this)->setPageCharset(std::move(charset));
}

PaneProfile* PaneProfile::current()
{
    if (!holder->profile)
        holder->profile.reset(new PaneProfile(holder->charset));
    return holder->profile.get();
}
