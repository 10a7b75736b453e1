/*
 * Drives the main window's file commands (New, Open, Save, Save As, the two View Below buttons and
 * Tutorial) by clicking their buttons and checks the caption, the code box, the address in the
 * pane and the bytes on disk. An Editor holds the window together with a program folder, a
 * temporary folder of pages and a ScriptedPerson; the person answers the file dialog from its
 * answers queue and the message box from saveAnswers and okToQuestions, and records what was asked
 * and shown. Most tests loop over a table of cases under SCOPED_TRACE and build a fresh Editor for
 * each, so no answers, files or permissions carry over. A Window snapshot compared before and
 * after proves that a cancelled or failed command changed nothing. Pane loads are asynchronous, so
 * addresses and titles are polled through waitFor.
 */
#include "browserpane.h"
#include "codebox.h"
#include "filedialog.h"
#include "form1.h"
#include "messagebox.h"
#include "pagefile.h"
#include "pagetexts.h"
#include "programfolder.h"
#include "scriptedperson.h"
#include "testfiles.h"
#include "waiting.h"
#include "windowtests.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEnginePage>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>

namespace {

// On failure this marks the test failed with the path; being an ASSERT inside a helper, it returns
// only from this function, so the caller carries on.
void setMode(const QString& path, QFile::Permissions permissions)
{
    ASSERT_TRUE(QFile::setPermissions(path, permissions)) << path.toStdString();
}

// Owner read and execute without write: a folder set to this can still be entered and listed, but
// nothing in it can be created, replaced or removed.
constexpr QFile::Permissions readOnly = QFile::ReadOwner | QFile::ReadUser | QFile::ExeOwner | QFile::ExeUser;
// Used to give locked files and folders back their write permission, so that the temporary folders
// can be deleted.
constexpr QFile::Permissions readWrite = readOnly | QFile::WriteOwner | QFile::WriteUser;

// The pane reports file URLs, so paths are turned into URLs before comparing them with its
// address.
QUrl fileUrl(const QString& path)
{
    return QUrl::fromLocalFile(path);
}

// Everything of the window that a command may change, as a person sees it.
struct Window {
    QString caption;
    QString code;
    // Whether the code box is visible; Open does not show it before the first New.
    bool codeVisible;
    QUrl shown;
    // The defaulted comparison checks all four fields, so one EXPECT_EQ on two snapshots shows
    // that caption, code, box visibility and shown page all stayed the same.
    bool operator==(const Window&) const = default;
};

// Found by GoogleTest to print a Window on a failed comparison; only the first 60 characters of
// the code are printed so that long pages do not flood the output.
void PrintTo(const Window& w, std::ostream* os)
{
    *os << "{caption \"" << w.caption.toStdString() << "\", shown " << w.shown.toString().toStdString()
        << ", code visible " << w.codeVisible << ", code \"" << w.code.left(60).toStdString() << "\"}";
}

// A main window with a program folder and a folder of pages of its own, where the person in
// front of the file dialog and the message box answers from a script.
class Editor {
public:
    // The window begins by navigating to the start page; waiting for it here keeps that first load
    // from landing in the middle of a test's later checks of the address.
    Editor() { EXPECT_TRUE(showsSoon(PageFile::startPagePath(folder.path()))); }

    ~Editor()
    {
        // Given back writable, so that the folders can be removed.
        QFile::setPermissions(folder.path(), readWrite);
        // The data home is only locked by lockPreview, but restoring all three folders
        // unconditionally is harmless when they were never locked.
        QFile::setPermissions(pages.path(), readWrite);
        QFile::setPermissions(lockedDataHome.path(), readWrite);
        // Puts back the value captured in dataHome before the window was built, undoing the
        // redirect that lockPreview makes.
        qputenv("XDG_DATA_HOME", dataHome);
        // Only the file-dialog queue is checked: an answer still in it means a dialog the test
        // prepared for was never shown.
        EXPECT_TRUE(person.answers.empty()) << "a dialog that was expected did not come";
    }

    // Full path of a file in the temporary pages folder; the file need not exist.
    QString page(const QString& name) const { return pages.filePath(name); }
    QString preview() const { return PageFile::previewCopyPath(folder.path()); }
    QString startPage() const { return PageFile::startPagePath(folder.path()); }

    // Snapshot taken from the caption, the box's whole text, its visibility and the pane's
    // address.
    Window window() const
    {
        return {form.windowTitle(), form.Txthtml->wholeText(), form.Txthtml->isVisible(), form.Wbrtest->url()};
    }

    // Every plain file directly in the pages folder, keyed by name; QDir::Files leaves out
    // subfolders such as the locked one the failure test creates. Being a sorted map, two results
    // compare equal whatever order the folder was listed in, and any extra file a command wrote
    // makes them differ.
    std::map<QString, QByteArray> pageFiles() const
    {
        std::map<QString, QByteArray> files;
        for (const QString& name : QDir(pages.path()).entryList(QDir::Files))
            files[name] = contents(page(name));
        return files;
    }

    // The pane takes up a new address a little after Navigate returns.
    bool showsSoon(const QString& path) const
    {
        // Polls through waitFor until the pane's address is the file URL of this path.
        return waitFor([&] { return form.Wbrtest->url() == fileUrl(path); }, 10000);
    }

    // Waits until the engine has loaded a page with this title.
    bool titleSoon(const QString& title) const
    {
        // Given a longer limit than showsSoon, since the title appears only after the engine has
        // loaded and run the page.
        return waitFor([&] { return form.Wbrtest->title() == title; }, 30000);
    }

    // runJavaScript returns at once and hands the value to the callback later; the loop in waitFor
    // lets that callback run. If it never comes, the EXPECT fails and an invalid QVariant is
    // returned.
    QVariant evaluate(const QString& script)
    {
        QVariant result;
        bool done = false;
        form.Wbrtest->page()->runJavaScript(script, [&](const QVariant& value) {
            result = value;
            done = true;
        });
        EXPECT_TRUE(waitFor([&] { return done; }, 30000));
        return result;
    }

    // Opens a page through the dialog; the pane then shows its preview copy.
    void open(const QString& path)
    {
        // The scripted person answers the dialog while the click runs, so the name must be queued
        // before the click.
        person.answers.push_back(path);
        form.CmdOpen->click();
        // The streamed text is only evaluated when the assertion fails, so front() is read only
        // when a message exists.
        ASSERT_TRUE(person.messages.empty()) << person.messages.front().text.toStdString();
        // Waits for the preview copy rather than the opened file itself, since that is what the
        // pane shows after Open.
        ASSERT_TRUE(showsSoon(preview()));
    }

