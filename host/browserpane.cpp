#include "browserpane.h"

#include "panemenu.h"
#include "panepage.h"
#include "requestfilter.h"

#include <QChildEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QWebEngineScript>

#include <csignal>

namespace {

// A renderer that has not answered this long after the pane was told to show another file is
// running a page's endless script, and is ended.
constexpr int hungAfterMs = 750;

}  // namespace

BrowserPane::BrowserPane(QWidget* parent)
    : QWebEngineView(parent)
    , panePage(new PanePage(this))
    , filter(new RequestFilter(this))
    , note(new QLabel(stoppedNote(), this))
{
    panePage->setUrlRequestInterceptor(filter);
    setPage(panePage);
    new PaneMenu(this);

    note->setObjectName(QStringLiteral("StoppedNote"));
    note->setAlignment(Qt::AlignCenter);
    note->setWordWrap(true);
    note->setAutoFillBackground(true);
    note->setBackgroundRole(QPalette::Base);
    note->hide();

    answerWatch.setSingleShot(true);
    answerWatch.setInterval(hungAfterMs);
    connect(&answerWatch, &QTimer::timeout, this, &BrowserPane::endHungRenderer);
    connect(panePage, &QWebEnginePage::renderProcessTerminated, this,
            [this](QWebEnginePage::RenderProcessTerminationStatus status) {
                rendererEnded(status != QWebEnginePage::NormalTerminationStatus);
            });
    connect(panePage, &QWebEnginePage::loadFinished, this, &BrowserPane::loaded);
    connect(panePage, &PanePage::tabKept, this, &BrowserPane::moveFocusPastPage);
}

BrowserPane::~BrowserPane()
{
    // The page answers its waiting scripts as it goes, and those answers reach this pane's members.
    delete panePage;
}

QString BrowserPane::stoppedNote()
{
    return tr("The page stopped working. Show it again with a View button.");
}

void BrowserPane::Navigate(const QString& path, Place place, const QString& previewOf)
{
    note->hide();
    // The place of the document being left, once it is shown where it belongs.
    const bool leavingDocument = showingDocument && !placePending && panePage->url() == documentUrl;
    requested = QUrl::fromLocalFile(path);
    showingDocument = place != Place::Top;
    placePending = place == Place::DocumentKept;
    if (showingDocument)
        documentUrl = requested;
    if (place == Place::DocumentTop)
        documentPlace = QPointF();
    filter->preview.set(path, previewOf);
    panePage->renewDialogAllowance();
    panePage->leaveWithoutAsking();

    // The page being left must answer before it can be left, with its scroll place; one that does
    // not answer is hung. It answers before the new page arrives, as the renderer takes its
    // messages in order.
    const qint64 renderer = panePage->renderProcessPid();
    if (renderer > 0 && !restarting) {
        const quint64 asked = ++navigation;
        watchedRenderer = renderer;
        panePage->runJavaScript(QStringLiteral("[window.scrollX, window.scrollY]"), QWebEngineScript::ApplicationWorld,
                                [this, asked, leavingDocument](const QVariant& place) {
                                    const QVariantList xy = place.toList();
                                    if (leavingDocument && xy.size() == 2)
                                        documentPlace = QPointF(xy[0].toDouble(), xy[1].toDouble());
                                    if (asked == navigation)
                                        answerWatch.stop();
                                });
        answerWatch.start();
    }
    load(requested);
}

void BrowserPane::endHungRenderer()
{
    if (panePage->renderProcessPid() != watchedRenderer)
        return;
    restarting = ::kill(static_cast<pid_t>(watchedRenderer), SIGKILL) == 0;
}

void BrowserPane::rendererEnded(bool abnormally)
{
    answerWatch.stop();
    if (restarting) {
        restarting = false;
        // The engine finishes with the ended renderer after telling of it; the new one starts after.
        // The navigation the ended renderer was taking part in is stopped first, or the engine
        // waits for it and never shows the file.
        QMetaObject::invokeMethod(
            this,
            [this] {
                triggerPageAction(QWebEnginePage::Stop);
                load(requested);
            },
            Qt::QueuedConnection);
        return;
    }
    if (abnormally) {
        note->setGeometry(rect());
        note->show();
        note->raise();
    }
}

void BrowserPane::loaded(bool ok)
{
    if (!ok || !placePending || panePage->url() != documentUrl)
        return;
    placePending = false;
    panePage->runJavaScript(QStringLiteral("window.scrollTo(%1, %2);").arg(documentPlace.x()).arg(documentPlace.y()),
                            QWebEngineScript::ApplicationWorld);
}

void BrowserPane::moveFocusPastPage(bool forward)
{
    constexpr int answerWithinMs = 1000;
    if (!tabPressed.isValid() || tabPressed.elapsed() > answerWithinMs || !focusProxy() || !focusProxy()->hasFocus())
        return;
    tabPressed.invalidate();
    QWidget::focusNextPrevChild(forward);
}

bool BrowserPane::event(QEvent* event)
{
    // The engine draws into a child widget of its own, which gets the person's clicks and keys.
    if (event->type() == QEvent::ChildAdded) {
        if (auto* child = qobject_cast<QWidget*>(static_cast<QChildEvent*>(event)->child()); child && child != note)
            child->installEventFilter(this);
    }
    return QWebEngineView::event(event);
}

bool BrowserPane::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == focusProxy() && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::KeyPress)) {
        // A page may show its dialogs again once the person has done something in it.
        panePage->renewDialogAllowance();
        const int key = event->type() == QEvent::KeyPress ? static_cast<QKeyEvent*>(event)->key() : 0;
        if (key == Qt::Key_Tab || key == Qt::Key_Backtab)
            tabPressed.start();
    }
    return QWebEngineView::eventFilter(watched, event);
}

void BrowserPane::resizeEvent(QResizeEvent* event)
{
    QWebEngineView::resizeEvent(event);
    note->setGeometry(rect());
}
