#pragma once

#include <Qsci/qsciscintilla.h>

#include <QAccessible>

// A multi-line code box that keeps its text exactly as given: every line end as it was,
// NUL characters included, Enter typing CR LF.
class CodeBox : public QsciScintilla, private QAccessible::ActivationObserver {
    Q_OBJECT
public:
    explicit CodeBox(QWidget* parent = nullptr);
    ~CodeBox() override;

    QString wholeText() const;
    // The whole text at once; the caret goes to the start.
    void replaceWholeText(const QString& text);
    // Replaces the selection, or inserts at the caret when nothing is selected, and leaves the
    // caret right after the new text with nothing selected. Works the same on a hidden box.
    void insertAtCaret(const QString& text);

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void accessibilityActiveChanged(bool active) override;
    void describeForAssistiveTechnology(bool active);
};