    // Neither a new preview copy nor a change to the one there can be written, here or in the
    // user's data folder.
    void lockPreview()
    {
        // The preview copy must already exist, so this is only called after a page was opened;
        // setMode fails the test otherwise.
        setMode(preview(), QFile::ReadOwner);
        // With the program folder unwritable the copy can neither be replaced nor made anew beside
        // it.
        setMode(folder.path(), readOnly);
        setMode(lockedDataHome.path(), readOnly);
        // Points the user's data folder at a second locked folder, so that no writable folder is
        // left for the copy there either.
        qputenv("XDG_DATA_HOME", QFile::encodeName(lockedDataHome.path()));
    }

    // Members are built in this order: form needs folder's path and person needs form, so moving
    // form above folder or person above form would use them before they exist. They are destroyed
    // in reverse, person first.
    ProgramFolder folder;
    QTemporaryDir pages;
    QTemporaryDir lockedDataHome;
    // Captured before any test can call lockPreview, so the destructor restores the outside value.
    const QByteArray dataHome = qgetenv("XDG_DATA_HOME");
    Form1 form{folder.path(), testProfile()};
    ScriptedPerson person{form};
};

}  // namespace

// New and Open once replaced typed text without asking, and it was gone. A page with nothing
// unsaved is still never asked about, so New after New puts the template back at once.
TEST(FileCommands, NewAfterNewPutsTheTemplateBackWithoutAsking)
{
    Editor e;
    e.form.show();
    // The second New finds only the template, which counts as nothing unsaved, so no question may
    // come.
    e.form.CmdNew->click();
    e.form.CmdNew->click();

    // New does not navigate: the pane stays on the start page it showed since construction.
    EXPECT_EQ(e.window(), (Window{QStringLiteral("Ostrakite - Untitled"), PageTexts::newPage(), true,
                                  fileUrl(e.startPage())}));
    // asked records file dialogs and messages records message boxes; both empty means New ran
    // without any dialog.
    EXPECT_TRUE(e.person.asked.empty());
    EXPECT_TRUE(e.person.messages.empty());
}

TEST(FileCommands, UnsavedChangesAreAskedAboutBeforeNewOrOpenReplacesThem)
{
    enum Command { New, Open };
    enum Page { Untitled, Named };
    struct Case {
        const char* what;
        Command command;
        Page page;
        MessageBox::Answer::Button answer;
        // Only meaningful together with Ok on an untitled page, where Save has to ask for a name.
        bool saveDialogCancelled = false;
    };
    const Case cases[] = {
        {"New, Save to the page's file", New, Named, MessageBox::Answer::Ok},
        {"New, Save through the dialog", New, Untitled, MessageBox::Answer::Ok},
        {"New, Save, the dialog cancelled", New, Untitled, MessageBox::Answer::Ok, true},
        {"New, Don't Save", New, Named, MessageBox::Answer::Alternative},
        {"New, Cancel", New, Named, MessageBox::Answer::Cancel},
        {"Open, Save to the page's file", Open, Named, MessageBox::Answer::Ok},
        {"Open, Save through the dialog", Open, Untitled, MessageBox::Answer::Ok},
        {"Open, Don't Save", Open, Untitled, MessageBox::Answer::Alternative},
        {"Open, Cancel", Open, Untitled, MessageBox::Answer::Cancel},
    };
    // Both end with CR LF, so a saved named page gets no line end added.
    const QByteArray named = "<HTML>named</HTML>\r\n";
    const QByteArray other = "<HTML>other</HTML>\r\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Editor e;
        e.form.show();
        put(e.page("named.htm"), named);
        put(e.page("other.htm"), other);
        // Opening consumes one queued file-dialog answer; the untitled case reaches its page
        // through New instead.
        if (c.page == Named)
            e.open(e.page("named.htm"));
        else
            e.form.CmdNew->click();
        // Focus is needed so that the key clicks go into the box and count as typing the page has
        // not saved.
        e.form.Txthtml->setFocus();
        QTest::keyClicks(e.form.Txthtml, QStringLiteral("typed"));
        // Read after typing, so it holds the page's text with the typed letters in it.
        const QString typed = e.form.Txthtml->wholeText();
        const Window before = e.window();

        const bool saves = c.answer == MessageBox::Answer::Ok;
        // The command carries on after Don't Save, or after a save that got a file; Cancel, or a
        // cancelled save dialog, stops it. For example, "New, Save, the dialog cancelled" has
        // saves true and the dialog cancelled, so goesOn is false and the window must match
        // before.
        const bool goesOn = c.answer == MessageBox::Answer::Alternative || (saves && !c.saveDialogCancelled);
        // The button the person picks on the save question.
        e.person.saveAnswers.push_back(c.answer);
        if (saves && c.page == Untitled)
            e.person.answers.push_back(c.saveDialogCancelled ? std::nullopt : std::optional(e.page("saved.htm")));
        // Open's own dialog comes after the save question and any save dialog, and only when the
        // command goes on; queuing it otherwise would leave an answer that the Editor destructor
        // reports.
        if (c.command == Open && goesOn)
            e.person.answers.push_back(e.page("other.htm"));
        if (c.command == New)
            e.form.CmdNew->click();
        else
            e.form.CmdOpen->click();

        // Exactly one message box, the save question, whatever button answers it.
        ASSERT_EQ(e.person.messages.size(), 1u);
        // A named page is named by its path with native separators; an untitled one by the word
        // Untitled.
        EXPECT_EQ(e.person.messages[0].text,
                  "Save changes to " + (c.page == Named ? QDir::toNativeSeparators(e.page("named.htm"))
                                                        : QStringLiteral("Untitled")) + "?");
        EXPECT_TRUE(e.person.messages[0].asksToSave);
        // What was typed is in a file when it was saved, and nowhere else is anything written.
        std::map<QString, QByteArray> files{{"named.htm", named}, {"other.htm", other}};
        if (saves && !c.saveDialogCancelled)
            files[c.page == Named ? "named.htm" : "saved.htm"] = typed.toLatin1() + (c.page == Named ? "" : "\r\n");
        EXPECT_EQ(e.pageFiles(), files);
        // Stopping leaves the same snapshot, so the typed text is still in the box and the caption
        // unchanged.
        if (!goesOn) {
            EXPECT_EQ(e.window(), before);
            continue;
        }
        // New puts in the template; Open loads other.htm's bytes, which are plain ASCII, so
        // Latin-1 decoding gives the same text.
        if (c.command == New)
            EXPECT_EQ(e.form.Txthtml->wholeText(), PageTexts::newPage());
        else
            EXPECT_EQ(e.form.Txthtml->wholeText(), QString::fromLatin1(other));
        EXPECT_EQ(e.form.windowTitle(), c.command == New ? QStringLiteral("Ostrakite - Untitled")
                                                         : "Ostrakite - " + e.page("other.htm"));
    }
}

