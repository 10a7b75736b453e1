/*
 * Tests the toolbox buttons that type HTML tags into the main window's code box, and the heading
 * list that sets the level the heading button uses. The fixture resets the shared heading level,
 * shows the window and clicks buttons with the mouse, found by object name, so the focus moves as
 * it would for a person. The caret and selection are read and set through Scintilla messages, in
 * byte positions.
 */
#include "codebox.h"
#include "form1.h"
#include "module1.h"
#include "programfolder.h"
#include "waiting.h"
#include "windowtests.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

class ToolboxTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The heading level lives in Module1 and outlives each test, so it is reset to start from
        // the plain H.
        Module1::HeadingLevel.reset();
        form.show();
        ASSERT_TRUE(windowActive(&form));
    }

    QPushButton* button(const char* name) { return form.findChild<QPushButton*>(QString::fromLatin1(name)); }

    void click(const char* name)
    {
        QPushButton* b = button(name);
        ASSERT_NE(b, nullptr) << name;
        // A real mouse click rather than click(), so the button takes the focus, which one test
        // checks.
        QTest::mouseClick(b, Qt::LeftButton);
    }

    // Picks a heading level from the drop-down list, as a person does with the mouse.
    void chooseHeading(int row)
    {
        // Opens the list, clicks the row's centre in its view, and waits up to two seconds for the
        // list to close as the sign the choice was taken.
        form.CboHtags->showPopup();
        QAbstractItemView* list = form.CboHtags->view();
        ASSERT_TRUE(windowExposed(list->window()));
        const QRect item = list->visualRect(list->model()->index(row, 0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, item.center());
        ASSERT_TRUE(waitFor([&] { return !list->isVisible(); }, 2000));
    }

    long caret() const { return form.Txthtml->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS); }

    // SCI_SETSEL puts the anchor at from and the caret at to.
    void select(unsigned long from, long to) { form.Txthtml->SendScintilla(QsciScintillaBase::SCI_SETSEL, from, to); }

    ProgramFolder folder;
    Form1 form{folder.path(), testProfile()};
};

struct TagCase {
    const char* button;
    const char* caption;
    const char* snippet;
};

// Each button's object name, its caption and the snippet it types; captions are matched exactly,
// trailing blank included.
const TagCase tagCases[] = {
    {"CMDlinkTag", "Link", "<A HREF =></A>"},
    {"Cmdmailtotag", "E-mail Link ", "<A HREF = Mailto:></A>"},
    {"CmdImgTag", "Image", "<IMG SRC =>"},
    {"CmdCenterTag", "<CENTER>", "<CENTER></CENTER>"},
    {"CmdBoldTags", "<B>", "<B></B>"},
    {"CmdItalTags", "<I>", "<I></I>"},
    {"Cmdbrtag", "<BR>", "<BR>"},
    {"CmdUndtag", "<U>", "<U></U>"},
    {"CmdParatag", "<P>", "<P>"},
};

}  // namespace

TEST_F(ToolboxTest, EachTagButtonInsertsItsSnippetAtTheCaretAndKeepsTheFocus)
{
    click("CmdNew");
    for (const TagCase& c : tagCases) {
        SCOPED_TRACE(c.button);
        EXPECT_EQ(button(c.button)->text(), QString::fromLatin1(c.caption));
        const auto snippet = QString::fromLatin1(c.snippet);

        form.Txthtml->replaceWholeText(QStringLiteral("abc"));
        // Caret between b and c, so the snippet must land at position 2 and leave the caret just
        // after it.
        form.Txthtml->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, 2UL);
        click(c.button);
        EXPECT_EQ(form.Txthtml->wholeText(), QStringLiteral("ab") + snippet + QStringLiteral("c"));
        EXPECT_EQ(caret(), 2 + snippet.size());
        EXPECT_EQ(QApplication::focusWidget(), button(c.button));

        // A selection is replaced, not wrapped in the tags.
        form.Txthtml->replaceWholeText(QStringLiteral("one two three"));
        // Selects two, bytes 4 to 7.
        select(4, 7);
        click(c.button);
        EXPECT_EQ(form.Txthtml->wholeText(), QStringLiteral("one ") + snippet + QStringLiteral(" three"));
        EXPECT_EQ(caret(), 4 + snippet.size());
        EXPECT_FALSE(form.Txthtml->hasSelectedText());
    }
}

TEST_F(ToolboxTest, TagsGoIntoTheHiddenCodeBoxBeforeAnyNew)
{
    ASSERT_TRUE(form.Txthtml->isHidden());
    click("CmdBoldTags");
    click("CmdParatag");
    EXPECT_EQ(form.Txthtml->wholeText(), QStringLiteral("<B></B><P>"));
    // Ten is the length of both snippets together, so the caret follows the last one while the box
    // stays hidden.
    EXPECT_EQ(caret(), 10);
    EXPECT_TRUE(form.Txthtml->isHidden());
}

TEST_F(ToolboxTest, HeadingUsesTheLevelLastChosenFromTheList)
{
    EXPECT_EQ(form.CboHtags->currentText(), QStringLiteral("H"));
    click("CmdHtag");
    EXPECT_EQ(form.Txthtml->wholeText(), QStringLiteral("<H></H>"));

    // Row 3 of the list is level 4: the level is the row plus one, as the loop below checks for
    // rows 0 and 5.
    chooseHeading(3);
    EXPECT_EQ(Module1::HeadingLevel, 4);
    form.Txthtml->replaceWholeText(QString());
    click("CmdHtag");
    click("CmdHtag");
    // Both clicks use the level, so it is remembered rather than used once.
    EXPECT_EQ(form.Txthtml->wholeText(), QStringLiteral("<H4></H4><H4></H4>"));

    // New keeps the level. The box is emptied first, as it was before any New, so that New has
    // nothing unsaved to ask about.
    form.Txthtml->replaceWholeText(QString());
    click("CmdNew");
    form.Txthtml->replaceWholeText(QString());
    click("CmdHtag");
    EXPECT_EQ(form.Txthtml->wholeText(), QStringLiteral("<H4></H4>"));

    for (const int row : {0, 5}) {
        chooseHeading(row);
        form.Txthtml->replaceWholeText(QString());
        click("CmdHtag");
        const QString n = QString::number(row + 1);
        EXPECT_EQ(form.Txthtml->wholeText(), QStringLiteral("<H%1></H%1>").arg(n));
    }
}

TEST_F(ToolboxTest, TextTypedIntoTheHeadingBoxChangesNothing)
{
    chooseHeading(1);
    QLineEdit* field = form.CboHtags->lineEdit();
    // Digits, an H name, a level out of range and an empty text, each confirmed with Return and
    // left with Tab.
    for (const char* typed : {"5", "H6", "9", ""}) {
        SCOPED_TRACE(typed);
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, QString::fromLatin1(typed));
        QTest::keyClick(field, Qt::Key_Return);
        QTest::keyClick(field, Qt::Key_Tab);
        // Still level 2 from row 1, and the list keeps its six rows, so nothing typed is added.
        EXPECT_EQ(Module1::HeadingLevel, 2);
        EXPECT_EQ(form.CboHtags->count(), 6);
    }
    form.Txthtml->replaceWholeText(QString());
    click("CmdHtag");
    EXPECT_EQ(form.Txthtml->wholeText(), QStringLiteral("<H2></H2>"));
}
