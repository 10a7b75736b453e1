// The recovery copy as the main window keeps it: written soon after the text changes, removed
// when the text is what was last opened, saved or put there by New, and offered back after the
// hand-over at the next start.
#include "browserpane.h"
#include "codebox.h"
#include "filedialog.h"
#include "form1.h"
#include "frmsplash.h"
#include "messagebox.h"
#include "pagefile.h"
#include "pagetexts.h"
#include "programfolder.h"
#include "recoverykeeper.h"
#include "recoverystore.h"
#include "recoverytests.h"
#include "scriptedperson.h"
#include "testfiles.h"
#include "waiting.h"
#include "windowtests.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <functional>

namespace {

using namespace std::chrono_literals;

// Removes the recovery folder once the window that keeps its copy there is gone.
struct RecoveryFolderRemoved {
    ~RecoveryFolderRemoved() { QDir(RecoveryStore::userFolder()).removeRecursively(); }
};

// A main window shown as after New, with its own program folder and pages, whose copy is kept
// a moment after each change.
class Editor {
public:
    Editor()
    {
        form.Recovery->setDelay(20ms);
        form.show();
        form.CmdNew->click();
    }

    // Where the person saves the page.
    QString saved(const char* name = "saved.htm") const { return QDir(pages.path()).filePath(name); }
    std::vector<RecoveryCopy> copies() const { return copiesIn(RecoveryStore::userFolder()); }

    void type(const QString& text)
    {
        form.Txthtml->setFocus();
        for (const char32_t c : text.toUcs4())
            QTest::sendKeyEvent(QTest::Click, form.Txthtml, Qt::Key_unknown, QString::fromUcs4(&c, 1), Qt::NoModifier);
    }
    // Lets the keeper write or remove the copy.
    bool stored()
    {
        QSignalSpy spy(form.Recovery, &RecoveryKeeper::stored);
        return spy.wait(10000);
    }

    RecoveryFolderRemoved removed;
    ProgramFolder folder;
    Pages pages;
    Form1 form{folder.path(), testProfile()};
    ScriptedPerson person{form};
};

}  // namespace

