/*
 * Tests FileDialog in two ways. In one, a chooser is installed: it receives each Request in place
 * of a real dialog and returns a path or nothing. In the other, the real QFileDialog is shown,
 * then inspected and dismissed from a zero-delay timer that fires once its modal loop is running.
 * Tests that show the real dialog hold an Unattended::Typist. The checks cover that a cancel keeps
 * the earlier file name and a choice replaces it, and the real dialog's title, filter, suffix,
 * options and listing.
 */
#include "filedialog.h"
#include "unattended.h"
#include "waiting.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QListView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

// The chooser records every request and returns whatever answer holds at that moment. So nullopt
// plays a cancel and a string plays a chosen path.
TEST(FileDialog, KeepsItsNameAfterACancelAndTakesAChosenPath)
{
    FileDialog dialog(nullptr);
    std::vector<FileDialog::Request> asked;
    std::optional<QString> answer;
    dialog.setChooser([&](const FileDialog::Request& request) {
        asked.push_back(request);
        return answer;
    });

    dialog.setDialogTitle(QStringLiteral("Open File"));
    dialog.setFileName(QStringLiteral("/pages/old.htm"));
    // Answer is still empty here, so the open is a cancel and returns false.
    EXPECT_FALSE(dialog.ShowOpen());
    EXPECT_EQ(dialog.FileName(), QStringLiteral("/pages/old.htm"));

    answer = QStringLiteral("/pages/new page.htm");
    EXPECT_TRUE(dialog.ShowOpen());
    EXPECT_EQ(dialog.FileName(), QStringLiteral("/pages/new page.htm"));

    dialog.setDialogTitle(QStringLiteral("Save File As"));
    dialog.setFileName(QString());
    answer.reset();
    // ShowSave's result is not checked. With answer reset the save is a cancel, and the cleared
    // name stays empty.
    dialog.ShowSave();
    EXPECT_EQ(dialog.FileName(), QString());

    ASSERT_EQ(asked.size(), 3u);
    EXPECT_EQ(asked[0].mode, FileDialog::Mode::Open);
    EXPECT_EQ(asked[0].title, QStringLiteral("Open File"));
    EXPECT_EQ(asked[1].fileName, QStringLiteral("/pages/old.htm"));  // starts on the last name
    EXPECT_EQ(asked[2].mode, FileDialog::Mode::Save);
    EXPECT_EQ(asked[2].title, QStringLiteral("Save File As"));
    EXPECT_EQ(asked[2].fileName, QString());
}

// Runs once for open and once for save. Each pass builds its own owner and dialog, so nothing
// carries over between them.
TEST(FileDialog, ThePersonSeesAnHtmlDialogThatNeitherInsistsNorAsksBeforeReplacing)
{
    const Unattended::Typist typist;
    for (const bool save : {false, true}) {
        QWidget owner;
        FileDialog dialog(&owner);
        dialog.setDialogTitle(save ? QStringLiteral("Save File As") : QStringLiteral("Open File"));
        dialog.setFileName(QStringLiteral("/tmp/start.htm"));
        bool seen = false;
        // The timer fires only once ShowOpen or ShowSave has entered the modal loop, so
        // activeModalWidget is the dialog just opened. Seen proves the callback ran before the
        // call returned.
        QTimer::singleShot(0, [&] {
            auto* shown = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(shown, nullptr);
            seen = true;
            EXPECT_EQ(shown->windowTitle(), dialog.DialogTitle());
            EXPECT_EQ(shown->nameFilters(), QStringList{QStringLiteral("HTML Files (*.htm)")});
            EXPECT_EQ(shown->defaultSuffix(), QStringLiteral("htm"));
            EXPECT_EQ(shown->fileMode(), QFileDialog::AnyFile);
            EXPECT_EQ(shown->acceptMode(), save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
            // Overwrite confirmation is off in both modes, not only for save.
            EXPECT_TRUE(shown->testOption(QFileDialog::DontConfirmOverwrite));
            // Rejecting is a cancel, so the start name must survive below.
            shown->reject();
        });
        if (save)
            dialog.ShowSave();
        else
            EXPECT_FALSE(dialog.ShowOpen());
        EXPECT_TRUE(seen);
        EXPECT_EQ(dialog.FileName(), QStringLiteral("/tmp/start.htm"));
    }
}

TEST(FileDialog, TheOpenDialogListsHtmlPagesOfEveryEndingUnderItsCaption)
{
    const Unattended::Typist typist;
    QTemporaryDir folder;
    // Four HTML endings, one in capitals, plus a text file and a name that goes on past .htm,
    // which the filters must keep out.
    for (const char* name : {"a.htm", "b.html", "c.xhtml", "d.HTML", "e.txt", "f.htm.bak"}) {
        QFile file(folder.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    for (const bool save : {false, true}) {
        SCOPED_TRACE(save ? "save" : "open");
        // Saving still names a page .htm; only the open dialog looks for other endings.
        const QStringList expected = save ? QStringList{"a.htm"} : QStringList{"a.htm", "b.html", "c.xhtml", "d.HTML"};
        QWidget owner;
        FileDialog dialog(&owner);
        dialog.setFileName(folder.filePath(QStringLiteral("a.htm")));
        QStringList listed;
        QString caption;
        QTimer::singleShot(0, [&] {
            auto* shown = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(shown, nullptr);
            // The filter box and the file list are looked up by the object names QFileDialog gives
            // its own widgets.
            caption = shown->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"))->currentText();
            auto* view = shown->findChild<QListView*>(QStringLiteral("listView"));
            ASSERT_NE(view, nullptr);
            // Reads the rows under the view's root and sorts them, so the model's order plays no
            // part in the comparison.
            const auto names = [view] {
                QStringList names;
                for (int row = 0; row < view->model()->rowCount(view->rootIndex()); ++row)
                    names << view->model()->index(row, 0, view->rootIndex()).data().toString();
                names.sort();
                return names;
            };
            // The folder is read in the background; a name that should not be listed would come
            // along with the others.
            EXPECT_TRUE(waitFor([&] { return names() == expected; }));
            // This short wait must run out: it succeeds only if the listing moves away from the
            // expected one, such as when a late extra name appears.
            EXPECT_FALSE(waitFor([&] { return names() != expected; }, 100));
            listed = names();
            shown->reject();
        });
        if (save)
            dialog.ShowSave();
        else
            dialog.ShowOpen();
        // The caption is the .htm filter in both modes, even though open lists more endings under
        // it.
        EXPECT_EQ(caption, QStringLiteral("HTML Files (*.htm)"));
        EXPECT_EQ(listed, expected);
    }
}
