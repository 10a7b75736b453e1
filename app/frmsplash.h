#pragma once

#include <QWidget>

#include <functional>
#include <memory>

class EditorWindow;
class QGroupBox;
class QLabel;
class QTimer;

// The start-up window: the product's name on black for five seconds while the main window loads
// hidden behind it, then the hand-over. It takes no input, so nothing shortens the five seconds.
class frmSplash : public QWidget {
    Q_OBJECT
public:
    using Loader = std::function<std::unique_ptr<EditorWindow>(const QString& applicationFolder)>;

    // The main window is loaded by load into mainWindow, which the caller holds, as it outlives
    // the splash. pages are the pages named on the command line, which the main window opens once
    // it is shown.
    frmSplash(std::unique_ptr<EditorWindow>& mainWindow, Loader load, const QString& applicationFolder,
              const QStringList& pages = {});

    QGroupBox* fraMainFrame;
    QLabel* Picture1;
    QTimer* Timer1;
    QLabel* lblProductName;
    QLabel* lblCompanyProduct;
    QLabel* lblPlatform;
    QLabel* lblVersion;

public slots:
    void Form_Load();
    void Timer1_Timer();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void loadMainWindow();

    std::unique_ptr<EditorWindow>& form1;
    const Loader load;
    const QString applicationFolder;
    const QStringList pages;
    bool loadRequested = false;
    bool loadTried = false;
};
