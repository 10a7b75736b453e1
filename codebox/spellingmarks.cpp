/*
 * Underlines misspelt words in a code box and offers suggestions for them. Changes to the text set
 * flags, the next interface update restarts a single-shot timer, and mark then finds the words
 * again if the text changed, judges each one and redraws the indicators. A second timer, started
 * at each re-reading, names languages that had no dictionary. The context menu, the menu key and
 * tooltips go through misspeltAt.
 */
#include "spellingmarks.h"

#include "codebox.h"
#include "spelling.h"

#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QMenu>
#include <QShortcut>
#include <QToolTip>

namespace {

// Clear of the style sheets' indicators and of the element's mark.
constexpr unsigned long spellMark = QsciScintillaBase::INDIC_CONTAINER + 17;
// More suggestions than these are rarely the word meant.
constexpr int suggestionsShown = 8;

}  // namespace

SpellingMarks::SpellingMarks(CodeBox* box, Spelling& spelling, std::function<QString()> outerLanguage)
    : QObject(box)
    , box(box)
    , spelling(spelling)
    , outerLanguage(std::move(outerLanguage))
{
    setObjectName(QStringLiteral("SpellingMarks"));
    box->SendScintilla(QsciScintillaBase::SCI_INDICSETSTYLE, spellMark, static_cast<long>(QsciScintillaBase::INDIC_SQUIGGLEPIXMAP));
    box->SendScintilla(QsciScintillaBase::SCI_INDICSETFORE, spellMark, QColor(Qt::red));
    // The words are judged once the typing pauses, after the box has drawn the key.
    marking.setSingleShot(true);
    marking.setInterval(markingPauseMs);
    connect(&marking, &QTimer::timeout, this, &SpellingMarks::mark);
    // Languages are named once the typing pauses, not at each letter of a lang being typed.
    quiet.setSingleShot(true);
    quiet.setInterval(1000);
    connect(&quiet, &QTimer::timeout, this, &SpellingMarks::nameMissingDictionaries);
    // Marking changes the box's indicators, which it reports as changed content too.
    connect(box, &QsciScintillaBase::SCN_MODIFIED, this, [this](int, int type) {
        if (type & (QsciScintillaBase::SC_MOD_BEFOREINSERT | QsciScintillaBase::SC_MOD_BEFOREDELETE))
            textChanged = typing = changedSinceUpdate = true;
    });
    connect(box, &QsciScintillaBase::SCN_UPDATEUI, this, [this](int updated) {
        // A change restarts marking while typing stays true. A caret move with no change ends
        // typing, so the word just left gets judged. Other updates, such as scrolling, restart
        // nothing.
        if (changedSinceUpdate)
            changedSinceUpdate = false;
        else if (updated & QsciScintillaBase::SC_UPDATE_SELECTION)
            typing = false;
        else
            return;
        marking.start();
    });
    // After the whole text is replaced no word is being typed, so none is spared.
    connect(box, &CodeBox::wholeTextReplaced, this, [this] { typing = false; });
    box->installEventFilter(this);
    box->viewport()->installEventFilter(this);
    auto* key = new QShortcut(QKeySequence(menuKey), box);
    key->setContext(Qt::WidgetShortcut);
    connect(key, &QShortcut::activated, this, [this] {
        const long caret = long(this->box->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS));
        // The menu opens just below the caret's line, at the caret's point lowered by the height
        // of the first line.
        const QPoint below(int(this->box->SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0UL, caret)),
                           int(this->box->SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0UL, caret)
                               + this->box->SendScintilla(QsciScintillaBase::SCI_TEXTHEIGHT, 0UL)));
        showMenu(caret, this->box->viewport()->mapToGlobal(below));
    });
    marking.start();
}

void SpellingMarks::recheck()
{
    // Only the judgements are redone; the words are found again only if the text has changed.
    marking.start();
}

void SpellingMarks::mark()
{
    if (textChanged) {
        text = box->wholeUtf8();
        words = PageWords::find(text, outerLanguage());
        textChanged = false;
        // Missing dictionaries are named a second after the last re-reading, not at each one.
        quiet.start();
    }
    const long caret = long(box->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS));
    std::vector<Mark> now;
    QStringList absent;
    for (const PageWords::Word& word : words) {
        const QString written = PageWords::text(text, word);
        const std::optional<bool> right = spelling.isCorrect(written, word.language);
        // No judgement means no dictionary for the language, so its words stay unmarked and the
        // language is noted once.
        if (!right) {
            if (!absent.contains(word.language))
                absent += word.language;
            continue;
        }
        // The word being typed is judged once the caret leaves it.
        if (*right || (typing && word.start + word.length == caret))
            continue;
        // For example, while typing with the caret at 14, a word starting at 10 with length 4 is
        // skipped until the caret moves or the whole text is replaced.
        now.push_back({long(word.start), long(word.start + word.length), written, word.language});
    }
    missing = absent;
    // The indicators are rewritten only when the marks differ from the last pass: cleared over the
    // whole text, then filled over each mark's range.
    if (now != marked) {
        marked = std::move(now);
        box->SendScintilla(QsciScintillaBase::SCI_SETINDICATORCURRENT, spellMark);
        box->SendScintilla(QsciScintillaBase::SCI_INDICATORCLEARRANGE, 0UL, box->SendScintilla(QsciScintillaBase::SCI_GETLENGTH));
        for (const Mark& mark : marked)
            box->SendScintilla(QsciScintillaBase::SCI_INDICATORFILLRANGE, static_cast<unsigned long>(mark.start),
                               mark.end - mark.start);
    }
    emit marksUpdated();
}

