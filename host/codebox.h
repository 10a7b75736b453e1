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
    // The text as the box holds it, UTF-8, taken without decoding it.
    QByteArray wholeUtf8() const;
    // The whole text at once; the caret goes to the start.
    void replaceWholeText(const QString& text);
    // Replaces the selection, or inserts at the caret when nothing is selected, and leaves the
    // caret right after the new text with nothing selected. Works the same on a hidden box.
    void insertAtCaret(const QString& text);

    // Where the person left the box: the caret, in bytes of the UTF-8 text, and the first line shown.
    struct Place {
        qint64 caret;
        qint64 firstLine;
    };
    Place place() const;
    void setPlace(Place place);

signals:
    // The text is about to change, however it changes: typed, pasted, undone, or set by a call.
    void textChanging();

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void accessibilityActiveChanged(bool active) override;
    void describeForAssistiveTechnology(bool active);
};
