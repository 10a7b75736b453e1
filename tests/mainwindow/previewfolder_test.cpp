/*
 * Checks where the preview copy goes when the program folder cannot be written. InstalledProgram
 * makes the program folder read-only and points XDG_DATA_HOME at a temporary home. The window is
 * then expected to write its copy under that home, in the folder Qt derives from the organization
 * and application names. The form and the person are built in SetUp, only after the permissions
 * and the environment are set. They sit in optionals so that TearDown can destroy them before it
 * restores both. The tests check that the copy lands in the data folder, that the start and
 * tutorial pages still come from the program folder, and that View Below reports the failure and
 * changes nothing when neither folder can be written.
 */
#include "browserpane.h"
#include "codebox.h"
#include "form1.h"
#include "pagefile.h"
#include "programfolder.h"
#include "scriptedperson.h"
#include "testfiles.h"
#include "waiting.h"
#include "windowtests.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

namespace {

// The owner may list and enter the folder but cannot create files in it; writableFolder adds write
// back.
constexpr auto readOnlyFolder = QFileDevice::ReadOwner | QFileDevice::ExeOwner;
constexpr auto writableFolder = readOnlyFolder | QFileDevice::WriteOwner;

const QString page = QStringLiteral("<HTML><HEAD><TITLE>Shown from the data folder</TITLE></HEAD>\r\n<BODY>x</BODY></HTML>");

// The main window of an installed program: its folder holds the pages but cannot be written,
// and the user's data home is a folder of the test's own. The tests run as an ordinary user.
class InstalledProgram : public testing::Test {
protected:
    void SetUp() override
    {
        QCoreApplication::setOrganizationName(QStringLiteral("Brindlecot"));
        QCoreApplication::setApplicationName(QStringLiteral("Ostrakite"));
        // Saved, so TearDown can put back the value that later tests expect.
        savedDataHome = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", QFile::encodeName(home.filePath("share")));
        ASSERT_TRUE(QFile::setPermissions(folder.path(), readOnlyFolder));
        // Built only now, so the window sees the read-only folder and the new data home from the
        // start.
        form.emplace(folder.path(), testProfile());
        person.emplace(*form);
    }

    void TearDown() override
    {
        // The person refers to the form, so it goes first. The permissions are then restored so
        // the temporary folders can be removed.
        person.reset();
        form.reset();
        QFile::setPermissions(folder.path(), writableFolder);
        // Restored too, because one test makes the home read-only.
        QFile::setPermissions(home.path(), writableFolder);
        qputenv("XDG_DATA_HOME", savedDataHome);
    }

    // The path follows from the data home and the organization and application names set in SetUp.
    QString dataFolderCopy() const { return home.filePath("share/Brindlecot/Ostrakite/ostrakitetemp.htm"); }
    QString programFolderCopy() const { return PageFile::previewCopyPath(folder.path()); }

    bool paneShows(const QString& path, const QString& title)
    {
        // The address and the title are both required, so a load still in progress does not count.
        return waitFor(
            [&] { return form->Wbrtest->url() == QUrl::fromLocalFile(path) && form->Wbrtest->title() == title; },
            30000);
    }

    ProgramFolder folder;
    QTemporaryDir home;
    QTemporaryDir pages;
    QByteArray savedDataHome;
    std::optional<Form1> form;
    std::optional<ScriptedPerson> person;
};

}  // namespace

TEST_F(InstalledProgram, PreviewCommandsWriteTheCopyIntoTheDataFolderAndThePaneShowsIt)
{
    struct Case {
        const char* command;
        std::function<void(Form1&, ScriptedPerson&, const QString& pagePath)> run;
        QByteArray lineEnd;  // only a new page's copy ends with one the box does not hold
    };
    const Case cases[] = {
        {"View Below Without Saving Changes",
         [](Form1& form, ScriptedPerson&, const QString&) {
             form.CmdNew->click();
             form.Txthtml->replaceWholeText(page);
             form.cmdviewnosave->click();
         },
         "\r\n"},
        {"Open",
         [](Form1& form, ScriptedPerson& person, const QString& pagePath) {
             // The page the case before typed is not saved.
             person.saveAnswers.push_back(MessageBox::Answer::Alternative);
             person.answers.push_back(pagePath);
             form.CmdOpen->click();
             // The save question for the discarded page is expected, so it is removed before the
             // check for no messages.
             std::erase_if(person.messages, [](const MessageBox::Message& m) { return m.asksToSave; });
         },
         ""},
    };
    const QString pagePath = pages.filePath("page.htm");
    QFile pageFile(pagePath);
    ASSERT_TRUE(pageFile.open(QIODevice::WriteOnly));
    // Comparing with page.size() works only because the page is plain ASCII, one byte per
    // character.
    ASSERT_EQ(pageFile.write(page.toLatin1()), page.size());
    pageFile.close();

    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        // Each command starts from the start page and no copy, so what it shows is its own doing.
        QFile::remove(dataFolderCopy());
        person->messages.clear();
        form->Wbrtest->Navigate(folder.file("startpage.htm"));
        ASSERT_TRUE(paneShows(folder.file("startpage.htm"), QStringLiteral("Ostrakite")));
        c.run(*form, *person, pagePath);

        EXPECT_EQ(person->messageTexts(), QStringList());
        // A new page's copy gains a CRLF at its end; an opened page's copy is the file as it was
        // written.
        EXPECT_EQ(contents(dataFolderCopy()), page.toLatin1() + c.lineEnd);
        EXPECT_FALSE(QFile::exists(programFolderCopy()));
        EXPECT_TRUE(paneShows(dataFolderCopy(), QStringLiteral("Shown from the data folder")))
            << form->Wbrtest->url().toString().toStdString();
        EXPECT_EQ(form->Txthtml->wholeText().toStdString(), page.toStdString());
    }
}

TEST_F(InstalledProgram, StartAndTutorialPagesAreStillReadFromTheProgramFolder)
{
    EXPECT_TRUE(paneShows(folder.file("startpage.htm"), QStringLiteral("Ostrakite")));
    form->CmdNew->click();
    form->Txthtml->replaceWholeText(page);
    form->cmdviewnosave->click();
    ASSERT_TRUE(paneShows(dataFolderCopy(), QStringLiteral("Shown from the data folder")));

    form->CmdTutorial->click();
    EXPECT_TRUE(waitFor(
        [&] { return form->Wbrtest->url() == QUrl::fromLocalFile(folder.file("tutorial.htm")); }, 30000));
}

TEST_F(InstalledProgram, WhenNeitherFolderCanBeWrittenViewBelowReportsItAndChangesNothing)
{
    // With the home read-only as well, the data folder cannot be created either.
    ASSERT_TRUE(QFile::setPermissions(home.path(), readOnlyFolder));
    const QUrl start = QUrl::fromLocalFile(folder.file("startpage.htm"));
    ASSERT_TRUE(paneShows(folder.file("startpage.htm"), QStringLiteral("Ostrakite")));
    form->CmdNew->click();
    form->Txthtml->replaceWholeText(page);
    form->cmdviewnosave->click();

    ASSERT_EQ(person->messages.size(), 1u);
    const QString message = person->messages[0].text;
    EXPECT_TRUE(message.contains(QDir::toNativeSeparators(programFolderCopy()))) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("could not be written"))) << message.toStdString();
    EXPECT_FALSE(QFile::exists(programFolderCopy()));
    EXPECT_FALSE(QFile::exists(dataFolderCopy()));
    // Checked at once: nothing was loaded, so the pane is still on the start page.
    EXPECT_EQ(form->Wbrtest->url(), start);
}