TEST(RecoveryKeeper, KeepsTheUnsavedTextUntilTheDocumentIsSettledAgain)
{
    struct Case {
        const char* what;
        std::function<void(Editor&)> act;
        bool copyRemoved;
    };
    const Case cases[] = {
        {"Save", [](Editor& e) {
             e.person.answers.push_back(e.saved());
             e.form.CmdSave->click();
         }, true},
        {"Save As", [](Editor& e) {
             e.person.answers.push_back(e.saved());
             e.form.CmdSaveAs->click();
         }, true},
        {"View Below and Save File", [](Editor& e) {
             e.person.answers.push_back(e.saved());
             e.form.Cmdviewsave->click();
         }, true},
        {"Open, not saving the changes", [](Editor& e) {
             e.person.saveAnswers.push_back(MessageBox::Answer::Alternative);
             e.person.answers.push_back(e.pages.page("other.htm", "<HTML>\r\n</HTML>"));
             e.form.CmdOpen->click();
         }, true},
        {"New, not saving the changes", [](Editor& e) {
             e.person.saveAnswers.push_back(MessageBox::Answer::Alternative);
             e.form.CmdNew->click();
         }, true},
        {"New, cancelled", [](Editor& e) {
             e.person.saveAnswers.push_back(MessageBox::Answer::Cancel);
             e.form.CmdNew->click();
         }, false},
        {"the typing undone", [](Editor& e) {
             while (e.form.Txthtml->wholeText() != PageTexts::newPage() && e.form.Txthtml->isUndoAvailable())
                 e.form.Txthtml->undo();
         }, true},
        {"View Below Without Saving Changes", [](Editor& e) { e.form.cmdviewnosave->click(); }, false},
        {"Save As cancelled", [](Editor& e) {
             e.person.answers.push_back(std::nullopt);
             e.form.CmdSaveAs->click();
         }, false},
        {"a save that fails", [](Editor& e) {
             e.person.answers.push_back(e.saved("no folder/saved.htm"));
             e.form.CmdSaveAs->click();
         }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Editor e;
        EXPECT_TRUE(e.copies().empty());
        e.type(QString::fromUtf8("x\xC3\xA9\xF0\x9F\x98\x80"));
        ASSERT_TRUE(e.stored());
        ASSERT_EQ(e.copies().size(), 1u);
        EXPECT_EQ(e.copies()[0].text, e.form.Txthtml->wholeUtf8());
        EXPECT_EQ(e.copies()[0].path, QString());
        EXPECT_TRUE(e.copies()[0].isNew);

        c.act(e);
        if (c.copyRemoved) {
            ASSERT_TRUE(e.stored());
            EXPECT_TRUE(e.copies().empty());
        } else {
            e.form.Recovery->keepNow();
            ASSERT_EQ(e.copies().size(), 1u);
            EXPECT_EQ(e.copies()[0].text, e.form.Txthtml->wholeUtf8());
        }
    }
}

TEST(RecoveryKeeper, TheCopyHoldsTheCaptionTheCaretAndTheFirstLineShown)
{
    Editor e;
    QByteArray lines;
    for (int line = 0; line < 300; ++line)
        lines += "<P>line " + QByteArray::number(line) + " caf\xE9 \x80</P>\r\n";
    const QString path = e.pages.page("long.htm", lines);
    e.person.answers.push_back(path);
    e.form.CmdOpen->click();
    ASSERT_TRUE(e.copies().empty());

    e.form.Txthtml->setPlace({int(lines.indexOf("line 200")), 190});
    e.type(QString::fromUtf8("\xE4\xB8\xAD"));
    ASSERT_TRUE(e.stored());
    const CodeBox::Place place = e.form.Txthtml->place();
    ASSERT_EQ(e.copies().size(), 1u);
    const RecoveryCopy copy = e.copies()[0];
    EXPECT_EQ(copy.path, path);
    EXPECT_FALSE(copy.isNew);
    EXPECT_EQ(copy.text, e.form.Txthtml->wholeUtf8());
    EXPECT_TRUE(copy.text.contains("<P>line 200 caf\xC3\xA9 \xE2\x82\xAC</P>"));
    EXPECT_EQ(copy.caret, place.caret);
    EXPECT_EQ(copy.firstLine, place.firstLine);
    EXPECT_GT(copy.firstLine, 150);
    EXPECT_EQ(contents(path), lines);
}

TEST(RecoveryKeeper, ExitAndTheCloseBoxKeepTheTextTypedJustBefore)
{
    for (const bool exitButton : {true, false}) {
        SCOPED_TRACE(exitButton ? "Exit" : "close box");
        Editor e;
        e.form.Recovery->setDelay(1h);
        e.type(QStringLiteral("typed just before"));
        if (exitButton)
            e.form.Cmdexit->click();
        else
            e.form.close();
        ASSERT_EQ(e.copies().size(), 1u);
        EXPECT_EQ(e.copies()[0].text, e.form.Txthtml->wholeUtf8());
    }
}

TEST(RecoveryKeeper, ADataFolderThatCannotBeWrittenIsSaidOnceAndTheWindowWorksAsBefore)
{
    QTemporaryDir dataHome;
    const QByteArray savedDataHome = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome.path()));
    {
        ReadOnlyFolder readOnly(dataHome.path());
        Editor e;
        e.type(QStringLiteral("x"));
        ASSERT_TRUE(waitFor([&] { return !e.person.messages.empty(); }, 10000));
        ASSERT_EQ(e.person.messages.size(), 1u);
        // The reason names the folder that lets none be made in it, not a file that is missing.
        EXPECT_EQ(e.person.messages[0].text,
                  "Unsaved changes cannot be kept in " + QDir::toNativeSeparators(RecoveryStore::userFolder())
                      + ", so they are lost if Ostrakite ends before they are saved.\n\nThe folder "
                      + QDir::toNativeSeparators(RecoveryStore::userFolder()) + " cannot be made in "
                      + QDir::toNativeSeparators(dataHome.path()) + ": Permission denied");
        EXPECT_FALSE(e.person.messages[0].offersCancel || e.person.messages[0].asksYesOrNo);

        // Every later write fails too, and says nothing more.
        e.type(QStringLiteral("y"));
        e.form.Recovery->keepNow();
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(e.person.messages.size(), 1u);

        e.person.answers.push_back(e.saved());
        e.form.CmdSave->click();
        EXPECT_EQ(contents(e.saved()), e.form.Txthtml->wholeUtf8() + "\r\n");
        EXPECT_EQ(e.person.messages.size(), 1u);
    }
    qputenv("XDG_DATA_HOME", savedDataHome);
}

