/*
 * Drives the main window's Find and Replace window with simulated keys and mouse clicks, as a
 * person would, and checks what it selects, replaces and reports. The FindTest fixture answers the
 * open dialog with the fixture page, loads it into the main code box and records the text of any
 * message box; TearDown fails the test if one came up. Helpers press keys on the active window,
 * open the Find window with Ctrl+F or Ctrl+H, fill in the pattern, the replacement and the check
 * boxes, and read back the code box's selection. Each test then compares the page text, the
 * selection range and the status label with expected values.
 */
#include "codebox.h"
#include "filedialog.h"
#include "form1.h"
#include "form2.h"
#include "form4.h"
#include "formlayout.h"
#include "frmfind.h"
#include "messagebox.h"
#include "programfolder.h"
#include "waiting.h"
#include "windowtests.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QToolTip>

#include <ostream>
#include <vector>

// googletest looks for a PrintTo overload when it prints a value, so a failing comparison of
// QStrings shows the text in quotes rather than raw bytes.
void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

// Types the text key by key; a character that has no key of its own on the test's keyboard
// arrives as an input method or a compose key delivers it, as the key's text.
void type(QWidget* widget, const QString& text)
{
    for (const QChar c : text) {
        // keyClick with a char only covers characters that have a key code; é or € are sent with
        // Qt::Key_unknown, so the event carries the character only as its text.
        if (c.unicode() < 128)
            QTest::keyClick(widget, c.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// With every field false, {} is a plain case-insensitive search: the first case in the first test
// finds "Bold", "bold" and "BOLD" for "bold".
struct Options {
    bool matchCase = false;
    bool wholeWord = false;
    bool regularExpression = false;
};

// The main window after New with the fixture page opened into its code box (a windows-1252
// page with accented letters and a euro sign), shown and active with the focus in the code box.
// The person in front of it picks the fixture in the open dialog and would answer any message.
class FindTest : public testing::Test {
protected:
    // The chooser and the responder are set before anything is clicked, so the open dialog and any
    // message box are answered without waiting on a person; New comes before Open so the code box
    // holds only the fixture.
    void SetUp() override
    {
        // The request is ignored: every open dialog during the test gets the fixture resource.
        form.CDBAll->setChooser([](const FileDialog::Request&) { return std::optional<QString>(QStringLiteral(":/fixtures/finding.htm")); });
        // Every message is kept so TearDown can report it; the returned value is the answer the
        // message box receives.
        form.MsgBox->setResponder([this](const MessageBox::Message& message) {
            messages.push_back(message.text);
            return true;
        });
        form.show();
        // A fatal failure in SetUp keeps googletest from running the test body.
        ASSERT_TRUE(windowActive(&form));
        form.CmdNew->click();
        form.CmdOpen->click();
        // The loaded text is kept so tests can show that searching left it unchanged and can work
        // out expected offsets with indexOf.
        page = form.Txthtml->wholeText();
        // The cases below rely on this line; without it, their failures would say nothing about
        // why.
        ASSERT_TRUE(page.contains(QStringLiteral("Café <I>café</I> €5")));
        // Ctrl+F goes to the code box that has the focus, so the focus must be there before any
        // test opens the Find window.
        focus(form.Txthtml);
    }

    void TearDown() override { EXPECT_TRUE(messages.empty()) << "a message box came up"; }

    // An ASSERT inside a helper returns only from the helper: the test is marked failed but goes
    // on running.
    static void focus(QWidget* widget) { ASSERT_TRUE(focusOn(widget)); }

    // A key as the window system delivers it, to the window that is active.
    static void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // Sending the key to the QWindow rather than to a widget lets it reach shortcuts as a real
        // key press would. It needs an active window; a null activeWindow would be dereferenced.
        QTest::keyClick(QApplication::activeWindow()->windowHandle(), key, modifiers);
    }

    // Ctrl+F (or Ctrl+H) pressed in the code box that has the focus; the Find window comes up.
    frmFind* openFind(Qt::Key key = Qt::Key_F)
    {
        // The Find window is looked up as a child of the main window after the press; the same
        // object is found each time it is reopened.
        press(key, Qt::ControlModifier);
        auto* find = form.findChild<frmFind*>();
        // EXPECT rather than ASSERT because the helper returns a value; callers that need the
        // window check for nullptr themselves.
        EXPECT_NE(find, nullptr);
        if (find) {
            EXPECT_TRUE(windowActive(find));
        }
        return find;
    }

    // A click at the centre of a check box can land beyond its text, so check boxes are clicked 4
    // pixels in from the left.
    static void click(QAbstractButton* button)
    {
        // A check box takes a click on its indicator or its text, at its left.
        QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier,
                          qobject_cast<QCheckBox*>(button) ? QPoint(4, button->height() / 2) : button->rect().center());
    }

    // Types the text to find and sets the options as a person does, with the mouse.
    static void lookFor(frmFind* find, const QString& pattern, Options options = {})
    {
        // Select-all then Delete clears the field the way a person would, so the window sees an
        // edit rather than a setText.
        find->TxtFind->selectAll();
        QTest::keyClick(find->TxtFind, Qt::Key_Delete);
        type(find->TxtFind, pattern);
        // Each call sets all three boxes to the wanted state, clicking only where they differ, so
        // options left over from an earlier case never carry into the next.
        const std::pair<QCheckBox*, bool> wanted[] = {{find->ChkMatchCase, options.matchCase},
                                                      {find->ChkWholeWord, options.wholeWord},
                                                      {find->ChkRegExp, options.regularExpression}};
        for (const auto& [box, on] : wanted) {
            if (box->isChecked() != on)
                click(box);
            EXPECT_EQ(box->isChecked(), on);
        }
    }

    // Clears and types the replacement the same way lookFor does for the pattern.
    static void replaceWith(frmFind* find, const QString& replacement)
    {
        find->TxtReplace->selectAll();
        QTest::keyClick(find->TxtReplace, Qt::Key_Delete);
        type(find->TxtReplace, replacement);
    }

    // sliced takes a start and a length. An empty selection gives an empty string, which compares
    // equal to QString().
    static QString selected(const CodeBox* box)
    {
        const CodeBox::Range range = box->selectedRange();
        return box->wholeText().sliced(range.start, range.end - range.start);
    }

    // Members are built in declaration order, so folder exists before form takes its path.
    ProgramFolder folder;
    Form1 form{folder.path(), testProfile()};
    QString page;
    std::vector<QString> messages;
};

}  // namespace

