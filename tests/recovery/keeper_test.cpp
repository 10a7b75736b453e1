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

#include <gtest/gtest.h>

#include <QDir>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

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
    Form1 form{folder.path()};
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
        {"Open", [](Editor& e) {
             e.person.answers.push_back(e.pages.page("other.htm", "<HTML>\r\n</HTML>"));
             e.form.CmdOpen->click();
         }, true},
        {"New", [](Editor& e) { e.form.CmdNew->click(); }, true},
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
        EXPECT_EQ(e.copies()[0].caption, QStringLiteral("Ostrakite - Untitled"));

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
    EXPECT_EQ(copy.caption, QStringLiteral("Ostrakite - ") + path);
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
        EXPECT_TRUE(e.person.messages[0].text.startsWith(
            "Unsaved changes cannot be kept in " + QDir::toNativeSeparators(RecoveryStore::userFolder())))
            << e.person.messages[0].text.toStdString();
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
