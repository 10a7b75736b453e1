// Faults of the disk and of the file system met by the page files, checked on the bytes on disk.
#include "testfiles.h"
#include "fulldisk.h"
#include "pagefile.h"
#include "recoverystore.h"
#include "savertexts.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <atomic>
#include <iostream>
#include <random>
#include <thread>

#include <sys/stat.h>

#include <cstdio>
#include <unistd.h>

namespace {

QStringList entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System | QDir::Hidden);
}

class PageOnAFullDisk : public testing::TestWithParam<FullDisk::Kind> {};

}  // namespace

// A page in a writable folder is saved through a temporary file beside it; a writable page in a
// read-only folder is written in place. Either way a save that does not fit leaves the old page.
TEST_P(PageOnAFullDisk, ASaveThatDoesNotFitLeavesTheOldPageWholeAndSaysWhy)
{
    FullDisk disk(GetParam());
    if (const auto why = disk.unavailable())
        GTEST_SKIP() << why->toStdString();
    const QDir pages(disk.folder());
    ASSERT_TRUE(pages.mkdir(QStringLiteral("open")) && pages.mkdir(QStringLiteral("locked")));
    const QStringList saved = {pages.filePath(QStringLiteral("open/page.htm")),
                               pages.filePath(QStringLiteral("locked/page.htm"))};
    const QByteArray old = QByteArray(FullDisk::room, 'o') + "\r\n";
    for (const QString& page : saved)
        put(page, old);
    const ReadOnlyFolder locked(pages.filePath(QStringLiteral("locked")));
    disk.fill();

    for (const QString& page : saved) {
        SCOPED_TRACE(page.toStdString());
        const auto failure = PageFile::write(page, QString(PageFile::sizeLimit, QLatin1Char('n')));
        ASSERT_TRUE(failure);
        EXPECT_EQ(failure->path, page);
        EXPECT_EQ(failure->reason.toStdString(), disk.reason().toStdString());
        EXPECT_TRUE(contents(page) == old) << "the old page was not kept whole";
        EXPECT_EQ(entries(QFileInfo(page).path()), QStringList{QStringLiteral("page.htm")});
    }
    // The disk is full, not broken: a page that fits is still saved.
    for (const QString& page : saved) {
        EXPECT_EQ(PageFile::write(page, QStringLiteral("<P>short</P>")), std::nullopt);
        EXPECT_EQ(contents(page), QByteArray("<P>short</P>"));
    }
}

INSTANTIATE_TEST_SUITE_P(Faults, PageOnAFullDisk,
                         testing::Values(FullDisk::Kind::SmallFileSystem, FullDisk::Kind::FileSizeLimit),
                         [](const auto& info) { return std::string(nameOf(info.param)); });

// The recovery copy meets the same disk: its reason is the system's, with the file named, and the
// copy kept before stays whole.
TEST_P(PageOnAFullDisk, ARecoveryCopyThatDoesNotFitSaysWhyAndKeepsTheOneBefore)
{
    FullDisk disk(GetParam());
    if (const auto why = disk.unavailable())
        GTEST_SKIP() << why->toStdString();
    RecoveryStore store(QDir(disk.folder()).filePath(QStringLiteral("recovery")));
    const RecoveryCopy before{QString(), true, QStringLiteral("windows-1252"), "<P>before</P>", 0, 0};
    ASSERT_EQ(store.keep(before), std::nullopt);
    disk.fill();
    const RecoveryCopy large{QString(), true, QStringLiteral("windows-1252"), QByteArray(PageFile::sizeLimit, 'n'), 0, 0};
    const auto failure = store.keep(large);
    ASSERT_TRUE(failure);
    EXPECT_TRUE(failure->endsWith(": " + disk.reason())) << failure->toStdString();
    EXPECT_TRUE(failure->contains(QDir::toNativeSeparators(store.copyPath()))) << failure->toStdString();
    EXPECT_EQ(contents(store.copyPath()), before.toFile());
}

