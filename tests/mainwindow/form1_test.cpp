/*
 * Checks the main window against a table of its designed controls. Each entry is found by object
 * name, classified with kindOf, captioned with captionOf and compared with the control's parent,
 * its geometry in pixels, its enabled state and its default flags. Further tests check that
 * overlapping buttons sit on top, that the focus chain follows the designed tab indices, the state
 * after loading, that enlarging the window moves nothing, and where the window opens. Each test
 * builds a fresh Form1 on a ProgramFolder's path and the test profile.
 */
#include "browserpane.h"
#include "codebox.h"
#include "form1.h"
#include "pagefile.h"
#include "programfolder.h"
#include "sizablewindow.h"
#include "waiting.h"
#include "windowtests.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

namespace {

// One designed control: name is the object name the lookup uses, kind is one of the strings kindOf
// returns, and container is the object name of the expected parent widget.
struct Expected {
    const char* name;
    const char* kind;
    const char* container;
    // Converted to pixels by integer division by 15, so FrmCode's height of 3735 twips becomes 249
    // pixels and Wbrtest's left of 120 becomes 8.
    int left, top, width, height;  // twips
    // The designed tab index; only entries whose widget takes Tab focus are sorted by it when the
    // focus order is checked.
    int tab;
    // The button text, frame title or combo text that captionOf reads; empty for the browser and
    // the code box, for which captionOf gives nothing.
    const char* caption;
};

// The main window as designed.
const Expected designed[] = {
    {"FrmTitle", "frame", "Form1", 0, 3720, 10215, 3735, 2, "Site View"},
    {"Wbrtest", "browser", "FrmTitle", 120, 240, 9975, 3375, 3, ""},
    {"cmdviewnosave", "button", "Form1", 3960, 3240, 3735, 375, 1, "View Below Without Saving Changes"},
    {"Cmdviewsave", "button", "Form1", 120, 3240, 3735, 375, 0, "View Below and Save File"},
    {"FrmCode", "frame", "Form1", 0, 0, 10215, 3735, 4, "Code Input"},
    {"CmdPrint", "button", "FrmCode", 7920, 480, 975, 375, 5, "Print Code"},
    {"FrmToolbox", "frame", "FrmCode", 7800, 240, 2295, 3375, 12, "HTML Toolbox"},
    {"CmdTable", "button", "FrmToolbox", 120, 2400, 2055, 375, 26, "Table Code"},
    {"CmdScript", "button", "FrmToolbox", 120, 2880, 2055, 375, 25, "Script Code"},
    {"CmdHtag", "button", "FrmToolbox", 1680, 1800, 495, 375, 24, "<H>"},
    {"CboHtags", "combo", "FrmToolbox", 1200, 1800, 495, 315, 23, "H"},
    {"CmdTutorial", "button", "FrmToolbox", 1200, 240, 975, 375, 22, "Tutorial"},
    {"CmdParatag", "button", "FrmToolbox", 600, 1800, 495, 375, 21, "<P>"},
    {"Cmdbrtag", "button", "FrmToolbox", 1200, 1440, 975, 375, 20, "<BR>"},
    {"Cmdmailtotag", "button", "FrmToolbox", 120, 1080, 975, 375, 19, "E-mail Link "},
    {"CmdUndtag", "button", "FrmToolbox", 120, 1800, 495, 375, 18, "<U>"},
    {"CmdItalTags", "button", "FrmToolbox", 600, 1440, 495, 375, 17, "<I>"},
    {"CmdBoldTags", "button", "FrmToolbox", 120, 1440, 495, 375, 16, "<B>"},
    {"CmdCenterTag", "button", "FrmToolbox", 1200, 1080, 975, 375, 15, "<CENTER>"},
    {"CmdImgTag", "button", "FrmToolbox", 1200, 720, 975, 375, 14, "Image"},
    {"CMDlinkTag", "button", "FrmToolbox", 120, 720, 975, 375, 13, "Link"},
    {"Txthtml", "code", "FrmCode", 1200, 240, 6495, 2895, 11, ""},
    {"CmdNew", "button", "FrmCode", 120, 240, 975, 495, 10, "New"},
    {"CmdOpen", "button", "FrmCode", 120, 840, 975, 495, 9, "Open"},
    {"CmdSave", "button", "FrmCode", 120, 1440, 975, 495, 8, "Save"},
    {"CmdSaveAs", "button", "FrmCode", 120, 2040, 975, 495, 7, "Save As"},
    {"Cmdexit", "button", "FrmCode", 120, 2640, 975, 495, 6, "Exit"},
};

// Maps a widget to a kind string of the table. A widget that matches no check reads "other", which
// no entry expects, so a control of an unexpected type fails the kind check.
QString kindOf(QWidget* w)
{
    if (qobject_cast<QPushButton*>(w))
        return QStringLiteral("button");
    if (qobject_cast<QGroupBox*>(w))
        return QStringLiteral("frame");
    if (qobject_cast<BrowserPane*>(w))
        return QStringLiteral("browser");
    if (qobject_cast<CodeBox*>(w))
        return QStringLiteral("code");
    if (qobject_cast<QComboBox*>(w))
        return QStringLiteral("combo");
    return QStringLiteral("other");
}

QString captionOf(QWidget* w)
{
    if (auto* b = qobject_cast<QPushButton*>(w))
        return b->text();
    if (auto* f = qobject_cast<QGroupBox*>(w))
        return f->title();
    // For the editable heading box this is the text in its edit field, so the expected "H" is not
    // one of its items 1 to 6.
    if (auto* c = qobject_cast<QComboBox*>(w))
        return c->currentText();
    return {};
}

class Form1Test : public testing::Test {
protected:
    ProgramFolder folder;
    // Declared after folder, since members are built in declaration order and the form needs the
    // folder's path.
    Form1 form{folder.path(), testProfile()};
};

}  // namespace

