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
    explicit frmSplash(const QString& applicationFolder);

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
    QPointer<Form1> form1;
    bool loadRequested = false;
};
