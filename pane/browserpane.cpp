#include "browserpane.h"

#include "localfiles.h"
#include "pageaddress.h"
#include "panemenu.h"
#include "panepage.h"
#include "paneprofile.h"
#include "paneproxy.h"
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
// How soon the page being left is asked again while the file is on its way: it may start an endless
// script only as it is unloaded.
constexpr int askAgainMs = 100;

}  // namespace

BrowserPane::BrowserPane(PaneProfile* profile, QWidget* parent)
    : QWebEngineView(parent)
    , panePage(new PanePage(profile, this))
    , filter(new RequestFilter(LocalFiles::of(profile), profile->proxy(), panePage->history(), this))
    , note(new QLabel(stoppedNote(), this))
{
    panePage->setUrlRequestInterceptor(filter);
    connect(filter, &RequestFilter::refused, this, &BrowserPane::resourceFailed);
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
    askAgain.setSingleShot(true);
    askAgain.setInterval(askAgainMs);
    connect(&askAgain, &QTimer::timeout, this, &BrowserPane::watchLeavingPage);
    connect(panePage, &QWebEnginePage::renderProcessTerminated, this,
            [this](QWebEnginePage::RenderProcessTerminationStatus status) {
                rendererEnded(status != QWebEnginePage::NormalTerminationStatus);
            });
    // The file asked for is there once the engine shows its address: its address is new every time.
    connect(panePage, &QWebEnginePage::urlChanged, this, [this](const QUrl& url) {
        if (url == requested)
            arrived();
    });
    connect(panePage, &QWebEnginePage::loadFinished, this, &BrowserPane::loaded);
    connect(panePage, &PanePage::tabKept, this, &BrowserPane::moveFocusPastPage);
    // A page that goes elsewhere as it is left takes the person's click with it; the renderer
    // would then drop the program's own navigation, so the file is asked for again.
    connect(panePage, &PanePage::strayRefused, this, [this] {
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (panePage->isLeaving())
                    load(requested);
            },
            Qt::QueuedConnection);
    });
}

BrowserPane::~BrowserPane()
{
    // The page answers its waiting scripts as it goes, and those answers reach this pane's members.
    delete panePage;
}

void BrowserPane::prepareEngine()
{
    LocalFiles::registerScheme();
    PaneProxy::prepareEngine();
    // WebRTC connects to addresses that no request passes the filter for. The pane's pages do not
    // get it (PanePage); should a page find it all the same, it cannot send a single datagram.
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    flags += " --force-webrtc-ip-handling-policy=disable_non_proxied_udp";
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags.trimmed());
}

QUrl BrowserPane::url() const
{
    return PageAddress::toFileUrl(QWebEngineView::url());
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
    requested = filter->newPageAddress(path);
    showingDocument = place != Place::Top;
    placePending = place == Place::DocumentKept;
    if (showingDocument)
        documentUrl = requested;
    if (place == Place::DocumentTop)
        documentPlace = QPointF();
    filter->preview.set(path, previewOf);
    filter->startPage();
    panePage->leave(requested);

    const bool watch = panePage->renderProcessPid() > 0 && !restarting;
    if (watch && leavingDocument) {
        // Asked before the page is left; the renderer takes its messages in order.
        panePage->runJavaScript(QStringLiteral("[window.scrollX, window.scrollY]"), QWebEngineScript::ApplicationWorld,
                                [this](const QVariant& place) {
                                    const QVariantList xy = place.toList();
                                    if (xy.size() == 2)
                                        documentPlace = QPointF(xy[0].toDouble(), xy[1].toDouble());
                                });
    }
    load(requested);
    if (watch)
        watchLeavingPage();
}

void BrowserPane::watchLeavingPage()
{
    // The page being left runs its "leave this page?" handler when asked to, and its unload handler
    // once the file has come; an endless loop in either keeps the file from ever showing.
    if (!panePage->isLeaving())
        return;
    const quint64 asked = ++navigation;
    watchedRenderer = panePage->renderProcessPid();
    panePage->runJavaScript(QStringLiteral("0"), QWebEngineScript::ApplicationWorld, [this, asked](const QVariant&) {
        if (asked != navigation)
            return;
        answerWatch.stop();
        askAgain.start();
    });
    answerWatch.start();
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
    askAgain.stop();
    if (restarting) {
        restarting = false;
        // Nothing is left of the page being left: the file comes in a fresh renderer.
        panePage->arrive();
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

void BrowserPane::arrived()
{
    if (!panePage->isLeaving())
        return;
    ++navigation;
    answerWatch.stop();
    askAgain.stop();
    panePage->arrive();
}

void BrowserPane::loaded(bool ok)
{
    // However the load ended, the pane is no longer on its way to another page.
    if (!panePage->isLoading())
        arrived();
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
