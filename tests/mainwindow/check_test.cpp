/*
 * Drives the main window through the page check. A page with known faults is written into a
 * program folder and opened, then F7, F8, Shift+F8, Return, a double click and Esc are sent as
 * real keys to whichever window is active. The fixture shows the main window and waits until it is
 * active before each test. The check window is looked up among the form's children by object name
 * each time it is needed. Its list is read back as text of the form "Line L, column C: kind:
 * message" and compared line for line, and the caret is read back in the same form.
 */
#include "codebox.h"
#include "form1.h"
#include "form2.h"
#include "frmcheck.h"
#include "programfolder.h"
#include "testfiles.h"
#include "waiting.h"
#include "windowtests.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <ostream>

// Google Test finds this overload by argument-dependent lookup, so a failed comparison of QStrings
// prints their text in quotes rather than raw bytes.
void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

// Line 8: an unknown element; line 9: a picture the disk lacks; line 10: a repeated id.
const QByteArray faultyPage = "<!DOCTYPE html>\r\n<html lang=\"en\">\r\n<head>\r\n<meta charset=\"utf-8\">\r\n"
                              "<title>Faulty</title>\r\n</head>\r\n<body>\r\n<p id=\"a\">one <widget>two</widget></p>\r\n"
                              "<p><img src=\"pics/missing.png\" alt=\"\"></p>\r\n<p id=\"a\">three</p>\r\n</body>\r\n</html>\r\n";

class PageCheckWindowTest : public testing::Test {
protected:
    // press sends each key to QApplication::activeWindow(), so no test may start before the form
    // is the active window.
    void SetUp() override
    {
        form.show();
        ASSERT_TRUE(windowActive(&form));
    }

    // The page is written to disk first because it is opened by its file name; the focus then goes
    // to Txthtml, the box F7 and F8 act on.
    void open(const QByteArray& bytes)
    {
        put(folder.file(QStringLiteral("page.htm")), bytes);
        form.openNamedPages({folder.file(QStringLiteral("page.htm"))});
        focus(form.Txthtml);
    }

    // ASSERT_TRUE inside a void helper ends only the helper on failure, not the calling test.
    static void focus(QWidget* widget) { ASSERT_TRUE(focusOn(widget)); }

    // A key as the window system delivers it, to the window that is active.
    static void press(QKeyCombination key)
    {
        QTest::keyClick(QApplication::activeWindow()->windowHandle(), key.key(), key.keyboardModifiers());
    }

    // Null while the form holds no child of that name; each test asserts it is non-null after the
    // first F7 or F8.
    frmCheck* checkWindow() const { return form.findChild<frmCheck*>(QStringLiteral("frmCheck")); }

    // The box's caret as the window's list names it, "Line 8, column 4".
    static QString caretOf(const CodeBox* box)
    {
        // Both numbers are one-based and the text ends in a colon to match the list's prefix. For
        // example, "<widget>" begins after the ten characters of `<p id="a">` and "one ", so it is
        // at column 15.
        return QStringLiteral("Line %1, column %2:").arg(box->caretLine()).arg(box->caretColumn());
    }

    // Rows are read in list order; with no findings the result is empty.
    QStringList shownFindings() const
    {
        QStringList shown;
        for (int row = 0; row < checkWindow()->LstFindings->count(); ++row)
            shown << checkWindow()->LstFindings->item(row)->text();
        return shown;
    }

    // Declared before form, so the folder exists when form is constructed from its path.
    ProgramFolder folder;
    Form1 form{folder.path(), testProfile()};
};