// A second program saves two large pages by turns and is killed at random moments.
TEST(SaveKilled, LeavesTheOldPageOrTheNewOneWholeNeverAMixOrAPart)
{
    QTemporaryDir dir;
    const QString page = dir.filePath(QStringLiteral("page.htm"));
    const QByteArray old = "<P>the page before any save</P>\r\n";
    put(page, old);
    // Each page ends with a line end, so it is written as it is.
    const QByteArray saved[] = {saverText(1, saverLines).toLatin1(), saverText(2, saverLines).toLatin1()};
    const QString saver = QCoreApplication::applicationDirPath() + QStringLiteral("/faults_saver");

    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    int found[3] = {};
    int unfinished = 0;
    constexpr int rounds = 16;
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        QProcess process;
        process.start(saver, {page});
        ASSERT_TRUE(process.waitForStarted()) << process.errorString().toStdString();
        // Killed during its first, second or third save, at a random moment of it.
        const int saves = 1 + random() % 3;
        for (int begun = 0; begun < saves;) {
            ASSERT_TRUE(process.canReadLine() || process.waitForReadyRead()) << process.readAllStandardError().toStdString();
            while (process.canReadLine() && begun < saves)
                begun += process.readLine() == "saving\n";
        }
        QThread::msleep(random() % 200);
        ASSERT_EQ(process.state(), QProcess::Running) << process.readAllStandardError().toStdString();
        process.kill();
        ASSERT_TRUE(process.waitForFinished());

        const QByteArray now = contents(page);
        const int which = now == old ? 0 : now == saved[0] ? 1 : now == saved[1] ? 2 : -1;
        ASSERT_NE(which, -1) << "the page holds " << now.size() << " bytes that are neither page whole";
        ++found[which];
        // A save cut short leaves its temporary file behind; the page itself is never it.
        for (const QString& name : entries(dir.path())) {
            if (name != QStringLiteral("page.htm")) {
                ++unfinished;
                ASSERT_TRUE(QFile::remove(dir.filePath(name)));
            }
        }
    }
    std::cout << "[ killed   ] " << rounds << " saves killed: the old page " << found[0] << " times, the first "
              << found[1] << ", the second " << found[2] << "; " << unfinished << " temporary files left\n";
}

TEST(SymbolicLinkTarget, TheLinkStaysALinkAndTheFileItPointsToGetsThePage)
{
    QTemporaryDir dir;
    const QDir pages(dir.path());
    ASSERT_TRUE(pages.mkdir(QStringLiteral("locked")));
    put(pages.filePath(QStringLiteral("page.htm")), "old");
    put(pages.filePath(QStringLiteral("locked/page.htm")), "old");
    struct Case {
        const char* what;
        const char* link;
        const char* pointsTo;  // as stored in the link
        const char* target;    // the file that gets the page
    };
    const Case cases[] = {
        {"a link to a page", "abs.htm", "ABS/page.htm", "page.htm"},
        {"a relative link", "rel.htm", "page.htm", "page.htm"},
        {"a link to a link", "chain.htm", "abs.htm", "page.htm"},
        {"a link to a page not there yet", "dangling.htm", "later.htm", "later.htm"},
        {"a link to a writable page in a read-only folder", "inlocked.htm", "locked/page.htm", "locked/page.htm"},
    };
    for (const Case& c : cases) {
        const QString pointsTo = QString::fromLatin1(c.pointsTo).replace(QStringLiteral("ABS"), dir.path());
        ASSERT_TRUE(QFile::link(pointsTo, pages.filePath(QString::fromLatin1(c.link)))) << c.link;
    }
    const ReadOnlyFolder locked(pages.filePath(QStringLiteral("locked")));

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString link = pages.filePath(QString::fromLatin1(c.link));
        const QString storedBefore = QFile::symLinkTarget(link);
        const QString text = QStringLiteral("<P>saved through ") + QString::fromLatin1(c.link);

        ASSERT_EQ(PageFile::write(link, text), std::nullopt);

        EXPECT_TRUE(QFileInfo(link).isSymLink());
        EXPECT_EQ(QFile::symLinkTarget(link), storedBefore);
        EXPECT_EQ(contents(pages.filePath(QString::fromLatin1(c.target))), text.toLatin1());
        const auto read = PageFile::read(link);
        EXPECT_EQ(read.text, text);
    }
    // No temporary file is left anywhere.
    EXPECT_EQ(entries(dir.path()), (QStringList{"abs.htm", "chain.htm", "dangling.htm", "inlocked.htm", "later.htm",
                                                "locked", "page.htm", "rel.htm"}));
    EXPECT_EQ(entries(pages.filePath(QStringLiteral("locked"))), QStringList{QStringLiteral("page.htm")});
}