// The note once came up as a modal box about two seconds into the typing and took the focus: a
// third of the keys typed went into it, and a blank or Return closed it unread.
TEST(RecoveryKeeper, TheNoteThatTheCopyCannotBeKeptTakesNoKeyTypedIntoThePage)
{
    QTemporaryDir dataHome;
    const QByteArray savedDataHome = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome.path()));
    {
        // A file where a folder above the recovery folder would be made.
        const QString inTheWay = QFileInfo(RecoveryStore::userFolder()).path();
        QDir().mkpath(QFileInfo(inTheWay).path());
        put(inTheWay, "in the way");
        // The real message boxes, and keys that go where the window system sends them: to the
        // window that has the focus.
        RecoveryFolderRemoved removed;
        ProgramFolder folder;
        Form1 form{folder.path(), testProfile()};
        form.Recovery->setDelay(50ms);
        form.show();
        ASSERT_TRUE(windowActive(&form));
        form.CmdNew->click();
        form.Txthtml->setFocus();
        QString typed;
        const auto typeKey = [&](char key) {
            QTest::keyClick(QGuiApplication::focusWindow(), key);
            // A new page's Enter types its CR LF.
            typed += key == '\r' ? QStringLiteral("\r\n") : QString(QLatin1Char(key));
            pause(20);
        };
        const auto note = [&] { return form.findChild<QWidget*>(QStringLiteral("Note")); };
        for (int key = 0; key < 200 && !(note() && note()->isVisible()); ++key)
            typeKey(char('a' + key % 26));
        ASSERT_TRUE(note() && note()->isVisible()) << "the note never came";
        const QString told = note()->findChild<QLabel*>()->text();
        EXPECT_TRUE(told.startsWith("Unsaved changes cannot be kept in ")) << told.toStdString();
        // A blank and Return typed as it appears go into the page as well, and leave it up.
        for (const char key : QByteArray("  \r\rtyped on"))
            typeKey(key);
        EXPECT_TRUE(note()->isVisible());
        EXPECT_TRUE(form.Txthtml->hasFocus());
        EXPECT_EQ(form.Txthtml->wholeText().left(typed.size()), typed);
        EXPECT_EQ(QGuiApplication::focusWindow(), form.windowHandle());
        // The person reads it and clicks OK when it suits them; the typing goes on where it was.
        QTest::mouseClick(note()->findChild<QPushButton*>(), Qt::LeftButton);
        EXPECT_TRUE(waitFor([&] { return !note(); }));
        EXPECT_TRUE(form.Txthtml->hasFocus());
    }
    qputenv("XDG_DATA_HOME", savedDataHome);
}

