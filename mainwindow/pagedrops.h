#pragma once

#include <QObject>
#include <QStringList>

#include <functional>

class QWidget;

// Takes files dropped anywhere on a window, before the widget under the pointer can take them for
// itself: the code box would insert their names as text and the browser pane would show them.
class PageDrops : public QObject {
    Q_OBJECT
public:
    using Open = std::function<void(const QStringList& paths)>;

    // open receives the dropped files' paths, in the order the drag gives them.
    PageDrops(QWidget* window, Open open);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* window;
    Open open;
};
