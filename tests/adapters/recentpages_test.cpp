/*
 * Tests the recent-pages list kept in QSettings: newest first, at most ten, no duplicates, and no
 * files that have since been deleted. It also checks that a chooser and both real dialogs offer
 * the list and take a picked entry as the answer.
 */
#include "filedialog.h"
#include "recentpages.h"
#include "testfiles.h"
#include "unattended.h"
#include "waiting.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QSettings>
#include <QTest>
#include <QTimer>

namespace {

class RecentPagesTest : public testing::Test {
protected:
    // Clears the settings before each test so a list left by another test does not leak in.
    void SetUp() override { QSettings().clear(); }
    // Writes pageN.htm through the Pages helper and returns its path. The file must exist, since
    // deleted pages are left out of the list.
    QString page(int number) const
    {
        return pages.page(QStringLiteral("page%1.htm").arg(number), QByteArray("<P>") + QByteArray::number(number));
    }
    Pages pages;
};

}  // namespace

TEST_F(RecentPagesTest, NewestFirstOnceTenAtMostAndThePagesThatAreGoneLeftOut)
{
    QStringList added;
    // Added ends newest first: page12 at index 0, page1 last.
    for (int number = 1; number <= 12; ++number)
        added.prepend(page(number));
    // The pages are added in reverse of that order, oldest first. After twelve adds the list holds
    // page12 down to page3, the first ten.
    for (auto it = added.crbegin(); it != added.crend(); ++it)
        RecentPages::add(*it);
    EXPECT_EQ(RecentPages::list(), added.mid(0, 10));

    // Opened again, a page moves to the top and is not listed twice.
    RecentPages::add(added[5]);
    QStringList expected = added.mid(0, 10);
    // Added[5] was sixth in the list; moved to the front, the list stays ten long.
    expected.move(5, 0);
    EXPECT_EQ(RecentPages::list(), expected);

    // Deleting a listed file drops it from the list with no call to RecentPages.
    ASSERT_TRUE(QFile::remove(added[2]));
    expected.removeAll(added[2]);
    EXPECT_EQ(RecentPages::list(), expected);

    // Kept in the settings file, where the next run reads them.
    QSettings().sync();
    // The paths are looked for as UTF-8 in the settings file's raw bytes.
    const QByteArray onDisk = contents(QSettings().fileName());
    for (const QString& kept : expected)
        EXPECT_TRUE(onDisk.contains(kept.toUtf8())) << kept.toStdString();
}

TEST_F(RecentPagesTest, BothDialogsOfferThemAndAChosenOneIsTheAnswer)
{
    const QString older = page(1);
    const QString newer = page(2);
    RecentPages::add(older);
    RecentPages::add(newer);
    const Unattended::Typist typist;
    for (const bool save : {false, true}) {
        SCOPED_TRACE(save ? "save" : "open");
        QWidget owner;
        FileDialog dialog(&owner);
        // Through a chooser the list arrives in the Request, newest first. It is checked on both
        // passes, though this call is always ShowOpen.
        dialog.setChooser([&](const FileDialog::Request& request) -> std::optional<QString> {
            EXPECT_EQ(request.recent, (QStringList{newer, older}));
            return std::nullopt;
        });
        dialog.ShowOpen();
        // Clearing the chooser makes the next call show the real dialog.
        dialog.setChooser({});

        QStringList offered;
        QTimer::singleShot(0, [&] {
            auto* shown = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(shown, nullptr);
            auto* recent = shown->findChild<QComboBox*>(QStringLiteral("RecentPages"));
            ASSERT_NE(recent, nullptr);
            for (int index = 0; index < recent->count(); ++index)
                offered += recent->itemData(index).toString();
            // No entry is preselected. Index 1, the older page, is chosen and activated as a click
            // would do it.
            EXPECT_EQ(recent->currentIndex(), -1);
            recent->setCurrentIndex(1);
            emit recent->activated(1);
            auto* name = shown->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(name, nullptr);
            // Picking fills the name field with the bare file name. Return accepts it, and
            // FileName comes back as the full path.
            EXPECT_TRUE(waitFor([&] { return name->text() == QStringLiteral("page1.htm"); })) << name->text().toStdString();
            QTest::keyClick(name, Qt::Key_Return);
        });
        if (save) {
            dialog.ShowSave();
        } else {
            EXPECT_TRUE(dialog.ShowOpen());
        }
        EXPECT_EQ(offered, (QStringList{newer, older}));
        EXPECT_EQ(dialog.FileName(), older);
    }
}
