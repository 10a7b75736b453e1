/*
 * Drives the main window, Form1, with simulated clicks and keys to test its table dialog, Form2,
 * and its script dialog, Form4. It checks their layout, focus order, sizing and not being modal.
 * It also checks how Add To Page, the tag buttons, Cancel and Esc change the main code box. Each
 * dialog is opened by a main-window button and then reached through a member of the form. Opening
 * it again reuses the same object and refills it with its skeleton. Designed geometry is given in
 * units 15 times finer than pixels.
 */
#include "codebox.h"
#include "form1.h"
#include "form2.h"
#include "form4.h"
#include "formlayout.h"
#include "programfolder.h"
#include "sizablewindow.h"
#include "waiting.h"
#include "windowtests.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>

namespace {

// Each skeleton is two tags around an empty line, every line ended by CR LF; "<TABLE BORDER = >"
// is 17 characters, so its empty line starts at position 19.
const QString tableSkeleton = QStringLiteral("<TABLE BORDER = >\r\n\r\n</TABLE>");
const QString scriptSkeleton = QStringLiteral("<SCRIPT LANGUAGE=>\r\n\r\n</SCRIPT>");

class TableScriptTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The main window is shown and must be active before any button is clicked.
        form.show();
        ASSERT_TRUE(windowActive(&form));
    }

    // QTest clicks at the button's centre by default.
    void click(QPushButton* button) { QTest::mouseClick(button, Qt::LeftButton); }

    // Returns whatever the form holds after the click; tests check it is not null before using it.
    Form2* openTable()
    {
        click(form.CmdTable);
        return form.TableDialog;
    }

    Form4* openScript()
    {
        click(form.CmdScript);
        return form.ScriptDialog;
    }

    // Sets the main code box's text and caret, which is where Add To Page inserts.
    void putMainCaret(const QString& text, unsigned long at)
    {
        form.Txthtml->replaceWholeText(text);
        form.Txthtml->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, at);
    }

    ProgramFolder folder;
    // Members are built in declaration order, so the program folder exists before the form is
    // given its path.
    Form1 form{folder.path(), testProfile()};
};

// A control's designed rectangle, plus the caption a button must show; captions of other controls
// are not checked.
struct Place {
    const char* name;
    int left, top, width, height;
    const char* caption;
};

void expectLayout(QWidget* dialog, std::initializer_list<Place> places, const QStringList& focusOrder)
{
    // 7215 and 3630 divided by 15 give a fixed 481 by 242 pixels.
    EXPECT_EQ(dialog->size(), QSize(7215 / 15, 3630 / 15));
    EXPECT_FALSE(dialog->isModal());
    for (const Place& p : places) {
        SCOPED_TRACE(p.name);
        auto* control = dialog->findChild<QWidget*>(QString::fromLatin1(p.name));
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->geometry(), QRect(p.left / 15, p.top / 15, p.width / 15, p.height / 15));
        if (auto* button = qobject_cast<QPushButton*>(control)) {
            EXPECT_EQ(button->text(), QString::fromLatin1(p.caption));
            // No button may be default or auto-default.
            EXPECT_FALSE(button->isDefault() || button->autoDefault());
        }
    }
    // Follows the focus chain from the first listed control, skipping any control not in the list,
    // and records one listed name per step for as many steps as the list has. A chain that wraps
    // early shows up as a repeated name.
    QStringList chain;
    QWidget* w = dialog->findChild<QWidget*>(focusOrder.first());
    for (int i = 0; i < focusOrder.size(); ++i, w = w->nextInFocusChain()) {
        while (!focusOrder.contains(w->objectName()))
            w = w->nextInFocusChain();
        chain << w->objectName();
    }
    EXPECT_EQ(chain, focusOrder);
}

}  // namespace

