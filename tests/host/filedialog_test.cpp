/*
 * Checks FileDialog in two ways. The first test gives it a chooser that records each request and
 * returns a scripted answer, so no window appears. The second test gives it no chooser and, from a
 * zero-delay timer, inspects the real modal QFileDialog it opens. Together they pin down three
 * rules: a cancelled dialog keeps the previous file name, a chosen path replaces it, and each
 * request carries the current mode, title and name.
 */
#include "filedialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QTimer>

TEST(FileDialog, KeepsItsNameAfterACancelAndTakesAChosenPath)
{
    FileDialog dialog(nullptr);
    std::vector<FileDialog::Request> asked;
    std::optional<QString> answer;
    // The lambda captures by reference, so changing answer between calls sets what the next
    // ShowOpen or ShowSave receives; an empty optional stands for the person cancelling.
    dialog.setChooser([&](const FileDialog::Request& request) {
        asked.push_back(request);
        return answer;
    });

    dialog.setDialogTitle(QStringLiteral("Open File"));
    dialog.setFileName(QStringLiteral("/pages/old.htm"));
    // No answer yet, so this is a cancel: ShowOpen returns false and the name set just above must
    // survive it.
    EXPECT_FALSE(dialog.ShowOpen());
    EXPECT_EQ(dialog.FileName(), QStringLiteral("/pages/old.htm"));

    answer = QStringLiteral("/pages/new page.htm");
    EXPECT_TRUE(dialog.ShowOpen());
    EXPECT_EQ(dialog.FileName(), QStringLiteral("/pages/new page.htm"));

    dialog.setDialogTitle(QStringLiteral("Save File As"));
    dialog.setFileName(QString());
    answer.reset();
    // Only the name is checked after this save; the return value of ShowSave is not.
    dialog.ShowSave();
    EXPECT_EQ(dialog.FileName(), QString());

    ASSERT_EQ(asked.size(), 3u);
    EXPECT_EQ(asked[0].mode, FileDialog::Mode::Open);
    EXPECT_EQ(asked[0].title, QStringLiteral("Open File"));
    // The second request still starts on the old name because the first request was cancelled; the
    // chosen path only arrives as that request's answer.
    EXPECT_EQ(asked[1].fileName, QStringLiteral("/pages/old.htm"));  // starts on the last name
    EXPECT_EQ(asked[2].mode, FileDialog::Mode::Save);
    EXPECT_EQ(asked[2].title, QStringLiteral("Save File As"));
    EXPECT_EQ(asked[2].fileName, QString());
}

TEST(FileDialog, ThePersonSeesAnHtmlDialogThatNeitherInsistsNorAsksBeforeReplacing)
{
    // The same checks run for the open dialog (false) and then the save dialog (true).
    for (const bool save : {false, true}) {
        QWidget owner;
        FileDialog dialog(&owner);
        dialog.setDialogTitle(save ? QStringLiteral("Save File As") : QStringLiteral("Open File"));
        dialog.setFileName(QStringLiteral("/tmp/start.htm"));
        bool seen = false;
        // A zero-delay timer fires only once the modal dialog's own event loop runs, so the lambda
        // sees the dialog while it is open; reject() then closes it like a cancel.
        QTimer::singleShot(0, [&] {
            auto* shown = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            // An ASSERT inside the lambda only leaves the lambda, so seen stays false and the
            // check after the call reports the failure.
            ASSERT_NE(shown, nullptr);
            seen = true;
            EXPECT_EQ(shown->windowTitle(), dialog.DialogTitle());
            EXPECT_EQ(shown->nameFilters(), QStringList{QStringLiteral("HTML Files (*.htm)")});
            EXPECT_EQ(shown->defaultSuffix(), QStringLiteral("htm"));
            EXPECT_EQ(shown->fileMode(), QFileDialog::AnyFile);
            EXPECT_EQ(shown->acceptMode(), save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
            EXPECT_TRUE(shown->testOption(QFileDialog::DontConfirmOverwrite));
            shown->reject();
        });
        if (save)
            dialog.ShowSave();
        else
            EXPECT_FALSE(dialog.ShowOpen());
        EXPECT_TRUE(seen);
        // The rejected dialog must leave the starting name unchanged, for save as well as open.
        EXPECT_EQ(dialog.FileName(), QStringLiteral("/tmp/start.htm"));
    }
}
