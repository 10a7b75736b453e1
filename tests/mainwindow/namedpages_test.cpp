/*
 * Checks that pages named on the command line or dropped on the main window as files end up
 * exactly as the Open command would leave them. expectOpenedAsOpenDoes is the shared check: it
 * looks at the caption, the decoded code box text and the preview copy shown in the pane, and
 * checks that the file dialog's next Open starts on the page's path. filesDragged builds the drag
 * data, and dropOn delivers it as enter, move and drop events. The command-line tests drive
 * frmSplash themselves and fire its stopped timer by hand. The ShownWindow tests start from a
 * shown window whose pane is ready. ScriptedPerson answers dialogs from lists filled before each
 * click, and it records every message and dialog request.
 */
#include "browserpane.h"
#include "codebox.h"
#include "cp1252codec.h"
#include "filedialog.h"
#include "form1.h"
#include "form2.h"
#include "frmsplash.h"
#include "loadededitor.h"
#include "messagebox.h"
#include "pagefile.h"
#include "programfolder.h"
#include "scriptedperson.h"
#include "testfiles.h"
#include "waiting.h"
#include "windowtests.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

namespace {

QUrl fileUrl(const QString& path)
{
    return QUrl::fromLocalFile(path);
}

const QByteArray firstPage = "<HTML>\r\n<TITLE>First</TITLE>\r\n<P>caf\xE9 \x80</P>\r\n</HTML>";
const QByteArray secondPage = "<HTML><TITLE>Second</TITLE></HTML>";

// The window shows the page as Open shows it once its dialog has chosen the page, and the
// dialog's next Open starts on the page's name.
void expectOpenedAsOpenDoes(Form1* form, ScriptedPerson& person, const QString& folder, const QString& path,
                            const QByteArray& bytes)
{
    // The pane must end up on the copy in the program folder, not on the page's own file.
    const QString preview = PageFile::previewCopyPath(folder);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Ostrakite - ") + path);
    EXPECT_EQ(form->Txthtml->wholeText(), Cp1252Codec::decode(bytes));
    // The pane loads asynchronously, so its address is polled for up to ten seconds.
    EXPECT_TRUE(waitFor([&] { return form->Wbrtest->url() == fileUrl(preview); }, 10000));
    // The copy must match byte for byte, CRLF line ends included.
    EXPECT_EQ(contents(preview), bytes);

    // The count is taken first because callers in a loop reach this check with earlier requests
    // already recorded.
    const std::size_t asked = person.asked.size();
    // A nullopt answer leaves the dialog without a file, so the click only shows which name the
    // dialog starts on, and the caption afterwards must still name the page.
    person.answers.push_back(std::nullopt);
    form->CmdOpen->click();
    // ASSERT, so that back() below never reads an entry from an earlier request.
    ASSERT_EQ(person.asked.size(), asked + 1);
    EXPECT_EQ(person.asked.back().mode, FileDialog::Mode::Open);
    EXPECT_EQ(person.asked.back().fileName, path);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Ostrakite - ") + path);
}

// The caller owns the returned object; the tests hold it in a unique_ptr.
QMimeData* filesDragged(const QStringList& paths)
{
    auto* data = new QMimeData;
    QList<QUrl> urls;
    for (const QString& path : paths)
        urls += fileUrl(path);
    data->setUrls(urls);
    // File managers offer the names as text too, which a text box would take.
    data->setText(paths.join(QLatin1Char('\n')));
    return data;
}

// A drag entering the widget, moving over it and dropped there, as the window system delivers it.
// True when the widget took the drop.
bool dropOn(QWidget* target, const QMimeData* data)
{
    // The centre keeps every event inside the widget's rectangle.
    const QPoint at = target->rect().center();
    // All three actions are offered, so the widget chooses the one it accepts.
    const Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
    QDragEnterEvent enter(at, offered, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    // A widget that refuses the enter event gets no move or drop, as in a real drag, so the
    // function reports false here.
    if (!enter.isAccepted())
        return false;
    QDragMoveEvent move(at, offered, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
    QDropEvent drop(QPointF(at), offered, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    // The result is whether the drop was accepted; accepting only the enter event is not enough.
    return drop.isAccepted();
}

// The main window of a test, shown with its start page loaded.
class ShownWindow : public testing::Test {
protected:
    // The tests drop onto the pane's focus proxy, so SetUp waits up to thirty seconds until it
    // exists.
    void SetUp() override
    {
        form.show();
        ASSERT_TRUE(windowActive(&form));
        ASSERT_TRUE(waitFor([&] { return form.Wbrtest->focusProxy() != nullptr; }, 30000));
    }

    // Members are built in declaration order: the folder must exist before the form takes its
    // path, and the form before the person who is given it.
    ProgramFolder folder;
    Pages pages;
    Form1 form{folder.path(), testProfile()};
    ScriptedPerson person{form};
};

}  // namespace

TEST(CommandLinePages, TheFirstOpensAfterTheHandOverAndTheOthersAreNamedInOneMessage)
{
    ProgramFolder folder;
    Pages pages;
    // Both pages go in the same folder, so missing is built beside first but never written.
    const QString first = pages.page(QStringLiteral("first.htm"), firstPage);
    const QString second = pages.page(QStringLiteral("second.htm"), secondPage);
    const QString missing = QDir(QFileInfo(first).path()).filePath(QStringLiteral("missing.htm"));
    std::unique_ptr<EditorWindow> mainWindow;
    // The QPointer turns null once the splash is deleted, which is how the end of the hand-over is
    // detected.
    QPointer<frmSplash> splash = new frmSplash(mainWindow, LoadedEditor::maker(testProfile()), folder.path(), {first, second, missing});
    // The hand-over waits for the test, which fires the splash's timer itself.
    splash->Timer1->stop();
    // The splash fills mainWindow before its timer's hand-over, so the window can be checked while
    // the splash is still up.
    ASSERT_TRUE(waitFor([&] { return mainWindow != nullptr; }, 30000));
    auto* form = qobject_cast<Form1*>(mainWindow->window());
    ScriptedPerson person(*form);

    // Nothing opens while the splash shows: the pane loads the start page.
    const QUrl start = fileUrl(PageFile::startPagePath(folder.path()));
    EXPECT_TRUE(waitFor([&] { return form->Wbrtest->url() == start; }, 30000));
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Ostrakite"));
    EXPECT_FALSE(QFile::exists(PageFile::previewCopyPath(folder.path())));
    // Emitting timeout directly stands in for the timer that was stopped above.
    QMetaObject::invokeMethod(splash->Timer1, "timeout");
    ASSERT_TRUE(waitFor([&] { return splash.isNull(); }, 30000));
    EXPECT_TRUE(form->isVisible());

    // The message comes only after the hand-over, so it is waited for rather than checked at once.
    ASSERT_TRUE(waitFor([&] { return !person.messages.empty(); }, 5000));
    ASSERT_EQ(person.messages.size(), 1u);
    const QString named = person.messages[0].text;
    EXPECT_TRUE(named.contains(QDir::toNativeSeparators(second)));
    EXPECT_TRUE(named.contains(QDir::toNativeSeparators(missing)));
    // Only pages that were not opened are named: first opened, second was not opened, and missing
    // could not be.
    EXPECT_FALSE(named.contains(QDir::toNativeSeparators(first)));
    // The page was named to be edited, so its code shows, also before the first New.
    EXPECT_TRUE(form->Txthtml->isVisible());
    expectOpenedAsOpenDoes(form, person, folder.path(), first, firstPage);
}

TEST(CommandLinePages, APageOverTheSizeLimitGetsTheSizeMessageAndChangesNothing)
{
    ProgramFolder folder;
    Pages pages;
    // Only the size matters here, so the page is one repeated byte.
    const QString large = pages.page(QStringLiteral("large.htm"), QByteArray(50001, 'x'));
    std::unique_ptr<EditorWindow> mainWindow;
    QPointer<frmSplash> splash = new frmSplash(mainWindow, LoadedEditor::maker(testProfile()), folder.path(), {large});
    // The hand-over, without the rest of the five seconds.
    splash->Timer1->stop();
    ASSERT_TRUE(waitFor([&] { return mainWindow != nullptr; }, 30000));
    auto* form = qobject_cast<Form1*>(mainWindow->window());
    ScriptedPerson person(*form);
    // Without this emit, neither the hand-over nor the refused open would happen.
    QMetaObject::invokeMethod(splash->Timer1, "timeout");

    ASSERT_TRUE(waitFor([&] { return !person.messages.empty(); }, 5000));
    EXPECT_EQ(person.messageTexts(), QStringList{QStringLiteral("The file is too large to open.")});
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Ostrakite"));
    EXPECT_EQ(form->Txthtml->wholeText(), QString());
    // The refused page leaves the box hidden and empty, as before any page was opened.
    EXPECT_TRUE(form->Txthtml->isHidden());
    const QUrl start = fileUrl(PageFile::startPagePath(folder.path()));
    EXPECT_TRUE(waitFor([&] { return form->Wbrtest->url() == start; }, 10000));
    EXPECT_FALSE(QFile::exists(PageFile::previewCopyPath(folder.path())));
    person.answers.push_back(std::nullopt);
    form->CmdOpen->click();
    // Even refused, the page's path becomes the starting name of the next Open dialog.
    ASSERT_EQ(person.asked.size(), 1u);
    EXPECT_EQ(person.asked[0].fileName, large);
}

TEST_F(ShownWindow, APageDroppedAnywhereOnTheWindowOpensAsOpenDoes)
{
    struct Target {
        const char* name;
        // Held as a function, so the widget is looked up at the time of the drop, not when the
        // list is built.
        std::function<QWidget*()> widget;
    };
    // Where the window system hands a drop: the widget under the pointer that takes drops.
    const Target targets[] = {
        {"the code box", [&] { return form.Txthtml->viewport(); }},
        {"the browser pane", [&] { return form.Wbrtest->focusProxy(); }},
        {"a button, through the window", [&] { return static_cast<QWidget*>(&form); }},
    };
    // New first, so the code box shows before any drop.
    form.CmdNew->click();
    for (const Target& target : targets) {
        SCOPED_TRACE(target.name);
        // Each target gets its own file, named after it, so each round must change the caption and
        // the dialog's starting name.
        const QString page = pages.page(QString::fromLatin1(target.name) + QStringLiteral(".htm"), firstPage);
        const std::unique_ptr<QMimeData> dragged(filesDragged({page}));
        EXPECT_TRUE(dropOn(target.widget(), dragged.get()));
        // The page opened in the round before is unchanged, so no drop asks to save.
        EXPECT_TRUE(person.messages.empty());
        expectOpenedAsOpenDoes(&form, person, folder.path(), page, firstPage);
    }
}

TEST_F(ShownWindow, APageDroppedBeforeTheFirstNewShowsItsCodeWhereOpenWouldNot)
{
    const QString page = pages.page(QStringLiteral("page.htm"), firstPage);
    person.answers.push_back(page);
    // Open fills the code box but leaves it hidden, which the drop below changes.
    form.CmdOpen->click();
    EXPECT_EQ(form.Txthtml->wholeText(), Cp1252Codec::decode(firstPage));
    EXPECT_TRUE(form.Txthtml->isHidden());

    const std::unique_ptr<QMimeData> dragged(filesDragged({page}));
    EXPECT_TRUE(dropOn(form.Wbrtest->focusProxy(), dragged.get()));
    EXPECT_TRUE(form.Txthtml->isVisible());
    expectOpenedAsOpenDoes(&form, person, folder.path(), page, firstPage);
}

TEST_F(ShownWindow, DroppingSeveralPagesOpensTheFirstAndNamesTheOthers)
{
    const QString first = pages.page(QStringLiteral("first.htm"), firstPage);
    const QString second = pages.page(QStringLiteral("second.htm"), secondPage);
    const std::unique_ptr<QMimeData> dragged(filesDragged({first, second}));
    EXPECT_TRUE(dropOn(form.Txthtml->viewport(), dragged.get()));
    // Exactly one message names the pages that were not opened; the first page opens without one.
    ASSERT_EQ(person.messages.size(), 1u);
    EXPECT_TRUE(person.messages[0].text.contains(QDir::toNativeSeparators(second)));
    expectOpenedAsOpenDoes(&form, person, folder.path(), first, firstPage);
}

TEST_F(ShownWindow, TextDraggedIntoTheCodeBoxStaysText)
{
    form.CmdNew->click();
    const QString before = form.Txthtml->wholeText();
    QMimeData text;
    text.setText(QStringLiteral("<B>dragged</B>"));
    // Text without URLs must go into the box like any text drop.
    EXPECT_TRUE(dropOn(form.Txthtml->viewport(), &text));
    EXPECT_TRUE(form.Txthtml->wholeText().contains(QStringLiteral("<B>dragged</B>")));
    // The length grows by exactly the dragged text, so nothing else, such as a file name, was
    // inserted.
    EXPECT_EQ(form.Txthtml->wholeText().size(), before.size() + text.text().size());
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Ostrakite - Untitled"));
    EXPECT_TRUE(person.asked.empty());
    EXPECT_TRUE(person.messages.empty());
}

TEST_F(ShownWindow, AFileDroppedOnTheTableDialogIsNoPageForTheMainWindow)
{
    form.CmdTable->click();
    const QString page = pages.page(QStringLiteral("page.htm"), firstPage);
    const std::unique_ptr<QMimeData> dragged(filesDragged({page}));
    // The drop's own result does not matter; only the main window's caption and messages are
    // checked.
    dropOn(form.TableDialog->txttable->viewport(), dragged.get());
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Ostrakite"));
    EXPECT_TRUE(person.messages.empty());
}

// A drop once replaced typed text without asking.
TEST_F(ShownWindow, APageDroppedOverUnsavedChangesIsOpenedOnlyAsThePersonSays)
{
    struct Case {
        const char* what;
        MessageBox::Answer::Button answer;
        bool opened;
        bool saved;
    };
    // Ok saves through the file dialog, Alternative discards, and Cancel keeps the typed text and
    // opens nothing.
    const Case cases[] = {
        {"Save", MessageBox::Answer::Ok, true, true},
        {"Don't Save", MessageBox::Answer::Alternative, true, false},
        {"Cancel", MessageBox::Answer::Cancel, false, false},
    };
    const QString page = pages.page(QStringLiteral("page.htm"), firstPage);
    const QString saved = QDir(pages.path()).filePath(QStringLiteral("saved.htm"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Removed each round, so the file's existence reflects this round's answer only.
        QFile::remove(saved);
        // Cleared, so back() below is this round's save question.
        person.messages.clear();
        // Answers the save question New asks when the round before left changes unsaved, so New
        // never waits on an answer nobody gave.
        if (!form.document().isSaved(form.Txthtml->wholeText()))
            person.saveAnswers.push_back(MessageBox::Answer::Alternative);
        form.CmdNew->click();
        form.Txthtml->insertAtCaret(QStringLiteral("typed"));
        const QString typed = form.Txthtml->wholeText();
        person.saveAnswers.push_back(c.answer);
        // Saving Untitled asks for a file name, which this answer supplies.
        if (c.saved)
            person.answers.push_back(saved);

        const std::unique_ptr<QMimeData> dragged(filesDragged({page}));
        EXPECT_TRUE(dropOn(form.Txthtml->viewport(), dragged.get()));
        ASSERT_FALSE(person.messages.empty());
        EXPECT_EQ(person.messages.back().text, QStringLiteral("Save changes to Untitled?"));
        EXPECT_EQ(QFile::exists(saved), c.saved);
        if (c.saved) {
            // The saved file is the typed text with a CRLF added at its end.
            EXPECT_EQ(contents(saved), typed.toLatin1() + "\r\n");
        }
        EXPECT_EQ(form.Txthtml->wholeText(), c.opened ? Cp1252Codec::decode(firstPage) : typed);
        EXPECT_EQ(form.windowTitle(), c.opened ? "Ostrakite - " + page : QStringLiteral("Ostrakite - Untitled"));
        // Every queued answer was used, so nothing carries over into the next round.
        EXPECT_TRUE(person.saveAnswers.empty());
    }
}