TEST(FileCommands, APageWithNothingUnsavedIsNeverAskedAbout)
{
    const std::pair<const char*, std::function<void(Editor&)>> pages[] = {
        {"the template", [](Editor& e) { e.form.CmdNew->click(); }},
        {"an opened page", [](Editor& e) { e.open(e.page("named.htm")); }},
        {"the typing undone", [](Editor& e) {
             e.open(e.page("named.htm"));
             e.form.Txthtml->setFocus();
             QTest::keyClicks(e.form.Txthtml, QStringLiteral("typed"));
             while (e.form.Txthtml->isUndoAvailable())
                 e.form.Txthtml->undo();
         }},
        {"saved after typing", [](Editor& e) {
             e.form.CmdNew->click();
             // insertAtCaret changes the text without focus or key events; the Save after it gives
             // the page a file and leaves nothing unsaved.
             e.form.Txthtml->insertAtCaret(QStringLiteral("typed"));
             e.person.answers.push_back(e.page("saved.htm"));
             e.form.CmdSave->click();
         }},
        {"nothing yet", [](Editor&) {}},
    };
    for (const auto& [what, prepare] : pages) {
        SCOPED_TRACE(what);
        Editor e;
        // Written without a final line end, so the text checked after Open is exactly these bytes.
        put(e.page("named.htm"), "<HTML>named</HTML>");
        prepare(e);
        // Neither New nor the Open after it may ask; saveAnswers is left empty, so an unexpected
        // question would show up in messages.
        e.form.CmdNew->click();
        e.person.answers.push_back(e.page("named.htm"));
        e.form.CmdOpen->click();
        // front() is evaluated only when the expectation fails, that is when a message exists.
        EXPECT_TRUE(e.person.messages.empty()) << e.person.messages.front().text.toStdString();
        EXPECT_EQ(e.form.Txthtml->wholeText(), QStringLiteral("<HTML>named</HTML>"));
    }
}

