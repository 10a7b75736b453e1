#pragma once

#include "form1.h"

#include <QPointer>
#include <QWidget>

class QGroupBox;
class QLabel;
class QTimer;

// The start-up window: the product's name on black for five seconds while the main window loads
// hidden behind it, then the hand-over. It takes no input, so nothing shortens the five seconds.
class frmSplash : public QWidget {
    Q_OBJECT
public:
    // pages are the pages named on the command line, which the main window opens once it is shown.
    explicit frmSplash(const QString& applicationFolder, const QStringList& pages = {});

    QGroupBox* fraMainFrame;
    QLabel* Picture1;
    QTimer* Timer1;
    QLabel* lblProductName;
    QLabel* lblCompanyProduct;
    QLabel* lblPlatform;
    QLabel* lblVersion;

    // The main window, once loaded.
    Form1* mainWindow() const { return form1; }

public slots:
    void Form_Load();
    void Timer1_Timer();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void loadMainWindow();

    const QString applicationFolder;
    const QStringList pages;
    QPointer<Form1> form1;
    bool loadRequested = false;
};
