#include "browserpane.h"
#include "pagefile.h"
#include "programfolder.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QSignalSpy>
#include <QTest>

namespace {

// Tells the pane to show a file and waits for the engine to finish loading it.
bool navigateAndWait(BrowserPane& pane, const QString& path)
{
    QSignalSpy finished(&pane, &QWebEngineView::loadFinished);
    pane.Navigate(path);
    return finished.wait(30000) && finished.first().first().toBool();
}

}  // namespace

TEST(BrowserPane, LoadsTheStartPageFromAPlainPath)
{
    ProgramFolder folder;
    BrowserPane pane;
    pane.resize(665, 225);
    pane.show();
    const QString start = PageFile::startPagePath(folder.path());
    ASSERT_TRUE(navigateAndWait(pane, start));
    EXPECT_EQ(pane.url(), QUrl::fromLocalFile(start));
    EXPECT_EQ(pane.title(), QStringLiteral("Ostrakite"));
}

TEST(BrowserPane, ShowsPagesWithoutACharsetAsWindows1252)
{
    ProgramFolder folder;
    QFile page(folder.file("euro.htm"));
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    page.write("<HTML><TITLE>\x80 \x93quoted\x94 caf\xE9</TITLE><BODY></BODY></HTML>\r\n");
    page.close();

    BrowserPane pane;
    ASSERT_TRUE(navigateAndWait(pane, page.fileName()));
    EXPECT_EQ(pane.title(), QString::fromUtf8("€ “quoted” café"));
}

TEST(BrowserPane, ALaterNavigateReplacesThePage)
{
    ProgramFolder folder;
    BrowserPane pane;
    ASSERT_TRUE(navigateAndWait(pane, PageFile::startPagePath(folder.path())));
    ASSERT_TRUE(navigateAndWait(pane, PageFile::tutorialPagePath(folder.path())));
    EXPECT_EQ(pane.title(), QStringLiteral("Ostrakite Tutorial"));
}
