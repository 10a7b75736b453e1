/*
 * A Find and Replace window that works on the code box focused last, which it tracks through the
 * application's focus changes. Each action builds a TextSearch from the fields and the check
 * boxes, and ready checks it first. The search runs over the box's whole text from its selection;
 * the match found is selected, and the status shows its number among all matches and whether the
 * search wrapped. Replace changes only a selection that is already a match, then finds the next
 * one. Replace All applies every replacement in one replaceRanges call. With the window hidden,
 * findAgain's messages appear as a note beside the caret.
 */
#include "frmfind.h"

#include "codebox.h"
#include "formlayout.h"
#include "textsearch.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>

namespace {

constexpr ControlPlace frmFindLayout[] = {
    {"lblFind", ControlKind::Label, 120, 165, 1335, 255, -1, "Find what:"},
    {"TxtFind", ControlKind::Other, 1500, 120, 3015, 315, 0, nullptr},
    {"lblReplace", ControlKind::Label, 120, 585, 1335, 255, -1, "Replace with:"},
    {"TxtReplace", ControlKind::Other, 1500, 540, 3015, 315, 1, nullptr},
    {"ChkMatchCase", ControlKind::CheckBox, 120, 1020, 2415, 255, 2, "Match case"},
    {"ChkWholeWord", ControlKind::CheckBox, 120, 1320, 2415, 255, 3, "Whole word"},
    {"ChkRegExp", ControlKind::CheckBox, 120, 1620, 2415, 255, 4, "Regular expression"},
    {"lblStatus", ControlKind::Label, 120, 1995, 4395, 495, -1, nullptr},
    {"CmdFindNext", ControlKind::Button, 4680, 120, 1575, 375, 5, "Find Next"},
    {"CmdFindPrevious", ControlKind::Button, 4680, 540, 1575, 375, 6, "Find Previous"},
    {"CmdReplace", ControlKind::Button, 4680, 960, 1575, 375, 7, "Replace"},
    {"CmdReplaceAll", ControlKind::Button, 4680, 1380, 1575, 375, 8, "Replace All"},
    {"CmdClose", ControlKind::Button, 4680, 2115, 1575, 375, 9, "Close"},
};

// The buttons' right edge is 4680 + 1575 = 6255, plus 120, giving 6375. Close's bottom edge is
// 2115 + 375 = 2490, plus 120, giving 2610.
constexpr int clientWidth = 6375;
constexpr int clientHeight = 2610;

using FormLayout::make;

// CodeBox and TextSearch each have their own range type with the same start and end, so these
// helpers convert between them field by field.
TextSearch::Range searchRange(CodeBox::Range range)
{
    return {range.start, range.end};
}

CodeBox::Range boxRange(TextSearch::Range range)
{
    return {range.start, range.end};
}

}  // namespace

std::span<const ControlPlace> frmFind::places()
{
    return frmFindLayout;
}