// The file dialog has named a page; before it is read, the page is taken away, or a folder stands
// in its place. Each read gets the page whole or a failure with the reason, never something between.
TEST(FileChangedUnderTheRead, APageDeletedOrReplacedByAFolderIsReadWholeOrReported)
{
    QTemporaryDir dir;
    const QString page = dir.filePath(QStringLiteral("page.htm"));
    const QString aside = dir.filePath(QStringLiteral("aside.htm"));
    const QByteArray bytes = QByteArray("<P>the page</P>\r\n").repeated(1000);
    put(page, bytes);

    std::atomic<bool> done = false;
    std::thread changer([&] {
        const QByteArray from = QFile::encodeName(page), to = QFile::encodeName(aside);
        while (!done) {
            ::rename(from.constData(), to.constData());
            ::mkdir(from.constData(), 0700);
            ::rmdir(from.constData());
            ::rename(to.constData(), from.constData());
        }
    });
    int read = 0, failed = 0;
    for (int attempt = 0; attempt < 3000; ++attempt) {
        const auto result = PageFile::read(page);
        if (result.status == PageFile::ReadResult::Status::Read) {
            ++read;
            if (result.text != QString::fromLatin1(bytes)) {
                ADD_FAILURE() << "read " << result.text.size() << " characters of another text";
                break;
            }
        } else {
            ++failed;
            if (result.status != PageFile::ReadResult::Status::Failed || result.failure.path != page ||
                result.failure.reason.isEmpty() || !result.text.isEmpty()) {
                ADD_FAILURE() << "a failure without the page's name and a reason";
                break;
            }
        }
    }
    done = true;
    changer.join();
    std::cout << "[ changed  ] " << read << " reads whole, " << failed << " reported\n";
}

// The size limit holds for what is read: a page that grows between the measuring and the reading
// is either taken as it was when it still fitted or refused, never taken past the limit.
TEST(FileChangedUnderTheRead, APageThatGrowsWhileItIsReadIsNeverTakenPastTheLimit)
{
    QTemporaryDir dir;
    const QString page = dir.filePath(QStringLiteral("page.htm"));
    const QByteArray growth = QByteArray("0123456789").repeated(100);
    const QByteArray start = growth.repeated(49);  // 49000 bytes, under the limit
    const QByteArray full = start + growth.repeated(3);
    put(page, start);

    // Each round puts a fresh file in the page's place and only appends to it: cutting a file back
    // while it is read would let the read see a zeroed tail, which no reader can prevent.
    std::atomic<bool> done = false;
    std::atomic<int> rounds = 0;
    std::thread grower([&] {
        const QString fresh = dir.filePath(QStringLiteral("fresh.htm"));
        while (!done) {
            QFile file(fresh);
            if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered) ||
                file.write(start) != start.size() || ::rename(QFile::encodeName(fresh), QFile::encodeName(page)) != 0)
                return;
            for (int chunk = 0; chunk < 3 && !done; ++chunk)
                file.write(growth);
            ++rounds;
        }
    });
    int read = 0, refused = 0;
    for (int attempt = 0; attempt < 3000; ++attempt) {
        const auto result = PageFile::read(page);
        if (result.status == PageFile::ReadResult::Status::TooLarge) {
            ++refused;
            continue;
        }
        ++read;
        if (result.status != PageFile::ReadResult::Status::Read || result.text.size() > PageFile::sizeLimit ||
            !full.startsWith(result.text.toLatin1())) {
            ADD_FAILURE() << "read " << result.text.size() << " characters, not a part of the page within the limit";
            break;
        }
    }
    done = true;
    grower.join();
    EXPECT_GT(rounds, 1) << "the page never grew while it was read";
    std::cout << "[ grown    ] " << read << " reads within the limit, " << refused << " refused\n";
}
