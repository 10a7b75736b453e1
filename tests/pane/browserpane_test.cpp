/*
 * Checks that a BrowserPane shows local files by plain path: the address and title after a load, a
 * second Navigate replacing the first, and how a page that declares no charset is decoded. It also
 * checks that each pane runs in the test profile rather than the engine's default one. Each test
 * makes a ProgramFolder to find or hold its pages and waits for every load through
 * navigateAndWait.
 */
#include "browserpane.h"
#include "pagefile.h"
#include "paneprofile.h"
#include "programfolder.h"
#include "windowtests.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <QWebEnginePage>

namespace {

// Tells the pane to show a file and waits for the engine to finish loading it.
bool navigateAndWait(BrowserPane& pane, const QString& path)
{
    // The spy is made before Navigate so that a load finishing at once is still caught. The result
    // is true only when loadFinished came within 30 seconds and its first argument, the success
    // flag, was true.
    QSignalSpy finished(&pane, &QWebEngineView::loadFinished);
    pane.Navigate(path);
    return finished.wait(30000) && finished.first().first().toBool();
}

}  // namespace

TEST(BrowserPane, LoadsTheStartPageFromAPlainPath)
{
    ProgramFolder folder;
    BrowserPane pane{testProfile()};
    pane.resize(665, 225);
    pane.show();
    const QString start = PageFile::startPagePath(folder.path());
    ASSERT_TRUE(navigateAndWait(pane, start));
    // The address must equal the file URL of the very path passed in, so Navigate turns a plain
    // path into a file address and adds nothing to it.
    EXPECT_EQ(pane.url(), QUrl::fromLocalFile(start));
    EXPECT_EQ(pane.title(), QStringLiteral("Ostrakite"));
}

TEST(BrowserPane, ShowsPagesWithoutACharsetAsWindows1252)
{
    ProgramFolder folder;
    QFile page(folder.file("euro.htm"));
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    // The title holds bytes above 0x7F and the page declares no charset, so the title checked
    // below is only met if the pane reads such pages as Windows-1252.
    page.write("<HTML><TITLE>\x80 \x93quoted\x94 caf\xE9</TITLE><BODY></BODY></HTML>\r\n");
    page.close();

    BrowserPane pane{testProfile()};
    ASSERT_TRUE(navigateAndWait(pane, page.fileName()));
    EXPECT_EQ(pane.title(), QString::fromUtf8("€ “quoted” café"));
}

TEST(BrowserPane, ALaterNavigateReplacesThePage)
{
    ProgramFolder folder;
    BrowserPane pane{testProfile()};
    ASSERT_TRUE(navigateAndWait(pane, PageFile::startPagePath(folder.path())));
    ASSERT_TRUE(navigateAndWait(pane, PageFile::tutorialPagePath(folder.path())));
    EXPECT_EQ(pane.title(), QStringLiteral("Ostrakite Tutorial"));
}

TEST(BrowserPane, ShowsPagesInTheProgramsOwnProfileWithItsCharsetWhicheverPaneCameLast)
{
    ProgramFolder folder;
    QFile page(folder.file("utf8.htm"));
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    page.write("<HTML><TITLE>za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87</TITLE><BODY></BODY></HTML>\r\n");
    page.close();

    BrowserPane first{testProfile()};
    // Two panes share the one profile, and the title check below runs in both. Making a second
    // pane must therefore leave unchanged how the first one decodes pages.
    BrowserPane last{testProfile()};
    for (BrowserPane* pane : {&first, &last}) {
        EXPECT_EQ(pane->page()->profile(), testProfile());
        EXPECT_NE(pane->page()->profile(), QWebEngineProfile::defaultProfile());
    }
    // A page that declares nothing is read as the program reads it, in both panes.
    for (BrowserPane* pane : {&first, &last}) {
        ASSERT_TRUE(navigateAndWait(*pane, page.fileName()));
        EXPECT_EQ(pane->title(), QString::fromUtf8("zażółć"));
    }
}
