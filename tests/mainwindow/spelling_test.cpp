/*
 * Tests spell checking in the main window's code box and in the table and script windows' boxes.
 * The fixture shows the window after New. write replaces a box's text and then waits through
 * settled for its SpellingMarks child to report fresh marks, so each check reads marks that match
 * the text. markedWords reads the words from those marks and underlined reads what the editor
 * draws. rightClick drives the context menu from a zero-delay timer that runs while the menu is
 * open.
 */
#include "codebox.h"
#include "form1.h"
#include "form2.h"
#include "form4.h"
#include "programfolder.h"
#include "scriptedperson.h"
#include "spellingmarks.h"
#include "testfiles.h"
#include "waiting.h"
#include "windowtests.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QMenu>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <QToolTip>

#include <functional>

namespace {

SpellingMarks* marksOf(CodeBox* box)
{
    // Looks the marks object up by object name among the box's children.
    return box->findChild<SpellingMarks*>(QStringLiteral("SpellingMarks"));
}

QStringList markedWords(CodeBox* box)
{
    // Keeps the order the marks object holds, repeats included, so tests compare order as well as
    // content.
    QStringList words;
    for (const SpellingMarks::Mark& mark : marksOf(box)->marks())
        words += mark.word;
    return words;
}

// The words the box underlines, read from its indicators.
QStringList underlined(CodeBox* box)
{
    // Scintilla positions are UTF-8 byte offsets, so the text is taken as bytes and cut with mid
    // before decoding.
    const QByteArray text = box->wholeUtf8();
    constexpr unsigned long squiggle = QsciScintillaBase::INDIC_CONTAINER + 17;
    QStringList words;
    long at = 0;
    // Walks the text run by run: SCI_INDICATOREND gives where the run of equal indicator values
    // covering at ends, and a run with a nonzero value is an underlined word. For "a smal b" with
    // smal marked, the runs are 0 to 2, 2 to 6 and 6 to 8, which gives only smal.
    while (at < text.size()) {
        const long end = long(box->SendScintilla(QsciScintillaBase::SCI_INDICATOREND, squiggle, at));
        if (box->SendScintilla(QsciScintillaBase::SCI_INDICATORVALUEAT, squiggle, at) != 0)
            words += QString::fromUtf8(text.mid(at, end - at));
        // Stops if the editor reports no progress, which would otherwise loop forever.
        if (end <= at)
            break;
        at = end;
    }
    return words;
}

// Spelling in the main window's code box, shown after New with the focus in it.
class SpellingWindow : public testing::Test {
protected:
    void SetUp() override
    {
        // New gives an empty page with the box shown; the focus must be in the box for typed keys
        // and the caret-based tests.
        form.show();
        form.CmdNew->click();
        ASSERT_TRUE(focusOn(form.Txthtml));
    }