TEST_F(FindTest, EachOptionFindsItsMatchesInOrderAndSaysWhenTheSearchComesRound)
{
    struct Case {
        const char* pattern;
        Options options;
        std::vector<const char*> matches;
    };
    // Each case lists its matches in page order. Whole word drops the "bold" inside "bolder";
    // "caf" finds nothing because the word runs on into "é"; in "(?i)<b>|</I>" the inline flag
    // overrides Match case for "<b>" only, while "</I>" must match exactly.
    const Case cases[] = {
        {"bold", {}, {"Bold", "bold", "bold", "BOLD"}},
        {"bold", {.matchCase = true}, {"bold", "bold"}},
        {"bold", {.wholeWord = true}, {"Bold", "bold", "BOLD"}},
        {"CAFÉ", {}, {"Café", "café"}},
        {"€5", {.wholeWord = true}, {"€5"}},
        {"caf", {.wholeWord = true}, {}},
        {"^<p>\\w+", {.regularExpression = true}, {"<P>Bold", "<P>Café"}},
        {"HREF=\"(\\w+)\\.htm\"", {.matchCase = true, .regularExpression = true}, {"HREF=\"one.htm\"", "HREF=\"two.htm\""}},
        {"(?i)<b>|</I>", {.matchCase = true, .regularExpression = true}, {"<B>", "</I>"}},
    };
    frmFind* find = openFind();
    ASSERT_NE(find, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        lookFor(find, QString::fromUtf8(c.pattern), c.options);
        // A collapsed selection at 0 makes the first Return find the first match in the page.
        form.Txthtml->selectRange({0, 0});
        // Starts at -1 so that a first match at offset 0 still counts as moving forward.
        qsizetype last = -1;
        // Builds the status expected after each find, for example "2 of 4".
        const auto place = [&](std::size_t number) { return QStringLiteral("%1 of %2").arg(number).arg(c.matches.size()); };
        for (std::size_t number = 1; number <= c.matches.size(); ++number) {
            // Return in the pattern field acts as Find Next.
            QTest::keyClick(find->TxtFind, Qt::Key_Return);
            EXPECT_EQ(selected(form.Txthtml), QString::fromUtf8(c.matches[number - 1]));
            EXPECT_GT(form.Txthtml->selectedRange().start, last) << "found in the order of the page";
            last = form.Txthtml->selectedRange().start;
            EXPECT_EQ(find->lblStatus->text(), place(number));
        }
        // One press past the last match: it wraps to the first match, or, with no matches at all,
        // reports that nothing was found and leaves the caret at 0 with nothing selected.
        QTest::keyClick(find->TxtFind, Qt::Key_Return);
        if (c.matches.empty()) {
            EXPECT_EQ(find->lblStatus->text(), QStringLiteral("\"%1\" was not found.").arg(QString::fromUtf8(c.pattern)));
            EXPECT_EQ(selected(form.Txthtml), QString());
        } else {
            EXPECT_EQ(selected(form.Txthtml), QString::fromUtf8(c.matches.front()));
            EXPECT_EQ(find->lblStatus->text(), place(1) + QStringLiteral("\nPassed the end; found again from the start."));
        }
        // Finding leaves the focus in the window.
        EXPECT_EQ(QApplication::focusWidget()->window(), find);
    }
    // None of the searches changed the page.
    EXPECT_EQ(form.Txthtml->wholeText(), page);
}

