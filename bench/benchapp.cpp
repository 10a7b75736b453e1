#include "benchapp.h"

#include <QEventLoop>
#include <QTimer>
#include <QWebEngineView>

bool waitForLoad(QWebEngineView* view, int timeoutMs)
{
    QEventLoop loop;
    bool finished = false;
    const auto done = QObject::connect(view, &QWebEngineView::loadFinished, &loop, [&] {
        finished = true;
        loop.quit();
    });
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
    QObject::disconnect(done);
    return finished;
}
