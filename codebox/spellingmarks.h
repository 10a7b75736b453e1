#pragma once

#include "pagewords.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <optional>
#include <vector>

class CodeBox;
class QMenu;
class Spelling;

// Underlines the misspelt words of a code box's text as it is typed, each judged in its own
// language (PageWords), and offers on a marked word, by its context menu or by menuKey, the
// dictionary's suggestions, the likeliest first, then "Add to dictionary" and "Ignore in this
// page". The text itself is never touched but by a chosen suggestion. The word the caret is
// typing at is marked once the caret leaves it. A language that no installed dictionary judges
// is named once beside the caret, with the package that provides one, after the typing pauses.
class SpellingMarks : public QObject {
    Q_OBJECT
public:
    // outerLanguage: the language of the text that no lang names.
    SpellingMarks(CodeBox* box, Spelling& spelling, std::function<QString()> outerLanguage);

    static constexpr QKeyCombination menuKey{Qt::ControlModifier, Qt::Key_Period};
    // The pause in the typing after which the words are judged again.
    static constexpr int markingPauseMs = 100;

    struct Mark {
        long start;  // in the box's positions, bytes of its UTF-8 text
        long end;
        QString word;
        QString language;
        bool operator==(const Mark&) const = default;
    };
    // The words marked now, in the order of the text.
    const std::vector<Mark>& marks() const { return marked; }
    // The text's words judged again, as when the dictionaries changed.
    void recheck();
    // The menu for the marked word at the box's position, or none when no word is marked there.
    // The caller shows it and deletes it.
    QMenu* menuAt(long position);

signals:
    // The box's marks were brought up to date with its text.
    void marksUpdated();
    // A word is now right in the dictionaries: other boxes judge theirs again.
    void judgementsChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void mark();
    void nameMissingDictionaries();
    void showMenu(long position, const QPoint& at);
    // The misspelt word at the position, also the one the caret is typing.
    std::optional<Mark> misspeltAt(long position);

    CodeBox* box;
    Spelling& spelling;
    std::function<QString()> outerLanguage;
    QTimer marking;
    QTimer quiet;
    bool textChanged = true;
    bool typing = false;  // the caret stands where the text last changed
    bool changedSinceUpdate = false;
    QByteArray text;
    QList<PageWords::Word> words;
    std::vector<Mark> marked;
    QStringList missing;
};