void SpellingMarks::nameMissingDictionaries()
{
    QStringList notes;
    for (const QString& language : std::as_const(missing))
        if (spelling.nameOnce(language))
            notes += tr("No dictionary for the language \"%1\" is installed, so its words are not checked: "
                        "Debian's package %2 provides one.")
                         .arg(language, Spelling::packageFor(language));
    // A box that is not visible shows nothing; the notes go out in one message, one per line.
    if (!notes.isEmpty() && box->isVisible())
        box->showNote(notes.join(QLatin1Char('\n')));
}

std::optional<SpellingMarks::Mark> SpellingMarks::misspeltAt(long position)
{
    // The word list and text are brought up to date first, so that word positions match the box.
    if (textChanged)
        mark();
    for (const PageWords::Word& word : std::as_const(words)) {
        if (word.start > position)
            break;
        // Both ends count: a word at 10 of length 4 is found from 10 through 14, so a caret just
        // after its last letter finds it.
        if (position > word.start + word.length)
            continue;
        const QString written = PageWords::text(text, word);
        if (spelling.isCorrect(written, word.language) == false)
            return Mark{long(word.start), long(word.start + word.length), written, word.language};
    }
    return std::nullopt;
}

QMenu* SpellingMarks::menuAt(long position)
{
    const std::optional<Mark> misspelt = misspeltAt(position);
    if (!misspelt)
        return nullptr;
    auto* menu = new QMenu(box);
    menu->setObjectName(QStringLiteral("SpellingMenu"));
    const QStringList suggestions = spelling.suggestions(misspelt->word, misspelt->language).mid(0, suggestionsShown);
    for (const QString& suggestion : suggestions)
        connect(menu->addAction(suggestion), &QAction::triggered, this, [this, misspelt, suggestion] {
            const QByteArray replacement = suggestion.toUtf8();
            // The range was read when the menu was built. The replacement goes in as UTF-8, and
            // the change it makes starts marking again.
            box->SendScintilla(QsciScintillaBase::SCI_SETTARGETRANGE, static_cast<unsigned long>(misspelt->start), misspelt->end);
            box->SendScintilla(QsciScintillaBase::SCI_REPLACETARGET, static_cast<unsigned long>(replacement.size()),
                               replacement.constData());
        });
    if (suggestions.isEmpty())
        menu->addAction(tr("No suggestions"))->setEnabled(false);
    menu->addSeparator();
    connect(menu->addAction(QStringLiteral("Add to dictionary")), &QAction::triggered, this, [this, misspelt] {
        QString failure;
        if (!spelling.addToPersonal(misspelt->word, misspelt->language, &failure)) {
            box->showNote(tr("The word could not be added to your dictionary: %1").arg(failure));
            return;
        }
        recheck();
        emit judgementsChanged();
    });
    connect(menu->addAction(QStringLiteral("Ignore in this page")), &QAction::triggered, this, [this, misspelt] {
        spelling.ignore(misspelt->word);
        recheck();
        emit judgementsChanged();
    });
    menu->addSeparator();
    QMenu* standard = box->createStandardContextMenu();
    if (standard) {
        // The box's standard menu becomes a child of this one, so it is deleted with it. Passing
        // its own window flags keeps it a popup, which setParent would otherwise reset.
        standard->setParent(menu, standard->windowFlags());
        menu->addActions(standard->actions());
    }
    return menu;
}

void SpellingMarks::showMenu(long position, const QPoint& at)
{
    QMenu* menu = menuAt(position);
    if (!menu) {
        box->showNote(tr("No misspelt word at the caret."));
        return;
    }
    // exec returns once the menu closes; the menu is deleted then, since it is built afresh each
    // time.
    menu->exec(at);
    delete menu;
}

bool SpellingMarks::eventFilter(QObject* watched, QEvent* event)
{
    const auto positionAt = [this, watched](const QPoint& point) {
        // Events on the box carry box coordinates and those on the viewport carry viewport ones.
        // The position lookup takes viewport coordinates and gives -1 away from text.
        const QPoint inView = watched == box ? box->viewport()->mapFrom(box, point) : point;
        return long(box->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMPOINTCLOSE, static_cast<unsigned long>(inView.x()),
                                       static_cast<long>(inView.y())));
    };
    if (event->type() == QEvent::ContextMenu) {
        auto* request = static_cast<QContextMenuEvent*>(event);
        // A menu asked for with the mouse is for the word under the pointer; one asked for from
        // the keyboard is for the word at the caret.
        const long position = request->reason() == QContextMenuEvent::Mouse
                                  ? positionAt(request->pos())
                                  : long(box->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS));
        // Returning false away from text, or away from a misspelt word, lets the box show its own
        // menu.
        if (position < 0)
            return false;
        QMenu* menu = menuAt(position);
        if (!menu)
            return false;
        menu->exec(request->globalPos());
        delete menu;
        return true;
    }
    if (event->type() == QEvent::ToolTip && watched == box->viewport()) {
        auto* help = static_cast<QHelpEvent*>(event);
        const long position = positionAt(help->pos());
        const auto misspelt = position < 0 ? std::nullopt : misspeltAt(position);
        if (!misspelt)
            return false;
        QToolTip::showText(help->globalPos(),
                           tr("\"%1\" is not in the %2 dictionary.\nRight-click it, or press %3, for suggestions.")
                               .arg(misspelt->word, spelling.dictionaryName(misspelt->language),
                                    QKeySequence(menuKey).toString(QKeySequence::NativeText)),
                           box);
        return true;
    }
    return QObject::eventFilter(watched, event);
}