TEST_F(PageCheckWindowTest, F7ListsTheFindingsAndReturnAndF8TakeTheCaretToThem)
{
    open(faultyPage);
    press(QKeyCombination(Qt::Key_F7));
    frmCheck* check = checkWindow();
    ASSERT_NE(check, nullptr);
    // The new window takes activation, so the following keys go to it and not to the main window.
    ASSERT_TRUE(windowActive(check));
    EXPECT_EQ(check->windowTitle(), QStringLiteral("Page Check"));
    // Not modal, so the person can keep working in the box while the findings stay listed.
    EXPECT_FALSE(check->isModal());
    EXPECT_EQ(shownFindings(),
              (QStringList{QStringLiteral("Line 8, column 15: error: \"widget\" is no element of HTML."),
                           QStringLiteral("Line 9, column 14: error: file not found: pics/missing.png"),
                           QStringLiteral("Line 10, column 8: error: id \"a\" is already used on line 8")}));
    EXPECT_EQ(check->lblSummary->text(), QStringLiteral("3 errors and 0 warnings."));
    // The first row is current and the list has the focus, so Down and Return act on the list at
    // once.
    EXPECT_EQ(check->LstFindings->currentRow(), 0);
    EXPECT_EQ(QApplication::focusWidget(), check->LstFindings);
    // The window stands clear of the box it lists the findings of.
    const QRect boxArea(form.Txthtml->mapToGlobal(QPoint(0, 0)), form.Txthtml->size());
    // Both rectangles are in global coordinates: the box's origin is mapped out of the form, and
    // frameGeometry is the window's frame on screen.
    EXPECT_FALSE(check->frameGeometry().intersects(boxArea));

    // Return on the second finding: the caret goes to its place, the focus to the box.
    press(QKeyCombination(Qt::Key_Down));
    // Down moved the current row from 0 to 1, so Return acts on the second finding.
    press(QKeyCombination(Qt::Key_Return));
    // Polls until the focus has moved rather than assuming it moved within the key press.
    ASSERT_TRUE(waitFor([&] { return QApplication::focusWidget() == form.Txthtml; }));
    EXPECT_EQ(caretOf(form.Txthtml), QStringLiteral("Line 9, column 14:"));
    EXPECT_TRUE(form.Txthtml->wholeText().sliced(form.Txthtml->caretOffset()).startsWith(QStringLiteral("pics/missing.png")));

    // F8 and Shift+F8 in the box, round the ends.
    press(QKeyCombination(Qt::Key_F8));
    // From the second finding F8 moves to the third, and the list's current row follows.
    EXPECT_EQ(caretOf(form.Txthtml), QStringLiteral("Line 10, column 8:"));
    EXPECT_EQ(check->LstFindings->currentRow(), 2);
    press(QKeyCombination(Qt::Key_F8));
    // Past the last finding F8 wraps round to the first.
    EXPECT_EQ(caretOf(form.Txthtml), QStringLiteral("Line 8, column 15:"));
    EXPECT_EQ(check->LstFindings->currentRow(), 0);
    press(QKeyCombination(Qt::Key_F8));
    EXPECT_EQ(check->LstFindings->currentRow(), 1);
    press(Qt::ShiftModifier | Qt::Key_F8);
    press(Qt::ShiftModifier | Qt::Key_F8);
    // From row 1, the first Shift+F8 goes to row 0 and the second wraps round to the last finding.
    EXPECT_EQ(caretOf(form.Txthtml), QStringLiteral("Line 10, column 8:"));
    EXPECT_EQ(QApplication::focusWidget(), form.Txthtml);

    // A double click goes there too.
    const QPoint first = check->LstFindings->visualItemRect(check->LstFindings->item(0)).center();
    // The single click makes the row current before the double click acts on it.
    QTest::mouseClick(check->LstFindings->viewport(), Qt::LeftButton, {}, first);
    QTest::mouseDClick(check->LstFindings->viewport(), Qt::LeftButton, {}, first);
    EXPECT_EQ(caretOf(form.Txthtml), QStringLiteral("Line 8, column 15:"));

    // The text as it stands, unsaved: one window, its list now of the edited text.
    form.Txthtml->replaceWholeText(QString::fromUtf8(faultyPage).replace(QStringLiteral("<widget>two</widget>"), QStringLiteral("two")));
    focus(form.Txthtml);
    press(QKeyCombination(Qt::Key_F7));
    EXPECT_EQ(shownFindings().size(), 2);
    // A second F7 refills the existing window instead of adding another.
    EXPECT_EQ(form.findChildren<frmCheck*>().size(), 1);
}

