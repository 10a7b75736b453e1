/*
 * All waiting rests on waitFor, which runs the event loop until a condition holds or a deadline
 * passes. pause, windowExposed, windowActive and focusOn are each a condition or a fixed wait
 * handed to it.
 */
#include "waiting.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

bool waitFor(const std::function<bool()>& condition, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    // Wakes the loop now and then for conditions that no event announces, a file another process
    // writes, and for the deadline.
    QTimer wake;
    wake.start(5);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        // Blocks until an event arrives; the 5 ms timer makes sure one comes, so the condition and
        // deadline are rechecked.
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        // Objects given to deleteLater are deleted here as well, since processing events here does
        // not delete them.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return true;
}

void pause(int ms)
{
    // The condition never holds, so this always runs the full time and returns false.
    waitFor([] { return false; }, ms);
}

bool windowExposed(QWidget* widget, int timeoutMs)
{
    return waitFor([&] { return widget->windowHandle() && widget->windowHandle()->isExposed(); }, timeoutMs);
}

bool windowActive(QWidget* widget, int timeoutMs)
{
    return waitFor([&] { return widget->isActiveWindow(); }, timeoutMs);
}

bool focusOn(QWidget* widget, int timeoutMs)
{
    // The window is activated first because a widget only gets keyboard focus in the active
    // window.
    widget->window()->activateWindow();
    if (!windowActive(widget->window(), timeoutMs))
        return false;
    widget->setFocus(Qt::OtherFocusReason);
    return waitFor([&] { return QApplication::focusWidget() == widget; }, timeoutMs);
}