// The save dialog once replaced another page without a word.
TEST(FileCommands, ASaveOntoAnotherExistingFileAsksBeforeReplacingIt)
{
    struct Case {
        const char* what;
        std::function<void(Editor&)> command;
        bool yes;
        bool newPage = false;  // a page New made, which gets its final line end; the opened one does not
    };
    const Case cases[] = {
        {"Save As, Yes", [](Editor& e) { e.form.CmdSaveAs->click(); }, true},
        {"Save As, No", [](Editor& e) { e.form.CmdSaveAs->click(); }, false},
        {"Save of an untitled page, No", [](Editor& e) {
             // New over the changed named page first asks to save; Don't Save lets it go on
             // without writing named.htm.
             e.person.saveAnswers.push_back(MessageBox::Answer::Alternative);
             e.form.CmdNew->click();
             e.form.Txthtml->insertAtCaret(QStringLiteral("typed"));
             e.form.CmdSave->click();
         }, false},
        {"View Below and Save File of an untitled page, Yes", [](Editor& e) {
             e.person.saveAnswers.push_back(MessageBox::Answer::Alternative);
             e.form.CmdNew->click();
             // The new page has no name, so View Below and Save File asks for one and gets
             // other.htm from the queue.
             e.form.Cmdviewsave->click();
         }, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Editor e;
        put(e.page("named.htm"), "<HTML>named</HTML>");
        put(e.page("other.htm"), "<HTML>other</HTML>");
        e.open(e.page("named.htm"));
        // The opened page now differs from its file, so later commands treat it as unsaved.
        e.form.Txthtml->replaceWholeText(QStringLiteral("<HTML>changed</HTML>"));
        // Decides the answer to the replace question: Yes when true, No when false.
        e.person.okToQuestions = c.yes;
        // The name chosen in the save dialog in every case, an existing file other than the page's
        // own.
        e.person.answers.push_back(e.page("other.htm"));
        c.command(e);

        // The untitled cases also hold the save question from New, so the replace question is
        // searched for rather than taken at index 0.
        const auto question = std::find_if(e.person.messages.begin(), e.person.messages.end(),
                                           [](const MessageBox::Message& m) { return m.asksYesOrNo; });
        ASSERT_NE(question, e.person.messages.end());
        EXPECT_EQ(question->text,
                  QDir::toNativeSeparators(e.page("other.htm")) + " already exists.\n\nDo you want to replace it?");
        // Cancel is the default button, so pressing Enter does not replace the file.
        EXPECT_TRUE(question->cancelIsDefault);
        // named.htm is never written here: Save As writes elsewhere and the untitled cases
        // answered Don't Save.
        EXPECT_EQ(contents(e.page("named.htm")), QByteArray("<HTML>named</HTML>"));
        if (c.yes) {
            // A page made by New gets its final CR LF on saving; the changed opened page does not.
            EXPECT_EQ(contents(e.page("other.htm")), e.form.Txthtml->wholeText().toLatin1() + (c.newPage ? "\r\n" : ""));
            EXPECT_EQ(e.form.windowTitle(), "Ostrakite - " + e.page("other.htm"));
        } else {
            EXPECT_EQ(contents(e.page("other.htm")), QByteArray("<HTML>other</HTML>"));
            // After No the page keeps its previous caption rather than taking the other file's
            // name.
            EXPECT_NE(e.form.windowTitle(), "Ostrakite - " + e.page("other.htm"));
        }
    }

    // The page's own file is saved over without a question, by Save and by Save As alike.
    Editor e;
    put(e.page("named.htm"), "<HTML>named</HTML>");
    e.open(e.page("named.htm"));
    e.form.Txthtml->replaceWholeText(QStringLiteral("<HTML>changed</HTML>"));
    // Save writes straight to the page's own file; then Save As naming that same file must not ask
    // about replacing it either.
    e.form.CmdSave->click();
    e.person.answers.push_back(e.page("named.htm"));
    e.form.CmdSaveAs->click();
    // No messages at all over both saves.
    EXPECT_TRUE(e.person.messages.empty());
    EXPECT_EQ(contents(e.page("named.htm")), QByteArray("<HTML>changed</HTML>"));
}

// Save once wrote over what another program had written since the page was opened.
TEST(FileCommands, SaveAsksBeforeWritingOverAFileChangedOnDisk)
{
    struct Case {
        const char* what;
        std::function<void(const QString&)> change;
        bool asked;
        bool overwrite;
    };
    // Writes new bytes of the same length and then sets the modification time back to what it was,
    // so size and time alone cannot show the change; the case expects the question anyway.
    const auto sameSizeAndTime = [](const QString& path) {
        const QDateTime time = QFileInfo(path).lastModified();
        put(path, "<HTML>NAMED</HTML>");
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(time, QFileDevice::FileModificationTime));
    };
    const Case cases[] = {
        {"unchanged", [](const QString&) {}, false, false},
        {"longer, Cancel", [](const QString& path) { put(path, "<HTML>named and more</HTML>"); }, true, false},
        {"longer, Overwrite", [](const QString& path) { put(path, "<HTML>named and more</HTML>"); }, true, true},
        {"other bytes of the same size and time, Cancel", sameSizeAndTime, true, false},
        {"the same bytes at another time, Overwrite", [](const QString& path) {
             QFile file(path);
             ASSERT_TRUE(file.open(QIODevice::ReadWrite));
             ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
         }, true, true},
        {"removed", [](const QString& path) { QFile::remove(path); }, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Editor e;
        const QString path = e.page("named.htm");
        put(path, "<HTML>named</HTML>");
        e.open(path);
        e.form.Txthtml->replaceWholeText(QStringLiteral("<HTML>edited</HTML>"));
        // The change on disk happens after the page was opened and edited, and before Save.
        c.change(path);
        // What the other program left, expected to survive a Cancel.
        const QByteArray onDisk = contents(path);
        // Answers Overwrite when true and Cancel when false.
        e.person.okToQuestions = c.overwrite;
        e.form.CmdSave->click();

        ASSERT_EQ(e.person.messages.size(), c.asked ? 1u : 0u);
        // A save that was not asked about always writes; one that was asked writes only on
        // Overwrite.
        const bool written = !c.asked || c.overwrite;
        EXPECT_EQ(contents(path), written ? QByteArray("<HTML>edited</HTML>") : onDisk);
        if (!c.asked)
            continue;
        const MessageBox::Message& question = e.person.messages[0];
        EXPECT_EQ(question.text, QDir::toNativeSeparators(path)
                                     + " was changed by another program since Ostrakite opened or saved it.\n\n"
                                       "Overwrite it with the page as Ostrakite shows it, or Cancel to leave it as "
                                       "it is?");
        // The OK button is captioned Overwrite and Cancel is the default, so Enter leaves the file
        // alone.
        EXPECT_EQ(question.okCaption, QStringLiteral("Overwrite"));
        EXPECT_TRUE(question.offersCancel && question.cancelIsDefault);
        // Once written, the file is the page's again: the next Save asks nothing.
        if (written) {
            // After the write, the file on disk matches the page again, so a further save after
            // another edit must raise no second message.
            e.form.Txthtml->insertAtCaret(QStringLiteral("x"));
            e.form.Cmdviewsave->click();
            EXPECT_EQ(e.person.messages.size(), 1u);
        }
    }
}

TEST(FileCommands, NewAfterAPageWithALongLineScrollsNoWiderThanTheTemplate)
{
    Editor e;
    e.form.show();
    e.form.CmdNew->click();
    QScrollBar* across = e.form.Txthtml->horizontalScrollBar();
    // The box widens its scroll range as it draws the lines, in passes of the event loop.
    const auto scrollsWiderThan = [&](int range) {
        return waitFor([&] {
            e.form.Txthtml->grab();
            return across->maximum() > range;
        });
    };
    // The range the template alone needs, measured before the wide page is ever loaded.
    e.form.Txthtml->grab();
    const int templateRange = across->maximum();

    // One line of 5000 characters, far wider than the box.
    put(e.page("wide.htm"), "<HTML>" + QByteArray(5000, 'w') + "</HTML>");
    e.open(e.page("wide.htm"));
    // More than ten box widths proves the long line was laid out before New is checked.
    ASSERT_TRUE(scrollsWiderThan(10 * e.form.Txthtml->width()));
    // Scrolled to the far right, so the check after New can see that the position is reset.
    across->setValue(across->maximum());

    e.form.CmdNew->click();
    // A single grab with no wait: New must bring the range down to the template's at once.
    e.form.Txthtml->grab();
    EXPECT_EQ(across->maximum(), templateRange);
    EXPECT_EQ(across->value(), 0);

    // And it follows the page's longest line again from there.
    e.form.Txthtml->insertAtCaret(QString(3000, QLatin1Char('n')));
    // The range is not stuck at the template's width: a 3000-character line pushes it past five
    // box widths.
    EXPECT_TRUE(scrollsWiderThan(5 * e.form.Txthtml->width()));
}

TEST(FileCommands, SaveAfterNewAsksOnceAndTheNextSaveWritesWithoutAsking)
{
    Editor e;
    e.form.CmdNew->click();
    e.person.answers.push_back(e.page("first.htm"));
    e.form.CmdSave->click();

    // One file dialog, in save mode, with the title Save File As and no name typed in.
    ASSERT_EQ(e.person.asked.size(), 1u);
    EXPECT_EQ(e.person.asked[0].mode, FileDialog::Mode::Save);
    EXPECT_EQ(e.person.asked[0].title, QStringLiteral("Save File As"));
    EXPECT_EQ(e.person.asked[0].fileName, QString());
    // The template as Latin-1 bytes plus the CR LF added to a page New made.
    EXPECT_EQ(contents(e.page("first.htm")), PageTexts::newPage().toLatin1() + "\r\n");
    EXPECT_EQ(e.form.windowTitle(), QStringLiteral("Ostrakite - ") + e.page("first.htm"));

    // Non-ASCII characters, an LF CR pair as line end and trailing blanks, to check how the second
    // save encodes them.
    e.form.Txthtml->replaceWholeText(QString::fromUtf8("café € “quoted”\n\rlast  "));
    e.form.CmdSave->click();

    // The page now has a file, so the second Save writes there without a dialog.
    EXPECT_EQ(e.person.asked.size(), 1u);
    // Windows-1252 bytes, the line ends as typed, trailing blanks kept, and one CR LF added.
    EXPECT_EQ(contents(e.page("first.htm")), QByteArray("caf\xE9 \x80 \x93quoted\x94\n\rlast  \r\n"));
    EXPECT_EQ(e.form.windowTitle(), QStringLiteral("Ostrakite - ") + e.page("first.htm"));
    // Save does not navigate; the pane stays on the start page.
    EXPECT_EQ(e.form.Wbrtest->url(), fileUrl(e.startPage()));
    EXPECT_TRUE(e.person.messages.empty());
}

TEST(FileCommands, WithTheBareCaptionBothSavesAskForAName)
{
    for (const bool view : {false, true}) {
        SCOPED_TRACE(view ? "View Below and Save File" : "Save");
        Editor e;
        // A fresh window has the bare caption, not Untitled, since neither New nor Open has run.
        ASSERT_EQ(e.form.windowTitle(), QStringLiteral("Ostrakite"));
        // The text is put in without New, and the page still has no file to save to.
        e.form.Txthtml->replaceWholeText(QStringLiteral("<HTML></HTML>"));
        e.person.answers.push_back(e.page("named.htm"));

        (view ? e.form.Cmdviewsave : e.form.CmdSave)->click();

        ASSERT_EQ(e.person.asked.size(), 1u);
        EXPECT_EQ(e.person.asked[0].title, QStringLiteral("Save File As"));
        EXPECT_EQ(contents(e.page("named.htm")), QByteArray("<HTML></HTML>\r\n"));
        EXPECT_EQ(e.form.windowTitle(), QStringLiteral("Ostrakite - ") + e.page("named.htm"));
        // View Below and Save File shows the saved file itself; plain Save leaves the pane on the
        // start page.
        EXPECT_TRUE(e.showsSoon(view ? e.page("named.htm") : e.startPage()));
    }
}

TEST(FileCommands, SaveAsAsksEvenForANamedPageAndItsCancelChangesNothing)
{
    Editor e;
    put(e.page("named.htm"), "<HTML>named</HTML>");
    e.open(e.page("named.htm"));
    e.form.Txthtml->replaceWholeText(QStringLiteral("<HTML>changed</HTML>"));
    const Window before = e.window();
    const auto filesBefore = e.pageFiles();

    e.person.answers.push_back(std::nullopt);
    e.form.CmdSaveAs->click();

    // asked[0] is the dialog Open used; asked[1] is the one Save As showed.
    ASSERT_EQ(e.person.asked.size(), 2u);
    EXPECT_EQ(e.person.asked[1].mode, FileDialog::Mode::Save);
    EXPECT_EQ(e.person.asked[1].fileName, QString());  // not the page's name
    // The dialog starts in the folder of the opened page.
    EXPECT_EQ(e.person.asked[1].folder, QFileInfo(e.page("named.htm")).absolutePath());
    // The cancelled Save As changed neither the window nor any file.
    EXPECT_EQ(e.window(), before);
    EXPECT_EQ(e.pageFiles(), filesBefore);

    // other.htm does not exist yet, so the second Save As writes without a replace question.
    e.person.answers.push_back(e.page("other.htm"));
    e.form.CmdSaveAs->click();
    // The opened page gets no line end added, so the file holds exactly the changed text.
    EXPECT_EQ(contents(e.page("other.htm")), QByteArray("<HTML>changed</HTML>"));
    EXPECT_EQ(contents(e.page("named.htm")), QByteArray("<HTML>named</HTML>"));
    EXPECT_EQ(e.form.windowTitle(), QStringLiteral("Ostrakite - ") + e.page("other.htm"));
    EXPECT_TRUE(e.person.messages.empty());
}

TEST(FileCommands, OpenLoadsThePageAndShowsItsPreviewCopy)
{
    Editor e;
    // Mixed line ends, 8-bit characters and a final CR LF are all kept.
    const QByteArray bytes = "<HTML>\r\n<TITLE>Caf\xE9 \x80</TITLE>\n<BODY>\r</BODY>\r\n</HTML>\r\n";
    put(e.page("opened.htm"), bytes);

    e.open(e.page("opened.htm"));

    ASSERT_EQ(e.person.asked.size(), 1u);
    EXPECT_EQ(e.person.asked[0].mode, FileDialog::Mode::Open);
    EXPECT_EQ(e.person.asked[0].title, QStringLiteral("Open File"));
    EXPECT_EQ(e.form.windowTitle(), QStringLiteral("Ostrakite - ") + e.page("opened.htm"));
    EXPECT_EQ(e.form.Txthtml->wholeText(),
              QString::fromUtf8("<HTML>\r\n<TITLE>Café €</TITLE>\n<BODY>\r</BODY>\r\n</HTML>\r\n"));
    // Open does not show the box before the first New.
    EXPECT_TRUE(e.form.Txthtml->isHidden());
    // The page ends with a line end, so nothing is added to it.
    EXPECT_EQ(contents(e.preview()), bytes);
    // The title shows the 8-bit characters decoded the same way as the box shows them, so the
    // engine read the preview copy as intended.
    EXPECT_TRUE(e.titleSoon(QString::fromUtf8("Café €")));

    // Saved back, what was opened stays as it was, however often.
    for (int round = 0; round < 3; ++round) {
        // Three rounds catch any drift between saves, such as a line end added or characters
        // converted.
        e.form.CmdSave->click();
        EXPECT_EQ(contents(e.page("opened.htm")), bytes) << round;
    }
}

TEST(FileCommands, OpenAgainStartsOnTheLastNameAndItsCancelChangesNothing)
{
    Editor e;
    put(e.page("first.htm"), "<HTML><TITLE>First</TITLE></HTML>");
    e.open(e.page("first.htm"));
    // Waiting for the page's title makes the snapshot below final, with no load still in flight.
    ASSERT_TRUE(e.titleSoon(QStringLiteral("First")));
    const Window before = e.window();
    const QByteArray previewBefore = contents(e.preview());

    // Cancels the second Open's dialog.
    e.person.answers.push_back(std::nullopt);
    e.form.CmdOpen->click();

    ASSERT_EQ(e.person.asked.size(), 2u);
    EXPECT_EQ(e.person.asked[1].title, QStringLiteral("Open File"));
    // The dialog starts on the full path of the page last opened.
    EXPECT_EQ(e.person.asked[1].fileName, e.page("first.htm"));
    EXPECT_EQ(e.window(), before);
    // A cancelled Open leaves the preview copy untouched as well.
    EXPECT_EQ(contents(e.preview()), previewBefore);
    EXPECT_TRUE(e.person.messages.empty());
}

TEST(FileCommands, TheRealDialogStartsOpenOnTheLastNameAndEverySaveOnNone)
{
    ProgramFolder folder;
    QTemporaryDir pages;
    const QString first = pages.filePath(QStringLiteral("first.htm"));
    const QString other = pages.filePath(QStringLiteral("other.htm"));
    put(other, "<HTML><TITLE>Other</TITLE></HTML>");
    Form1 form{folder.path(), testProfile()};
    // Built without the form, unlike the person in Editor; the test reads what it saw of each
    // dialog from fileDialogSeen.
    ScriptedPerson person;
    form.CmdNew->click();

    // A name typed without an ending is saved with .htm.
    person.willAnswerTheFileDialog(pages.filePath(QStringLiteral("first")));
    form.CmdSaveAs->click();
    ASSERT_TRUE(person.fileDialogSeen);
    EXPECT_EQ(person.fileDialogSeen->title, QStringLiteral("Save File As"));
    // The save dialog starts with nothing typed in it.
    EXPECT_EQ(person.fileDialogSeen->typedName, QString());
    // The caption names first.htm, so the ending was added to the typed name.
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Ostrakite - ") + first);
    EXPECT_EQ(contents(first), PageTexts::newPage().toLatin1() + "\r\n");

    // Open starts on the page last saved, then on the page last opened; a cancel changes nothing.
    person.willAnswerTheFileDialog(other);
    form.CmdOpen->click();
    ASSERT_TRUE(person.fileDialogSeen);
    EXPECT_EQ(person.fileDialogSeen->title, QStringLiteral("Open File"));
    // The open dialog starts on the page last saved, with its name typed in and its path selected.
    EXPECT_EQ(person.fileDialogSeen->typedName, QStringLiteral("first.htm"));
    EXPECT_EQ(person.fileDialogSeen->selected, QStringList{first});
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Ostrakite - ") + other);

    person.willAnswerTheFileDialog(std::nullopt);
    form.CmdOpen->click();
    ASSERT_TRUE(person.fileDialogSeen);
    // After other.htm was opened, the next Open starts on it instead; the cancel leaves the
    // caption as it was.
    EXPECT_EQ(person.fileDialogSeen->typedName, QStringLiteral("other.htm"));
    EXPECT_EQ(person.fileDialogSeen->selected, QStringList{other});
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Ostrakite - ") + other);

    // Save As starts in the folder of the page, not in the program's working folder.
    ASSERT_NE(QDir::currentPath(), pages.path());
    person.willAnswerTheFileDialog(std::nullopt);
    form.CmdSaveAs->click();
    ASSERT_TRUE(person.fileDialogSeen);
    EXPECT_EQ(person.fileDialogSeen->typedName, QString());
    // Compared through QDir so that both sides are absolute paths.
    EXPECT_EQ(person.fileDialogSeen->folder, QDir(pages.path()).absolutePath());

    // Every save dialog starts with no name, whatever was opened last.
    form.CmdNew->click();
    for (QPushButton* save : {form.CmdSave, form.CmdSaveAs, form.Cmdviewsave}) {
        SCOPED_TRACE(save->objectName().toStdString());
        person.willAnswerTheFileDialog(std::nullopt);
        save->click();
        ASSERT_TRUE(person.fileDialogSeen);
        EXPECT_EQ(person.fileDialogSeen->title, QStringLiteral("Save File As"));
        EXPECT_EQ(person.fileDialogSeen->typedName, QString());
        // Each dialog was cancelled, so the page stays Untitled.
        EXPECT_EQ(form.windowTitle(), QStringLiteral("Ostrakite - Untitled"));
    }
    // The cancelled saves wrote nothing: only the two files saved or put there earlier exist.
    EXPECT_EQ(QDir(pages.path()).entryList(QDir::Files), (QStringList{"first.htm", "other.htm"}));
}

TEST(FileCommands, APageOverTheSizeLimitIsRefusedWithAMessage)
{
    Editor e;
    // One file exactly at the limit and one a byte over it, to show the limit itself is allowed.
    put(e.page("limit.htm"), QByteArray(PageFile::sizeLimit, 'a'));
    put(e.page("over.htm"), QByteArray(PageFile::sizeLimit + 1, 'b'));
    e.open(e.page("limit.htm"));
    // All ASCII, so the number of characters equals the number of bytes.
    ASSERT_EQ(e.form.Txthtml->wholeText().size(), PageFile::sizeLimit);
    const Window before = e.window();
    const QByteArray previewBefore = contents(e.preview());

    e.person.answers.push_back(e.page("over.htm"));
    e.form.CmdOpen->click();

    ASSERT_EQ(e.person.messages.size(), 1u);
    EXPECT_EQ(e.person.messages[0].text, QStringLiteral("The file is too large to open."));
    EXPECT_EQ(e.person.messages[0].informative, QStringLiteral("Ostrakite opens pages of at most 50000 bytes."));
    // An error with only an OK button.
    EXPECT_FALSE(e.person.messages[0].offersCancel);
    // The refused Open leaves the page at the limit in place, caption and preview copy included.
    EXPECT_EQ(e.window(), before);
    EXPECT_EQ(contents(e.preview()), previewBefore);
}

TEST(FileCommands, ViewBelowWithoutSavingShowsTheUntitledPageAndKeepsTheCaption)
{
    Editor e;
    e.form.CmdNew->click();
    // The arrow has no place in windows-1252: the preview copy holds a reference, without asking.
    e.form.Txthtml->replaceWholeText(QString::fromUtf8("<HTML><TITLE>Draft → café</TITLE></HTML>"));

    e.form.cmdviewnosave->click();

    // No file dialog and no message, even though the text has characters the file cannot hold.
    EXPECT_TRUE(e.person.asked.empty());
    EXPECT_TRUE(e.person.messages.empty());
    // The arrow becomes a numeric reference, é stays a single byte, and a CR LF is added as for
    // any page New made.
    EXPECT_EQ(contents(e.preview()), QByteArray("<HTML><TITLE>Draft &#8594; caf\xE9</TITLE></HTML>\r\n"));
    EXPECT_TRUE(e.showsSoon(e.preview()));
    EXPECT_TRUE(e.titleSoon(QString::fromUtf8("Draft → café")));
    // Viewing without saving does not give the page a name.
    EXPECT_EQ(e.form.windowTitle(), QStringLiteral("Ostrakite - Untitled"));
    EXPECT_TRUE(e.pageFiles().empty());
}

TEST(FileCommands, ViewBelowAndSaveFileCancelledNeitherSavesNorShows)
{
    Editor e;
    e.form.CmdNew->click();
    // The start page is loaded and titled before the snapshot, so a late load cannot be mistaken
    // for one this click started.
    ASSERT_TRUE(e.titleSoon(QStringLiteral("Ostrakite")));
    const Window before = e.window();
    // Set up before the click, so any load the cancelled command started would be counted.
    QSignalSpy loads(e.form.Wbrtest, &QWebEngineView::loadStarted);

    e.person.answers.push_back(std::nullopt);
    e.form.Cmdviewsave->click();

    ASSERT_EQ(e.person.asked.size(), 1u);
    EXPECT_EQ(e.window(), before);
    EXPECT_TRUE(e.pageFiles().empty());
    // Cancelling the dialog also stops the preview copy from being written.
    EXPECT_FALSE(QFile::exists(e.preview()));
    // No load starts within 500 ms of the click.
    EXPECT_FALSE(loads.wait(500));
}

TEST(FileCommands, ViewBelowAndSaveFileShowsTheSavedFileWhereItsNeighboursAreFound)
{
    Editor e;
    // A script beside the page, not beside the program, renames the page when it is found.
    put(e.page("beside.js"), "document.title = 'found beside the page';\r\n");
    e.form.CmdNew->click();
    e.form.Txthtml->replaceWholeText(
        QStringLiteral("<HTML><TITLE>own title</TITLE><SCRIPT SRC=\"beside.js\"></SCRIPT></HTML>"));

    // The preview copy lives in the program folder, where no beside.js is found, so the page keeps
    // its own title.
    e.form.cmdviewnosave->click();
    ASSERT_TRUE(e.showsSoon(e.preview()));
    EXPECT_TRUE(e.titleSoon(QStringLiteral("own title")));

    e.person.answers.push_back(e.page("saved.htm"));
    // Shown from its own file in the pages folder, the page finds beside.js, whose script renames
    // it.
    e.form.Cmdviewsave->click();
    ASSERT_TRUE(e.showsSoon(e.page("saved.htm")));
    EXPECT_TRUE(e.titleSoon(QStringLiteral("found beside the page")));
    // The saved bytes are the box's text plus the CR LF added to a page New made.
    EXPECT_EQ(contents(e.page("saved.htm")), e.form.Txthtml->wholeText().toLatin1() + "\r\n");
    EXPECT_EQ(e.form.windowTitle(), QStringLiteral("Ostrakite - ") + e.page("saved.htm"));
}

TEST(FileCommands, ThePreviewRunsThePageScriptAndShowsItsTable)
{
    Editor e;
    // The page's text comes from a fixture in the test's Qt resources.
    put(e.page("prices.htm"), contents(QStringLiteral(":/fixtures/tablescript.htm")));
    e.open(e.page("prices.htm"));
    // Showing the tutorial first puts the pane on another page, so the preview load below is a
    // real change of page.
    e.form.CmdTutorial->click();
    ASSERT_TRUE(e.titleSoon(QStringLiteral("Ostrakite Tutorial")));

    e.form.cmdviewnosave->click();
    ASSERT_TRUE(e.showsSoon(e.preview()));
    ASSERT_TRUE(e.titleSoon(QStringLiteral("Prices")));

    // Returns one JSON string: the text of every cell in the prices table, the text of the written
    // element or null, and whether that element follows the table in document order.
    const QVariant seen = e.evaluate(QStringLiteral(R"(JSON.stringify({
        cells: Array.from(document.querySelectorAll('#prices td'), c => c.textContent),
        written: (document.getElementById('written') || {}).textContent || null,
        afterTable: !!(document.getElementById('prices').compareDocumentPosition(
            document.getElementById('written')) & Node.DOCUMENT_POSITION_FOLLOWING)
    }))"));
    // The value arrives as a string and is parsed back into an object.
    const QJsonObject dom = QJsonDocument::fromJson(seen.toString().toUtf8()).object();
    EXPECT_EQ(dom.value("cells").toVariant().toStringList(),
              (QStringList{"Tea", "2.50", "Cake", "3.00"}));
    EXPECT_EQ(dom.value("written").toString(), QStringLiteral("Written by the script on Prices"));
    // The text the script wrote stands after the table, not before it.
    EXPECT_TRUE(dom.value("afterTable").toBool());
}

