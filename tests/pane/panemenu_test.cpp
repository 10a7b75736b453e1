/*
 * Checks the pane's right-click menu. The fixture loads one page with text, a link, a picture and
 * an input field into a shown BrowserPane. rightClick clicks an element as a person does and maps
 * each visible menu entry back to the engine's web action by comparing it with pane.pageAction for
 * every action. The tests then check that the needed actions are offered, that none of
 * neverOffered is, and that copying a link address reaches the clipboard. TearDown closes any
 * popup left open, so that it does not carry into the next test.
 */
#include "browserpane.h"
#include "pagescript.h"
#include "testsite.h"
#include "windowtests.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>

#include <set>

namespace {

using Action = QWebEnginePage::WebAction;

// Each element the tests right-click is found by its ID.
const QByteArray page = R"html(<HTML><BODY>
<P ID="text">Some words to select.</P>
<P><A ID="link" HREF="https://example.org/next.htm">a link</A></P>
<P><IMG ID="picture" SRC="picture.png" WIDTH="40" HEIGHT="30"></P>
<P><INPUT ID="field" VALUE="typed"></P>
</BODY></HTML>)html";

// What no entry of the pane's menu may be: each would do nothing here, where downloads and new
// windows are refused.
const Action neverOffered[] = {
    Action::OpenLinkInNewWindow, Action::OpenLinkInNewTab, Action::OpenLinkInNewBackgroundTab,
    Action::DownloadLinkToDisk, Action::DownloadImageToDisk, Action::DownloadMediaToDisk,
    Action::SavePage, Action::ViewSource, Action::InspectElement,
};

class PaneMenuTest : public testing::Test {
protected:
    void SetUp() override
    {
        site.write("page.htm", page);
        site.write("picture.png", pngPicture());
        pane.resize(665, 400);
        pane.show();
        QSignalSpy finished(pane.page(), &QWebEnginePage::loadFinished);
        pane.Navigate(site.path("page.htm"));
        // The spy is made before Navigate, and the load must report success within 30 seconds.
        ASSERT_TRUE(finished.wait(30000) && finished.last().first().toBool());
        // Mouse events go to the focus proxy, which is waited for separately because it can still
        // be null right after the load.
        ASSERT_TRUE(waitFor([&] { return pane.focusProxy() != nullptr; }, 30000));
    }

    void TearDown() override
    {
        if (QWidget* open = QApplication::activePopupWidget())
            open->close();
    }

    // Right-clicks the element as a person does and reads the menu that comes up: the engine's
    // actions it offers, and how many entries are not the engine's own actions at all.
    std::set<Action> rightClick(const QString& id)
    {
        // A null point means the element was not found; this fails the expectation, but the click
        // is still sent.
        const QPoint at = elementCentre(pane.page(), id);
        EXPECT_FALSE(at.isNull()) << id.toStdString();
        QTest::mouseMove(pane.focusProxy(), at);
        QTest::mouseClick(pane.focusProxy(), Qt::RightButton, {}, at);
        EXPECT_TRUE(waitFor([&] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }, 10000));
        menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        std::set<Action> offered;
        if (!menu)
            return offered;
        // Separators and hidden entries are not offered to the person, so they are skipped.
        for (QAction* entry : menu->actions()) {
            if (entry->isSeparator() || !entry->isVisible())
                continue;
            Action found = Action::NoWebAction;
            // Compares the entry with every action's QAction. An entry that matches none stays
            // NoWebAction, fails the expectation with its text, and is still added to the set.
            for (int action = 0; action < Action::WebActionCount; ++action) {
                if (entry == pane.pageAction(Action(action)))
                    found = Action(action);
            }
            EXPECT_NE(found, Action::NoWebAction) << "an entry of no known use: " << entry->text().toStdString();
            offered.insert(found);
        }
        return offered;
    }

    void expectNothingThatDoesNothing(const std::set<Action>& offered)
    {
        for (const Action action : neverOffered)
            EXPECT_EQ(offered.count(action), 0u) << pane.pageAction(action)->text().toStdString();
    }

    TestSite site;
    BrowserPane pane{testProfile()};
    // The last menu seen, or null if none came; the tests close it after each case.
    QMenu* menu = nullptr;
};

}  // namespace

TEST_F(PaneMenuTest, OffersOnlyWhatWorksWhereverThePersonRightClicks)
{
    struct Case {
        const char* element;
        bool selectFirst;
        std::set<Action> mustOffer;
    };
    const Case cases[] = {
        {"text", false, {Action::Back, Action::Forward, Action::Reload}},
        {"text", true, {Action::Copy}},
        {"link", false, {Action::CopyLinkToClipboard}},
        {"picture", false, {Action::CopyImageToClipboard, Action::CopyImageUrlToClipboard}},
        {"field", false, {Action::Cut, Action::Copy, Action::Paste, Action::SelectAll}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.element) + (c.selectFirst ? ", selected" : ""));
        // For the selected case, the paragraph's text is selected before the right-click.
        if (c.selectFirst)
            evaluate(pane.page(), QStringLiteral("getSelection().selectAllChildren(document.getElementById('%1'))")
                                      .arg(QString::fromLatin1(c.element)));
        const std::set<Action> offered = rightClick(QString::fromLatin1(c.element));
        for (const Action action : c.mustOffer)
            EXPECT_EQ(offered.count(action), 1u) << pane.pageAction(action)->text().toStdString();
        expectNothingThatDoesNothing(offered);
        if (menu)
            menu->close();
        // The selection is cleared, so the next case starts with nothing selected.
        evaluate(pane.page(), QStringLiteral("getSelection().removeAllRanges()"));
    }
}

TEST_F(PaneMenuTest, CopyLinkAddressPutsTheLinkOnTheClipboard)
{
    // Clearing first means text left over from earlier cannot satisfy the check.
    QApplication::clipboard()->clear();
    ASSERT_EQ(rightClick(QStringLiteral("link")).count(Action::CopyLinkToClipboard), 1u);
    // The action is triggered directly, not by clicking its menu entry; the menu is then closed by
    // hand.
    pane.pageAction(Action::CopyLinkToClipboard)->trigger();
    menu->close();
    EXPECT_TRUE(waitFor([] { return QApplication::clipboard()->text() == QStringLiteral("https://example.org/next.htm"); },
                        10000))
        << QApplication::clipboard()->text().toStdString();
}