TEST_F(FindTest, FindPreviousGoesBackAndComesRoundFromTheEnd)
{
    frmFind* find = openFind();
    lookFor(find, QStringLiteral("bold"));
    // The caret at the end of the page makes Find Previous start from the last match.
    form.Txthtml->selectRange({page.size(), page.size()});
    for (const char* match : {"BOLD", "bold", "bold", "Bold"}) {
        click(find->CmdFindPrevious);
        EXPECT_EQ(selected(form.Txthtml), QString::fromLatin1(match));
        EXPECT_TRUE(find->lblStatus->text().endsWith(QStringLiteral(" of 4")));
    }
    EXPECT_EQ(find->lblStatus->text(), QStringLiteral("1 of 4"));
    // Going back from the first match wraps to the last one and says so.
    click(find->CmdFindPrevious);
    EXPECT_EQ(selected(form.Txthtml), QStringLiteral("BOLD"));
    EXPECT_EQ(find->lblStatus->text(), QStringLiteral("4 of 4\nPassed the start; found again from the end."));
    // F3 and Shift+F3 work in the window too.
    press(Qt::Key_F3, Qt::ShiftModifier);
    // Shift+F3 from "BOLD" goes back one match, to the "bold" that starts "bolder".
    EXPECT_EQ(form.Txthtml->selectedRange().start, page.indexOf(QStringLiteral("bolder")));
    press(Qt::Key_F3);
    EXPECT_EQ(selected(form.Txthtml), QStringLiteral("BOLD"));
}

