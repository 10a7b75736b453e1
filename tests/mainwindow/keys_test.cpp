/*
 * Checks the main window's keyboard shortcuts. Each key in buttonKeys, pressed with the focus in
 * each of four places, must click only its own button, once, and leave the page, the title and the
 * focus as they were. Other keys must click nothing, keys sent to the table window must not reach
 * the main window, and each button's tooltip must name its key. The fixture spies on every push
 * button's clicked signal to count clicks by object name, and a ScriptedPerson answers dialogs
 * from queues the test fills before each press and records what it was asked.
 */
#include "browserpane.h"
#include "codebox.h"
#include "filedialog.h"
#include "form1.h"
#include "form2.h"
#include "messagebox.h"
#include "pagefile.h"
#include "programfolder.h"
#include "scriptedperson.h"
#include "testfiles.h"
#include "waiting.h"
#include "windowtests.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <functional>
#include <map>
#include <memory>

namespace {

QUrl fileUrl(const QString& path)
{
    return QUrl::fromLocalFile(path);
}

// A shortcut: the object name of the button it clicks, the key combination, and the full tooltip
// the button must show.
struct ButtonKey {
    const char* button;
    QKeyCombination key;
    const char* tooltip;
};
// Only these six buttons have keys; the two view buttons' tooltips also describe F7, Ctrl+F5 and
// F12 on lines of their own.
const ButtonKey buttonKeys[] = {
    {"CmdSave", QKeyCombination(Qt::ControlModifier, Qt::Key_S), "Save (Ctrl+S)"},
    {"CmdSaveAs", QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_S), "Save As (Ctrl+Shift+S)"},
    {"CmdOpen", QKeyCombination(Qt::ControlModifier, Qt::Key_O), "Open (Ctrl+O)"},
    {"cmdviewnosave", QKeyCombination(Qt::Key_F5),
     "View Below Without Saving Changes (F5)\nF7 in the code box checks the page: what is wrong, at its line.\n"
     "Ctrl+F5 turns live preview on and off: the pane follows the typing."},
    {"Cmdviewsave", QKeyCombination(Qt::ShiftModifier, Qt::Key_F5),
     "View Below and Save File (Shift+F5)\nF7 in the code box checks the page: what is wrong, at its line.\n"
     "F12 shows the page in the desktop's own browser."},
    {"CmdTutorial", QKeyCombination(Qt::Key_F1), "Tutorial (F1)"},
};

// The main window after New, shown and active, its start page loaded; the person in front of it
// cancels the file dialogs the test expects.
class Keys : public testing::Test {
protected:
    void SetUp() override
    {
        form.show();
        ASSERT_TRUE(windowActive(&form));
        form.CmdNew->click();
        // The pane's focus proxy is what focusPlaces hands out for the browser pane, so the tests
        // cannot start before it exists.
        ASSERT_TRUE(waitFor([&] { return form.Wbrtest->focusProxy() != nullptr; }, 30000));
        // The spies are made after New has been clicked, so that click is never counted.
        for (QPushButton* button : form.findChildren<QPushButton*>())
            clicks[button->objectName()] = std::make_unique<QSignalSpy>(button, &QPushButton::clicked);
    }

    // Presses the key as the window system delivers it: to the window, which hands it to the
    // widget with the focus.
    void press(QKeyCombination key) { QTest::keyClick(form.windowHandle(), key.key(), key.keyboardModifiers()); }

    // The buttons that have been clicked, by name, with how often.
    std::map<QString, int> clicked() const
    {
        // Only buttons clicked at least once appear, so a map with one entry of 1 means exactly
        // one button was clicked, exactly once.
        std::map<QString, int> counts;
        for (const auto& [name, spy] : clicks) {
            if (spy->count() > 0)
                counts[name] = int(spy->count());
        }
        return counts;
    }

    // Called before each press so that the counts afterwards belong to that press alone.
    void forgetClicks()
    {
        for (const auto& [name, spy] : clicks)
            spy->clear();
    }

    void focus(QWidget* widget)
    {
        widget->setFocus(Qt::OtherFocusReason);
        ASSERT_TRUE(waitFor([&] { return QApplication::focusWidget() == widget; }));
    }

    bool paneShowsSoon(const QString& path)
    {
        // Waits up to ten seconds for the pane to show the local file at path.
        return waitFor([&] { return form.Wbrtest->url() == fileUrl(path); }, 10000);
    }

    ProgramFolder folder;
    Form1 form{folder.path(), testProfile()};
    // Built after form, since members are built in declaration order and it needs the window.
    ScriptedPerson person{form};
    std::map<QString, std::unique_ptr<QSignalSpy>> clicks;
};

struct FocusPlace {
    const char* name;
    // Looked up on each use rather than stored, since the pane's focus proxy is only there once a
    // page has loaded.
    std::function<QWidget*(Form1&)> widget;
};
const FocusPlace focusPlaces[] = {
    {"the first button", [](Form1& f) -> QWidget* { return f.Cmdviewsave; }},
    {"the code box", [](Form1& f) -> QWidget* { return f.Txthtml; }},
    {"the heading box", [](Form1& f) -> QWidget* { return f.CboHtags; }},
    {"the browser pane", [](Form1& f) -> QWidget* { return f.Wbrtest->focusProxy(); }},
};

}  // namespace

