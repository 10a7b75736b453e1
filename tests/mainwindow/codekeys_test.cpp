/*
 * Checks the keys of the code boxes: Ctrl+G goes to a line, Ctrl with plus, minus, zero or the
 * wheel zooms, chords with Ctrl or Alt leave the text alone while plain keys still type, and F4
 * steps between empty attribute slots. Every test starts from the main window after New, shown,
 * active and with the focus in Txthtml. Keys go through the active window's handle, as the window
 * system would deliver them. The table and script dialogs are opened by their buttons and their
 * boxes are tested in the same way. The control places from Form1::places and Form2::places show
 * that zooming moves no control.
 */
#include "codebox.h"
#include "form1.h"
#include "form2.h"
#include "form4.h"
#include "formlayout.h"
#include "linedialog.h"
#include "programfolder.h"
#include "waiting.h"
#include "windowtests.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QWheelEvent>

#include <map>
#include <ostream>
#include <vector>

// Google Test finds this overload by argument-dependent lookup and prints compared QStrings as
// quoted text.
void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

// The main window after New, shown and active, with the focus in its code box.
class CodeKeysTest : public testing::Test {
protected:
    void SetUp() override
    {
        form.show();
        ASSERT_TRUE(windowActive(&form));
        form.CmdNew->click();
        focus(form.Txthtml);
    }

    // An assertion failure here ends only this helper, not the test that called it.
    static void focus(QWidget* widget) { ASSERT_TRUE(focusOn(widget)); }

    // A key as the window system delivers it, to the window that is active, with the text the
    // key types: Qt's test keyboard gives Ctrl+= the text "=", as X11 does.
    static void press(QKeyCombination key)
    {
        QTest::keyClick(QApplication::activeWindow()->windowHandle(), key.key(), key.keyboardModifiers());
    }

    // Scintilla's zoom is a number of points added to every style's size: 0 is the normal size,
    // and each Ctrl+= adds one.
    static long zoom(const CodeBox* box) { return box->SendScintilla(QsciScintillaBase::SCI_GETZOOM); }

    // Where every control of the window stands, and how large the window is.
    static std::map<QString, QRect> places(QWidget* window, std::span<const ControlPlace> layout)
    {
        std::map<QString, QRect> found{{window->objectName(), window->geometry()}};
        for (const ControlPlace& place : layout) {
            const QString name = QString::fromLatin1(place.name);
            found[name] = window->findChild<QWidget*>(name)->geometry();
        }
        return found;
    }

    ProgramFolder folder;
    Form1 form{folder.path(), testProfile()};
};

QString numberedLines(int count)
{
    QStringList lines;
    for (int n = 1; n <= count; ++n)
        lines << QStringLiteral("<P>Line %1</P>").arg(n);
    return lines.join(QStringLiteral("\r\n"));
}

}  // namespace

TEST_F(CodeKeysTest, CtrlGAsksForALineShowingWhereTheCaretIsAndGoesThere)
{
    std::vector<LineDialog::Request> asked;
    std::optional<int> answer;
    // The answerer stands in for the dialog: it records each request and returns answer, and an
    // empty optional acts as Cancel.
    form.GoToLine->setAnswerer([&](const LineDialog::Request& request) {
        asked.push_back(request);
        return answer;
    });
    form.Txthtml->replaceWholeText(numberedLines(800));
    form.Txthtml->setCursorPosition(2, 4);

    press(Qt::ControlModifier | Qt::Key_G);  // cancelled
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].line, 3);
    EXPECT_EQ(asked[0].column, 5);
    EXPECT_EQ(asked[0].lines, 800);
    EXPECT_EQ(form.Txthtml->caretLine(), 3);
    EXPECT_EQ(form.Txthtml->caretColumn(), 5);

    // A far line, the first, the last and a middle one, so the view has to scroll both down and
    // up.
    for (const int line : {700, 1, 800, 350}) {
        SCOPED_TRACE(line);
        answer = line;
        press(Qt::ControlModifier | Qt::Key_G);
        EXPECT_EQ(form.Txthtml->caretLine(), line);
        EXPECT_EQ(form.Txthtml->caretColumn(), 1);
        EXPECT_FALSE(form.Txthtml->hasSelectedText());
        // Both values are zero-based, so the wanted line is visible when line - 1 falls in [first,
        // first + shown).
        const long first = form.Txthtml->SendScintilla(QsciScintillaBase::SCI_GETFIRSTVISIBLELINE);
        const long shown = form.Txthtml->SendScintilla(QsciScintillaBase::SCI_LINESONSCREEN);
        EXPECT_LE(first, line - 1);
        EXPECT_LT(line - 1, first + shown) << "the line is scrolled into view";
        EXPECT_EQ(QApplication::focusWidget(), form.Txthtml);
    }
    // The request is built before the caret moves, so the last one, made on the way to 350, shows
    // the caret still at 800.
    EXPECT_EQ(asked.back().line, 800);

    // The table window's box has a line question of its own size.
    form.CmdTable->click();
    focus(form.TableDialog->txttable);
    answer = 3;
    press(Qt::ControlModifier | Qt::Key_G);
    // The dialog is sized from the table box, whose skeleton holds three lines, not from the
    // 800-line main box.
    EXPECT_EQ(asked.back().lines, 3);
    EXPECT_EQ(form.TableDialog->txttable->caretLine(), 3);
    EXPECT_EQ(form.Txthtml->caretLine(), 350);
}

