#pragma once

#include <QObject>
#include <QTimer>

class Form1;

// Live preview: while it is on, the pane follows the code box, showing its text a short pause
// after the last change as View Below Without Saving Changes does, through the preview copy and
// never the page's own file, where the page was scrolled to. Off at start; Ctrl+F5 turns it on
// and off wherever the focus is in the window, and F5's tooltip says so. When the preview copy
// cannot be written, it says so once and turns itself off.
class LivePreview : public QObject {
    Q_OBJECT
public:
    explicit LivePreview(Form1* window);

    bool isOn() const { return on; }
    void toggle();

    // The pause after the last change before the pane shows the text.
    static constexpr int pauseMs = 300;

private:
    void show();

    Form1* window;
    QTimer pause;
    bool on = false;
};
