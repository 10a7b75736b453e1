/*
 * Lists a page check's findings and ties each one to its place in a code box's text. showFindings
 * fills the list and the summary, then lays a hidden Scintilla indicator at each distinct place.
 * Because the indicators move with edits made after the check, currentOffsets reads them back to
 * find where each finding's text stands now. goTo and step put the box's caret there; step cycles
 * from the caret and wraps round the ends. The box is held in a QPointer, so a destroyed box reads
 * as null.
 */
#include "frmcheck.h"

#include "codebox.h"
#include "formlayout.h"

#include <QGuiApplication>
#include <QHash>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>

namespace {

constexpr ControlPlace frmCheckLayout[] = {
    {"lblSummary", ControlKind::Label, 120, 120, 7455, 255, -1, nullptr},
    {"LstFindings", ControlKind::Other, 120, 480, 7455, 2535, 0, nullptr},
    {"CmdGoTo", ControlKind::Button, 4800, 3120, 1335, 375, 1, "Go To"},
    {"CmdClose", ControlKind::Button, 6240, 3120, 1335, 375, 2, "Close"},
};

// The last of the indicators the box leaves to its users, clear of those the colours and the
// markup help take.
constexpr int findingMark = QsciScintillaBase::INDIC_CONTAINER + 23;

// The list's right edge is 120 + 7455 = 7575, plus a 120 margin, giving 7695. The buttons' bottom
// edge is 3120 + 375 = 3495, plus a 120 margin, giving 3615.
constexpr int clientWidth = 7695;
constexpr int clientHeight = 3615;

using FormLayout::make;

}  // namespace

std::span<const ControlPlace> frmCheck::places()
{
    return frmCheckLayout;
}

frmCheck::frmCheck(QWidget* owner)
    : QWidget(owner, Qt::Dialog)
{
    setObjectName(QStringLiteral("frmCheck"));
    setWindowTitle(QStringLiteral("Page Check"));
    lblSummary = make<QLabel>(this, "lblSummary");
    LstFindings = make<QListWidget>(this, "LstFindings");
    CmdGoTo = make<QPushButton>(this, "CmdGoTo");
    CmdClose = make<QPushButton>(this, "CmdClose");
    FormLayout::apply(this, frmCheckLayout);
    CmdGoTo->setAutoDefault(false);
    CmdClose->setAutoDefault(false);
    CmdClose->setShortcut(QKeySequence(Qt::Key_Escape));
    setFixedSize(FormLayout::pixels(clientWidth), FormLayout::pixels(clientHeight));

    connect(CmdGoTo, &QPushButton::clicked, this, &frmCheck::CmdGoTo_Click);
    connect(CmdClose, &QPushButton::clicked, this, &frmCheck::CmdClose_Click);
    // A double click, or whatever activates an item on the platform, goes to the finding.
    connect(LstFindings, &QListWidget::itemActivated, this, &frmCheck::CmdGoTo_Click);
    // Return goes to the finding also where the platform activates items by a single click.
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
        auto* shortcut = new QShortcut(QKeySequence(key), LstFindings);
        // The shortcut fires only while the list has focus, so Return elsewhere in the window
        // keeps its usual meaning.
        shortcut->setContext(Qt::WidgetShortcut);
        connect(shortcut, &QShortcut::activated, this, &frmCheck::CmdGoTo_Click);
    }
}

void frmCheck::showFindings(CodeBox* codeBox, const QList<Finding>& found)
{
    box = codeBox;
    // Kept for step, goTo and currentOffsets, which all work from these rows in this order.
    findings = found;
    LstFindings->clear();
    int errors = 0;
    for (const Finding& finding : findings) {
        const bool error = finding.severity == Finding::Severity::Error;
        errors += error ? 1 : 0;
        LstFindings->addItem(tr("Line %1, column %2: %3: %4")
                                 .arg(finding.line)
                                 .arg(finding.column)
                                 .arg(error ? tr("error") : tr("warning"), finding.text));
    }
    // Everything that is not an error is counted as a warning.
    const int warnings = int(findings.size()) - errors;
    if (findings.isEmpty())
        lblSummary->setText(tr("No errors or warnings were found in this page."));
    else
        lblSummary->setText(tr("%1 and %2.")
                                .arg(errors == 1 ? tr("1 error") : tr("%1 errors").arg(errors),
                                     warnings == 1 ? tr("1 warning") : tr("%1 warnings").arg(warnings)));
    // Runs after box and findings are set, because it marks this box's text by these rows.
    mark();
    LstFindings->setEnabled(!findings.isEmpty());
    CmdGoTo->setEnabled(!findings.isEmpty());
    // The window is placed only when it is not already shown, so a window the person has moved
    // stays where it is.
    if (!isVisible())
        standClearOf(codeBox);
    show();
    raise();
    activateWindow();
    if (findings.isEmpty()) {
        CmdClose->setFocus(Qt::OtherFocusReason);
        return;
    }
    LstFindings->setCurrentRow(0);
    LstFindings->setFocus(Qt::OtherFocusReason);
}