TEST_F(Form1Test, EveryControlStandsWhereItWasDesigned)
{
    for (const Expected& e : designed) {
        SCOPED_TRACE(e.name);
        auto* control = form.findChild<QWidget*>(QString::fromLatin1(e.name));
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(kindOf(control), QString::fromLatin1(e.kind));
        EXPECT_EQ(control->parentWidget()->objectName(), QString::fromLatin1(e.container));
        // Geometry is relative to the parent, so Wbrtest's 120, 240 twips means 8, 16 pixels
        // inside FrmTitle, not inside the window.
        EXPECT_EQ(control->geometry(), QRect(e.left / 15, e.top / 15, e.width / 15, e.height / 15));
        EXPECT_EQ(captionOf(control), QString::fromLatin1(e.caption));
        EXPECT_TRUE(control->isEnabled());
        if (auto* button = qobject_cast<QPushButton*>(control)) {
            EXPECT_FALSE(button->isDefault());
            EXPECT_FALSE(button->autoDefault());
        }
    }
    // 10230 by 7560 twips is 682 by 504 pixels.
    EXPECT_EQ(form.size(), QSize(10230 / 15, 7560 / 15));
    auto* heading = form.findChild<QComboBox*>(QStringLiteral("CboHtags"));
    EXPECT_TRUE(heading->isEditable());
    QStringList items;
    for (int i = 0; i < heading->count(); ++i)
        items << heading->itemText(i);
    EXPECT_EQ(items, (QStringList{"1", "2", "3", "4", "5", "6"}));
}

TEST_F(Form1Test, ButtonsOverlappingTheFramesStandInFront)
{
    for (const char* name : {"Cmdviewsave", "cmdviewnosave", "CmdPrint"}) {
        auto* button = form.findChild<QWidget*>(QString::fromLatin1(name));
        QWidget* container = button->parentWidget();
        const QPoint centre = button->geometry().center();
        // childAt returns the topmost child at a point, so it names the button only if the button
        // stands above the frame it overlaps; Cmdviewsave's top of 3240 twips lies inside
        // FrmCode's span of 0 to 3735.
        EXPECT_EQ(container->childAt(centre), button) << name;
    }
}