frmFind::frmFind(QWidget* owner)
    : QWidget(owner, Qt::Dialog)
{
    setObjectName(QStringLiteral("frmFind"));
    setWindowTitle(tr("Find and Replace"));
    lblFind = make<QLabel>(this, "lblFind");
    TxtFind = make<QLineEdit>(this, "TxtFind");
    lblReplace = make<QLabel>(this, "lblReplace");
    TxtReplace = make<QLineEdit>(this, "TxtReplace");
    ChkMatchCase = make<QCheckBox>(this, "ChkMatchCase");
    ChkWholeWord = make<QCheckBox>(this, "ChkWholeWord");
    ChkRegExp = make<QCheckBox>(this, "ChkRegExp");
    lblStatus = make<QLabel>(this, "lblStatus");
    CmdFindNext = make<QPushButton>(this, "CmdFindNext");
    CmdFindPrevious = make<QPushButton>(this, "CmdFindPrevious");
    CmdReplace = make<QPushButton>(this, "CmdReplace");
    CmdReplaceAll = make<QPushButton>(this, "CmdReplaceAll");
    CmdClose = make<QPushButton>(this, "CmdClose");
    FormLayout::apply(this, frmFindLayout);
    // No button is left as a default, so Return acts only through the connections below.
    for (auto* button : {CmdFindNext, CmdFindPrevious, CmdReplace, CmdReplaceAll, CmdClose})
        button->setAutoDefault(false);
    // Two lines fit in the status label: the match's place and a message under it.
    lblStatus->setWordWrap(true);
    lblStatus->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    ChkRegExp->setToolTip(
        tr("Perl-compatible regular expressions (PCRE2), as in Perl and PHP: . is any character but a line "
           "end, \\d a digit, \\w a letter, digit or underscore, \\s a blank, ^ and $ a line's start and end, "
           "( ) a group.\nIn Replace with, \\1 to \\9 or $1 to $9 put a group back, \\0 the whole match, \\n "
           "a line end, \\t a tab, \\\\ a backslash, \\$ a dollar sign."));
    CmdClose->setShortcut(QKeySequence(Qt::Key_Escape));
    setFixedSize(FormLayout::pixels(clientWidth), FormLayout::pixels(clientHeight));

    connect(CmdFindNext, &QPushButton::clicked, this, &frmFind::CmdFindNext_Click);
    connect(CmdFindPrevious, &QPushButton::clicked, this, &frmFind::CmdFindPrevious_Click);
    connect(CmdReplace, &QPushButton::clicked, this, &frmFind::CmdReplace_Click);
    connect(CmdReplaceAll, &QPushButton::clicked, this, &frmFind::CmdReplaceAll_Click);
    connect(CmdClose, &QPushButton::clicked, this, &frmFind::CmdClose_Click);
    // Return in either field finds, as the window's first button does; nothing is replaced by a key.
    connect(TxtFind, &QLineEdit::returnPressed, CmdFindNext, &QPushButton::click);
    connect(TxtReplace, &QLineEdit::returnPressed, CmdFindNext, &QPushButton::click);
    // Both shortcuts belong to this window, so they work while it is active. F3 with the window
    // closed reaches findAgain.
    connect(new QShortcut(QKeySequence(Qt::Key_F3), this), &QShortcut::activated, CmdFindNext, &QPushButton::click);
    connect(new QShortcut(QKeySequence(Qt::ShiftModifier | Qt::Key_F3), this), &QShortcut::activated,
            CmdFindPrevious, &QPushButton::click);
    // The window searches the code box last worked in, whichever window holds it.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        // qobject_cast gives null for any other widget. Focus moving into this window's own fields
        // therefore keeps the box as it was.
        if (auto* codeBox = qobject_cast<CodeBox*>(now))
            box = codeBox;
    });
}

void frmFind::openOn(CodeBox* codeBox, Field field)
{
    box = codeBox;
    const CodeBox::Range selection = box->selectedRange();
    // The selection's text comes from the box's whole text by its range.
    const QString selected = box->wholeText().sliced(selection.start, selection.end - selection.start);
    // Only a non-empty selection on a single line fills the Find field; otherwise the last search
    // text stays.
    if (!selected.isEmpty() && !selected.contains(QLatin1Char('\n')) && !selected.contains(QLatin1Char('\r')))
        TxtFind->setText(selected);
    // The status left by an earlier search is cleared.
    say(QString());
    if (!isVisible())
        standClearOf(box);
    show();
    raise();
    activateWindow();
    QLineEdit* edit = field == Field::Find ? TxtFind : TxtReplace;
    edit->setFocus(Qt::OtherFocusReason);
    // The field's text is selected, so typing replaces it.
    edit->selectAll();
}

void frmFind::findAgain(CodeBox* codeBox, bool backwards)
{
    box = codeBox;
    // With nothing to find, F3 opens the window at the Find field instead of searching.
    if (TxtFind->text().isEmpty())
        openOn(codeBox, Field::Find);
    else
        find(backwards);
}

void frmFind::CmdFindNext_Click()
{
    find(false);
}

void frmFind::CmdFindPrevious_Click()
{
    find(true);
}

void frmFind::CmdReplace_Click()
{
    // this-> is needed because the local variable hides the member function.
    const TextSearch search = this->search();
    if (!ready(search))
        return;
    // The selection is replaced only when it is a match, as the last Find left it; either way the
    // next match is selected, so that each press replaces one and shows the one after.
    const CodeBox::Range selection = box->selectedRange();
    // replacementFor gives nothing when the selection is not a match, and then nothing is
    // replaced. After a replacement, the selection 10..13 replaced by five characters leaves an
    // empty selection at 15, which find then searches from.
    if (const auto replacement = search.replacementFor(box->wholeText(), searchRange(selection), TxtReplace->text())) {
        box->replaceRanges({{selection, *replacement}});
        const qsizetype after = selection.start + replacement->size();
        box->selectRange({after, after});
    }
    find(false);
}

void frmFind::CmdReplaceAll_Click()
{
    const TextSearch search = this->search();
    if (!ready(search))
        return;
    // The ranges are measured in the text as it was before any replacement.
    const std::vector<TextSearch::Replacement> found = search.replaceAll(box->wholeText(), TxtReplace->text());
    if (found.empty()) {
        say(tr("\"%1\" was not found; nothing was replaced.").arg(TxtFind->text()));
        return;
    }
    std::vector<CodeBox::Replacement> replacements;
    replacements.reserve(found.size());
    for (const TextSearch::Replacement& replacement : found)
        replacements.push_back({boxRange(replacement.match), replacement.text});
    box->replaceRanges(replacements);
    say(found.size() == 1 ? tr("Replaced 1 match.") : tr("Replaced %1 matches.").arg(found.size()));
}