TEST_F(Keys, EachKeyClicksItsButtonWhereverTheFocusIs)
{
    const QString preview = PageFile::previewCopyPath(folder.path());
    const QString tutorial = PageFile::tutorialPagePath(folder.path());
    const QString start = PageFile::startPagePath(folder.path());
    // Numbers the rounds so each holds different code; the fourth round, for instance, types
    // "<P>round 4</P>".
    int round = 0;
    for (const FocusPlace& place : focusPlaces) {
        SCOPED_TRACE(place.name);
        for (const ButtonKey& buttonKey : buttonKeys) {
            SCOPED_TRACE(buttonKey.button);
            // A page of its own in each round, and the start page in the pane, so that what the
            // key's button does shows.
            const QString code = QStringLiteral("<P>round %1</P>").arg(++round);
            form.Txthtml->replaceWholeText(code);
            // Starting each round from the start page lets a preview or tutorial page that the key
            // brings up be told apart from what was shown before.
            form.Wbrtest->Navigate(start);
            ASSERT_TRUE(paneShowsSoon(start));
            QWidget* target = place.widget(form);
            ASSERT_NE(target, nullptr);
            focus(target);
            forgetClicks();
            person.asked.clear();
            // The page is untitled, so each of the saves asks for a name.
            const QString button = QString::fromLatin1(buttonKey.button);
            const bool opens = button == QLatin1String("CmdOpen");
            const bool saves = button == QLatin1String("CmdSave") || button == QLatin1String("CmdSaveAs") ||
                               button == QLatin1String("Cmdviewsave");
            // Each press that opens a file dialog gets one empty answer, which cancels it.
            if (opens || saves)
                person.answers.push_back(std::nullopt);
            // Open asks first about the round's page, which is not saved, and goes on without it.
            if (opens)
                person.saveAnswers.push_back(MessageBox::Answer::Alternative);

            press(buttonKey.key);

            // Exactly the key's button, clicked once, whichever widget holds the focus.
            EXPECT_EQ(clicked(), (std::map<QString, int>{{button, 1}}));
            if (opens || saves) {
                ASSERT_EQ(person.asked.size(), 1u);
                EXPECT_EQ(person.asked[0].title, opens ? QStringLiteral("Open File") : QStringLiteral("Save File As"));
            } else {
                EXPECT_TRUE(person.asked.empty());
            }
            if (button == QLatin1String("cmdviewnosave")) {
                EXPECT_TRUE(paneShowsSoon(preview));
                // The preview copy holds the code with a CRLF line end added.
                EXPECT_EQ(contents(preview), code.toLatin1() + "\r\n");
            }
            if (button == QLatin1String("CmdTutorial")) {
                EXPECT_TRUE(paneShowsSoon(tutorial));
            }
            // With every dialog cancelled the page stays untitled.
            EXPECT_EQ(form.windowTitle(), QStringLiteral("Ostrakite - Untitled"));
            EXPECT_EQ(form.Txthtml->wholeText(), code);
            // Only Open leaves a message behind; the others must leave none.
            EXPECT_EQ(person.messages.size(), opens ? 1u : 0u);
            // An answer left in the queue would mean Open never asked about the unsaved page.
            EXPECT_TRUE(person.saveAnswers.empty());
            person.messages.clear();
            // A key moves the focus no more than the button's handler does.
            EXPECT_EQ(QApplication::focusWidget(), target);
        }
    }
}

TEST_F(Keys, NewExitAndPrintCodeHaveNoKey)
{
    const QKeyCombination keys[] = {
        QKeyCombination(Qt::ControlModifier, Qt::Key_N), QKeyCombination(Qt::ControlModifier, Qt::Key_Q),
        QKeyCombination(Qt::ControlModifier, Qt::Key_W), QKeyCombination(Qt::ControlModifier, Qt::Key_P),
        QKeyCombination(Qt::ControlModifier, Qt::Key_F4), QKeyCombination(Qt::ControlModifier, Qt::Key_E),
        QKeyCombination(Qt::Key_F2),
    };
    const QString code = QStringLiteral("<P>kept</P>");
    form.Txthtml->replaceWholeText(code);
    for (const FocusPlace& place : focusPlaces) {
        SCOPED_TRACE(place.name);
        focus(place.widget(form));
        // Keys are pressed one after another without resetting, so one that had any effect would
        // also show in the checks of the keys after it.
        for (const QKeyCombination key : keys) {
            SCOPED_TRACE(QKeySequence(key).toString().toStdString());
            press(key);
            EXPECT_TRUE(clicked().empty());
            EXPECT_TRUE(form.isVisible());
            EXPECT_EQ(form.windowTitle(), QStringLiteral("Ostrakite - Untitled"));
            EXPECT_EQ(form.Txthtml->wholeText(), code);
        }
    }
    EXPECT_TRUE(person.asked.empty());
    EXPECT_TRUE(person.messages.empty());
}

// With the table window active and its box focused, the main window's keys must do nothing.
TEST_F(Keys, TheKeysBelongToTheMainWindowOnly)
{
    form.CmdTable->click();
    Form2* table = form.TableDialog;
    table->activateWindow();
    ASSERT_TRUE(windowActive(table));
    focus(table->txttable);
    forgetClicks();
    for (const ButtonKey& buttonKey : buttonKeys)
        QTest::keyClick(table->windowHandle(), buttonKey.key.key(), buttonKey.key.keyboardModifiers());
    EXPECT_TRUE(clicked().empty());
    EXPECT_TRUE(person.asked.empty());
}

TEST_F(Keys, EachButtonsTooltipNamesItsKey)
{
    std::map<QString, QString> tooltips;
    for (const ButtonKey& buttonKey : buttonKeys)
        tooltips[QString::fromLatin1(buttonKey.button)] = QString::fromLatin1(buttonKey.tooltip);
    // A button missing from the table reads as an empty string from the map, so it must have no
    // tooltip at all.
    for (QPushButton* button : form.findChildren<QPushButton*>()) {
        SCOPED_TRACE(button->objectName().toStdString());
        // New, Exit, Print Code and the toolbox have no key and so no tooltip.
        EXPECT_EQ(button->toolTip(), tooltips[button->objectName()]);
    }
}