TEST_F(Form1Test, FocusFollowsTheDesignedOrderFromViewBelowAndSaveFile)
{
    std::vector<const Expected*> order;
    for (const Expected& e : designed) {
        if (form.findChild<QWidget*>(QString::fromLatin1(e.name))->focusPolicy() & Qt::TabFocus)
            order.push_back(&e);
    }
    // Sorting by the designed index gives the order Tab should follow, starting from Cmdviewsave
    // at index 0.
    std::sort(order.begin(), order.end(), [](auto* a, auto* b) { return a->tab < b->tab; });
    QStringList expected;
    for (const Expected* e : order)
        expected << QString::fromLatin1(e->name);

    QStringList chain;
    QWidget* first = form.findChild<QWidget*>(QStringLiteral("Cmdviewsave"));
    // Walks the focus chain from the first button and collects each expected name once, in the
    // order met. Other widgets in the chain are skipped, and the limit of 200 steps ends the walk
    // if the chain never comes back to the first button.
    for (QWidget* w = first; chain.size() < 200; w = w->nextInFocusChain()) {
        if (expected.contains(w->objectName()) && !chain.contains(w->objectName()))
            chain << w->objectName();
        if (w->nextInFocusChain() == first)
            break;
    }
    EXPECT_EQ(chain, expected);
    EXPECT_GE(expected.size(), 22);  // every button, the combo box and the code box

    form.show();
    ASSERT_TRUE(windowActive(&form));
    // Showing the window puts the focus on the control with the lowest tab index.
    EXPECT_EQ(QApplication::focusWidget(), first);
}

TEST_F(Form1Test, LoadingShowsTheStartPageAndHidesTheEmptyCodeBox)
{
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Ostrakite"));
    EXPECT_TRUE(form.Txthtml->isHidden());
    EXPECT_TRUE(form.Txthtml->wholeText().isEmpty());
    const QUrl start = QUrl::fromLocalFile(PageFile::startPagePath(folder.path()));
    EXPECT_TRUE(waitFor([&] { return form.Wbrtest->url() == start; }, 10000));

    form.show();
    EXPECT_FALSE(form.Txthtml->isVisible());
    QSignalSpy finished(form.Wbrtest, &QWebEngineView::loadFinished);
    // The spy is made only after show, so a page that already finished loading would never signal
    // again; the title is checked first so that the wait happens only when the page is still
    // loading.
    if (form.Wbrtest->title() != QStringLiteral("Ostrakite")) {
        ASSERT_TRUE(finished.wait(30000));
    }
    EXPECT_EQ(form.Wbrtest->title(), QStringLiteral("Ostrakite"));
}

TEST_F(Form1Test, EnlargingTheWindowLeavesEveryControlWhereItWas)
{
    form.show();
    std::vector<std::pair<QWidget*, QRect>> before;
    for (const Expected& e : designed) {
        auto* control = form.findChild<QWidget*>(QString::fromLatin1(e.name));
        before.emplace_back(control, control->geometry());
    }
    // Both sides larger than the designed 682 by 504 pixels.
    form.resize(1400, 1000);
    QCoreApplication::processEvents();
    for (const auto& [control, rect] : before)
        EXPECT_EQ(control->geometry(), rect) << control->objectName().toStdString();
}

TEST_F(Form1Test, OpensAtItsPlaceOnTheScreenAsASizableWindow)
{
    form.show();
    ASSERT_TRUE(windowExposed(&form));
    // The place is the outer corner of the window's frame, as the window system was given it.
    const QPoint place(900 / 15, 855 / 15);
    QWindow* window = form.windowHandle();
    EXPECT_EQ(window->framePosition(), place);
    EXPECT_EQ(form.frameGeometry().topLeft(), place);
    const QMargins frame = window->frameMargins();
    // The client area starts inside the frame, so its corner is the place moved by the frame's
    // left and top margins.
    EXPECT_EQ(window->geometry(), QRect(place + QPoint(frame.left(), frame.top()), QSize(10230 / 15, 7560 / 15)));
    expectSizableWithTitleButtons(&form);
}