TEST_F(FindTest, NothingFoundAndABadRegularExpressionAreSaidInTheWindow)
{
    frmFind* find = openFind();
    // The selection 5..9 must survive a search that finds nothing and a Replace All that replaces
    // nothing.
    form.Txthtml->selectRange({5, 9});
    lookFor(find, QStringLiteral("missing"));
    click(find->CmdFindNext);
    EXPECT_EQ(find->lblStatus->text(), QStringLiteral("\"missing\" was not found."));
    click(find->CmdReplaceAll);
    EXPECT_EQ(find->lblStatus->text(), QStringLiteral("\"missing\" was not found; nothing was replaced."));
    EXPECT_EQ(form.Txthtml->selectedRange().start, 5);
    EXPECT_EQ(form.Txthtml->selectedRange().end, 9);

    // The unclosed parenthesis makes the pattern fail to compile.
    lookFor(find, QStringLiteral("<B>(bold"), {.regularExpression = true});
    for (QPushButton* button : {find->CmdFindNext, find->CmdFindPrevious, find->CmdReplace, find->CmdReplaceAll}) {
        SCOPED_TRACE(button->objectName().toStdString());
        // The label is cleared before each click, so each button must write the error itself
        // rather than leave the previous one showing.
        find->lblStatus->clear();
        click(button);
        EXPECT_EQ(find->lblStatus->text(),
                  QStringLiteral("The regular expression does not work at character 9: missing closing parenthesis."));
    }
    lookFor(find, QString());
    click(find->CmdFindNext);
    EXPECT_EQ(find->lblStatus->text(), QStringLiteral("Type the text to find."));

    // Every problem was reported in the label; no modal dialog came up.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(form.Txthtml->wholeText(), page);
    EXPECT_TRUE(find->isVisible());
}

TEST_F(FindTest, ReplaceChangesTheSelectedMatchAndShowsTheNext)
{
    frmFind* find = openFind(Qt::Key_H);
    // Opening with Ctrl+H puts the focus in the replacement field.
    EXPECT_EQ(QApplication::focusWidget(), find->TxtReplace);
    lookFor(find, QStringLiteral("bold"), {.matchCase = true});
    replaceWith(find, QStringLiteral("strong"));
    form.Txthtml->selectRange({0, 0});

    // The first press only finds: nothing was selected that matched.
    click(find->CmdReplace);
    EXPECT_EQ(form.Txthtml->wholeText(), page);
    // The first case-exact "bold" in the page is the one before "</B>".
    EXPECT_EQ(form.Txthtml->selectedRange().start, page.indexOf(QStringLiteral("bold</B>")));
    click(find->CmdReplace);
    EXPECT_TRUE(form.Txthtml->wholeText().contains(QStringLiteral("<B>strong</B>, bolder")));
    // After the replace, the next match is "bold" inside "bolder". Its offset moves by 2 because
    // "strong" is two characters longer than "bold": 6 - 4 = 2.
    EXPECT_EQ(form.Txthtml->selectedRange().start, page.indexOf(QStringLiteral("bolder")) + 2);
    click(find->CmdReplace);
    EXPECT_TRUE(form.Txthtml->wholeText().contains(QStringLiteral("<B>strong</B>, stronger; BOLD")));
    // The third press replaced the "bold" in "bolder"; with Match case on, "BOLD" is no match, so
    // no case-exact "bold" is left.
    EXPECT_EQ(find->lblStatus->text(), QStringLiteral("\"bold\" was not found."));

    // A regular expression puts its groups back.
    lookFor(find, QStringLiteral("HREF=\"(\\w+)\\.htm\""), {.regularExpression = true});
    replaceWith(find, QStringLiteral("HREF=\"\\1.html\""));
    // The first press only selects "one.htm"'s attribute; the second replaces it and selects the
    // next match.
    click(find->CmdReplace);
    click(find->CmdReplace);
    EXPECT_TRUE(form.Txthtml->wholeText().contains(QStringLiteral("<A HREF=\"one.html\">one</A> <A HREF=\"two.htm\">")));
    EXPECT_EQ(selected(form.Txthtml), QStringLiteral("HREF=\"two.htm\""));
    // $1 puts a group back as \1 does, \n writes the page's line end and \t a tab.
    replaceWith(find, QStringLiteral("\\n\\tHREF=\"$1.html\""));
    click(find->CmdReplace);
    // The expected text shows that \n writes CR LF, the fixture page's line end.
    EXPECT_TRUE(form.Txthtml->wholeText().contains(QStringLiteral("one</A> <A \r\n\tHREF=\"two.html\">two</A>")));
}