TEST(FileCommands, TutorialShowsTheTutorialPageAndNothingElse)
{
    Editor e;
    e.form.CmdNew->click();
    const Window before = e.window();

    e.form.CmdTutorial->click();

    EXPECT_TRUE(e.showsSoon(PageFile::tutorialPagePath(e.folder.path())));
    EXPECT_TRUE(e.titleSoon(QStringLiteral("Ostrakite Tutorial")));
    Window after = e.window();
    // The address is the only field allowed to differ, so it is copied over before comparing.
    after.shown = before.shown;
    EXPECT_EQ(after, before);
    // Tutorial shows its own page and writes no preview copy.
    EXPECT_FALSE(QFile::exists(e.preview()));
}

TEST(FileCommands, CharactersThePageFileCannotHoldAreAskedAboutBeforeAPageSave)
{
    const QString code = QString::fromUtf8("<HTML>\r\n<P>café</P>\r\n<P>4 → 5 ✓</P>\r\n</HTML>");
    for (const bool ok : {true, false}) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        Editor e;
        e.form.CmdNew->click();
        e.form.Txthtml->replaceWholeText(code);
        e.person.okToQuestions = ok;
        // Queued so that the untitled page's Save has a name to save under.
        e.person.answers.push_back(e.page("arrows.htm"));

        e.form.CmdSave->click();

        ASSERT_EQ(e.person.messages.size(), 1u);
        // The question can be cancelled, unlike the error messages.
        EXPECT_TRUE(e.person.messages[0].offersCancel);
        // The question names the first such character, its line, and the reference it becomes.
        EXPECT_TRUE(e.person.messages[0].text.contains(QString::fromUtf8("\"→\" on line 3"))) << e.person.messages[0].text.toStdString();
        EXPECT_TRUE(e.person.messages[0].text.contains(QStringLiteral("&#8594;")));
        // The box keeps the characters as they were; only the written file holds references.
        EXPECT_EQ(e.form.Txthtml->wholeText(), code);
        if (ok) {
            // é is written as one byte, the arrow and the check mark as numeric references, and
            // the CR LF for a New page is added.
            EXPECT_EQ(contents(e.page("arrows.htm")),
                      QByteArray("<HTML>\r\n<P>caf\xE9</P>\r\n<P>4 &#8594; 5 &#10003;</P>\r\n</HTML>\r\n"));
            EXPECT_EQ(e.form.windowTitle(), QStringLiteral("Ostrakite - ") + e.page("arrows.htm"));
        } else {
            // After Cancel nothing is written and the page keeps no name.
            EXPECT_TRUE(e.pageFiles().empty());
            EXPECT_EQ(e.form.windowTitle(), QStringLiteral("Ostrakite - Untitled"));
        }
    }
}

