// The start after a program left unsaved text: one question after the hand-over, the document
// put back on Yes, the copy set aside on No.
#include "browserpane.h"
#include "codebox.h"
#include "cp1252codec.h"
#include "form1.h"
#include "frmsplash.h"
#include "loadededitor.h"
#include "pagefile.h"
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
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

using namespace std::chrono_literals;

// The program's start: the splash, the main window loaded behind it with a person in front of it,
// and the hand-over without the rest of the five seconds.
class Start {
public:
    // The splash is handed mainWindow and the folder's path in the member list, so folder and
    // mainWindow must stay declared before splash; the splash sets mainWindow, which is waited for
    // up to 10000 ms before the form and the person are taken from it.
    explicit Start(const QStringList& pages = {})
        : splash(new frmSplash(mainWindow, LoadedEditor::maker(testProfile()), folder.path(), pages))
    {
        EXPECT_TRUE(waitFor([&] { return mainWindow != nullptr; }, 10000));
        form = qobject_cast<Form1*>(mainWindow->window());
        person.emplace(*form);
        EXPECT_TRUE(person->messages.empty()) << "asked before the hand-over";
        // Stopping Timer1 and calling its handler runs the hand-over now instead of when the timer
        // fires; any question must come only after it, once the event loop turns.
        splash->Timer1->stop();
        splash->Timer1_Timer();
        EXPECT_TRUE(person->messages.empty()) << "asked during the hand-over";
    }
    ~Start()
    {
        // The person goes before the splash and the window it watches; a splash that already
        // deleted itself leaves splash null, and deleting null does nothing.
        person.reset();
        delete splash;
    }

    // Lets the event loop turn until the window has done what it does after the hand-over.
    void settle()
    {
        // The QPointer turns null once the splash is deleted, taken as the end of what follows the
        // hand-over; questions and restores are checked after this.
        EXPECT_TRUE(waitFor([&] { return splash.isNull(); }, 1000));
    }

    ProgramFolder folder;
    std::unique_ptr<EditorWindow> mainWindow;
    QPointer<frmSplash> splash;
    Form1* form = nullptr;
    std::optional<ScriptedPerson> person;
};

class LeftCopy : public testing::Test {
protected:
    // The tests use the user's own recovery folder from RecoveryStore::userFolder, so each test
    // removes it afterwards.
    void TearDown() override { QDir(RecoveryStore::userFolder()).removeRecursively(); }
    Pages pages;
};

}  // namespace

