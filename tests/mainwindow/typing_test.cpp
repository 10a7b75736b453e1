#include "browserpane.h"
#include "codebox.h"
#include "filedialog.h"
#include "form1.h"
#include "form2.h"
#include "livepreview.h"
#include "messagebox.h"
#include "pagefile.h"
#include "pagescript.h"
#include "programfolder.h"
#include "testfiles.h"
#include "waiting.h"
#include "windowtests.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// With nothing loading, live preview starts showing the text a pause after the last key; ten
// pauses leave room for a busy machine.
constexpr int showingWouldStartMs = 10 * LivePreview::pauseMs;

// Typing a page in the main window: markup help and live preview. The window after New, shown and
// active, with the focus in the code box; a page chosen in the open or save dialog comes from the
// test's own folder, and no message is expected.
class TypingTest : public testing::Test {
protected:
    void SetUp() override
    {
        form.CDBAll->setChooser([this](const FileDialog::Request&) { return std::optional<QString>(page); });
        form.MsgBox->setResponder([this](const MessageBox::Message& message) {
            messages.push_back(message.text);
            return true;
        });
        form.show();
        ASSERT_TRUE(windowActive(&form));
        ASSERT_TRUE(shownSoon(PageFile::startPagePath(folder.path())));
        form.CmdNew->click();
        focusBox();
    }

    void TearDown() override { EXPECT_TRUE(messages.empty()) << messages.front().toStdString(); }

    void focusBox()
    {
        form.Txthtml->setFocus(Qt::OtherFocusReason);
        ASSERT_TRUE(waitFor([&] { return QApplication::focusWidget() == form.Txthtml; }));
    }

    // Ctrl+F5 as the window system delivers it, to the main window.
    void toggle() { QTest::keyClick(form.windowHandle(), Qt::Key_F5, Qt::ControlModifier); }

    // Key by key into the box, a CR LF being the Return key, which types it.
    void type(const char* text, QWidget* box = nullptr)
    {
        for (const char* c = text; *c; ++c) {
            if (c[0] == '\r' && c[1] == '\n')
                QTest::keyClick(box ? box : form.Txthtml, Qt::Key_Return), ++c;
            else
                QTest::keyClick(box ? box : form.Txthtml, *c);
        }
    }

    bool shownSoon(const QString& path)
    {
        return waitFor([&] { return form.Wbrtest->url() == QUrl::fromLocalFile(path); }, 10000);
    }

    // The page in the pane has come to hold the text.
    bool paneHolds(const char* text)
    {
        return waitUntil(form.Wbrtest->page(), QStringLiteral("document.documentElement.outerHTML.includes('%1')")
                                                   .arg(QString::fromLatin1(text)));
    }

    QString preview() const { return PageFile::previewCopyTarget(folder.path()); }
    // What the preview copy holds for the box's text: a new page takes a final line end.
    QByteArray previewOfBox() const { return form.Txthtml->wholeText().toLatin1() + "\r\n"; }

    ProgramFolder folder;
    QTemporaryDir pages;
    QString page;
    Form1 form{folder.path(), testProfile()};
    std::vector<QString> messages;
};

}  // namespace

