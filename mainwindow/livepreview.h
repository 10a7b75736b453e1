#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

class Form1;

// Live preview: while it is on, the pane follows the code box, showing its text a moment after the
// last change as View Below Without Saving Changes does, through the preview copy and never the
// page's own file, where the page was scrolled to. Off at start; Ctrl+F5 turns it on and off
// wherever the focus is in the window, and F5's tooltip says so. When the preview copy cannot be
// written, it says so once, in a note that takes no key meant for the page, and turns itself off.
//
// Keys never wait for the pane: the pane loads on its own processes, and while it is still loading
// the text shown before, the next showing waits for that load to finish (a page whose scripts run
// long delays only its own preview), but never longer than loadWaitMs.
class LivePreview : public QObject {
    Q_OBJECT
public:
    explicit LivePreview(Form1* window);

    bool isOn() const { return on; }
    void toggle();

    // The pause after the last change before the pane shows the text: keys typed in a burst, or
    // held down, show once.
    static constexpr int pauseMs = 30;
    // How long a showing waits for the pane to finish loading the one before.
    static constexpr int loadWaitMs = 1000;

private:
    void show();
    void showNow();

    Form1* window;
    QTimer pause;
    QTimer loadWait;
    bool on = false;
    bool loading = false;
};
