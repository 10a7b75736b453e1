#pragma once

#include <QObject>

class BrowserPane;
class CodeBox;
class Document;
class LineDialog;
class PageChecks;
class frmCheck;
class frmFind;
class QWidget;

// The keys of the code boxes beyond typing: Ctrl+F and Ctrl+H open the Find window on the box,
// F3 and Shift+F3 find again, Ctrl+G goes to a line, F4 and Shift+F4 move the caret to the
// next and previous empty attribute slot, F7 checks the page in the box and F8 and Shift+F8 go to
// the next and previous finding.
class CodeKeys : public QObject {
    Q_OBJECT
public:
    // owner is the main window, which holds the Find window; lines asks Go to line's question.
    CodeKeys(QWidget* owner, LineDialog* lines);

    // Gives the box its keys; they work while it holds the focus.
    void serve(CodeBox* box);
    // Serves the document's own box, whose page the pane previews; the other boxes are checked
    // with the document's folder and encoding too.
    void serveDocument(CodeBox* box, BrowserPane* pane, const QString& applicationFolder, const Document& page);

    // Created on first use, then only shown and hidden.
    frmFind* findWindow();

private:
    frmCheck* checkWindow();
    void goToLine(CodeBox* box);
    void moveToSlot(CodeBox* box, bool forwards);
    void checkPage(CodeBox* box);
    void stepToFinding(CodeBox* box, bool backwards);

    QWidget* owner;
    LineDialog* lines;
    frmFind* find = nullptr;
    frmCheck* check = nullptr;
    PageChecks* checks = nullptr;
};