TEST_F(CodeKeysTest, CtrlWithPlusMinusAndZeroZoomsTheCodeTextAndNothingElse)
{
    form.Txthtml->replaceWholeText(numberedLines(20));
    form.CmdTable->click();
    const std::map<QString, QRect> mainPlaces = places(&form, Form1::places());
    const std::map<QString, QRect> tablePlaces = places(form.TableDialog, Form2::places());
    focus(form.Txthtml);
    const long normalHeight = form.Txthtml->SendScintilla(QsciScintillaBase::SCI_TEXTHEIGHT, 0UL);

    struct Step {
        const char* key;
        QKeyCombination combination;
        long zoom;
    };
    // Both the main and the keypad plus and minus keys count, Ctrl+0 always returns to 0, and the
    // zoom may go below zero.
    const Step steps[] = {
        {"Ctrl+=", Qt::ControlModifier | Qt::Key_Equal, 1},
        {"Ctrl+Shift+= (plus)", Qt::ControlModifier | Qt::ShiftModifier | Qt::Key_Plus, 2},
        {"Ctrl and the keypad's plus", Qt::ControlModifier | Qt::KeypadModifier | Qt::Key_Plus, 3},
        {"Ctrl+-", Qt::ControlModifier | Qt::Key_Minus, 2},
        {"Ctrl and the keypad's minus", Qt::ControlModifier | Qt::KeypadModifier | Qt::Key_Minus, 1},
        {"Ctrl+0", Qt::ControlModifier | Qt::Key_0, 0},
        {"Ctrl+-", Qt::ControlModifier | Qt::Key_Minus, -1},
        {"Ctrl+0", Qt::ControlModifier | Qt::Key_0, 0},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.key);
        press(step.combination);
        EXPECT_EQ(zoom(form.Txthtml), step.zoom);
    }
    press(Qt::ControlModifier | Qt::Key_Equal);
    EXPECT_GT(form.Txthtml->SendScintilla(QsciScintillaBase::SCI_TEXTHEIGHT, 0UL), normalHeight);

    // Ctrl with the wheel, over the box.
    QWidget* viewport = form.Txthtml->viewport();
    const QPointF at = viewport->rect().center();
    // An angle delta of 120 upward is one wheel notch. With Ctrl held down it zooms from 1 to 2
    // instead of scrolling.
    QWheelEvent wheel(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::ControlModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(viewport, &wheel);
    EXPECT_EQ(zoom(form.Txthtml), 2);

    // Zooming leaves the text unchanged, moves no control and keeps the widget's own font the
    // application's.
    EXPECT_EQ(form.Txthtml->wholeText(), numberedLines(20));
    EXPECT_EQ(places(&form, Form1::places()), mainPlaces);
    EXPECT_EQ(form.Txthtml->font(), QApplication::font());

    // Each box zooms on its own.
    EXPECT_EQ(zoom(form.TableDialog->txttable), 0);
    focus(form.TableDialog->txttable);
    press(Qt::ControlModifier | Qt::Key_Minus);
    EXPECT_EQ(zoom(form.TableDialog->txttable), -1);
    EXPECT_EQ(zoom(form.Txthtml), 2);
    EXPECT_EQ(places(form.TableDialog, Form2::places()), tablePlaces);
}

