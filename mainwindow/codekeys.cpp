/*
 * Gives code boxes their editing keys and the windows behind them. Each key is a shortcut on one
 * box, and its action runs against that same box. The Find and Check windows are shared by all
 * boxes and made on first use. Checking needs the PageChecks that serveDocument creates, so F7
 * does nothing in a box served before it.
 */
#include "codekeys.h"

#include "attributeslots.h"
#include "codebox.h"
#include "frmcheck.h"
#include "frmfind.h"
#include "linedialog.h"
#include "pagechecks.h"

#include <QShortcut>

CodeKeys::CodeKeys(QWidget* owner, LineDialog* lines)
    : QObject(owner)
    , owner(owner)
    , lines(lines)
{
}

void CodeKeys::serve(CodeBox* box)
{
    const auto bind = [box](QKeyCombination key, auto action) {
        auto* shortcut = new QShortcut(QKeySequence(key), box);
        // WidgetShortcut fires only while this box has the focus, so each box's keys stay apart
        // from another box's, such as a dialog's.
        shortcut->setContext(Qt::WidgetShortcut);
        connect(shortcut, &QShortcut::activated, box, action);
    };
    bind(Qt::ControlModifier | Qt::Key_F, [this, box] { findWindow()->openOn(box, frmFind::Field::Find); });
    bind(Qt::ControlModifier | Qt::Key_H, [this, box] { findWindow()->openOn(box, frmFind::Field::Replace); });
    bind(QKeyCombination(Qt::Key_F3), [this, box] { findWindow()->findAgain(box, false); });
    bind(Qt::ShiftModifier | Qt::Key_F3, [this, box] { findWindow()->findAgain(box, true); });
    bind(Qt::ControlModifier | Qt::Key_G, [this, box] { goToLine(box); });
    bind(QKeyCombination(Qt::Key_F4), [this, box] { moveToSlot(box, true); });
    bind(Qt::ShiftModifier | Qt::Key_F4, [this, box] { moveToSlot(box, false); });
    bind(QKeyCombination(Qt::Key_F7), [this, box] { checkPage(box); });
    bind(QKeyCombination(Qt::Key_F8), [this, box] { stepToFinding(box, false); });
    bind(Qt::ShiftModifier | Qt::Key_F8, [this, box] { stepToFinding(box, true); });
}

void CodeKeys::serveDocument(CodeBox* box, BrowserPane* pane, const QString& applicationFolder, const Document& page)
{
    // There is one checker, for the document's box; boxes served later are checked through it too.
    checks = new PageChecks(owner, box, pane, applicationFolder, page);
    serve(box);
}

frmFind* CodeKeys::findWindow()
{
    if (!find)
        find = new frmFind(owner);
    return find;
}

frmCheck* CodeKeys::checkWindow()
{
    if (!check)
        check = new frmCheck(owner);
    return check;
}

void CodeKeys::checkPage(CodeBox* box)
{
    if (checks)
        checkWindow()->showFindings(box, checks->check(box));
}

// With nothing checked in the box yet, F8 checks it first.
void CodeKeys::stepToFinding(CodeBox* box, bool backwards)
{
    if (!checkWindow()->step(box, backwards))
        checkPage(box);
}

void CodeKeys::goToLine(CodeBox* box)
{
    // The dialog gets the caret's line and column and the line count; when it returns no line, the
    // caret stays.
    if (const auto line = lines->ask(box->window(), {box->caretLine(), box->caretColumn(), box->lineCount()}))
        box->goToLine(*line);
}

void CodeKeys::moveToSlot(CodeBox* box, bool forwards)
{
    const QString text = box->wholeText();
    const qsizetype caret = box->caretOffset();
    // The slot becomes an empty selection at its offset, so the caret sits in it and typing fills
    // it; with no slot in that direction nothing moves.
    if (const auto slot = forwards ? AttributeSlots::after(text, caret) : AttributeSlots::before(text, caret))
        box->selectRange({*slot, *slot});
}
