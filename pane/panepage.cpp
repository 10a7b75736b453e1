#include "panepage.h"

#include "localfiles.h"
#include "pageaddress.h"
#include "pagemessages.h"
#include "pagepolicy.h"

#include <QFile>
#include <QRandomGenerator>
#include <QWebChannel>
#include <QWebEngineFileSystemAccessRequest>
#include <QWebEngineFullScreenRequest>
#include <QWebEngineRegisterProtocolHandlerRequest>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>

namespace {

QString resourceText(const QString& name)
{
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// A script of the program's own, run in every document the page shows before the page's scripts.
QWebEngineScript ownScript(const QString& name, const QString& source, QWebEngineScript::ScriptWorldId world,
                           bool inFrames)
{
    QWebEngineScript script;
    script.setName(name);
    script.setSourceCode(source);
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(world);
    script.setRunsOnSubFrames(inFrames);
    return script;
}

}  // namespace

PanePage::PanePage(QWebEngineProfile* profile, QObject* parent)
    : QWebEnginePage(profile, parent)
{
    QWebEngineSettings* pageSettings = settings();
    // Pages that declare no charset are shown as the 8-bit files they are stored as.
    pageSettings->setDefaultTextEncoding(QStringLiteral("windows-1252"));
    // Local pages come through the pane's own scheme; the engine's file: rules are not used, and a
    // page gets no universal access to anything.
    pageSettings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    pageSettings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    // A page opens no windows: window.open answers nothing, as when a browser blocks a pop-up.
    pageSettings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    // A file dropped on the pane is opened by the window, never shown past the code box.
    pageSettings->setAttribute(QWebEngineSettings::NavigateOnDropEnabled, false);

    connect(this, &QWebEnginePage::featurePermissionRequested, this, [this](const QUrl& origin, Feature feature) {
        setFeaturePermission(origin, feature, PermissionDeniedByUser);
    });
    connect(this, &QWebEnginePage::fullScreenRequested, this,
            [](QWebEngineFullScreenRequest request) { request.reject(); });
    connect(this, &QWebEnginePage::fileSystemAccessRequested, this,
            [](QWebEngineFileSystemAccessRequest request) { request.reject(); });
    connect(this, &QWebEnginePage::registerProtocolHandlerRequested, this,
            [](QWebEngineRegisterProtocolHandlerRequest request) { request.reject(); });

    // The program's scripts talk to the pane over a channel in their own world only. What they pass
    // between frames goes by the page's own messages, with a key that sets them apart from the
    // page's ordinary ones; the page can read it, and pane.js does for it only what it may do.
    auto* messages = new PageMessages(this);
    connect(messages, &PageMessages::keptTab, this, &PanePage::tabKept);
    auto* channel = new QWebChannel(this);
    channel->registerObject(QStringLiteral("pane"), messages);
    setWebChannel(channel, QWebEngineScript::ApplicationWorld);
    const QString key = QString::number(QRandomGenerator::system()->generate64(), 36);
    const auto withKey = [&key](const QString& source) { return source + QStringLiteral("('%1');").arg(key); };
    scripts().insert(ownScript(QStringLiteral("pane"),
                               resourceText(QStringLiteral(":/qtwebchannel/qwebchannel.js"))
                                   + withKey(resourceText(QStringLiteral(":/pagescripts/pane.js"))),
                               QWebEngineScript::ApplicationWorld, false));
    scripts().insert(ownScript(QStringLiteral("frame"), withKey(resourceText(QStringLiteral(":/pagescripts/frame.js"))),
                               QWebEngineScript::ApplicationWorld, true));
    scripts().insert(ownScript(QStringLiteral("fence"), resourceText(QStringLiteral(":/pagescripts/fence.js")),
                               QWebEngineScript::MainWorld, true));
}

void PanePage::renewDialogAllowance()
{
    if (!leaving)
        dialogsLeft = dialogAllowance;
}

void PanePage::leave(const QUrl& to)
{
    leaving = true;
    destination = to;
    dialogsLeft = 0;
}

void PanePage::arrive()
{
    leaving = false;
    dialogsLeft = dialogAllowance;
}

bool PanePage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame)
{
    if (leaving && isMainFrame && url.adjusted(QUrl::RemoveFragment) != destination) {
        emit strayRefused();
        return false;
    }
    if (!PagePolicy::allowsNavigation(url, type == NavigationTypeLinkClicked))
        return false;
    // A web page does not send the pane to a local page; only the program and the pane's history do.
    if (isMainFrame && PageAddress::isOwn(url) && !PageAddress::isOwn(this->url()) && !this->url().isEmpty()
        && type != NavigationTypeBackForward && type != NavigationTypeReload && type != NavigationTypeTyped)
        return false;
    // A local folder is refused before the page is left, as a link that leads nowhere. A frame is
    // left to the request filter, which answers everything but a page as a missing file.
    return !isMainFrame || !PageAddress::isOwn(url)
        || LocalFiles::lookUp(PageAddress::localPath(url)).kind != PagePolicy::Kind::Folder;
}

bool PanePage::mayShowDialog()
{
    if (dialogsLeft == 0)
        return false;
    --dialogsLeft;
    return true;
}

void PanePage::javaScriptAlert(const QUrl& securityOrigin, const QString& message)
{
    if (mayShowDialog())
        QWebEnginePage::javaScriptAlert(securityOrigin, message);
}

bool PanePage::javaScriptConfirm(const QUrl& securityOrigin, const QString& message)
{
    if (leaving)
        return true;
    return mayShowDialog() && QWebEnginePage::javaScriptConfirm(securityOrigin, message);
}

bool PanePage::javaScriptPrompt(const QUrl& securityOrigin, const QString& message, const QString& defaultValue,
                                QString* result)
{
    return mayShowDialog() && QWebEnginePage::javaScriptPrompt(securityOrigin, message, defaultValue, result);
}