// Exit and the close box once ended at once even when the copy could not be written, and the
// typed text was lost.
TEST(RecoveryKeeper, WhenTheCopyCannotBeWrittenExitAndTheCloseBoxAskToSave)
{
    struct Case {
        const char* what;
        bool exitButton;
        MessageBox::Answer::Button answer;
        std::optional<QString> saveAs;  // the name chosen in the save dialog
        bool ends;
        bool saved;
    };
    const Case cases[] = {
        {"Exit, Save", true, MessageBox::Answer::Ok, "saved.htm", true, true},
        {"close box, Save", false, MessageBox::Answer::Ok, "saved.htm", true, true},
        {"Exit, Save, dialog cancelled", true, MessageBox::Answer::Ok, std::nullopt, false, false},
        {"Exit, Don't Save", true, MessageBox::Answer::Alternative, std::nullopt, true, false},
        {"close box, Cancel", false, MessageBox::Answer::Cancel, std::nullopt, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dataHome;
        const QByteArray savedDataHome = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome.path()));
        {
            // A file where a folder above the recovery folder would be made.
            const QString inTheWay = QFileInfo(RecoveryStore::userFolder()).path();
            QDir().mkpath(QFileInfo(inTheWay).path());
            put(inTheWay, "in the way");
            Editor e;
            e.form.Recovery->setDelay(1h);
            e.type(QStringLiteral("typed"));
            e.person.saveAnswers.push_back(c.answer);
            if (c.answer == MessageBox::Answer::Ok)
                e.person.answers.push_back(c.saveAs ? std::optional(e.saved()) : std::nullopt);
            if (c.exitButton)
                e.form.Cmdexit->click();
            else
                e.form.close();
            const auto asked = std::find_if(e.person.messages.begin(), e.person.messages.end(),
                                            [](const MessageBox::Message& m) { return m.asksToSave; });
            ASSERT_NE(asked, e.person.messages.end());
            EXPECT_EQ(asked->text, QStringLiteral("Save changes to Untitled?"));
            EXPECT_TRUE(e.person.saveAnswers.empty());
            EXPECT_EQ(e.form.isVisible(), !c.ends);
            EXPECT_EQ(QFile::exists(e.saved()), c.saved);
            if (c.saved) {
                EXPECT_EQ(contents(e.saved()), e.form.Txthtml->wholeUtf8() + "\r\n");
            }
            EXPECT_TRUE(copiesIn(RecoveryStore::userFolder()).empty());
        }
        qputenv("XDG_DATA_HOME", savedDataHome);
    }
}

TEST(RecoveryKeeper, WhenTheCopyIsWrittenExitAsksNothing)
{
    Editor e;
    e.form.Recovery->setDelay(1h);
    e.type(QStringLiteral("typed"));
    e.form.Cmdexit->click();
    EXPECT_TRUE(e.person.messages.empty());
    EXPECT_FALSE(e.form.isVisible());
    ASSERT_EQ(e.copies().size(), 1u);
}

// A copy that stayed after a save was once offered again at the next start without a word.
TEST(RecoveryKeeper, ACopyThatCannotBeRemovedAfterASaveIsSaid)
{
    Editor e;
    e.type(QStringLiteral("x"));
    ASSERT_TRUE(e.stored());
    ASSERT_EQ(e.copies().size(), 1u);
    {
        ReadOnlyFolder readOnly(RecoveryStore::userFolder());
        e.person.answers.push_back(e.saved());
        e.form.CmdSave->click();
        ASSERT_TRUE(waitFor([&] { return !e.person.messages.empty(); }, 10000));
        ASSERT_EQ(e.person.messages.size(), 1u);
        EXPECT_TRUE(e.person.messages[0].text.startsWith(
            "The recovery copy of changes that are now saved could not be removed, so the next start may offer "
            "them back.\n\n"))
            << e.person.messages[0].text.toStdString();
        EXPECT_TRUE(e.person.messages[0].text.endsWith(": Permission denied"));
    }
    EXPECT_EQ(contents(e.saved()), e.form.Txthtml->wholeUtf8() + "\r\n");
}