TEST_F(TableScriptTest, DialogsAreLaidOutAsDesigned)
{
    Form2* table = openTable();
    ASSERT_NE(table, nullptr);
    // The table dialog keeps the title "Form2", while the script dialog is titled Script Editor.
    EXPECT_EQ(table->windowTitle(), QStringLiteral("Form2"));
    expectLayout(table,
                 {{"CmdCancel", 2520, 3240, 2055, 375, "Cancel"},
                  {"Cmdadd", 0, 3240, 2415, 375, "Add To Page"},
                  {"cndtrtag", 6000, 3240, 1215, 375, "<TR>"},
                  {"cmdtdtag", 4680, 3240, 1215, 375, "<TD>"},
                  {"txttable", 0, 0, 7215, 3135, ""}},
                 {"txttable", "cmdtdtag", "cndtrtag", "Cmdadd", "CmdCancel"});

    Form4* script = openScript();
    ASSERT_NE(script, nullptr);
    EXPECT_EQ(script->windowTitle(), QStringLiteral("Script Editor"));
    expectLayout(script,
                 {{"CmdCancel", 3600, 3240, 2295, 375, "Cancel"},
                  {"Cmdadd", 960, 3240, 2295, 375, "Add to Page"},
                  {"TxtScript", 0, 0, 7215, 3135, ""}},
                 {"TxtScript", "Cmdadd", "CmdCancel"});

    // Neither is modal: both stay open while the main window is used.
    EXPECT_TRUE(table->isVisible() && script->isVisible());
    // The main window still takes a click with both dialogs open, and New gives it the untitled
    // caption.
    click(form.CmdNew);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Ostrakite - Untitled"));
}

TEST_F(TableScriptTest, BothDialogsAreSizable)
{
    Form2* table = openTable();
    ASSERT_TRUE(windowExposed(table));
    // Each dialog must be exposed on screen before its frame is checked.
    expectSizableWithTitleButtons(table);
    Form4* script = openScript();
    ASSERT_TRUE(windowExposed(script));
    expectSizableWithTitleButtons(script);
}

TEST_F(TableScriptTest, BothDialogsKeepEveryControlWhereItIsWhenResizedAndArePlacedByTheWindowSystem)
{
    for (QWidget* dialog : std::initializer_list<QWidget*>{openTable(), openScript()}) {
        SCOPED_TRACE(dialog->objectName().toStdString());
        ASSERT_TRUE(windowExposed(dialog));
        // The program never places them itself: where they open is the window system's choice.
        EXPECT_FALSE(dialog->testAttribute(Qt::WA_Moved));

        // Records each direct child's rectangle, then resizes the dialog larger (900 by 700) and
        // smaller (200 by 100) than its designed 481 by 242. Every control must keep its
        // rectangle, so nothing repositions them on resize.
        std::vector<std::pair<QWidget*, QRect>> before;
        for (QWidget* control : dialog->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            before.emplace_back(control, control->geometry());
        // At least three controls, as the script dialog has, so the check cannot pass on an empty
        // list.
        ASSERT_GE(before.size(), 3u);
        for (const QSize size : {QSize(900, 700), QSize(200, 100)}) {
            dialog->resize(size);
            // Lets pending resize events run before the rectangles are compared.
            QCoreApplication::processEvents();
            ASSERT_EQ(dialog->size(), size);
            for (const auto& [control, rect] : before)
                EXPECT_EQ(control->geometry(), rect) << control->objectName().toStdString();
        }
    }
}

TEST_F(TableScriptTest, AddToPageRightAfterTableCodeAddsTheSkeletonAtTheMainCaret)
{
    // Caret 6 lies between <BODY> and </BODY>. After Add To Page the skeleton sits there, the
    // caret is right after it at 6 plus the skeleton's length, and the dialog is hidden.
    putMainCaret(QStringLiteral("<BODY></BODY>"), 6);
    Form2* table = openTable();
    EXPECT_EQ(table->txttable->wholeText(), tableSkeleton);
    click(table->Cmdadd);
    EXPECT_EQ(form.Txthtml->wholeText(), QStringLiteral("<BODY>") + tableSkeleton + QStringLiteral("</BODY>"));
    EXPECT_EQ(form.Txthtml->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS), 6 + tableSkeleton.size());
    EXPECT_FALSE(table->isVisible());
}

TEST_F(TableScriptTest, TableButtonsInsertAtTheTableCaret)
{
    Form2* table = openTable();
    table->txttable->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, 19UL);  // the empty middle line
    // <TR></TR> goes in first and <TD></TD> after it, so each button leaves the caret after what
    // it inserted.
    click(table->cndtrtag);
    click(table->cmdtdtag);
    EXPECT_EQ(table->txttable->wholeText(), QStringLiteral("<TABLE BORDER = >\r\n<TR></TR><TD></TD>\r\n</TABLE>"));

    // A selection is replaced by the cell.
    table->txttable->SendScintilla(QsciScintillaBase::SCI_SETSEL, 19UL, 28L);
    // 19 to 28 selects the nine characters of <TR></TR>, which the cell replaces, leaving no
    // selection.
    click(table->cmdtdtag);
    EXPECT_EQ(table->txttable->wholeText(), QStringLiteral("<TABLE BORDER = >\r\n<TD></TD><TD></TD>\r\n</TABLE>"));
    EXPECT_FALSE(table->txttable->hasSelectedText());
}