    // The box's text, with the marks brought up to date with it.
    void write(CodeBox* box, const QString& text)
    {
        box->replaceWholeText(text);
        ASSERT_TRUE(settled(box));
    }
    bool settled(CodeBox* box)
    {
        // Returns whether fresh marks arrived before waitFor gave up.
        bool updated = false;
        // Connected before recheck is asked, so an update sent straight from recheck is still
        // seen; it is disconnected afterwards because the lambda refers to a local flag.
        const auto once = QObject::connect(marksOf(box), &SpellingMarks::marksUpdated, [&] { updated = true; });
        marksOf(box)->recheck();
        const bool done = waitFor([&] { return updated; });
        QObject::disconnect(once);
        return done;
    }
    QPoint pointOf(CodeBox* box, const QString& word)
    {
        // Byte offset of the word's first occurrence plus one, so the point falls inside the word
        // rather than on its edge; a word not found gives offset zero.
        const long at = long(box->wholeUtf8().indexOf(word.toUtf8())) + 1;
        // Scintilla's Y is the top of the line, so three pixels down puts the point on the text.
        return {int(box->SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0UL, at)),
                int(box->SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0UL, at)) + 3};
    }
    // The context menu that a right click on the word opens, given to the person, who picks
    // the action of that text; the actions' texts come back.
    QStringList rightClick(CodeBox* box, const QString& word, const QString& pick)
    {
        QStringList offered;
        // Queued before the event is sent: the send returns only after the menu closes, so this
        // fires inside the menu's own loop, reads its actions and closes it.
        QTimer::singleShot(0, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu) {
                ADD_FAILURE() << "no menu";
                return;
            }
            for (QAction* action : menu->actions())
                offered += action->isSeparator() ? QStringLiteral("-") : action->text();
            for (QAction* action : menu->actions())
                if (action->text() == pick)
                    menu->setActiveAction(action);
            // Return triggers the action made active above; an empty pick closes with Escape and
            // chooses nothing.
            QTest::keyClick(menu, pick.isEmpty() ? Qt::Key_Escape : Qt::Key_Return);
        });
        const QPoint at = pointOf(box, word);
        QContextMenuEvent click(QContextMenuEvent::Mouse, at, box->viewport()->mapToGlobal(at));
        QApplication::sendEvent(box->viewport(), &click);
        return offered;
    }

    // Members are built in declaration order: the form needs the folder's path, and the person is
    // tied to the form.
    ProgramFolder folder;
    Form1 form{folder.path(), testProfile()};
    ScriptedPerson person{form};
};

}  // namespace

TEST_F(SpellingWindow, MisspeltWordsAreUnderlinedInTheirOwnLanguageAndTheTextIsUntouched)
{
    // English from the html element, German inside the span. The class name, the image file name
    // and the script variable are misspelt too, yet only text and alt words are expected marked,
    // and the German Straße is not.
    const QString page = QString::fromUtf8("<html lang=\"en\"><title>A smal page</title>\r\n<p class=\"wrongclas\">This sentense, "
                                           "<span lang=\"de\">ein Satz mit Fehller und Stra\xc3\x9f" "e</span>.</p>\r\n"
                                           "<img alt=\"a picure\" src=\"catt.png\"><script>var wrnog;</script></html>");
    write(form.Txthtml, page);
    EXPECT_EQ(markedWords(form.Txthtml), (QStringList{"smal", "sentense", "Fehller", "picure"}));
    // The drawn underlines must match the marks word for word.
    EXPECT_EQ(underlined(form.Txthtml), markedWords(form.Txthtml));
    EXPECT_EQ(form.Txthtml->wholeText(), page);
}

TEST_F(SpellingWindow, TheWordBeingTypedIsMarkedOnceTheCaretLeavesIt)
{
    write(form.Txthtml, QStringLiteral("<p lang=\"en\">"));
    // Caret to the end so the keys append after the tag.
    form.Txthtml->SendScintilla(QsciScintillaBase::SCI_DOCUMENTEND);
    QTest::keyClicks(form.Txthtml, QStringLiteral("Thsi"));
    ASSERT_TRUE(settled(form.Txthtml));
    // The caret still sits at the end of Thsi, so it is not marked yet.
    EXPECT_TRUE(markedWords(form.Txthtml).isEmpty());
    QTest::keyClicks(form.Txthtml, QStringLiteral(" is"));
    // The blank moves the caret off the word, which then gets marked.
    ASSERT_TRUE(waitFor([&] { return markedWords(form.Txthtml) == QStringList{"Thsi"}; }));
    EXPECT_EQ(form.Txthtml->wholeText(), QStringLiteral("<p lang=\"en\">Thsi is"));
}