bool frmCheck::step(CodeBox* codeBox, bool backwards)
{
    // Only the box whose findings are shown can be stepped through; any other box gets false.
    if (codeBox != box || findings.isEmpty())
        return false;
    const int count = int(findings.size());
    const qsizetype caret = box->caretOffset();
    const QList<qsizetype> offsets = currentOffsets();
    int row = LstFindings->currentRow();
    // If the caret stands at the selected finding's place, the next row is taken. Backwards adds
    // count - 1 rather than subtracting 1, so the modulo stays non-negative: with 5 rows, row 0
    // goes to 4.
    if (row >= 0 && offsets[row] == caret) {
        // Findings that share a place are gone through one by one.
        row = (row + (backwards ? count - 1 : 1)) % count;
    } else if (backwards) {
        // With the offsets ascending, this finds the last finding before the caret. With offsets
        // 10, 20, 30 and the caret at 25, row 1 is chosen. With the caret at 5, none is before it,
        // so the walk ends at row 0 and wraps to row 2.
        row = count - 1;
        while (row > 0 && offsets[row] >= caret)
            --row;
        if (offsets[row] >= caret)
            row = count - 1;
    } else {
        // With the offsets ascending, this finds the first finding after the caret. With offsets
        // 10, 20, 30 and the caret at 30, the walk stops at row 2, which is not after the caret,
        // so it wraps to row 0.
        row = 0;
        while (row < count - 1 && offsets[row] <= caret)
            ++row;
        if (offsets[row] <= caret)
            row = 0;
    }
    LstFindings->setCurrentRow(row);
    goTo(row);
    return true;
}

void frmCheck::CmdGoTo_Click()
{
    if (LstFindings->currentRow() >= 0)
        goTo(LstFindings->currentRow());
}

void frmCheck::CmdClose_Click()
{
    hide();
}

void frmCheck::goTo(int row)
{
    if (!box || row < 0 || row >= findings.size())
        return;
    const qsizetype offset = currentOffsets()[row];
    // An empty range puts the caret at the finding's current place and selects nothing.
    box->selectRange({offset, offset});
    // The box's window is activated because focus is in this window when Go To or Return is used.
    box->window()->activateWindow();
    box->setFocus(Qt::OtherFocusReason);
}

// Each place gets a mark one character long whose value names the first of the findings there;
// the text typed before a mark moves it on, as Scintilla moves its indicators.
void frmCheck::mark()
{
    // The style is set on each check, so the indicator draws nothing in the box.
    box->SendScintilla(QsciScintillaBase::SCI_INDICSETSTYLE, static_cast<unsigned long>(findingMark),
                       static_cast<long>(QsciScintillaBase::INDIC_HIDDEN));
    box->SendScintilla(QsciScintillaBase::SCI_SETINDICATORCURRENT, static_cast<unsigned long>(findingMark));
    const long length = box->SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
    // Marks left from an earlier check are cleared first; otherwise their values would name rows
    // of the old list.
    box->SendScintilla(QsciScintillaBase::SCI_INDICATORCLEARRANGE, 0UL, length);
    const QString text = box->wholeText();
    long position = 0;
    qsizetype counted = 0;
    for (int row = 0; row < findings.size(); ++row) {
        // Offsets past the text's end are clamped to it.
        const qsizetype offset = std::min(findings[row].offset, text.size());
        // Rows at the same place as the row before share that row's mark. currentOffsets gives
        // them the same first row.
        if (row > 0 && offset == std::min(findings[row - 1].offset, text.size()))
            continue;
        // Scintilla counts UTF-8 bytes, and the text counts UTF-16 units, so only the stretch
        // since the last mark is converted. The stretch "aé" is 2 characters but 3 bytes, so the
        // position grows by 3.
        position += long(QStringView(text).sliced(counted, offset - counted).toUtf8().size());
        counted = offset;
        // A place at the very end has no character to carry a mark, and the loop stops there.
        if (position >= length)
            break;
        // The value is row + 1 because a value of 0 means no mark.
        box->SendScintilla(QsciScintillaBase::SCI_SETINDICATORVALUE, static_cast<unsigned long>(row + 1));
        box->SendScintilla(QsciScintillaBase::SCI_INDICATORFILLRANGE, static_cast<unsigned long>(position), 1L);
    }
}