TEST_F(TypingTest, CtrlF5TurnsItOnAndOffAndThePaneFollowsTheTyping)
{
    auto* live = form.findChild<LivePreview*>();
    ASSERT_NE(live, nullptr);
    EXPECT_FALSE(live->isOn());
    EXPECT_TRUE(form.cmdviewnosave->toolTip().contains(QStringLiteral("Ctrl+F5")));

    // Off at start: typing changes nothing in the pane, which would start a load a pause after the
    // last key.
    QSignalSpy loads(form.Wbrtest, &QWebEngineView::loadStarted);
    type("<B>off</B>");
    EXPECT_FALSE(loads.wait(showingWouldStartMs));
    EXPECT_EQ(form.Wbrtest->url(), QUrl::fromLocalFile(PageFile::startPagePath(folder.path())));
    EXPECT_FALSE(QFile::exists(preview()));

    // On, it shows the box at once, and then the typing a pause after the last key.
    toggle();
    EXPECT_TRUE(live->isOn());
    ASSERT_TRUE(shownSoon(preview()));
    ASSERT_TRUE(paneHolds("<b>off</b>"));
    EXPECT_EQ(contents(preview()), previewOfBox());
    type("<I>on</I>");
    ASSERT_TRUE(paneHolds("<i>on</i>"));
    EXPECT_EQ(contents(preview()), previewOfBox());
    // The focus never left the box, and the caption is as it was.
    EXPECT_EQ(QApplication::focusWidget(), form.Txthtml);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Ostrakite - Untitled"));

    // Off again: the pane stays as it was.
    toggle();
    EXPECT_FALSE(live->isOn());
    const QByteArray shown = contents(preview());
    type("<U>off again</U>");
    EXPECT_FALSE(loads.wait(showingWouldStartMs));
    EXPECT_EQ(contents(preview()), shown);
    EXPECT_EQ(QApplication::focusWidget(), form.Txthtml);
}

TEST_F(TypingTest, APreviewCopyThatCannotBeWrittenIsReportedOnceAndTurnsItOff)
{
    // Neither the program folder nor the user's data folder can be written.
    QTemporaryDir lockedDataHome;
    const QByteArray dataHome = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", QFile::encodeName(lockedDataHome.path()));
    const auto readOnly = QFile::ReadOwner | QFile::ExeOwner;
    ASSERT_TRUE(QFile::setPermissions(folder.path(), readOnly));
    ASSERT_TRUE(QFile::setPermissions(lockedDataHome.path(), readOnly));

    auto* live = form.findChild<LivePreview*>();
    form.MsgBox->setResponder([&](const MessageBox::Message& message) {
        messages.push_back(message.text);
        return true;
    });
    toggle();
    EXPECT_EQ(messages.size(), 1u);
    EXPECT_FALSE(live->isOn());
    focusBox();
    QSignalSpy boxes(form.MsgBox, &MessageBox::shown);
    type("<B>x</B>");
    EXPECT_FALSE(boxes.wait(showingWouldStartMs));
    EXPECT_EQ(messages.size(), 1u);
    EXPECT_EQ(form.Wbrtest->url(), QUrl::fromLocalFile(PageFile::startPagePath(folder.path())));

    QFile::setPermissions(folder.path(), readOnly | QFile::WriteOwner);
    QFile::setPermissions(lockedDataHome.path(), readOnly | QFile::WriteOwner);
    qputenv("XDG_DATA_HOME", dataHome);
    messages.clear();
}