TEST_F(SpellingWindow, TheContextMenuOffersSuggestionsFirstThenAddAndIgnore)
{
    write(form.Txthtml, QStringLiteral("<p lang=\"en\">One sentense here.</p>"));
    // Picking the first suggestion replaces the word in the text.
    const QStringList offered = rightClick(form.Txthtml, QStringLiteral("sentense"), QStringLiteral("sentence"));
    ASSERT_GE(offered.size(), 5);
    EXPECT_EQ(offered[0], QStringLiteral("sentence"));
    const auto add = offered.indexOf(QStringLiteral("Add to dictionary"));
    ASSERT_GT(add, 0);
    EXPECT_EQ(offered[add - 1], QStringLiteral("-"));
    EXPECT_EQ(offered.value(add + 1), QStringLiteral("Ignore in this page"));
    EXPECT_EQ(offered.value(add + 2), QStringLiteral("-"));
    EXPECT_GT(offered.size(), add + 3);  // the box's own actions follow: undo, cut, copy, paste
    EXPECT_EQ(form.Txthtml->wholeText(), QStringLiteral("<p lang=\"en\">One sentence here.</p>"));
    EXPECT_TRUE(waitFor([&] { return markedWords(form.Txthtml).isEmpty(); }));
    // One undo brings the misspelt word back, so the replacement is a single step.
    form.Txthtml->undo();
    EXPECT_EQ(form.Txthtml->wholeText(), QStringLiteral("<p lang=\"en\">One sentense here.</p>"));

    // A right click on a word spelt right brings the box's own menu.
    const QPoint at = pointOf(form.Txthtml, QStringLiteral("here"));
    QContextMenuEvent click(QContextMenuEvent::Mouse, at, form.Txthtml->viewport()->mapToGlobal(at));
    QApplication::sendEvent(form.Txthtml->viewport(), &click);
    ASSERT_TRUE(waitFor([] { return QApplication::activePopupWidget() != nullptr; }));
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    // SpellingMenu is the spelling menu's object name, so any other name means the box's own menu
    // came up.
    EXPECT_NE(menu->objectName(), QStringLiteral("SpellingMenu"));
    EXPECT_FALSE(menu->actions().isEmpty());
    menu->close();
}

TEST_F(SpellingWindow, AnAddedWordStaysRightInLaterRunsAndAnIgnoredOneOnlyInThisPage)
{
    const QString page = QStringLiteral("<p lang=\"en\">Ostrakite and Brindlecot</p>");
    write(form.Txthtml, page);
    ASSERT_EQ(markedWords(form.Txthtml), (QStringList{"Ostrakite", "Brindlecot"}));
    // Add writes the word to the user's word list; Ignore keeps it only for this page.
    rightClick(form.Txthtml, QStringLiteral("Ostrakite"), QStringLiteral("Add to dictionary"));
    rightClick(form.Txthtml, QStringLiteral("Brindlecot"), QStringLiteral("Ignore in this page"));
    EXPECT_TRUE(waitFor([&] { return markedWords(form.Txthtml).isEmpty(); }));
    EXPECT_EQ(form.Txthtml->wholeText(), page);
    // Added English words are kept in words/en_US.txt under the application's data folder, one per
    // line.
    const QString words = QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).filePath(QStringLiteral("words/en_US.txt"));
    EXPECT_EQ(contents(words), "Ostrakite\n");

    // Another page: the ignored word is marked again, the added one not.
    person.saveAnswers.push_back(MessageBox::Answer::Alternative);
    // New asks about the unsaved text, and the answer queued for it is Alternative.
    form.CmdNew->click();
    write(form.Txthtml, page);
    EXPECT_EQ(markedWords(form.Txthtml), QStringList{"Brindlecot"});

    // The next run.
    Form1 next{folder.path(), testProfile()};
    next.show();
    next.CmdNew->click();
    write(next.Txthtml, page);
    EXPECT_EQ(markedWords(next.Txthtml), QStringList{"Brindlecot"});
}