TEST(FileCommands, ANameLongerThanTheDialogsLimitIsUsedWhole)
{
    Editor e;
    QString folder = e.pages.path();
    // Nested folders are added until the folder path alone reaches 300 characters; mkpath creates
    // each level as it goes.
    while (folder.size() < 300) {
        folder += QStringLiteral("/a folder with a long name to make the path longer");
        ASSERT_TRUE(QDir().mkpath(folder));
    }
    const QString path = folder + QStringLiteral("/page.htm");
    // Confirms the whole path is longer than 260 characters.
    ASSERT_GT(path.size(), 260);
    e.form.CmdNew->click();

    e.person.answers.push_back(path);
    e.form.CmdSaveAs->click();
    EXPECT_EQ(contents(path), PageTexts::newPage().toLatin1() + "\r\n");
    EXPECT_EQ(e.form.windowTitle(), QStringLiteral("Ostrakite - ") + path);

    e.form.CmdNew->click();
    // New first, so the Open that follows has nothing unsaved to ask about.
    e.open(path);
    EXPECT_EQ(e.form.windowTitle(), QStringLiteral("Ostrakite - ") + path);
    // The saved file ends with the added CR LF, which Open keeps, so the text is the template plus
    // that line end.
    EXPECT_EQ(e.form.Txthtml->wholeText(), PageTexts::newPage() + QStringLiteral("\r\n"));
    EXPECT_TRUE(e.person.messages.empty());
}

