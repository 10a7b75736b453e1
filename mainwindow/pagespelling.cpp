/*
 * Shares one Spelling object among the SpellingMarks for the page's box and for each served window
 * box. Each set of marks gets its language from a function: the page box uses the desktop's
 * language, while a window box uses the page's language at the page's caret. When one set's
 * judgements change, every other set rechecks. Replacing the page's whole text clears the ignored
 * words and rechecks every set.
 */
#include "pagespelling.h"

#include "codebox.h"
#include "pagewords.h"
#include "spelling.h"
#include "spellingmarks.h"

#include <QStandardPaths>

PageSpelling::PageSpelling(CodeBox* pageBox, QObject* parent)
    : QObject(parent)
    , pageBox(pageBox)
    , spelling(std::make_unique<Spelling>(
          Spelling::installedFolders(),
          Spelling::personalFolderIn(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))))
{
    // The desktop's dictionary is loaded while the splash shows, not when the first page opens.
    spelling->dictionaryName(Spelling::desktopLanguage());
    attach(new SpellingMarks(pageBox, *spelling, [] { return Spelling::desktopLanguage(); }));
    connect(pageBox, &CodeBox::wholeTextReplaced, this, [this] {
        spelling->forgetIgnored();
        for (SpellingMarks* marks : std::as_const(served))
            marks->recheck();
    });
}

PageSpelling::~PageSpelling() = default;

void PageSpelling::serve(CodeBox* windowBox)
{
    // The language is looked up afresh each time the marks ask, so moving the page's caret changes
    // it.
    attach(new SpellingMarks(windowBox, *spelling, [this] {
        return PageWords::languageAt(this->pageBox->wholeUtf8(),
                                     qsizetype(this->pageBox->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS)),
                                     Spelling::desktopLanguage());
    }));
}

void PageSpelling::attach(SpellingMarks* marks)
{
    served += marks;
    // Marks that are destroyed leave the list, so the recheck loops never reach a deleted set.
    connect(marks, &QObject::destroyed, this, [this, marks] { served.removeAll(marks); });
    connect(marks, &SpellingMarks::judgementsChanged, this, [this, marks] {
        for (SpellingMarks* other : std::as_const(served))
            if (other != marks)
                other->recheck();
    });
}