QList<qsizetype> frmCheck::currentOffsets() const
{
    // The offsets start as they were at the check; they are returned unchanged when the box is
    // gone.
    QList<qsizetype> offsets;
    for (const Finding& finding : findings)
        offsets.append(finding.offset);
    if (!box)
        return offsets;
    // The marks still in the text, in its order, each with the first row it stands for.
    const long length = box->SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
    QList<std::pair<int, long>> marks;
    // The walk jumps a run of the indicator at a time. Taking at least position + 1 keeps it
    // moving where the run ends at the position itself.
    for (long position = 0; position < length;) {
        const long value = box->SendScintilla(QsciScintillaBase::SCI_INDICATORVALUEAT, static_cast<unsigned long>(findingMark), position);
        const long end = box->SendScintilla(QsciScintillaBase::SCI_INDICATOREND, static_cast<unsigned long>(findingMark), position);
        // Values outside the rows are ignored, as are gaps with no mark (value 0).
        if (value > 0 && value <= findings.size())
            marks.append({int(value - 1), position});
        position = std::max(end, position + 1);
    }
    const QByteArray bytes = box->wholeUtf8();
    QHash<int, qsizetype> moved;
    long counted = 0;
    qsizetype offset = 0;
    for (const auto& [row, position] : marks) {
        // The byte positions are turned back into character offsets, decoding only the bytes
        // between one mark and the next.
        offset += QString::fromUtf8(bytes.sliced(counted, position - counted)).size();
        counted = position;
        moved.insert(row, offset);
    }
    const qsizetype size = box->wholeText().size();
    // A finding whose mark was deleted with its text stays where it was, within the text.
    int first = 0;
    for (int row = 0; row < findings.size(); ++row) {
        if (row == 0 || findings[row].offset != findings[row - 1].offset)
            first = row;
        // Rows that share a place take their first row's mark. A row whose mark is gone keeps its
        // checked offset, clamped to the text's current size.
        offsets[row] = std::min(moved.value(first, findings[row].offset), size);
    }
    return offsets;
}

// Below the box where the screen has room, else above it, to its right or to its left.
void frmCheck::standClearOf(const CodeBox* codeBox)
{
    // The box's area is taken in global coordinates, the same as the screen's available area.
    const QRect boxArea(codeBox->mapToGlobal(QPoint(0, 0)), codeBox->size());
    const QScreen* screen = codeBox->screen() ? codeBox->screen() : QGuiApplication::primaryScreen();
    const QRect room = screen->availableGeometry();
    // The frame's own width and title bar, which the window has before it is first shown.
    const QMargins frame(8, 32, 8, 8);
    // The frame is added because the window has no frame geometry of its own before it is first
    // shown.
    const QSize outer = size().grownBy(frame);
    // The candidates, in order, are below the box, above it, to its right and to its left.
    const QPoint places[] = {
        {boxArea.left(), boxArea.bottom() + 1},
        {boxArea.left(), boxArea.top() - outer.height()},
        {boxArea.right() + 1, boxArea.top()},
        {boxArea.left() - outer.width(), boxArea.top()},
    };
    for (const QPoint& place : places) {
        const QRect area(place, outer);
        if (room.contains(area)) {
            move(place);
            return;
        }
    }
    // If no candidate fits, the window goes to the bottom-right corner of the screen's available
    // area.
    move(room.right() - outer.width(), room.bottom() - outer.height());
}