TEST_F(LeftCopy, YesPutsTheDocumentBackAsItWasAfterTheHandOver)
{
    const QString path = pages.page("page.htm", "<HTML>\r\n</HTML>\r\n");
    QByteArray text = "<HTML>\r\n";
    for (int line = 0; line < 100; ++line)
        text += "<P>" + QByteArray::number(line) + "</P>\r\n";
    // Every byte value read as windows-1252 and written as UTF-8, then further bytes beyond ASCII,
    // so the restored text must come back as exactly these UTF-8 bytes.
    text += Cp1252Codec::decode(everyByteValue()).toUtf8() + "\xE4\xB8\xAD\xF0\x9F\x98\x80\r\n";
    const RecoveryCopy left{path, false, QStringLiteral("UTF-8 BOM LF"), text, 321, 60};
    leaveCopy(left);

    Start start;
    start.settle();
    ASSERT_EQ(start.person->messages.size(), 1u);
    const MessageBox::Message question = start.person->messages[0];
    EXPECT_EQ(question.text, "Restore the changes to " + QDir::toNativeSeparators(path) + " that were not saved?");
    EXPECT_TRUE(question.asksYesOrNo);

    Form1& form = *start.form;
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Ostrakite - ") + path);
    EXPECT_TRUE(form.Txthtml->isVisible());
    EXPECT_EQ(form.Txthtml->wholeUtf8(), text);
    EXPECT_EQ(form.Txthtml->place().caret, 321);
    EXPECT_EQ(form.Txthtml->place().firstLine, 60);
    EXPECT_EQ(form.document().encoding().toText(), QStringLiteral("UTF-8 BOM LF"));
    // Undo cannot take the box back to what it held before the copy.
    EXPECT_FALSE(form.Txthtml->isUndoAvailable());
    // Shown in the pane as View Below Without Saving Changes shows it; the page is not written.
    const QString preview = PageFile::previewCopyPath(start.folder.path());
    // The pane shows the preview copy in the program folder, not the page; the restore is given up
    // to 10000 ms to get there.
    EXPECT_TRUE(waitFor([&] { return form.Wbrtest->url() == QUrl::fromLocalFile(preview); }, 10000));
    const QByteArray shown = contents(preview);
    // The click writes the same bytes the restore already put in the preview, and the page file
    // stays untouched.
    form.cmdviewnosave->click();
    EXPECT_EQ(contents(preview), shown);
    EXPECT_EQ(contents(path), "<HTML>\r\n</HTML>\r\n");

    // The copy stays until the page is saved, and it is the one kept from now on.
    ASSERT_EQ(copiesIn(RecoveryStore::userFolder()), std::vector<RecoveryCopy>{left});
    // A 10 ms delay makes the keeper store the change soon after the key press, so stored can be
    // waited for.
    form.Recovery->setDelay(10ms);
    form.Txthtml->setFocus();
    QTest::keyClick(form.Txthtml, Qt::Key_Return);  // the page's own line end
    QSignalSpy stored(form.Recovery, &RecoveryKeeper::stored);
    ASSERT_TRUE(stored.wait(10000));
    const auto copies = copiesIn(RecoveryStore::userFolder());
    ASSERT_EQ(copies.size(), 1u);
    // The caret is a byte offset: the LF goes in at byte 321 of the UTF-8 text, the line end the
    // copy's encoding names.
    EXPECT_EQ(copies[0].text, QByteArray(text).insert(321, '\n'));
    EXPECT_EQ(copies[0].text, form.Txthtml->wholeUtf8());
    // Saving emits stored again, after which no copy is left; the file starts with the byte order
    // mark the encoding names, then the text as in the box.
    form.CmdSave->click();
    ASSERT_TRUE(stored.wait(10000));
    EXPECT_TRUE(copiesIn(RecoveryStore::userFolder()).empty());
    EXPECT_EQ(contents(path), "\xEF\xBB\xBF" + copies[0].text);
}

TEST_F(LeftCopy, NoSetsTheCopyAsideAndTheWindowStartsAsEver)
{
    const RecoveryCopy left{QString(), true, QString(), "<HTML>typed</HTML>", 6, 0};
    leaveCopy(left);
    // Taken before the start, since No moves the file away.
    const QByteArray leftFile = left.toFile();
    {
        Start start;
        start.person->okToQuestions = false;
        start.settle();
        ASSERT_EQ(start.person->messages.size(), 1u);
        EXPECT_EQ(start.person->messages[0].text, "Restore the changes to Untitled that were not saved?");
        EXPECT_EQ(start.form->windowTitle(), QStringLiteral("Ostrakite"));
        EXPECT_TRUE(start.form->Txthtml->isHidden());
        EXPECT_TRUE(start.form->Txthtml->wholeText().isEmpty());
        EXPECT_TRUE(copiesIn(RecoveryStore::userFolder()).empty());
        // The aside folder comes from RecoveryStore, and it must hold the copy's file byte for
        // byte.
        const QDir aside(RecoveryStore(RecoveryStore::userFolder()).asideFolder());
        ASSERT_EQ(aside.entryList(QDir::Files).size(), 1);
        EXPECT_EQ(contents(aside.filePath(aside.entryList(QDir::Files)[0])), leftFile);
    }
    Start again;
    again.settle();
    // A second start finds nothing to ask about.
    EXPECT_TRUE(again.person->messages.empty());
}

