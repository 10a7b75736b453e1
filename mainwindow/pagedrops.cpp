#include "pagedrops.h"

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

namespace {

QStringList localFiles(const QMimeData* data)
{
    QStringList paths;
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile())
            paths += url.toLocalFile();
    }
    return paths;
}

}  // namespace

PageDrops::PageDrops(QWidget* window, Open open)
    : QObject(window)
    , window(window)
    , open(std::move(open))
{
    // Over the buttons and frames, which take no drops, a drag goes to the window itself.
    window->setAcceptDrops(true);
    // Every widget of the window, the pane's engine-made ones included, is reached only through
    // the application.
    qApp->installEventFilter(this);
}

bool PageDrops::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop)
        return false;
    const auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || widget->window() != window)
        return false;
    auto* drop = static_cast<QDropEvent*>(event);
    const QStringList paths = localFiles(drop->mimeData());
    if (paths.isEmpty())
        return false;
    drop->setDropAction(Qt::CopyAction);
    drop->accept();
    if (type == QEvent::Drop)
        open(paths);
    return true;
}
