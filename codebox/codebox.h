#pragma once

#include <Qsci/qsciscintilla.h>

#include <QAccessible>

#include <vector>

// A multi-line code box that keeps its text exactly as given: every line end as it was, NUL
// characters included. Enter types CR LF unless told another line end (setEnterTypes). The
// characters U+10FE00 to U+10FEFF stand for raw bytes and show as their byte, "xE9" for 0xE9.
// No chord with Ctrl or Alt types into it; Ctrl with plus, minus and 0, or with the wheel, zooms
// its text.
class CodeBox : public QsciScintilla, private QAccessible::ActivationObserver {
    Q_OBJECT
public:
    explicit CodeBox(QWidget* parent = nullptr);
    ~CodeBox() override;

    QString wholeText() const;
    // The text as the box holds it, UTF-8, taken without decoding it.
    QByteArray wholeUtf8() const;
    // The whole text at once, as a new document: the caret goes to the start, and undo starts
    // afresh, so that it never brings back another document's text.
    void replaceWholeText(const QString& text);
    // Replaces the selection, or inserts at the caret when nothing is selected, and leaves the
    // caret right after the new text with nothing selected. Works the same on a hidden box. Its
    // CR LF line ends become the line end Enter types, as a paste's do, so that a page keeps one.
    void insertAtCaret(const QString& text);
    // The line end Enter types: "\r\n", "\n" or "\r".
    void setEnterTypes(QStringView lineEnd);
    QString enterTypes() const;

    // Offsets below count the UTF-16 units of wholeText(), whatever the box holds.
    struct Range {
        qsizetype start = 0;
        qsizetype end = 0;
    };
    // The selection, start first; both ends at the caret when nothing is selected.
    Range selectedRange() const;
    qsizetype caretOffset() const;
    // Selects the stretch with the caret at its end, or puts the caret at an offset when it is
    // empty, and brings it into view; a line off screen comes to the middle.
    void selectRange(Range range);
    struct Replacement {
        Range range;
        QString text;
    };
    // Replaces each stretch, given in the order of the text and none overlapping another, all as
    // one undo step. The rest of the text keeps its place, the caret and the view with it.
    void replaceRanges(const std::vector<Replacement>& replacements);

    // Counted from 1, a tab as one column.
    int caretLine() const;
    int caretColumn() const;
    int lineCount() const;
    // Puts the caret at the start of the line, counted from 1, and brings it into view.
    void goToLine(int line);

    // A short note beside the caret that goes by itself, such as a search that found nothing.
    void showNote(const QString& text);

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
    // The whole text was replaced, as a new document.
    void wholeTextReplaced();

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void closeOffer();
    long bytePosition(qsizetype offset) const;
    qsizetype offsetOf(long position) const;
    // Selects from anchor to caret, in the box's own positions, and brings the caret into view.
    void moveCaret(long anchor, long caret);
    bool zoomByKey(const QKeyEvent* event);
    void showRawBytes();
    void accessibilityActiveChanged(bool active) override;
    void describeForAssistiveTechnology(bool active);
};
