#include "filedialog.h"
#include "linedialog.h"
#include "messagebox.h"
#include "unattended.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>

// Offscreen a real dialog waits for ever: where nothing was arranged to answer one, the question
// fails the test at once, naming it, and the adapter answers as a cancel.
TEST(Unattended, AQuestionNothingWasArrangedToAnswerFailsAtOnceNamingIt)
{
    QWidget owner;
    MessageBox box(&owner);
    FileDialog files(&owner);
    files.setDialogTitle(QStringLiteral("Save File As"));
    files.setFileName(QStringLiteral("/pages/old.htm"));
    LineDialog lines(&owner);
    struct Case {
        const char* named;
        std::function<bool()> cancelled;
    };
    const Case cases[] = {
        {"Save changes to Untitled?",
         [&] { return box.askToSave(QStringLiteral("Save changes to Untitled?")) == MessageBox::Answer::Cancel; }},
        {"Overwrite it?", [&] { return !box.ask(QStringLiteral("Overwrite it?")); }},
        {"The file is too large.",
         [&] {
             box.inform(QStringLiteral("The file is too large."));
             return true;
         }},
        {"Save File As",
         [&] {
             files.ShowSave();
             return files.FileName() == QStringLiteral("/pages/old.htm");
         }},
        {"Go to line", [&] { return !lines.ask(&owner, {1, 1, 3}); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.named);
        bool cancelled = false;
        EXPECT_NONFATAL_FAILURE(cancelled = c.cancelled(), c.named);
        EXPECT_TRUE(cancelled);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
    // Where a test answers at the keyboard, the real dialog shows.
    const Unattended::Typist typist;
    bool shown = false;
    QTimer::singleShot(0, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        shown = true;
        dialog->close();
    });
    EXPECT_EQ(lines.ask(&owner, {1, 1, 3}), std::nullopt);
    EXPECT_TRUE(shown);
}
