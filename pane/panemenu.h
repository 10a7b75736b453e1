#pragma once

#include <QObject>

class QPoint;
class QWebEngineView;

// The right-click menu of the browser pane: the engine's own menu, with only the entries that do
// something here. The pane refuses downloads and new windows, so "Save page", "View page source",
// the download entries and the links opened in a new window or tab would do nothing; what stays
// copies, selects, edits a page's fields, follows a link in the pane, moves through the pane's
// history and works a page's media.
class PaneMenu : public QObject {
    Q_OBJECT
public:
    explicit PaneMenu(QWebEngineView* view);

private:
    void popUp(const QPoint& at);

    QWebEngineView* view;
};