TEST_F(SpellingWindow, TheKeyOpensTheMenuAtTheCaretAndTheTooltipNamesIt)
{
    write(form.Txthtml, QStringLiteral("<p lang=\"en\">A wrod here</p>"));
    ASSERT_EQ(markedWords(form.Txthtml), QStringList{"wrod"});
    const QPoint at = pointOf(form.Txthtml, QStringLiteral("wrod"));
    // A tooltip event over the marked word, as when the mouse rests on it.
    QHelpEvent hover(QEvent::ToolTip, at, form.Txthtml->viewport()->mapToGlobal(at));
    QApplication::sendEvent(form.Txthtml->viewport(), &hover);
    EXPECT_TRUE(QToolTip::text().contains(QStringLiteral("Ctrl+."))) << QToolTip::text().toStdString();
    EXPECT_TRUE(QToolTip::text().contains(QStringLiteral("en_US"))) << QToolTip::text().toStdString();
    QToolTip::hideText();

    // Caret two bytes into wrod, so the key acts on the word under the caret.
    form.Txthtml->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, static_cast<unsigned long>(form.Txthtml->wholeUtf8().indexOf("wrod") + 2));
    QString opened;
    // The key opens the menu modally, so its name and first action are read from a queued timer,
    // which also closes it.
    QTimer::singleShot(0, [&] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            opened = menu->objectName() + QLatin1Char(':') + menu->actions().value(0)->text();
            menu->close();
        }
    });
    QTest::keyClick(form.Txthtml, Qt::Key_Period, Qt::ControlModifier);
    EXPECT_TRUE(waitFor([&] { return !opened.isEmpty(); }));
    EXPECT_EQ(opened, QStringLiteral("SpellingMenu:word"));
    EXPECT_EQ(form.Txthtml->wholeText(), QStringLiteral("<p lang=\"en\">A wrod here</p>"));
}

TEST_F(SpellingWindow, ALanguageWithoutADictionaryIsNamedOnceWithItsPackage)
{
    // xx has no dictionary, so nothing gets marked and the tip names the package hunspell-xx; up
    // to five seconds are allowed.
    write(form.Txthtml, QStringLiteral("<p lang=\"xx\">Qwertzu asdfgh</p>"));
    EXPECT_TRUE(waitFor([&] { return QToolTip::text().contains(QStringLiteral("hunspell-xx")); }, 5000))
        << QToolTip::text().toStdString();
    EXPECT_TRUE(markedWords(form.Txthtml).isEmpty());
    // A hidden tip goes a moment after it is told to.
    QToolTip::hideText();
    // Waits until the tip is really gone before the next write, so an old tip that is still
    // visible cannot pass the last check.
    ASSERT_TRUE(waitFor([] { return !QToolTip::isVisible(); }));
    write(form.Txthtml, QStringLiteral("<p lang=\"xx\">Qwertzu asdfgh qwe</p>"));
    // New text in the same language must not bring the tip back within a second and a half, since
    // the language is named only once.
    EXPECT_FALSE(waitFor([] { return QToolTip::isVisible(); }, 1500));
}

TEST_F(SpellingWindow, TheTableAndScriptWindowsTextIsCheckedButNotTheirScriptCode)
{
    write(form.Txthtml, QStringLiteral("<html lang=\"de\"><body>\r\n\r\n</body></html>"));
    // Caret just after the first CR LF, inside the body, where the table is to go.
    form.Txthtml->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, static_cast<unsigned long>(form.Txthtml->wholeUtf8().indexOf("\r\n") + 2));
    form.CmdTable->click();
    CodeBox* table = form.TableDialog->txttable;
    // Written in the page's language where the table goes: German.
    write(table, QStringLiteral("<TABLE BORDER = 1><TR><TD>Haus Tabele</TD></TR></TABLE>"));
    EXPECT_EQ(markedWords(table), QStringList{"Tabele"});
    form.CmdScript->click();
    CodeBox* script = form.ScriptDialog->TxtScript;
    // The script's variable and its string are left alone; only the paragraph's German text is
    // checked, which marks Katzze.
    write(script, QStringLiteral("<SCRIPT LANGUAGE=JavaScript>\r\nvar wrnog = 'Tabele';\r\n</SCRIPT>\r\n<P>Hunde Katzze</P>"));
    EXPECT_EQ(markedWords(script), QStringList{"Katzze"});
}
