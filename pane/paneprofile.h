#pragma once

#include "localfiles.h"

#include <QWebEngineProfile>

class PaneProxy;

// The browser engine's profile of the program's own, in which every page of the pane lives: the
// server of local files with the encoding it gives local pages, and the proxy that every connection
// of a page goes through. Whoever makes the panes makes it, from before the first pane until after
// the last, while the application still stands, and hands it to each pane. Making it starts the
// engine. A process makes one: the engine sends its connections to the proxy of the first.
class PaneProfile : public QWebEngineProfile {
    Q_OBJECT
public:
    explicit PaneProfile(LocalFiles::PageCharset charset, QObject* parent = nullptr);

    PaneProxy* proxy() const { return paneProxy; }

private:
    PaneProxy* paneProxy;
};
