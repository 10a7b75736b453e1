#include "panepage.h"

#include "pagepolicy.h"

#include <QWebEngineFileSystemAccessRequest>
#include <QWebEngineFullScreenRequest>
#include <QWebEngineRegisterProtocolHandlerRequest>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>

namespace {

// Written to the console, apart from the page's own scripts, when the page kept a Tab to itself.
const QString tabKeptForward = QStringLiteral("ostrakite:tab-kept:forward");
const QString tabKeptBackward = QStringLiteral("ostrakite:tab-kept:backward");

// A script of the program's own, run in every document the page shows before the page's scripts,
// apart from them but on the same document.
QWebEngineScript ownScript(const QString& name, const QString& source, bool inFrames)
{
    QWebEngineScript script;
    script.setName(name);
    script.setSourceCode(source);
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(QWebEngineScript::ApplicationWorld);
    script.setRunsOnSubFrames(inFrames);
    return script;
}

}  // namespace

PanePage::PanePage(QObject* parent)
    : QWebEnginePage(parent)
{
    QWebEngineSettings* pageSettings = settings();
    // Pages that declare no charset are shown as the 8-bit files they are stored as.
    pageSettings->setDefaultTextEncoding(QStringLiteral("windows-1252"));
    // A local page takes its pictures, style sheets and scripts from the web too; what its scripts
    // may reach is the page policy's to say.
    pageSettings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, true);
    pageSettings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, true);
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
    connect(this, &QWebEnginePage::loadStarted, this, [this] { leaving = false; });

    // The engine would bring back the scroll place of an address shown again, but the preview
    // copy's address is shared by every document; the pane keeps the document's place itself.
    scripts().insert(ownScript(QStringLiteral("manual-scroll-restoration"),
                               QStringLiteral("history.scrollRestoration = 'manual';"), false));
    // A page may take Tab for its own use, but then the person could never Tab out of the pane:
    // a Tab that the page's script keeps is told to the pane, which moves the focus on itself. The
    // listener sees each Tab first and looks at it once every listener of the page has had it.
    scripts().insert(ownScript(QStringLiteral("tab-watch"),
                               QStringLiteral("window.addEventListener('keydown', function (event) {"
                                              "  if (event.key !== 'Tab' || event.ctrlKey || event.altKey || event.metaKey) return;"
                                              "  setTimeout(function () {"
                                              "    if (event.defaultPrevented) console.info(event.shiftKey ? '%1' : '%2');"
                                              "  }, 0);"
                                              "}, true);")
                                   .arg(tabKeptBackward, tabKeptForward),
                               true));
}

void PanePage::renewDialogAllowance()
{
    dialogsLeft = dialogAllowance;
}

void PanePage::leaveWithoutAsking()
{
    leaving = true;
}

bool PanePage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame)
{
    return PagePolicy::allowsNavigation(url, isMainFrame, type == NavigationTypeLinkClicked);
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

void PanePage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message, int lineNumber,
                                        const QString& sourceID)
{
    if (message == tabKeptForward || message == tabKeptBackward) {
        emit tabKept(message == tabKeptForward);
        return;
    }
    QWebEnginePage::javaScriptConsoleMessage(level, message, lineNumber, sourceID);
}
