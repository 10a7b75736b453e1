/*
 * Checks that ending the main window, by its Exit button or by closing it, ends the event loop
 * with code 0 and leaves no top-level window visible, including the table and script dialogs
 * opened first. Each case gets its own program folder and window, and endsTheProgram runs the real
 * event loop so that a hang fails instead of blocking.
 */
#include "form1.h"
#include "form2.h"
#include "form4.h"
#include "programfolder.h"
#include "windowtests.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

namespace {

// Runs the event loop as the program does and reports whether the action ended it.
bool endsTheProgram(const std::function<void()>& action)
{
    bool timedOut = false;
    // Queued with no delay, the action runs only once exec has started the loop, so a quit from
    // inside it ends this exec.
    QTimer::singleShot(0, action);
    QTimer::singleShot(20000, [&] {
        timedOut = true;
        QCoreApplication::exit(1);
    });
    // Passes only when exec returned 0 from the action's own exit, not the 1 that the 20000 ms
    // guard returns along with setting timedOut.
    return QApplication::exec() == 0 && !timedOut;
}

}  // namespace

TEST(Exit, EndsTheProgramAndClosesOpenDialogs)
{
    struct Case {
        const char* how;
        std::function<void(Form1&)> end;
    };
    const Case cases[] = {
        {"Exit button", [](Form1& form) { form.Cmdexit->click(); }},
        {"close box", [](Form1& form) { form.close(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        ProgramFolder folder;
        Form1 form(folder.path(), testProfile());
        form.show();
        form.CmdTable->click();
        form.CmdScript->click();
        ASSERT_TRUE(form.TableDialog->isVisible());
        ASSERT_TRUE(form.ScriptDialog->isVisible());

        EXPECT_TRUE(endsTheProgram([&] { c.end(form); }));
        EXPECT_FALSE(form.isVisible());
        EXPECT_FALSE(form.TableDialog->isVisible());
        EXPECT_FALSE(form.ScriptDialog->isVisible());
        for (QWidget* window : QApplication::topLevelWidgets())
            EXPECT_FALSE(window->isVisible()) << window->objectName().toStdString();
    }
}