// Text typed above a finding and before it on its own line after the check: Return and F8 still
// land on the finding's own text.
TEST_F(PageCheckWindowTest, ThePlacesFollowEditsAfterTheCheck)
{
    open(faultyPage);
    press(QKeyCombination(Qt::Key_F7));
    ASSERT_EQ(shownFindings().size(), 3);
    focus(form.Txthtml);
    form.Txthtml->goToLine(8);
    QTest::keyClicks(form.Txthtml, QStringLiteral("<b>x</b>"));
    form.Txthtml->goToLine(3);
    press(QKeyCombination(Qt::Key_Return));
    const auto at = [&](const char* text) {
        return form.Txthtml->wholeText().sliced(form.Txthtml->caretOffset()).startsWith(QLatin1String(text));
    };
    press(QKeyCombination(Qt::Key_F8));
    EXPECT_TRUE(at("<widget>")) << caretOf(form.Txthtml).toStdString();
    press(QKeyCombination(Qt::Key_F8));
    EXPECT_TRUE(at("pics/missing.png")) << caretOf(form.Txthtml).toStdString();
    press(QKeyCombination(Qt::Key_F8));
    // The repeated id's place is its value, the eighth character of `<p id="a">three`.
    EXPECT_TRUE(at("a\">three")) << caretOf(form.Txthtml).toStdString();
    press(Qt::ShiftModifier | Qt::Key_F8);
    EXPECT_TRUE(at("pics/missing.png")) << caretOf(form.Txthtml).toStdString();
    // Typed just before a finding's own text, it still lands on that text.
    QTest::keyClicks(form.Txthtml, QStringLiteral("x"));
    checkWindow()->LstFindings->setCurrentRow(0);
    // The check window must be active again for press to reach its list.
    checkWindow()->activateWindow();
    focus(checkWindow()->LstFindings);
    press(QKeyCombination(Qt::Key_Down));
    press(QKeyCombination(Qt::Key_Return));
    ASSERT_TRUE(waitFor([&] { return QApplication::focusWidget() == form.Txthtml; }));
    EXPECT_TRUE(at("pics/missing.png")) << caretOf(form.Txthtml).toStdString();
}

TEST_F(PageCheckWindowTest, ACleanPageIsSaidToBeSoInWords)
{
    open("<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>Clean</title>\n</head>\n"
         "<body>\n<p>Fine.</p>\n</body>\n</html>\n");
    press(QKeyCombination(Qt::Key_F7));
    ASSERT_NE(checkWindow(), nullptr);
    ASSERT_TRUE(windowActive(checkWindow()));
    EXPECT_EQ(checkWindow()->LstFindings->count(), 0);
    EXPECT_EQ(checkWindow()->lblSummary->text(), QStringLiteral("No errors or warnings were found in this page."));
    // Esc closes it; the person goes back to the box.
    press(QKeyCombination(Qt::Key_Escape));
    // The lambda dereferences checkWindow(), so it relies on Esc hiding the window while it stays
    // a child of the form.
    EXPECT_TRUE(waitFor([&] { return !checkWindow()->isVisible(); }));
}

TEST_F(PageCheckWindowTest, WhatFailedToLoadInThePreviewIsFound)
{
    // The spy is made before the page opens so that a failure reported during loading is counted.
    QSignalSpy failed(form.Wbrtest, &BrowserPane::resourceFailed);
    open(faultyPage);
    // The signal may already have arrived while the page opened; otherwise the test waits up to 30
    // seconds for it.
    ASSERT_TRUE(failed.count() > 0 || failed.wait(30000));
    press(QKeyCombination(Qt::Key_F7));
    ASSERT_NE(checkWindow(), nullptr);
    EXPECT_TRUE(shownFindings().contains(QStringLiteral("Line 9, column 14: warning: failed to load in the preview: pics/missing.png")))
        << shownFindings().join(u'\n').toStdString();
}

TEST_F(PageCheckWindowTest, TheTableWindowsBoxIsCheckedInItsOwnText)
{
    open(faultyPage);
    form.CmdTable->click();
    CodeBox* table = form.TableDialog->txttable;
    table->replaceWholeText(QStringLiteral("<table>\n<tr><td><img src=\"gone.png\" alt=\"\"></td></tr>\n</table>\n"));
    focus(table);
    // Nothing checked in this box yet: F8 checks it first.
    press(QKeyCombination(Qt::Key_F8));
    ASSERT_NE(checkWindow(), nullptr);
    ASSERT_TRUE(windowActive(checkWindow()));
    EXPECT_TRUE(shownFindings().contains(QStringLiteral("Line 2, column 19: error: file not found: gone.png")))
        << shownFindings().join(u'\n').toStdString();
    // indexOf returns a qsizetype, while setCurrentRow takes an int.
    const int row = int(shownFindings().indexOf(QStringLiteral("Line 2, column 19: error: file not found: gone.png")));
    checkWindow()->LstFindings->setCurrentRow(row);
    press(QKeyCombination(Qt::Key_Return));
    ASSERT_TRUE(waitFor([&] { return QApplication::focusWidget() == table; }));
    EXPECT_EQ(caretOf(table), QStringLiteral("Line 2, column 19:"));
}

}  // namespace
