#pragma once

#include "localfiles.h"

#include <QWebEngineProfile>

class PaneProxy;

// The browser engine's profile of the program's own, in which every page of the pane lives: the
// server of local files with the encoding it gives local pages, and the proxy that every connection
// of a page goes through. The program makes one before its first window and deletes it after the
// last, while the application still stands.
class PaneProfile : public QWebEngineProfile {
    Q_OBJECT
public:
    explicit PaneProfile(LocalFiles::PageCharset charset);
    ~PaneProfile() override;

    // The profile the program made; every pane shows its pages in it.
    static PaneProfile* current();

    PaneProxy* proxy() const { return paneProxy; }

private:
    PaneProxy* paneProxy;
};
