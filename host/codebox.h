#pragma once

#include <Qsci/qsciscintilla.h>

#include <QAccessible>

// A multi-line code box that keeps its text exactly as given: every line end as it was, NUL
// characters included. Enter types CR LF unless told another line end (setEolMode). The
// characters U+10FE00 to U+10FEFF stand for raw bytes and show as their byte, "xE9" for 0xE9.
class CodeBox : public QsciScintilla, private QAccessible::ActivationObserver {
    Q_OBJECT
public:
    explicit CodeBox(QWidget* parent = nullptr);
    ~CodeBox() override;

    QString wholeText() const;
    // The whole text at once, as a new document: the caret goes to the start, and undo starts
    // afresh, so that it never brings back another document's text.
    void replaceWholeText(const QString& text);
    // Replaces length characters (UTF-16 code units) from start, as one step that undo takes back.
    void replaceRange(qsizetype start, qsizetype length, const QString& text);
    // Replaces the selection, or inserts at the caret when nothing is selected, and leaves the
    // caret right after the new text with nothing selected. Works the same on a hidden box.
    void insertAtCaret(const QString& text);

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void showRawBytes();
    void accessibilityActiveChanged(bool active) override;
    void describeForAssistiveTechnology(bool active);
};
