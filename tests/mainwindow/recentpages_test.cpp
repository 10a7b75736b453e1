/*
 * Checks that the open and save dialogs offer pages from an earlier run, newest first. A first
 * window opens two pages and saves a third through a scripted person. A second window over the
 * same folder then asks twice and must leave out the page deleted in between.
 */
#include "form1.h"
#include "programfolder.h"
#include "scriptedperson.h"
#include "testfiles.h"
#include "waiting.h"
#include "windowtests.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QPushButton>
#include <QSettings>

#include <memory>

TEST(RecentPages, TheDialogsOfferThePagesOpenedAndSavedInAnEarlierRunNewestFirst)
{
    // Settings are emptied first so the recent list starts from nothing left by another test.
    QSettings().clear();
    ProgramFolder folder;
    Pages pages;
    const QString opened = pages.page(QStringLiteral("opened.htm"), "<P>opened</P>");
    const QString saved = pages.path() + QStringLiteral("/saved.htm");
    const QString other = pages.page(QStringLiteral("other.htm"), "<P>other</P>");
    {
        Form1 first{folder.path(), testProfile()};
        ScriptedPerson person{first};
        // The answers are used up in order: other for the first Open, opened for the second, saved
        // for Save As.
        person.answers = {other, opened, saved};
        first.CmdOpen->click();
        first.CmdOpen->click();
        first.CmdSaveAs->click();
        ASSERT_TRUE(person.answers.empty());
        EXPECT_EQ(first.windowTitle(), QStringLiteral("Ostrakite - ") + saved);
        // What the first run's own dialogs offered as it went.
        ASSERT_EQ(person.asked.size(), 3u);
        EXPECT_EQ(person.asked[1].recent, QStringList{other});
        EXPECT_EQ(person.asked[2].recent, (QStringList{opened, other}));
    }

    ASSERT_TRUE(QFile::remove(other));
    Form1 second{folder.path(), testProfile()};
    ScriptedPerson person{second};
    // Both dialogs are cancelled; New asks nothing, so three clicks give only two requests.
    person.answers = {std::nullopt, std::nullopt};
    second.CmdOpen->click();
    second.CmdNew->click();
    second.CmdSaveAs->click();
    ASSERT_EQ(person.asked.size(), 2u);
    for (const FileDialog::Request& request : person.asked)
        EXPECT_EQ(request.recent, (QStringList{saved, opened}));  // the page that is gone left out
}
