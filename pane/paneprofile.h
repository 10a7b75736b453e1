#pragma once

#include "localfiles.h"

#include <QWebEngineProfile>

#include <memory>

class PaneProxy;

// The browser engine's profile of the program's own, in which every page of the pane lives: the
// server of local files with the encoding it gives local pages, and the proxy that every connection
// of a page goes through.
class PaneProfile : public QWebEngineProfile {
    Q_OBJECT
public:
    // Owns the program's profile. The program keeps one from before its first pane until after its
    // last, while the application still stands. The profile itself is made when the first pane asks
    // for it: making it starts the engine, which nothing before the first pane needs. Of holders
    // made while one is held, the first holds: a test program holds one for all its tests, and the
    // editor it makes one of its own.
    class Holder {
    public:
        explicit Holder(LocalFiles::PageCharset charset);
        ~Holder();
        Holder(const Holder&) = delete;
        Holder& operator=(const Holder&) = delete;

    private:
        friend class PaneProfile;
        LocalFiles::PageCharset charset;
        std::unique_ptr<PaneProfile> profile;
    };

    // The program's profile, made on first use; every pane shows its pages in it.
    static PaneProfile* current();

    PaneProxy* proxy() const { return paneProxy; }

private:
    explicit PaneProfile(LocalFiles::PageCharset charset);

    PaneProxy* paneProxy;
};
