#pragma once

#include <QObject>

// What the program's own scripts in a shown page tell the pane. It is published on the page's web
// channel in the program's own script world, which the page's scripts cannot reach, so a page
// cannot say it.
class PageMessages : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // A Tab or Shift+Tab pressed in the page was kept by the page's own script.
    Q_INVOKABLE void tabKept(bool forward) { emit keptTab(forward); }

signals:
    void keptTab(bool forward);
};
