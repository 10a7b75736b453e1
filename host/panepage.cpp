#include "panepage.h"

#include "pagepolicy.h"

#include <QWebEngineFileSystemAccessRequest>
#include <QWebEngineFullScreenRequest>
#include <QWebEngineProfile>
#include <QWebEngineRegisterProtocolHandlerRequest>
#include <QWebEngineSettings>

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