TEST_F(CodeKeysTest, NoChordWithCtrlOrAltTypesOrEditsByItself)
{
    const QString page = QStringLiteral("<HTML>\r\n<Body>\r\n<P>text</P>\r\n</Body>\r\n</HTML>");
    struct Chord {
        const char* name;
        QKeyCombination key;
    };
    const Chord chords[] = {
        {"Ctrl+=", Qt::ControlModifier | Qt::Key_Equal},
        {"Ctrl+Shift+=", Qt::ControlModifier | Qt::ShiftModifier | Qt::Key_Plus},
        {"Ctrl+0", Qt::ControlModifier | Qt::Key_0},
        {"Ctrl+1", Qt::ControlModifier | Qt::Key_1},
        {"Ctrl+;", Qt::ControlModifier | Qt::Key_Semicolon},
        {"Ctrl+.", Qt::ControlModifier | Qt::Key_Period},
        {"Ctrl+,", Qt::ControlModifier | Qt::Key_Comma},
        {"Ctrl+'", Qt::ControlModifier | Qt::Key_Apostrophe},
        {"Ctrl+Shift+<", Qt::ControlModifier | Qt::ShiftModifier | Qt::Key_Less},
        {"Ctrl+U (lower case)", Qt::ControlModifier | Qt::Key_U},
        {"Ctrl+Shift+U (upper case)", Qt::ControlModifier | Qt::ShiftModifier | Qt::Key_U},
        {"Ctrl+L (cut the line)", Qt::ControlModifier | Qt::Key_L},
        {"Ctrl+Shift+L (delete the line)", Qt::ControlModifier | Qt::ShiftModifier | Qt::Key_L},
        {"Ctrl+T (swap two lines)", Qt::ControlModifier | Qt::Key_T},
        {"Ctrl+D (duplicate)", Qt::ControlModifier | Qt::Key_D},
        {"Alt+x", Qt::AltModifier | Qt::Key_X},
        {"Alt+Shift+x", Qt::AltModifier | Qt::ShiftModifier | Qt::Key_X},
        {"Alt+1", Qt::AltModifier | Qt::Key_1},
        {"Alt+=", Qt::AltModifier | Qt::Key_Equal},
        {"Ctrl+Alt+x", Qt::ControlModifier | Qt::AltModifier | Qt::Key_X},
    };
    form.CmdTable->click();
    for (CodeBox* box : {form.Txthtml, form.TableDialog->txttable}) {
        SCOPED_TRACE(box->objectName().toStdString());
        focus(box);
        for (const Chord& chord : chords) {
            SCOPED_TRACE(chord.name);
            // The page is restored before each chord so a change made by one chord cannot hide or
            // cause another's.
            box->replaceWholeText(page);
            // The caret on the second line with "<Body>" selected, where a case change, a line
            // command or a typed character would show.
            box->selectRange({8, 14});
            press(chord.key);
            EXPECT_EQ(box->wholeText(), page);
            // The zoom chords change only the zoom; it is reset so that each chord starts from the
            // normal size.
            box->zoomTo(0);
        }
    }
}

// The counterpart of the chord test: keys without Ctrl or Alt must still insert their text.
TEST_F(CodeKeysTest, KeysWithoutCtrlOrAltStillType)
{
    struct Typed {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        QString text;
    };
    const Typed keys[] = {
        {"x", Qt::Key_X, Qt::NoModifier, QStringLiteral("x")},
        {"Shift+x", Qt::Key_X, Qt::ShiftModifier, QStringLiteral("X")},
        {"=", Qt::Key_Equal, Qt::NoModifier, QStringLiteral("=")},
        {"the keypad's 1", Qt::Key_1, Qt::KeypadModifier, QStringLiteral("1")},
        // AltGr, as X11 reports it, types the third character of a key.
        {"AltGr+q", Qt::Key_At, Qt::GroupSwitchModifier, QStringLiteral("@")},
    };
    for (const Typed& typed : keys) {
        SCOPED_TRACE(typed.name);
        form.Txthtml->replaceWholeText(QStringLiteral("<P></P>"));
        // An empty range between "<P>" and "</P>", so the typed text lands inside the element.
        form.Txthtml->selectRange({3, 3});
        // The text is given explicitly because it cannot be derived from the key and its
        // modifiers, as with AltGr+q typing "@".
        QTest::sendKeyEvent(QTest::Click, QApplication::activeWindow()->windowHandle(), typed.key, typed.text,
                            typed.modifiers);
        EXPECT_EQ(form.Txthtml->wholeText(), QStringLiteral("<P>") + typed.text + QStringLiteral("</P>"));
    }
}