TEST_F(FindTest, ReplaceAllIsOneUndoStepAndSaysHowManyItReplaced)
{
    frmFind* find = openFind();
    lookFor(find, QStringLiteral("<(/?)([BI])>"), {.regularExpression = true});
    // \1 is the optional slash and \2 the letter, so "<B>" becomes "<BB>" and "</I>" becomes
    // "</II>".
    replaceWith(find, QStringLiteral("<\\1\\2\\2>"));
    // The caret keeps its place in the text round the replacements.
    const qsizetype two = page.indexOf(QStringLiteral("two</A>"));
    form.Txthtml->selectRange({two, two});
    click(find->CmdReplaceAll);
    EXPECT_EQ(find->lblStatus->text(), QStringLiteral("Replaced 4 matches."));
    QString replaced = page;
    replaced.replace(QStringLiteral("<B>"), QStringLiteral("<BB>")).replace(QStringLiteral("</B>"), QStringLiteral("</BB>"));
    replaced.replace(QStringLiteral("<I>"), QStringLiteral("<II>")).replace(QStringLiteral("</I>"), QStringLiteral("</II>"));
    EXPECT_EQ(form.Txthtml->wholeText(), replaced);
    // The caret moved with the text: it stays at the start of "two</A>" even though the
    // replacements before it made that text longer.
    EXPECT_EQ(form.Txthtml->caretOffset(), replaced.indexOf(QStringLiteral("two</A>")));

    lookFor(find, QStringLiteral("BOLD"), {.matchCase = true});
    replaceWith(find, QStringLiteral("heavy"));
    click(find->CmdReplaceAll);
    EXPECT_EQ(find->lblStatus->text(), QStringLiteral("Replaced 1 match."));

    press(Qt::Key_Escape);
    // Esc hides the Find window; the focus reaches the code box only after the window system
    // processes the change, so the test waits for up to 5000 ms.
    ASSERT_TRUE(waitFor([&] { return QApplication::focusWidget() == form.Txthtml; }, 5000));
    // The first undo reverts only the second Replace All; the next one reverts all four
    // replacements together, which shows the first Replace All was one undo step.
    press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(form.Txthtml->wholeText(), replaced);
    press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(form.Txthtml->wholeText(), page);
    press(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(form.Txthtml->wholeText(), replaced);
    // Ctrl+Shift+Z redoes too.
    press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(form.Txthtml->wholeText(), page);
    press(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(form.Txthtml->wholeText(), replaced);
}

TEST_F(FindTest, CtrlFTakesASelectionOnOneLineAndEscGivesTheFocusBackWithTheMatchSelected)
{
    const qsizetype cafe = page.indexOf(QStringLiteral("café"));
    form.Txthtml->selectRange({cafe, cafe + 4});
    frmFind* find = openFind();
    // A selection on one line fills the pattern field, all of it selected so typing replaces it.
    EXPECT_EQ(find->TxtFind->text(), QStringLiteral("café"));
    EXPECT_EQ(QApplication::focusWidget(), find->TxtFind);
    EXPECT_EQ(find->TxtFind->selectedText(), QStringLiteral("café"));
    EXPECT_EQ(find->windowModality(), Qt::NonModal);
    // The main window stays usable with the window open.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    QTest::keyClick(find->TxtFind, Qt::Key_Return);
    // "café" is the second of the page's two case-insensitive matches, so Find Next from it wraps
    // to the first, "Café".
    EXPECT_EQ(form.Txthtml->selectedRange().start, page.indexOf(QStringLiteral("Café")));
    press(Qt::Key_Escape);
    ASSERT_TRUE(waitFor([&] { return QApplication::focusWidget() == form.Txthtml; }, 5000));
    EXPECT_FALSE(find->isVisible());
    // Closing the window leaves the last match selected in the code box.
    EXPECT_EQ(selected(form.Txthtml), QStringLiteral("Café"));

    // A selection over two lines is no text to find: the last one stays, and the same window,
    // hidden, comes back.
    form.Txthtml->selectRange({0, 20});
    // The same hidden frmFind object is shown again rather than a new one.
    EXPECT_EQ(openFind(), find);
    EXPECT_EQ(find->TxtFind->text(), QStringLiteral("café"));
    click(find->CmdClose);
    ASSERT_TRUE(waitFor([&] { return QApplication::focusWidget() == form.Txthtml; }, 5000));
    // Closing and reopening never created a second Find window.
    EXPECT_EQ(form.findChildren<frmFind*>().size(), 1);
}

TEST_F(FindTest, F3AndShiftF3FindAgainWithTheWindowClosedAndSayBesideTheCaretWhatTheWindowWould)
{
    // With nothing to find yet, F3 opens the window.
    press(Qt::Key_F3);
    auto* find = form.findChild<frmFind*>();
    ASSERT_NE(find, nullptr);
    ASSERT_TRUE(windowActive(find));
    EXPECT_EQ(QApplication::focusWidget(), find->TxtFind);
    // Whole word, so F3 will skip the "bold" inside "bolder".
    lookFor(find, QStringLiteral("bold"), {.wholeWord = true});
    press(Qt::Key_Escape);
    ASSERT_TRUE(waitFor([&] { return QApplication::focusWidget() == form.Txthtml; }, 5000));

    form.Txthtml->selectRange({0, 0});
    for (const char* match : {"Bold", "bold", "BOLD"}) {
        // With the Find window hidden, F3 searches with its last pattern and options, starting
        // from the caret.
        press(Qt::Key_F3);
        EXPECT_EQ(selected(form.Txthtml), QString::fromLatin1(match));
    }
    press(Qt::Key_F3, Qt::ShiftModifier);
    // Shift+F3 from "BOLD" goes back to the previous whole-word match.
    EXPECT_EQ(selected(form.Txthtml), QStringLiteral("bold"));
    EXPECT_FALSE(find->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), form.Txthtml);

    press(Qt::Key_F3);
    // The second F3 passes "BOLD", the last match, and wraps to "Bold".
    press(Qt::Key_F3);
    EXPECT_EQ(selected(form.Txthtml), QStringLiteral("Bold"));
    // With the window hidden, the wrap notice appears as a tooltip; the test waits for up to 2000
    // ms for it.
    EXPECT_TRUE(waitFor([] { return QToolTip::isVisible(); }, 2000));
    EXPECT_EQ(QToolTip::text(), QStringLiteral("Passed the end; found again from the start."));

    // F3 reads the pattern from the hidden window's field, so setting the field changes what F3
    // looks for.
    find->TxtFind->setText(QStringLiteral("missing"));
    press(Qt::Key_F3);
    EXPECT_EQ(QToolTip::text(), QStringLiteral("\"missing\" was not found."));
    // A failed F3 leaves the earlier selection in place.
    EXPECT_EQ(selected(form.Txthtml), QStringLiteral("Bold"));
    EXPECT_FALSE(find->isVisible());
    EXPECT_EQ(form.Txthtml->wholeText(), page);
}

TEST_F(FindTest, EachCodeBoxIsSearchedOnItsOwn)
{
    const qsizetype caret = page.indexOf(QStringLiteral("BOLD"));
    // The main box's caret is parked on "BOLD" so the test can later show the other boxes'
    // searches did not move it.
    form.Txthtml->selectRange({caret, caret});
    form.CmdTable->click();
    form.CmdScript->click();
    struct Box {
        CodeBox* box;
        const char* pattern;
        const char* replacement;
        const char* replaced;
    };
    // The main box gets no replacement, so it is only searched; each of the other two has one
    // Replace All, which is then undone.
    const Box boxes[] = {
        {form.TableDialog->txttable, "BORDER = ", "BORDER = 1", "<TABLE BORDER = 1>\r\n\r\n</TABLE>"},
        {form.ScriptDialog->TxtScript, "LANGUAGE=", "LANGUAGE=JavaScript", "<SCRIPT LANGUAGE=JavaScript>\r\n\r\n</SCRIPT>"},
        {form.Txthtml, "BOLD", "BOLD", nullptr},
    };
    for (const Box& b : boxes) {
        SCOPED_TRACE(b.box->objectName().toStdString());
        focus(b.box);
        const QString before = b.box->wholeText();
        frmFind* find = openFind();
        lookFor(find, QString::fromLatin1(b.pattern), {.matchCase = true});
        QTest::keyClick(find->TxtFind, Qt::Key_Return);
        EXPECT_EQ(selected(b.box), QString::fromLatin1(b.pattern));
        if (b.replaced) {
            replaceWith(find, QString::fromLatin1(b.replacement));
            click(find->CmdReplaceAll);
            EXPECT_EQ(b.box->wholeText(), QString::fromLatin1(b.replaced));
        }
        press(Qt::Key_Escape);
        // Esc must return the focus to the box that opened the window, not to the main box.
        ASSERT_TRUE(waitFor([&] { return QApplication::focusWidget() == b.box; }, 5000));
        if (b.replaced) {
            // Undo in each dialog's box restores that box's own text.
            press(Qt::Key_Z, Qt::ControlModifier);
            EXPECT_EQ(b.box->wholeText(), before);
        }
    }
    // The main code box kept its page and its caret while the others were searched.
    EXPECT_EQ(form.Txthtml->wholeText(), page);
    EXPECT_EQ(form.Txthtml->selectedRange().start, caret);
}

TEST_F(FindTest, AWindowClosedWithItsBoxLeavesNothingToSearch)
{
    form.CmdTable->click();
    focus(form.TableDialog->txttable);
    frmFind* find = openFind();
    lookFor(find, QStringLiteral("TABLE"));
    // Cancel closes the table dialog together with its code box while the Find window is still
    // open.
    form.TableDialog->CmdCancel->click();
    click(find->CmdFindNext);
    EXPECT_EQ(find->lblStatus->text(),
              QStringLiteral("There is no code box to search: press Ctrl+F in the one to search."));
    // Back in the main box, the window searches there.
    focus(form.Txthtml);
    lookFor(find, QStringLiteral("TITLE"));
    click(find->CmdFindNext);
    EXPECT_EQ(selected(form.Txthtml), QStringLiteral("TITLE"));
}

TEST_F(FindTest, TheWindowIsLaidOutInTwipsAndSaysWhichRegularExpressionsItTakes)
{
    frmFind* find = openFind();
    struct Place {
        const char* name;
        int left, top, width, height;
        const char* caption;
    };
    const Place places[] = {
        {"lblFind", 120, 165, 1335, 255, "Find what:"},
        {"TxtFind", 1500, 120, 3015, 315, nullptr},
        {"lblReplace", 120, 585, 1335, 255, "Replace with:"},
        {"TxtReplace", 1500, 540, 3015, 315, nullptr},
        {"ChkMatchCase", 120, 1020, 2415, 255, "Match case"},
        {"ChkWholeWord", 120, 1320, 2415, 255, "Whole word"},
        {"ChkRegExp", 120, 1620, 2415, 255, "Regular expression"},
        {"lblStatus", 120, 1995, 4395, 495, nullptr},
        {"CmdFindNext", 4680, 120, 1575, 375, "Find Next"},
        {"CmdFindPrevious", 4680, 540, 1575, 375, "Find Previous"},
        {"CmdReplace", 4680, 960, 1575, 375, "Replace"},
        {"CmdReplaceAll", 4680, 1380, 1575, 375, "Replace All"},
        {"CmdClose", 4680, 2115, 1575, 375, "Close"},
    };
    // Expected sizes are twips divided by 15, one pixel per 15 twips with integer division: 6375 x
    // 2610 twips gives 425 x 174 pixels.
    EXPECT_EQ(find->size(), QSize(6375 / 15, 2610 / 15));
    EXPECT_EQ(find->windowTitle(), QStringLiteral("Find and Replace"));
    for (const Place& p : places) {
        SCOPED_TRACE(p.name);
        auto* control = find->findChild<QWidget*>(QString::fromLatin1(p.name));
        ASSERT_NE(control, nullptr);
        // For example, TxtFind at 1500, 120, 3015, 315 twips must sit at 100, 8, 201, 21 pixels.
        EXPECT_EQ(control->geometry(), QRect(p.left / 15, p.top / 15, p.width / 15, p.height / 15));
        // Check boxes are buttons too, so their captions are checked here; labels are checked only
        // when the table gives a caption, which lblStatus does not.
        if (auto* button = qobject_cast<QAbstractButton*>(control)) {
            EXPECT_EQ(button->text(), QString::fromLatin1(p.caption));
        }
        if (auto* label = qobject_cast<QLabel*>(control); label && p.caption) {
            EXPECT_EQ(label->text(), QString::fromLatin1(p.caption));
        }
    }
    QStringList order;
    // The focus starts in TxtFind; ten Tab presses record the tab order through all ten focusable
    // controls.
    for (int i = 0; i < 10; ++i) {
        order << QApplication::focusWidget()->objectName();
        press(Qt::Key_Tab);
    }
    EXPECT_EQ(order, (QStringList{"TxtFind", "TxtReplace", "ChkMatchCase", "ChkWholeWord", "ChkRegExp", "CmdFindNext",
                                  "CmdFindPrevious", "CmdReplace", "CmdReplaceAll", "CmdClose"}));
    // The tooltip must mention both back-reference forms the replacement accepts.
    EXPECT_TRUE(find->ChkRegExp->toolTip().contains(QStringLiteral("Perl-compatible")));
    EXPECT_TRUE(find->ChkRegExp->toolTip().contains(QStringLiteral("\\1")));
    EXPECT_TRUE(find->ChkRegExp->toolTip().contains(QStringLiteral("$1")));
}

TEST_F(FindTest, TheWindowStandsClearOfTheCodeBox)
{
    // The code box's area in screen coordinates, to compare with the Find window's frame.
    const QRect boxArea(form.Txthtml->mapToGlobal(QPoint(0, 0)), form.Txthtml->size());
    frmFind* find = openFind();
    ASSERT_TRUE(windowExposed(find));
    EXPECT_FALSE(find->frameGeometry().intersects(boxArea));
    // Staying clear of the box must not push the window off the screen's available area.
    EXPECT_TRUE(find->screen()->availableGeometry().contains(find->frameGeometry()));
    // Moved over the box and opened again, it stands clear once more; moved elsewhere, it stays.
    click(find->CmdClose);
    // The window is hidden and moved on top of the box, so reopening must move it clear again.
    find->move(boxArea.topLeft());
    focus(form.Txthtml);
    openFind();
    EXPECT_FALSE(find->frameGeometry().intersects(boxArea));
    click(find->CmdClose);
    // The bottom-right of the available area minus the frame size keeps the whole frame on the
    // screen and away from the box.
    const QPoint elsewhere = find->screen()->availableGeometry().bottomRight() - QPoint(find->frameGeometry().width(), find->frameGeometry().height());
    find->move(elsewhere);
    focus(form.Txthtml);
    openFind();
    // A place that does not cover the box is kept when the window is reopened.
    EXPECT_EQ(find->pos(), elsewhere);
}
