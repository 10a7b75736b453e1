#pragma once

#include <QWebEnginePage>

// The page that the browser pane shows, held to the page policy: where it may go, which of its
// dialogs are shown, and what it may ask of the person (nothing: no new windows, downloads, full
// screen or permissions).
class PanePage : public QWebEnginePage {
    Q_OBJECT
public:
    PanePage(QWebEngineProfile* profile, QObject* parent);

    // The most dialogs a page may show before the person does something again.
    static constexpr int dialogAllowance = 3;

    // Gives the page its allowance of dialogs again: the person clicks or types in it.
    void renewDialogAllowance();
    // The program is about to leave the page for the address it was told to show: until that page
    // is there, the page being left shows no dialog, its "leave this page?" question is answered
    // yes without asking, and nothing but that address loads in the pane itself.
    void leave(const QUrl& to);
    // The page the program showed is there: it has its own allowance of dialogs.
    void arrive();
    bool isLeaving() const { return leaving; }

signals:
    // A Tab or Shift+Tab pressed in the page was kept by the page's own script.
    void tabKept(bool forward);
    // The page being left tried to go elsewhere in the pane itself, which may have cut short the
    // program's own navigation.
    void strayRefused();

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
    void javaScriptAlert(const QUrl& securityOrigin, const QString& message) override;
    bool javaScriptConfirm(const QUrl& securityOrigin, const QString& message) override;
    bool javaScriptPrompt(const QUrl& securityOrigin, const QString& message, const QString& defaultValue,
                          QString* result) override;

private:
    bool mayShowDialog();

    int dialogsLeft = dialogAllowance;
    bool leaving = false;
    QUrl destination;
};