TEST_F(CodeKeysTest, F4GoesFromOneEmptyAttributeSlotToTheNextOverAPageOfEverySnippet)
{
    // The caret on the empty line of the new page, and every toolbox button clicked in turn.
    form.Txthtml->setCursorPosition(4, 0);
    // Each button inserts its snippet at the caret, so the page holds one of every snippet in the
    // order they were clicked.
    for (QPushButton* button : {form.CMDlinkTag, form.Cmdmailtotag, form.CmdImgTag, form.CmdCenterTag, form.CmdBoldTags,
                                form.CmdItalTags, form.Cmdbrtag, form.CmdUndtag, form.CmdParatag, form.CmdHtag})
        button->click();
    form.CmdTable->click();
    form.TableDialog->Cmdadd->click();
    form.CmdScript->click();
    form.ScriptDialog->Cmdadd->click();
    focus(form.Txthtml);
    const QString page = form.Txthtml->wholeText();

    // Each slot, by what stands before it; the value goes right before the tag's end.
    const QStringList before = {"<A HREF =", "<A HREF = Mailto:", "<IMG SRC =", "<TABLE BORDER = ", "<SCRIPT LANGUAGE="};
    std::vector<qsizetype> slotsInOrder;
    for (const QString& opening : before)
        slotsInOrder.push_back(page.indexOf(opening) + opening.size());
    // The caret goes to the very start so that the first F4 finds the first slot.
    form.Txthtml->selectRange({0, 0});
    for (const qsizetype slot : slotsInOrder) {
        press(QKeyCombination(Qt::Key_F4));
        EXPECT_EQ(form.Txthtml->caretOffset(), slot);
        EXPECT_EQ(page.at(form.Txthtml->caretOffset()), QLatin1Char('>'));
        EXPECT_FALSE(form.Txthtml->hasSelectedText());
    }
    // Past the last slot F4 wraps round to the first.
    press(QKeyCombination(Qt::Key_F4));
    EXPECT_EQ(form.Txthtml->caretOffset(), slotsInOrder.front()) << "round from the start";
    // From the first slot Shift+F4 wraps round to the last, and the next Shift+F4 steps back to
    // the table's slot.
    press(Qt::ShiftModifier | Qt::Key_F4);
    EXPECT_EQ(form.Txthtml->caretOffset(), slotsInOrder.back()) << "round from the end";
    press(Qt::ShiftModifier | Qt::Key_F4);
    EXPECT_EQ(form.Txthtml->caretOffset(), slotsInOrder[3]);

    // A filled value is no slot any more.
    press(QKeyCombination(Qt::Key_1));
    EXPECT_TRUE(form.Txthtml->wholeText().contains(QStringLiteral("<TABLE BORDER = 1>")));
    press(QKeyCombination(Qt::Key_F4));
    // The filled table slot is skipped. The script's slot lies one character further on because of
    // the inserted "1".
    EXPECT_EQ(form.Txthtml->caretOffset(), slotsInOrder[4] + 1);
    // Removing the single typed character gives back the page exactly, so the F4 presses
    // themselves inserted nothing.
    EXPECT_EQ(form.Txthtml->wholeText().remove(slotsInOrder[3], 1), page) << "F4 itself changes nothing";

    // Where there is none, nothing moves.
    form.Txthtml->replaceWholeText(QStringLiteral("<P>no slot <A HREF=a.htm>here</A></P>"));
    form.Txthtml->selectRange({3, 5});
    press(QKeyCombination(Qt::Key_F4));
    press(Qt::ShiftModifier | Qt::Key_F4);
    // The selection from 3 to 5 is left untouched in both directions when the page has no empty
    // slot.
    EXPECT_EQ(form.Txthtml->selectedRange().start, 3);
    EXPECT_EQ(form.Txthtml->selectedRange().end, 5);
}

TEST_F(CodeKeysTest, F4WorksInTheTableAndScriptBoxesToo)
{
    form.CmdTable->click();
    form.CmdScript->click();
    for (CodeBox* box : {form.TableDialog->txttable, form.ScriptDialog->TxtScript}) {
        SCOPED_TRACE(box->objectName().toStdString());
        focus(box);
        const QString skeleton = box->wholeText();
        // The caret at the very end, so F4 has to wrap round to find the skeleton's slot.
        box->selectRange({skeleton.size(), skeleton.size()});
        press(QKeyCombination(Qt::Key_F4));
        // The skeleton's first slot is right before its first '>'.
        EXPECT_EQ(box->caretOffset(), skeleton.indexOf(QLatin1Char('>')));
    }
}
