#pragma once

#include <QObject>

class CodeBox;
class LineDialog;
class frmFind;
class QWidget;

// The keys of the code boxes beyond typing: Ctrl+F and Ctrl+H open the Find window on the box,
// F3 and Shift+F3 find again, Ctrl+G goes to a line, and F4 and Shift+F4 move the caret to the
// next and previous empty attribute slot.
class CodeKeys : public QObject {
    Q_OBJECT
public:
    // owner is the main window, which holds the Find window; lines asks Go to line's question.
    CodeKeys(QWidget* owner, LineDialog* lines);

    // Gives the box its keys; they work while it holds the focus.
    void serve(CodeBox* box);

    // Created on first use, then only shown and hidden.
    frmFind* findWindow();

private:
    void goToLine(CodeBox* box);
    void moveToSlot(CodeBox* box, bool forwards);

    QWidget* owner;
    LineDialog* lines;
    frmFind* find = nullptr;
};