// The failure once came up as a modal box while the person typed: the keys typed then went into
// it, and a blank or Return closed it unread.
TEST_F(TypingTest, APreviewCopyThatCannotBeWrittenWhileTypingIsToldInANoteThatTakesNoKey)
{
    // The real message boxes, and keys that go where the window system sends them: to the window
    // that has the focus.
    form.MsgBox->setResponder({});
    auto* live = form.findChild<LivePreview*>();
    form.Txthtml->replaceWholeText(QString());
    toggle();
    ASSERT_TRUE(shownSoon(preview()));
    QString typed;
    const auto typeKey = [&](char key) {
        QTest::keyClick(QGuiApplication::focusWindow(), key);
        // A new page's Enter types its CR LF.
        typed += key == '\r' ? QStringLiteral("\r\n") : QString(QLatin1Char(key));
        pause(2 * LivePreview::pauseMs);
    };
    for (const char key : QByteArray("<P>shown"))
        typeKey(key);
    ASSERT_TRUE(paneHolds("<p>shown"));
    // A folder in the copy's place, which no one can replace with a file.
    ASSERT_TRUE(QFile::remove(preview()));
    ASSERT_TRUE(QDir().mkdir(preview()));
    const auto notes = [&] { return form.findChildren<QWidget*>(QStringLiteral("Note")); };
    for (int key = 0; key < 100 && notes().empty(); ++key)
        typeKey(char('a' + key % 26));
    ASSERT_EQ(notes().size(), 1) << "the note never came";
    QWidget* note = notes().front();
    EXPECT_TRUE(note->isVisible());
    const QString told = note->findChild<QLabel*>()->text();
    EXPECT_TRUE(told.startsWith(QStringLiteral("The preview copy %1 could not be written.")
                                    .arg(QDir::toNativeSeparators(preview()))))
        << told.toStdString();
    EXPECT_FALSE(live->isOn());
    // A blank and Return typed as it appears go into the page as well, and leave it up; it is
    // told once, not at every pause.
    for (const char key : QByteArray("  \r\rtyped on"))
        typeKey(key);
    EXPECT_EQ(notes().size(), 1);
    EXPECT_TRUE(note->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), form.Txthtml);
    EXPECT_EQ(QGuiApplication::focusWindow(), form.windowHandle());
    EXPECT_EQ(form.Txthtml->wholeText(), typed);
    QTest::mouseClick(note->findChild<QPushButton*>(), Qt::LeftButton);
    EXPECT_TRUE(waitFor([&] { return notes().empty(); }));
    EXPECT_EQ(QApplication::focusWidget(), form.Txthtml);

    // View Below Without Saving Changes, a command the person gives, says it in its message box.
    std::vector<QString> boxes;
    form.MsgBox->setResponder([&](const MessageBox::Message& message) {
        boxes.push_back(message.text);
        return true;
    });
    form.cmdviewnosave->click();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes.front().startsWith(QStringLiteral("The preview copy ")));
    EXPECT_TRUE(notes().empty());
}

TEST_F(TypingTest, KeysInQuickSuccessionAreShownOnceAfterTheLast)
{
    toggle();
    ASSERT_TRUE(shownSoon(preview()));
    ASSERT_TRUE(waitFor([&] { return !form.Wbrtest->page()->isLoading(); }, 10000));
    QSignalSpy loads(form.Wbrtest, &QWebEngineView::loadStarted);
    type("<P>one two three four</P>");
    ASSERT_TRUE(paneHolds("one two three four"));
    EXPECT_FALSE(loads.wait(showingWouldStartMs));
    EXPECT_EQ(loads.count(), 1);
}

TEST_F(TypingTest, APageWhoseScriptNeverEndsHoldsUpNeitherTheKeysNorTheNextPreview)
{
    form.Txthtml->replaceWholeText(QStringLiteral("<SCRIPT>for (;;) {}</SCRIPT><P>hung</P>"));
    toggle();
    ASSERT_TRUE(shownSoon(preview()));
    // The keys go into the box while the pane's page runs on; the next showing waits for the page
    // that never finishes loading only a while, and then takes the pane back from it.
    form.Txthtml->SendScintilla(QsciScintillaBase::SCI_SELECTALL);
    type("<P>typed on</P>");
    EXPECT_EQ(form.Txthtml->wholeText(), QStringLiteral("<P>typed on</P>"));
    EXPECT_EQ(QApplication::focusWidget(), form.Txthtml);
    // Asked briefly each time, since a hung page answers nothing.
    EXPECT_TRUE(waitFor([&] {
        return evaluate(form.Wbrtest->page(), QStringLiteral("document.documentElement.outerHTML.includes('typed on')"), 500)
            .toBool();
    }, 20000));
    EXPECT_EQ(contents(preview()), previewOfBox());
}

