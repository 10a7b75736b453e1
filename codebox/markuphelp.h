#pragma once

#include "markupcontext.h"

#include <QObject>
#include <QTimer>

class QsciScintilla;

// Helps write markup in a code box. After "</" it offers the end tag of the innermost open
// element, after "<" and a letter the element names, and at an attribute's place in a start tag
// the names of the element's attributes, in the case being typed; never in scripts, style sheets
// or comments. Typing on narrows the list, Return takes the name, and Esc or a character that
// cannot go on a name closes it, so that text typed straight through comes out as typed. The start
// and end tags of the element at the caret are marked, and Ctrl+M moves between them.
class MarkupHelp : public QObject {
    Q_OBJECT
public:
    // Serves the box, which owns it.
    explicit MarkupHelp(QsciScintilla* box);

    // The caret goes to the end tag from the start tag, and to the start tag from anywhere else.
    void moveToPartner();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void characterAdded(int character);
    void show(const MarkupContext::Help& help, QByteArrayView typed);
    // What taking the item writes in place of the name typed so far.
    QByteArray completion(QByteArrayView item) const;
    void take(const char* item, int start);
    void markElement();
    QByteArray text() const;
    long caret() const;

    QsciScintilla* box;
    MarkupContext::Offer offered = MarkupContext::Offer::Nothing;
    long nameStart = 0;
    // The tags are marked once the box has taken in a change, not while it makes it.
    QTimer marking;
    bool textChanged = false;
};
