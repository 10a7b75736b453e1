/*
 * Checks that F12 in the main window hands a page to the desktop's browser. A shell script named
 * by BROWSER stands in for the browser and records the path it was given. The fixture clears the
 * desktop variables, writes and arms that script, shows the window and starts a new page with the
 * code box focused. Each test then presses F12 and reads the record, or the messages the scripted
 * person received.
 */
#include "codebox.h"
#include "form1.h"
#include "messagebox.h"
#include "pagefile.h"
#include "programfolder.h"
#include "scriptedperson.h"
#include "testfiles.h"
#include "waiting.h"
#include "windowtests.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTest>

#include <optional>

namespace {

const QByteArray savedPage = "<HTML><TITLE>Saved</TITLE><P>as on disk</P></HTML>";

// F12 in a shown window, with xdg-open finding no desktop of its own, so that it starts the
// browser that BROWSER names: a stand-in that writes down what it was given.
class DesktopBrowserKey : public testing::Test {
protected:
    void SetUp() override
    {
        // Each variable is cleared for the whole process, so every later start of xdg-open in
        // these tests sees no desktop.
        for (const char* desktop : {"DISPLAY", "WAYLAND_DISPLAY", "XDG_CURRENT_DESKTOP", "DESKTOP_SESSION",
                                    "KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID", "XDG_SESSION_DESKTOP"})
            qunsetenv(desktop);
        // The script writes its first argument to a .part file and then renames it, so record only
        // appears once it holds the whole path; browserGot can read it as soon as it exists
        // without seeing a half-written file.
        put(standIn, "#!/bin/sh\nprintf '%s' \"$1\" > '" + record.toUtf8() + ".part'\nmv '" + record.toUtf8() + ".part' '"
                         + record.toUtf8() + "'\n");
        // Owner read and execute only, enough for the script to be run as a program.
        QFile::setPermissions(standIn, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        qputenv("BROWSER", standIn.toUtf8());
        form.show();
        form.CmdNew->click();
        // pressF12 sends the key through the window, so focus decides which widget receives it;
        // setup stops if the code box never gets it.
        ASSERT_TRUE(focusOn(form.Txthtml));
    }
    // BROWSER is process-wide, so it is cleared for the next test.
    void TearDown() override { qunsetenv("BROWSER"); }

    void pressF12() { QTest::keyClick(form.windowHandle(), Qt::Key_F12); }
    // What the stand-in browser was given, once it was started.
    std::optional<QString> browserGot(int timeoutMs = 20000)
    {
        // Returns nullopt when the script did not run within the time; a test that compares it
        // with a path then fails.
        if (!waitFor([&] { return QFile::exists(record); }, timeoutMs))
            return std::nullopt;
        return QString::fromUtf8(contents(record));
    }

    // Members are built in declaration order: pages comes before standIn and record, which take
    // its path, and folder comes before form, which is built on folder's path.
    Pages pages;
    const QString standIn = pages.path() + QStringLiteral("/browser");
    const QString record = pages.path() + QStringLiteral("/given");
    ProgramFolder folder;
    Form1 form{folder.path(), testProfile()};
    ScriptedPerson person{form};
};

}  // namespace

// Text typed into an untitled page reaches the browser through the preview copy in the program
// folder, with no message and no question.
TEST_F(DesktopBrowserKey, AnUntitledPageGoesThroughItsPreviewCopy)
{
    form.Txthtml->insertAtCaret(QStringLiteral("<P>typed, never saved</P>"));
    pressF12();
    const std::optional<QString> given = browserGot();
    ASSERT_TRUE(given);
    const QString preview = PageFile::previewCopyPath(folder.path());
    EXPECT_EQ(*given, preview);
    EXPECT_TRUE(contents(preview).contains("typed, never saved"));
    EXPECT_TRUE(person.messages.empty());
    EXPECT_TRUE(person.asked.empty());
}

TEST_F(DesktopBrowserKey, ASavedPageGoesAsItsOwnFileAndUnsavedChangesAreAskedAboutFirst)
{
    struct Case {
        const char* name;
        bool changed;
        std::optional<MessageBox::Answer::Button> answer;  // to Save changes to NAME?
        bool browserStarts;
        bool fileTakesChanges;
    };
    // Each row gives whether the page is edited, the answer to the save question (none when
    // nothing is asked), whether the script runs, and whether the file on disk ends up with the
    // edit.
    const Case cases[] = {
        {"nothing unsaved", false, std::nullopt, true, false},
        {"Save", true, MessageBox::Answer::Ok, true, true},
        {"Don't Save", true, MessageBox::Answer::Alternative, true, false},
        {"Cancel", true, MessageBox::Answer::Cancel, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the record left by the case before, so waiting for it sees only this case's start.
        QFile::remove(record);
        // The page is written afresh each time, so a Save in an earlier case leaves nothing behind
        // for this one.
        const QString path = pages.page(QStringLiteral("page.htm"), savedPage);
        form.CmdNew->click();
        person.answers.push_back(path);
        form.CmdOpen->click();
        ASSERT_EQ(form.windowTitle(), QStringLiteral("Ostrakite - ") + path);
        if (c.changed)
            form.Txthtml->insertAtCaret(QStringLiteral("<P>changed</P>"));
        const QString inBox = form.Txthtml->wholeText();
        if (c.answer)
            person.saveAnswers.push_back(*c.answer);
        const std::size_t messagesBefore = person.messages.size();

        pressF12();
        if (c.browserStarts) {
            EXPECT_EQ(browserGot(), path);
        } else {
            // In the Cancel case the script must not run; a second's wait is the chance it gets to
            // show that it did.
            EXPECT_FALSE(waitFor([&] { return QFile::exists(record); }, 1000));
        }
        EXPECT_TRUE(person.saveAnswers.empty());
        // Exactly one more message, the save question, when an answer was queued, and none
        // otherwise.
        EXPECT_EQ(person.messages.size(), messagesBefore + (c.answer ? 1 : 0));
        EXPECT_EQ(contents(path).contains("changed"), c.fileTakesChanges);
        // Whatever the answer, the box keeps its text and the title keeps the opened page.
        EXPECT_EQ(form.Txthtml->wholeText(), inBox);
        EXPECT_EQ(form.windowTitle(), QStringLiteral("Ostrakite - ") + path);
        // Nothing is left unsaved for the next case's New to ask about.
        person.saveAnswers.push_back(MessageBox::Answer::Alternative);
        // Don't Save is queued in case the box still holds changes that New would ask about; the
        // clear then drops it if New asked nothing.
        form.CmdNew->click();
        person.saveAnswers.clear();
    }
}

TEST_F(DesktopBrowserKey, ABrowserThatCannotStartIsNamedInAMessage)
{
    const QString path = pages.page(QStringLiteral("page.htm"), savedPage);
    person.answers.push_back(path);
    form.CmdOpen->click();
    // BROWSER is changed only after Open, so only the start made by F12 goes to a path that does
    // not exist.
    qputenv("BROWSER", (pages.path() + QStringLiteral("/no-such-browser")).toUtf8());
    pressF12();
    // Gives the message up to 20 seconds to arrive instead of checking at once after the key.
    ASSERT_TRUE(waitFor([&] { return !person.messages.empty(); }, 20000));
    const QString text = person.messages.back().text;
    EXPECT_TRUE(text.contains(QStringLiteral("could not be shown in the desktop's browser"))) << text.toStdString();
    // The message names the page with the platform's own separators.
    EXPECT_TRUE(text.contains(QDir::toNativeSeparators(path))) << text.toStdString();
}

TEST_F(DesktopBrowserKey, TheViewButtonsTooltipNamesTheKey)
{
    EXPECT_TRUE(form.Cmdviewsave->toolTip().contains(QStringLiteral("F12"))) << form.Cmdviewsave->toolTip().toStdString();
}