TEST_F(TypingTest, AnOpenedPageIsShownThroughThePreviewCopyWhereItWasScrolledTo)
{
    page = pages.filePath(QStringLiteral("long.htm"));
    QByteArray bytes = "<HTML><BODY>\r\n";
    for (int line = 1; line <= 300; ++line)
        bytes += "<P>line " + QByteArray::number(line) + "</P>\r\n";
    bytes += "</BODY></HTML>\r\n";
    put(page, bytes);
    form.CmdOpen->click();
    ASSERT_TRUE(shownSoon(preview()));
    ASSERT_TRUE(paneHolds("line 300"));
    focusBox();
    QSignalSpy loaded(form.Wbrtest, &QWebEngineView::loadFinished);
    toggle();
    ASSERT_TRUE(loaded.wait(10000));
    evaluate(form.Wbrtest->page(), QStringLiteral("window.scrollTo(0, 1500)"));
    ASSERT_TRUE(waitUntil(form.Wbrtest->page(), QStringLiteral("window.scrollY == 1500")));

    // Typed at the start of the page.
    type("<B>new</B>");
    ASSERT_TRUE(paneHolds("<b>new</b>"));
    EXPECT_TRUE(waitUntil(form.Wbrtest->page(), QStringLiteral("window.scrollY == 1500")));
    EXPECT_EQ(form.Wbrtest->url(), QUrl::fromLocalFile(preview()));
    EXPECT_EQ(contents(page), bytes);
    EXPECT_EQ(contents(preview()), "<B>new</B>" + bytes);
    EXPECT_EQ(QApplication::focusWidget(), form.Txthtml);
}

namespace {

// A page as a person types it, with the names the boxes offer on the way: every end tag, element
// and attribute name is typed whole, then closed by the character after it or by a new line.
const char* const typedPage =
    "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\">\r\n<HTML>\r\n<HEAD>\r\n"
    "<TITLE>Typed</TITLE>\r\n<STYLE type=\"text/css\">\r\np > b { color: red }\r\n</STYLE>\r\n"
    "<SCRIPT type=\"text/javascript\">\r\nif (a <b || c </d) { x = '<p>' }\r\n</SCRIPT>\r\n</HEAD>\r\n"
    "<BODY>\r\n<!-- <table border -->\r\n<TABLE BORDER=1 CELLPADDING=2>\r\n"
    "<TR><TD NOWRAP\r\n>one</TD><TD class=x>two</TD></TR>\r\n</TABLE>\r\n"
    "<P>a < b, <A HREF=\"x.htm\"\r\n   TARGET=_top>link</A> &amp; <BR>\r\n<b\r\n>bold</b></P>\r\n"
    "</BODY>\r\n</HTML>\r\n";

}  // namespace

TEST_F(TypingTest, APageTypedKeyByKeyIsSavedExactlyAsTyped)
{
    form.Txthtml->replaceWholeText(QString());
    type(typedPage);
    page = pages.filePath(QStringLiteral("typed.htm"));
    form.CmdSaveAs->click();
    EXPECT_EQ(contents(page), QByteArray(typedPage));
}

TEST_F(TypingTest, EscClosesTheNamesOfferedBeforeItClosesTheTableWindow)
{
    form.CmdTable->click();
    Form2* table = form.TableDialog;
    ASSERT_TRUE(windowActive(table));
    table->txttable->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(waitFor([&] { return QApplication::focusWidget() == table->txttable; }));
    table->txttable->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, 19UL);
    type("<T", table->txttable);
    ASSERT_TRUE(table->txttable->SendScintilla(QsciScintillaBase::SCI_AUTOCACTIVE));
    QTest::keyClick(table->windowHandle(), Qt::Key_Escape);
    EXPECT_FALSE(table->txttable->SendScintilla(QsciScintillaBase::SCI_AUTOCACTIVE));
    EXPECT_FALSE(waitFor([&] { return !table->isVisible(); }, 200));
    QTest::keyClick(table->windowHandle(), Qt::Key_Escape);
    EXPECT_TRUE(waitFor([&] { return !table->isVisible(); }));
}
