#include "browserpane.h"
#include "codebox.h"
#include "form1.h"
#include "form2.h"
#include "form4.h"
#include "pagescript.h"
#include "programfolder.h"
#include "testfiles.h"
#include "windowtests.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEnginePage>

#include <functional>
#include <ostream>

// Names read better in a failure than the characters' bytes.
void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

// Form1's focus order as designed, the frames left out: they take no focus.
const QStringList form1Order = {
    "Cmdviewsave", "cmdviewnosave", "Wbrtest", "CmdPrint", "Cmdexit", "CmdSaveAs", "CmdSave", "CmdOpen",
    "CmdNew", "Txthtml", "CMDlinkTag", "CmdImgTag", "CmdCenterTag", "CmdBoldTags", "CmdItalTags",
    "CmdUndtag", "Cmdmailtotag", "Cmdbrtag", "CmdParatag", "CmdTutorial", "CboHtags", "CmdHtag",
    "CmdScript", "CmdTable",
};
const QStringList form2Order = {"txttable", "cmdtdtag", "cndtrtag", "Cmdadd", "CmdCancel"};
const QStringList form4Order = {"TxtScript", "Cmdadd", "CmdCancel"};

// The control of the order that holds the focus: the focus may lie on a child of its own, as in
// the browser pane and the editable combo box.
QString holder(const QStringList& order)
{
    for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget()) {
        if (order.contains(w->objectName()))
            return w->objectName();
    }
    return {};
}

// Presses a key as the window system delivers it, to the active window, and waits until the focus
// has moved on to another control of the order (the browser pane answers Tab in its own time).
QString press(const QStringList& order, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    const QString before = holder(order);
    QTest::keyClick(QApplication::activeWindow()->windowHandle(), key, modifiers);
    waitFor([&] { return holder(order) != before; }, 5000);
    return holder(order);
}

QString tab(const QStringList& order)
{
    return press(order, Qt::Key_Tab);
}

QString backTab(const QStringList& order)
{
    return press(order, Qt::Key_Backtab, Qt::ShiftModifier);
}

// Every control in turn, from the one after the first and round to the first again.
QStringList walk(const QStringList& order, bool forward)
{
    QStringList visited;
    for (int i = 0; i < order.size(); ++i)
        visited << (forward ? tab(order) : backTab(order));
    return visited;
}

QStringList rotated(const QStringList& order, bool forward)
{
    QStringList expected;
    for (int i = 1; i <= order.size(); ++i)
        expected << order[forward ? i % order.size() : (order.size() - i) % order.size()];
    return expected;
}

// The main window shown after New, so that every control of its order is there, with a page of
// the test's in the pane.
class Focus : public testing::Test {
protected:
    void SetUp() override
    {
        form.show();
        ASSERT_TRUE(windowActive(&form));
        form.CmdNew->click();
        show(QByteArrayLiteral("<HTML><BODY><P>Nothing here takes the focus.</P></BODY></HTML>"));
    }

    void show(const QByteArray& page)
    {
        const QString path = pages.filePath(QStringLiteral("page%1.htm").arg(++shown));
        put(path, page);
        form.Wbrtest->Navigate(path);
        ASSERT_TRUE(waitFor([&] { return form.Wbrtest->url() == QUrl::fromLocalFile(path) && !form.Wbrtest->page()->isLoading(); }, 30000));
        ASSERT_TRUE(waitFor([&] { return form.Wbrtest->focusProxy() != nullptr; }, 30000));
    }

    void focusOn(const char* name)
    {
        form.findChild<QWidget*>(QString::fromLatin1(name))->setFocus(Qt::OtherFocusReason);
        ASSERT_TRUE(waitFor([&] { return holder(form1Order) == QString::fromLatin1(name); }, 5000));
    }

    QVariant inPane(const char* script) { return evaluate(form.Wbrtest->page(), QString::fromLatin1(script)); }

    ProgramFolder folder;
    Form1 form{folder.path(), testProfile()};
    QTemporaryDir pages;
    int shown = 0;
};

}  // namespace

TEST_F(Focus, TabVisitsEveryControlOfTheMainWindowInItsOrderAndComesRound)
{
    const QString page = form.Txthtml->wholeText();
    focusOn("Cmdviewsave");
    EXPECT_EQ(walk(form1Order, true), rotated(form1Order, true));
    EXPECT_EQ(walk(form1Order, false), rotated(form1Order, false));
    EXPECT_EQ(form.Txthtml->wholeText(), page) << "Tab typed into the code box";
}

