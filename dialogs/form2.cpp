/*
 * Composes a table's markup in its own code box before it goes into the page. The TD and TR
 * buttons put fixed snippets at that box's caret. Add To Page inserts the box's whole text at the
 * page box's caret and hides the window. Cancel only hides, so the composed table is still there
 * when the window is shown again.
 */
#include "form2.h"

#include "codebox.h"
#include "formlayout.h"
#include "pagetexts.h"

#include <QPushButton>

namespace {

// Each entry gives a control's kind, place and size in layout units, and its caption, under the
// object name the constructor below gives that control.
constexpr ControlPlace form2Layout[] = {
    {"CmdCancel", ControlKind::Button, 2520, 3240, 2055, 375, 4, "Cancel"},
    {"Cmdadd", ControlKind::Button, 0, 3240, 2415, 375, 3, "Add To Page"},
    {"cndtrtag", ControlKind::Button, 6000, 3240, 1215, 375, 2, "<TR>"},
    {"cmdtdtag", ControlKind::Button, 4680, 3240, 1215, 375, 1, "<TD>"},
    {"txttable", ControlKind::Other, 0, 0, 7215, 3135, 0, nullptr},
};

using FormLayout::make;

}  // namespace

std::span<const ControlPlace> Form2::places()
{
    return form2Layout;
}

Form2::Form2(CodeBox* page, QWidget* owner)
    : QWidget(owner, Qt::Window)
    , page(page)
{
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("Form2"));
    txttable = make<CodeBox>(this, "txttable");
    cmdtdtag = make<QPushButton>(this, "cmdtdtag");
    cndtrtag = make<QPushButton>(this, "cndtrtag");
    Cmdadd = make<QPushButton>(this, "Cmdadd");
    CmdCancel = make<QPushButton>(this, "CmdCancel");
    FormLayout::apply(this, form2Layout);
    // No button is left as a default that Return would press, so Return typed in the table box
    // stays in the text.
    for (auto* button : {cmdtdtag, cndtrtag, Cmdadd, CmdCancel})
        button->setAutoDefault(false);
    CmdCancel->setShortcut(QKeySequence(Qt::Key_Escape));
    // The width is the table box's 7215. The height reaches just past the buttons, whose bottom
    // edge is at 3240 + 375 = 3615.
    resize(FormLayout::pixels(7215), FormLayout::pixels(3630));

    connect(cmdtdtag, &QPushButton::clicked, this, &Form2::cmdtdtag_Click);
    connect(cndtrtag, &QPushButton::clicked, this, &Form2::cndtrtag_Click);
    connect(Cmdadd, &QPushButton::clicked, this, &Form2::Cmdadd_Click);
    connect(CmdCancel, &QPushButton::clicked, this, &Form2::CmdCancel_Click);
}

void Form2::cmdtdtag_Click()
{
    txttable->insertAtCaret(PageTexts::fixedSnippet(PageTexts::Snippet::TableCell));
}

void Form2::cndtrtag_Click()
{
    txttable->insertAtCaret(PageTexts::fixedSnippet(PageTexts::Snippet::TableRow));
}

void Form2::Cmdadd_Click()
{
    // The table box is not emptied here, so the same table can be added again.
    page->insertAtCaret(txttable->wholeText());
    hide();
}

void Form2::CmdCancel_Click()
{
    hide();
}
