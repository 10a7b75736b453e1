/*
 * Composes a script in its own code box, and Add to Page inserts that box's whole text at the page
 * box's caret. Both Add to Page and Cancel empty the script box and hide the window, so each
 * opening starts with no script.
 */
#include "form4.h"

#include "codebox.h"
#include "formlayout.h"

#include <QPushButton>

namespace {

constexpr ControlPlace form4Layout[] = {
    {"CmdCancel", ControlKind::Button, 3600, 3240, 2295, 375, 2, "Cancel"},
    {"Cmdadd", ControlKind::Button, 960, 3240, 2295, 375, 1, "Add to Page"},
    {"TxtScript", ControlKind::Other, 0, 0, 7215, 3135, 0, nullptr},
};

using FormLayout::make;

}  // namespace

std::span<const ControlPlace> Form4::places()
{
    return form4Layout;
}

Form4::Form4(CodeBox* page, QWidget* owner)
    : QWidget(owner, Qt::Window)
    , page(page)
{
    setObjectName(QStringLiteral("Form4"));
    setWindowTitle(QStringLiteral("Script Editor"));
    TxtScript = make<CodeBox>(this, "TxtScript");
    Cmdadd = make<QPushButton>(this, "Cmdadd");
    CmdCancel = make<QPushButton>(this, "CmdCancel");
    FormLayout::apply(this, form4Layout);
    for (auto* button : {Cmdadd, CmdCancel})
        button->setAutoDefault(false);
    // Escape works as Cancel does, so it empties the script too.
    CmdCancel->setShortcut(QKeySequence(Qt::Key_Escape));
    resize(FormLayout::pixels(7215), FormLayout::pixels(3630));

    connect(Cmdadd, &QPushButton::clicked, this, &Form4::Cmdadd_Click);
    connect(CmdCancel, &QPushButton::clicked, this, &Form4::CmdCancel_Click);
}

void Form4::Cmdadd_Click()
{
    // The text is taken before the box is emptied; in the other order nothing would be added.
    page->insertAtCaret(TxtScript->wholeText());
    TxtScript->replaceWholeText(QString());
    hide();
}

void Form4::CmdCancel_Click()
{
    TxtScript->replaceWholeText(QString());
    hide();
}