TEST_F(LeftCopy, PagesNamedOnTheCommandLineOpenAfterTheQuestionUnlessTheCopyWasRestored)
{
    const QString first = pages.page("first.htm", "<HTML>first</HTML>");
    const QString second = pages.page("second.htm", "<HTML>second</HTML>");
    for (const bool yes : {true, false}) {
        SCOPED_TRACE(yes ? "Yes" : "No");
        // Each round leaves its own copy; the round ends by removing the folder, since after Yes
        // the restored copy stays.
        leaveCopy({QString(), true, QString(), "<HTML>typed</HTML>", 0, 0});
        {
            Start start({first, second});
            start.person->okToQuestions = yes;
            start.settle();
            // Two messages: the question, then one naming the pages that were not opened.
            ASSERT_EQ(start.person->messages.size(), 2u);
            EXPECT_TRUE(start.person->messages[0].asksYesOrNo);
            const QString named = start.person->messages[1].text;
            EXPECT_TRUE(named.contains(QDir::toNativeSeparators(second)));
            // On No the first page opens in the window, so only the second is named; on Yes both
            // are.
            EXPECT_EQ(named.contains(QDir::toNativeSeparators(first)), yes);
            // The message says why they were not opened, which for the first one is not that only one is.
            const QString why = yes ? "The unsaved changes to Untitled were restored, so these pages were not opened in "
                                      "their place; open them once the changes are saved:"
                                    : "Only one page is opened at a time, so these were not opened:";
            EXPECT_TRUE(named.startsWith(why + "\n\n")) << named.toStdString();
            EXPECT_EQ(start.form->windowTitle(), yes ? QStringLiteral("Ostrakite - Untitled") : "Ostrakite - " + first);
            EXPECT_EQ(start.form->Txthtml->wholeText(), yes ? QStringLiteral("<HTML>typed</HTML>") : "<HTML>first</HTML>");
        }
        QDir(RecoveryStore::userFolder()).removeRecursively();
    }
}

// They were once named only on standard error, where a person at the desktop never saw them.
TEST_F(LeftCopy, FilesThatAreNoUsableCopyAreNamedInOneMessageAndSetAsideUnchanged)
{
    QDir().mkpath(RecoveryStore::userFolder());
    const QDir folder(RecoveryStore::userFolder());
    const QDir aside(RecoveryStore(RecoveryStore::userFolder()).asideFolder());
    const RecoveryCopy copy{QString(), true, QString(), "<HTML>typed</HTML>", 0, 0};
    // Four ways a file can fail: empty, three bytes short, a page instead of a copy, and a copy
    // with one byte of its text changed, each with the words the message must use.
    const std::tuple<const char*, QByteArray, const char*> files[] = {
        {"empty.recovery", QByteArray(), "is empty"},
        {"truncated.recovery", copy.toFile().chopped(3), "is cut short"},
        {"foreign.recovery", "<HTML>\r\n</HTML>\r\n", "is not a recovery copy that this version of Ostrakite reads"},
        {"damaged.recovery", copy.toFile().replace("typed", "tyqed"), "is damaged"},
    };
    // Written straight to the folder, not through RecoveryStore, so the files hold exactly these
    // bytes.
    for (const auto& [name, bytes, fault] : files)
        put(folder.filePath(name), bytes);
    {
        Start start;
        start.settle();
        ASSERT_EQ(start.person->messages.size(), 1u);
        const QString told = start.person->messages[0].text;
        // A plain message: neither Cancel nor Yes and No.
        EXPECT_FALSE(start.person->messages[0].offersCancel || start.person->messages[0].asksYesOrNo);
        for (const auto& [name, bytes, fault] : files)
            EXPECT_TRUE(told.contains("The recovery copy " + QDir::toNativeSeparators(folder.filePath(name)) + " "
                                      + fault + ", so it cannot be restored. It was left as it is, as "
                                      + QDir::toNativeSeparators(aside.filePath(name)) + "."))
                << told.toStdString();
        EXPECT_EQ(start.form->windowTitle(), QStringLiteral("Ostrakite"));
    }
    // Each file has left the recovery folder and sits in the aside folder under its own name with
    // its bytes unchanged.
    for (const auto& [name, bytes, fault] : files) {
        EXPECT_FALSE(folder.exists(name)) << name;
        EXPECT_EQ(contents(aside.filePath(name)), bytes) << name;
    }
    Start again;
    again.settle();
    // Nothing is left to report, so the next start is silent.
    EXPECT_TRUE(again.person->messages.empty());
}