void frmFind::CmdClose_Click()
{
    hide();
    // Focus goes back to the box only if it still exists and is shown.
    if (box && box->isVisible()) {
        box->window()->activateWindow();
        box->setFocus(Qt::OtherFocusReason);
    }
}

TextSearch frmFind::search() const
{
    // The line end is the box's own. "\r\n" is used when there is no box.
    return TextSearch(TxtFind->text(), {.matchCase = ChkMatchCase->isChecked(),
                                        .wholeWord = ChkWholeWord->isChecked(),
                                        .regularExpression = ChkRegExp->isChecked(),
                                        .lineEnd = box ? box->enterTypes() : QStringLiteral("\r\n")});
}

bool frmFind::ready(const TextSearch& search)
{
    // The checks run in this order: a box that is shown, then a pattern, then a regular expression
    // that compiles. Each failure is reported in the status.
    if (!box || !box->isVisible()) {
        say(tr("There is no code box to search: press Ctrl+F in the one to search."));
        return false;
    }
    if (!search.hasPattern()) {
        say(tr("Type the text to find."));
        return false;
    }
    if (const auto error = search.error()) {
        // error->at counts from 0, and the message counts characters from 1.
        say(tr("The regular expression does not work at character %1: %2.").arg(error->at + 1).arg(error->reason));
        return false;
    }
    return true;
}

void frmFind::find(bool backwards)
{
    const TextSearch search = this->search();
    if (!ready(search))
        return;
    const QString text = box->wholeText();
    const TextSearch::Range selection = searchRange(box->selectedRange());
    const auto found = backwards ? search.previous(text, selection) : search.next(text, selection);
    if (!found) {
        say(tr("\"%1\" was not found.").arg(TxtFind->text()));
        return;
    }
    box->selectRange(boxRange(found->match));
    // The count is taken over the same text, and places the match among all matches, e.g. "3 of
    // 7".
    const TextSearch::Count count = search.count(text, found->match);
    const QString place = tr("%1 of %2").arg(count.number).arg(count.total);
    // wrapped means the search passed an end of the text and went on from the other end.
    if (!found->wrapped)
        say(QString(), place);
    else if (backwards)
        say(tr("Passed the start; found again from the end."), place);
    else
        say(tr("Passed the end; found again from the start."), place);
}

void frmFind::say(const QString& text, const QString& place)
{
    // The place and the message each get a line when both are given; otherwise the one given
    // stands alone. With the window hidden, a message is also shown beside the box's caret.
    lblStatus->setText(place.isEmpty() || text.isEmpty() ? place + text : place + QLatin1Char('\n') + text);
    // With the window closed, F3 says it beside the caret instead.
    if (!isVisible() && box && !text.isEmpty())
        box->showNote(text);
}

void frmFind::standClearOf(const CodeBox* codeBox)
{
    // Beside the box's window, below it, at its other side or above it, or else in a corner of
    // the screen, wherever the window lies whole on the screen and leaves the box to be seen.
    const QScreen* screen = codeBox->window()->screen();
    // The screen used is the one holding the box's window.
    const QRect free = screen->availableGeometry();
    const QRect boxArea(codeBox->mapToGlobal(QPoint(0, 0)), codeBox->size());
    const QRect owner = codeBox->window()->frameGeometry();
    // The size is at least the client size, since the frame may not be known before the window is
    // first shown.
    const QSize size = frameGeometry().size().expandedTo(this->size());
    // A window placed before, still whole on the screen and clear of the box, is left where it is.
    if (placed && free.contains(frameGeometry()) && !frameGeometry().intersects(boxArea))
        return;
    placed = true;
    // The candidates, in order, are right of the box's window, below it, left of it, above it,
    // then the screen's top-right, bottom-right, bottom-left and top-left corners.
    const QPoint places[] = {
        {owner.right() + 1, owner.top()}, {owner.left(), owner.bottom() + 1},
        {owner.left() - size.width(), owner.top()}, {owner.left(), owner.top() - size.height()},
        free.topRight() - QPoint(size.width() - 1, 0), free.bottomRight() - QPoint(size.width() - 1, size.height() - 1),
        free.bottomLeft() - QPoint(0, size.height() - 1), free.topLeft(),
    };
    for (const QPoint place : places) {
        const QRect area(place, size);
        // If no candidate fits, the window stays where it is.
        if (free.contains(area) && !area.intersects(boxArea)) {
            move(place);
            return;
        }
    }
}