TEST(FileCommands, EveryFileSystemFailureIsReportedAndChangesNothing)
{
    enum Command { Open, SaveAs, Save, ViewAndSave, ViewWithoutSaving };
    struct Case {
        const char* what;
        Command command;
        std::function<QString(Editor&)> prepare;  // the name chosen in the dialog, if one is shown
        const char* message;                      // %1 stands for the file
        const char* reason;                       // the system's words, or a part of them
        // When true the message names the preview copy rather than the chosen file or the page's
        // own file.
        bool failsOnThePreview;
    };
    const Case cases[] = {
        {"open a name that names no file", Open, [](Editor& e) { return e.page("missing.htm"); },
         "The file %1 could not be opened.", "No such file or directory", false},
        {"open a folder", Open, [](Editor& e) { return e.pages.path(); }, "The file %1 could not be opened.",
         "is a directory", false},
        {"open a file that may not be read", Open,
         [](Editor& e) {
             put(e.page("secret.htm"), "<HTML>secret</HTML>");
             // Write-only for the owner, so reading it is denied.
             setMode(e.page("secret.htm"), QFile::WriteOwner);
             return e.page("secret.htm");
         },
         "The file %1 could not be opened.", "Permission denied", false},
        {"open while the preview copy cannot be written", Open,
         [](Editor& e) {
             put(e.page("other.htm"), "<HTML>other</HTML>");
             // The named page was opened before prepare runs, so its preview copy exists to be
             // locked.
             e.lockPreview();
             return e.page("other.htm");
         },
         "The preview copy %1 could not be written.", "not writable", true},
        {"save as into a folder that does not exist", SaveAs, [](Editor& e) { return e.page("gone/new.htm"); },
         "The file %1 could not be saved.", "No such file or directory", false},
        {"save as into a folder that may not be written", SaveAs,
         [](Editor& e) {
             QDir(e.pages.path()).mkdir(QStringLiteral("locked"));
             // Read and execute without write: the folder can be entered, but no file can be
             // created in it.
             setMode(e.page("locked"), readOnly);
             return e.page("locked/new.htm");
         },
         "The file %1 could not be saved.", "Permission denied", false},
        {"save as over a file that may not be written", SaveAs,
         [](Editor& e) {
             put(e.page("readonly.htm"), "<HTML>kept</HTML>");
             setMode(e.page("readonly.htm"), QFile::ReadOwner);
             return e.page("readonly.htm");
         },
         "The file %1 could not be saved.", "not writable", false},
        {"save as onto a full disk", SaveAs, [](Editor&) { return QStringLiteral("/dev/full"); },
         "The file %1 could not be saved.", "No space left on device", false},
        {"save to the caption's file, which may no longer be written", Save,
         [](Editor& e) {
             setMode(e.page("named.htm"), QFile::ReadOwner);
             // An empty name means no dialog is shown: Save writes to the file named in the
             // caption.
             return QString();
         },
         "The file %1 could not be saved.", "not writable", false},
        {"view and save to the caption's file, which may no longer be written", ViewAndSave,
         [](Editor& e) {
             setMode(e.page("named.htm"), QFile::ReadOwner);
             return QString();
         },
         "The file %1 could not be saved.", "not writable", false},
        {"view without saving while the preview copy cannot be written", ViewWithoutSaving,
         [](Editor& e) {
             e.lockPreview();
             return QString();
         },
         "The preview copy %1 could not be written.", "not writable", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // An opened page, edited, while the pane shows another page than its preview.
        Editor e;
        put(e.page("named.htm"), "<HTML>named</HTML>");
        e.open(e.page("named.htm"));
        e.form.Txthtml->replaceWholeText(QStringLiteral("<HTML>edited</HTML>"));
        // With the tutorial in the pane, any navigation caused by the failed command would start a
        // load the spy counts.
        e.form.CmdTutorial->click();
        ASSERT_TRUE(e.titleSoon(QStringLiteral("Ostrakite Tutorial")));
        // Run after the page is opened and edited, so the files and permissions it sets up are the
        // ones the command meets.
        const QString chosen = c.prepare(e);
        const Window before = e.window();
        const auto filesBefore = e.pageFiles();
        // Taken after prepare, so what is compared is what the command itself changed.
        const QByteArray previewBefore = contents(e.preview());
        QSignalSpy loads(e.form.Wbrtest, &QWebEngineView::loadStarted);

        // No answer is queued for commands that show no dialog, so the Editor destructor finds the
        // queue empty.
        if (!chosen.isEmpty())
            e.person.answers.push_back(chosen);
        // The edits are not saved first; replacing a file there is agreed to.
        if (c.command == Open)
            e.person.saveAnswers.push_back(MessageBox::Answer::Alternative);
        switch (c.command) {
        case Open: e.form.CmdOpen->click(); break;
        case SaveAs: e.form.CmdSaveAs->click(); break;
        case Save: e.form.CmdSave->click(); break;
        case ViewAndSave: e.form.Cmdviewsave->click(); break;
        case ViewWithoutSaving: e.form.cmdviewnosave->click(); break;
        }

        // The file named in the message: the preview copy, else the chosen name, else the page's
        // own file from the caption when no dialog was shown.
        const QString file = c.failsOnThePreview ? e.preview() : chosen.isEmpty() ? e.page("named.htm") : chosen;
        // Drops the save question from Open and any replace question, leaving only the error to
        // check.
        std::erase_if(e.person.messages, [](const MessageBox::Message& m) { return m.asksToSave || m.asksYesOrNo; });
        ASSERT_EQ(e.person.messages.size(), 1u);
        const QString text = e.person.messages[0].text;
        // The path is put into the message with native separators.
        const QString head = QString::fromLatin1(c.message).arg(QDir::toNativeSeparators(file));
        // The head, then a blank line, then the system's reason.
        EXPECT_TRUE(text.startsWith(head + QStringLiteral("\n\n"))) << text.toStdString();
        // The reason is searched for only after the head, so words in the path cannot match it.
        EXPECT_TRUE(text.mid(head.size()).contains(QString::fromLatin1(c.reason))) << text.toStdString();
        // An error with only an OK button.
        EXPECT_FALSE(e.person.messages[0].offersCancel);
        EXPECT_EQ(e.window(), before);
        EXPECT_EQ(e.pageFiles(), filesBefore);
        EXPECT_EQ(contents(e.preview()), previewBefore);
        // No load starts within 300 ms: the failure leaves the pane on the tutorial.
        EXPECT_FALSE(loads.wait(300)) << "the pane was told to show another page";
    }
}