TEST_F(TableScriptTest, ScriptIsAddedThenTheBoxEmptied)
{
    putMainCaret(QStringLiteral("ab"), 1);
    Form4* script = openScript();
    EXPECT_EQ(script->TxtScript->wholeText(), scriptSkeleton);
    // The script box's caret starts at its beginning, so the x ends up before the skeleton; after
    // Add the box is empty and the dialog hidden.
    script->TxtScript->insertAtCaret(QStringLiteral("x"));
    click(script->Cmdadd);
    EXPECT_EQ(form.Txthtml->wholeText(), QStringLiteral("ax") + scriptSkeleton + QStringLiteral("b"));
    EXPECT_TRUE(script->TxtScript->wholeText().isEmpty());
    EXPECT_FALSE(script->isVisible());
}

TEST_F(TableScriptTest, CancelAndEscAddNothing)
{
    struct Case {
        const char* how;
        bool escape;
    };
    // Run once with the Cancel button and once with Esc; either must hide both dialogs and leave
    // the main text as it was.
    for (const Case c : {Case{"Cancel", false}, Case{"Esc", true}}) {
        SCOPED_TRACE(c.how);
        putMainCaret(QStringLiteral("page"), 4);

        Form2* table = openTable();
        table->activateWindow();
        // Waits up to five seconds for the dialog to become the active window, so that the key
        // press goes to it.
        ASSERT_TRUE(waitFor([&] { return QApplication::activeWindow() == table; }, 5000));
        table->txttable->setFocus();
        if (c.escape)
            QTest::keyClick(table->txttable, Qt::Key_Escape);
        else
            click(table->CmdCancel);
        // A key press shows the button going down and up before it acts.
        EXPECT_TRUE(waitFor([&] { return !table->isVisible(); }, 2000));

        Form4* script = openScript();
        script->activateWindow();
        ASSERT_TRUE(waitFor([&] { return QApplication::activeWindow() == script; }, 5000));
        script->TxtScript->setFocus();
        if (c.escape)
            QTest::keyClick(script->TxtScript, Qt::Key_Escape);
        else
            click(script->CmdCancel);
        EXPECT_TRUE(waitFor([&] { return !script->isVisible(); }, 2000));
        // Closing the script dialog also empties its box.
        EXPECT_TRUE(script->TxtScript->wholeText().isEmpty());

        EXPECT_EQ(form.Txthtml->wholeText(), QStringLiteral("page"));
    }
}

TEST_F(TableScriptTest, OpeningAgainRefillsTheSameDialogWithItsSkeleton)
{
    Form2* table = openTable();
    Form4* script = openScript();
    table->txttable->replaceWholeText(QStringLiteral("typed"));
    script->TxtScript->replaceWholeText(QStringLiteral("typed"));

    // The same dialogs come back, with the typed text replaced by their skeletons.
    EXPECT_EQ(openTable(), table);
    EXPECT_EQ(openScript(), script);
    EXPECT_EQ(table->txttable->wholeText(), tableSkeleton);
    EXPECT_EQ(script->TxtScript->wholeText(), scriptSkeleton);

    click(table->CmdCancel);
    // Cancel only hides the table dialog, so opening it again finds the same object, refilled.
    EXPECT_EQ(openTable(), table);  // hidden, not destroyed
    EXPECT_EQ(table->txttable->wholeText(), tableSkeleton);
}

TEST_F(TableScriptTest, AddingBeforeAnyNewFillsTheHiddenCodeBox)
{
    // Before New the main code box is hidden; Add To Page still inserts into it and leaves it
    // hidden. Each insert moves the caret past itself, so the script skeleton follows the table
    // skeleton.
    ASSERT_TRUE(form.Txthtml->isHidden());
    click(openTable()->Cmdadd);
    click(openScript()->Cmdadd);
    EXPECT_EQ(form.Txthtml->wholeText(), tableSkeleton + scriptSkeleton);
    EXPECT_TRUE(form.Txthtml->isHidden());
}