TEST_F(Focus, TheHiddenCodeBoxIsPassedOver)
{
    Form1 started{folder.path(), testProfile()};
    started.show();
    ASSERT_TRUE(windowActive(&started));
    started.CmdNew->setFocus(Qt::OtherFocusReason);
    EXPECT_EQ(tab(form1Order), QStringLiteral("CMDlinkTag"));
    EXPECT_EQ(backTab(form1Order), QStringLiteral("CmdNew"));
}

TEST_F(Focus, ThePaneScrollsByKeyAndTabLeavesItAfterThePagesOwnStops)
{
    QByteArray page = "<HTML><BODY><A HREF=\"#end\" ID=\"link\">first stop</A>";
    page += QByteArray("<P>line</P>").repeated(300);
    page += "<INPUT ID=\"field\" NAME=\"field\"><P ID=\"end\">end</P></BODY></HTML>";
    show(page);

    focusOn("cmdviewnosave");
    EXPECT_EQ(tab(form1Order), QStringLiteral("Wbrtest"));
    // The page's own stops come first, as in a browser, and Tab goes on past the last of them.
    EXPECT_TRUE(waitUntil(form.Wbrtest->page(), QStringLiteral("document.activeElement.id === 'link'")));
    QTest::keyClick(form.windowHandle(), Qt::Key_Tab);
    EXPECT_TRUE(waitUntil(form.Wbrtest->page(), QStringLiteral("document.activeElement.id === 'field'")));
    EXPECT_EQ(tab(form1Order), QStringLiteral("CmdPrint"));

    // Backwards the pane is entered at its last stop and left before its first.
    EXPECT_EQ(backTab(form1Order), QStringLiteral("Wbrtest"));
    EXPECT_TRUE(waitUntil(form.Wbrtest->page(), QStringLiteral("document.activeElement.id === 'field'")));
    QTest::keyClick(form.windowHandle(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_TRUE(waitUntil(form.Wbrtest->page(), QStringLiteral("document.activeElement.id === 'link'")));
    EXPECT_EQ(backTab(form1Order), QStringLiteral("cmdviewnosave"));

    // With the focus in the pane, the keys scroll the page.
    EXPECT_EQ(tab(form1Order), QStringLiteral("Wbrtest"));
    EXPECT_TRUE(waitUntil(form.Wbrtest->page(), QStringLiteral("document.activeElement.id === 'link'")));
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(form.windowHandle(), Qt::Key_PageDown);
    EXPECT_TRUE(waitUntil(form.Wbrtest->page(), QStringLiteral("window.scrollY > 0")));
    const double paged = inPane("window.scrollY").toDouble();
    QTest::keyClick(form.windowHandle(), Qt::Key_Down);
    EXPECT_TRUE(waitUntil(form.Wbrtest->page(), QStringLiteral("window.scrollY > %1").arg(paged)));
    EXPECT_EQ(holder(form1Order), QStringLiteral("Wbrtest"));
}

TEST_F(Focus, APageThatKeepsTabToItselfCannotHoldTheFocus)
{
    show(QByteArrayLiteral("<HTML><BODY><INPUT ID=\"field\"><SCRIPT>"
                           "document.addEventListener('keydown', function (e) {"
                           "  if (e.key === 'Tab') { e.preventDefault(); document.title = 'held ' + (++window.held); }"
                           "}); window.held = 0;</SCRIPT></BODY></HTML>"));
    focusOn("cmdviewnosave");
    EXPECT_EQ(tab(form1Order), QStringLiteral("Wbrtest"));
    EXPECT_EQ(tab(form1Order), QStringLiteral("CmdPrint"));
    EXPECT_EQ(backTab(form1Order), QStringLiteral("Wbrtest"));
    EXPECT_EQ(backTab(form1Order), QStringLiteral("cmdviewnosave"));
    EXPECT_EQ(inPane("document.title").toString(), QStringLiteral("held 2")) << "the page's own handler still saw each Tab";
}

TEST_F(Focus, AFramedPageThatKeepsTabCannotHoldTheFocusEither)
{
    put(pages.filePath(QStringLiteral("framed.htm")),
        "<HTML><BODY><INPUT ID=\"field\"><SCRIPT>"
        "document.addEventListener('keydown', function (e) { if (e.key === 'Tab') e.preventDefault(); });"
        "</SCRIPT></BODY></HTML>");
    show(QByteArrayLiteral("<HTML><BODY><IFRAME SRC=\"framed.htm\" ONLOAD=\"document.title = 'framed'\"></IFRAME></BODY></HTML>"));
    // The frame's own handler must be there before the Tab that it keeps.
    ASSERT_TRUE(waitUntil(form.Wbrtest->page(), QStringLiteral("document.title === 'framed'")));
    focusOn("cmdviewnosave");
    EXPECT_EQ(tab(form1Order), QStringLiteral("Wbrtest"));
    // The frame's field is the page's first stop; the next Tab is the one the frame keeps.
    ASSERT_TRUE(waitUntil(form.Wbrtest->page(), QStringLiteral("document.activeElement.tagName === 'IFRAME'")));
    EXPECT_EQ(tab(form1Order), QStringLiteral("CmdPrint"));
}

TEST_F(Focus, APageCannotMoveTheFocusOnBySayingThatItKeptTab)
{
    // The words the program's own scripts once wrote to the console, and a message as they send it.
    show(QByteArrayLiteral("<HTML><BODY><INPUT ID=\"field\"><INPUT ID=\"other\"><SCRIPT>"
                           "document.addEventListener('keydown', function (e) {"
                           "  if (e.key !== 'Tab') return;"
                           "  console.info('ostrakite:tab-kept:forward');"
                           "  top.postMessage({tabKept: true, ostrakite: 'guess'}, '*');"
                           "});</SCRIPT></BODY></HTML>"));
    focusOn("cmdviewnosave");
    EXPECT_EQ(tab(form1Order), QStringLiteral("Wbrtest"));
    ASSERT_TRUE(waitUntil(form.Wbrtest->page(), QStringLiteral("document.activeElement.id === 'field'")));
    QTest::keyClick(form.windowHandle(), Qt::Key_Tab);
    EXPECT_TRUE(waitUntil(form.Wbrtest->page(), QStringLiteral("document.activeElement.id === 'other'")));
    // The page's message would reach the window within a few passes of the event loop.
    EXPECT_FALSE(waitFor([&] { return holder(form1Order) != QStringLiteral("Wbrtest"); }, 500));
}

TEST_F(Focus, CtrlTabTypesATabCharacterAndKeepsTheFocusInTheBox)
{
    form.Txthtml->replaceWholeText(QStringLiteral("<P>x</P>"));
    focusOn("Txthtml");
    form.Txthtml->setSelection(0, 3, 0, 4);  // the x
    QTest::keyClick(form.windowHandle(), Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(form.Txthtml->wholeText(), QStringLiteral("<P>\t</P>"));
    QTest::keyClick(form.windowHandle(), Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(form.Txthtml->wholeText(), QStringLiteral("<P>\t\t</P>"));
    EXPECT_EQ(holder(form1Order), QStringLiteral("Txthtml"));

    EXPECT_EQ(tab(form1Order), QStringLiteral("CMDlinkTag"));
    EXPECT_EQ(backTab(form1Order), QStringLiteral("Txthtml"));
    EXPECT_EQ(backTab(form1Order), QStringLiteral("CmdNew"));
    EXPECT_EQ(form.Txthtml->wholeText(), QStringLiteral("<P>\t\t</P>"));
}

TEST_F(Focus, TheTableAndScriptWindowsGoFromTheirBoxToTheLastButtonAndRound)
{
    struct Window {
        QPushButton* opener;
        std::function<QWidget*()> window;
        std::function<CodeBox*()> box;
        const QStringList& order;
    };
    const Window windows[] = {
        {form.CmdTable, [&] { return form.TableDialog; }, [&] { return form.TableDialog->txttable; }, form2Order},
        {form.CmdScript, [&] { return form.ScriptDialog; }, [&] { return form.ScriptDialog->TxtScript; }, form4Order},
    };
    for (const Window& window : windows) {
        SCOPED_TRACE(window.order.first().toStdString());
        window.opener->click();
        ASSERT_TRUE(windowActive(window.window()));
        ASSERT_TRUE(waitFor([&] { return holder(window.order) == window.order.first(); }, 5000))
            << "the box holds the focus when the window opens";
        const QString skeleton = window.box()->wholeText();

        EXPECT_EQ(walk(window.order, true), rotated(window.order, true));
        EXPECT_EQ(walk(window.order, false), rotated(window.order, false));
        EXPECT_EQ(window.box()->wholeText(), skeleton) << "Tab typed into the box";

        window.box()->setCursorPosition(0, 0);
        QTest::keyClick(window.window()->windowHandle(), Qt::Key_Tab, Qt::ControlModifier);
        EXPECT_EQ(window.box()->wholeText(), QLatin1Char('\t') + skeleton);
        EXPECT_EQ(holder(window.order), window.order.first());
        window.window()->hide();
    }
}
