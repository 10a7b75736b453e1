/*
 * Exercises PageFile's reading and writing of pages on disk, each test in its own temporary
 * folder. read returns a ReadResult whose status is Read, TooLarge or Failed, together with the
 * text, the file's bytes and the PageEncoding it found, or a failure naming the path and reason.
 * write takes a path, the text and optionally an encoding, and returns either a failure or
 * nothing. The tests require any bytes to survive a read and a write unchanged, and files over
 * 50000 bytes to be refused even when they grow during the read. They also require a failed write
 * to leave the old file whole, and a writable page to be saved even inside a read-only folder.
 */
#include "pagefile.h"
#include "testfiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <fcntl.h>
#include <thread>
#include <unistd.h>

namespace {

// Each test gets a fresh QTemporaryDir, which removes itself and its contents when the fixture is
// destroyed.
class PageFileTest : public testing::Test {
protected:
    QString path(const QString& name) const { return dir.filePath(name); }
    QTemporaryDir dir;
};

}  // namespace

// A 256-byte fixture must read as exactly 256 characters, one per byte, and writing it back with
// the encoding read must restore the same bytes.
TEST_F(PageFileTest, EveryByteReadsInAndWritesBackUnchanged)
{
    const QByteArray fixture = contents(QStringLiteral(":/fixtures/allbytes.htm"));
    ASSERT_EQ(fixture.size(), 256);
    put(path("all.htm"), fixture);

    const auto read = PageFile::read(path("all.htm"));
    ASSERT_EQ(read.status, PageFile::ReadResult::Status::Read);
    EXPECT_EQ(read.text.size(), 256);
    EXPECT_EQ(read.text[0], QChar(0));  // a NUL character survives
    EXPECT_EQ(read.bytes, fixture);
    ASSERT_EQ(PageFile::write(path("copy.htm"), read.text, read.encoding), std::nullopt);
    EXPECT_EQ(contents(path("copy.htm")), fixture);
}

// 50000 bytes is the largest size still read; 50001 is already TooLarge. Text is compared only for
// the files that were read.
TEST_F(PageFileTest, SizeLimitHoldsAtFiftyThousandBytes)
{
    struct Case {
        qsizetype bytes;
        PageFile::ReadResult::Status status;
    };
    const Case cases[] = {
        {0, PageFile::ReadResult::Status::Read},
        {49999, PageFile::ReadResult::Status::Read},
        {50000, PageFile::ReadResult::Status::Read},
        {50001, PageFile::ReadResult::Status::TooLarge},
        {1 << 20, PageFile::ReadResult::Status::TooLarge},
    };
    for (const Case& c : cases) {
        const QString name = path(QString::number(c.bytes) + ".htm");
        put(name, QByteArray(c.bytes, 'x'));
        const auto read = PageFile::read(name);
        EXPECT_EQ(read.status, c.status) << c.bytes;
        if (c.status == PageFile::ReadResult::Status::Read) {
            EXPECT_EQ(read.text, QString(c.bytes, QChar('x')));
        }
    }
}

TEST_F(PageFileTest, AFileThatGrowsAfterItWasMeasuredIsStillRefused)
{
    // A pipe measures as empty and then delivers more than the limit, as a file growing
    // between the size test and the read would.
    const QString fifo = path("growing.htm");
    // A named pipe reports a size of zero, so a check by size alone would let it through.
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // The writer needs its own thread. Opening a FIFO for writing blocks until the reader opens
    // it, and 60000 bytes do not fit in the pipe buffer in one go.
    std::thread writer([&] {
        const int fd = ::open(QFile::encodeName(fifo).constData(), O_WRONLY);
        const QByteArray data(60000, 'g');
        qsizetype done = 0;
        // A write to a pipe may take only part of the data, so the loop resumes after what was
        // taken and stops on an error or a zero return.
        while (done < data.size()) {
            const ssize_t n = ::write(fd, data.constData() + done, data.size() - done);
            if (n <= 0)
                break;
            done += n;
        }
        ::close(fd);
    });
    const auto read = PageFile::read(fifo);
    // Joined before checking, so the thread never outlives the test. The writer can finish only
    // once read has drained or closed its end of the pipe.
    writer.join();
    EXPECT_EQ(read.status, PageFile::ReadResult::Status::TooLarge);
}

// Three kinds of read failure: a path that does not exist, a folder, and a file with only the
// owner's write bit set, which cannot be opened for reading. Each must report Failed with the path
// as given, a non-empty reason and no text.
TEST_F(PageFileTest, ReadFailuresCarryThePathAndTheReason)
{
    put(path("locked.htm"), "secret");
    ASSERT_TRUE(QFile::setPermissions(path("locked.htm"), QFileDevice::WriteOwner));
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder.htm"));

    for (const QString& name : {path("missing.htm"), path("folder.htm"), path("locked.htm")}) {
        const auto read = PageFile::read(name);
        EXPECT_EQ(read.status, PageFile::ReadResult::Status::Failed) << name.toStdString();
        EXPECT_EQ(read.failure.path, name);
        EXPECT_FALSE(read.failure.reason.isEmpty()) << name.toStdString();
        EXPECT_TRUE(read.text.isEmpty());
    }
}

// An empty file read and written back stays zero bytes, because an encoding read from disk adds no
// final line end. A new page's encoding does add one, so an empty new page is written as just
// CRLF.
TEST_F(PageFileTest, AnEmptyPageStaysEmptyAndOnlyANewOneSavesAsOneLineBreak)
{
    put(path("empty.htm"), "");
    const auto read = PageFile::read(path("empty.htm"));
    ASSERT_EQ(read.status, PageFile::ReadResult::Status::Read);
    ASSERT_EQ(PageFile::write(path("empty.htm"), read.text, read.encoding), std::nullopt);
    EXPECT_EQ(contents(path("empty.htm")), QByteArray());
    ASSERT_EQ(PageFile::write(path("new.htm"), QString(), PageEncoding::newPage()), std::nullopt);
    EXPECT_EQ(contents(path("new.htm")), QByteArray("\r\n"));
}

TEST_F(PageFileTest, AnOpenedPageSavedAgainKeepsItsBytesSoThatItNeverGrows)
{
    // The text mixes CRLF, an LF-CR pair, a tab and trailing blanks, to show that write changes
    // none of them.
    const QString text = QStringLiteral("<P>one  \r\ntwo\n\rthree\tend ");
    ASSERT_EQ(PageFile::write(path("p.htm"), text, PageEncoding::newPage()), std::nullopt);
    const QByteArray first = contents(path("p.htm"));
    EXPECT_EQ(first, text.toLatin1() + "\r\n");  // line ends and trailing blanks untouched

    // The final CRLF added on the first save is read back as part of the text, and the encoding
    // read from disk adds none. So each later save reproduces the first file byte for byte, and
    // the file never grows.
    for (int round = 0; round < 3; ++round) {
        const auto read = PageFile::read(path("p.htm"));
        ASSERT_EQ(read.status, PageFile::ReadResult::Status::Read);
        ASSERT_EQ(PageFile::write(path("p.htm"), read.text, read.encoding), std::nullopt);
        EXPECT_EQ(contents(path("p.htm")), first) << round;
    }
}

TEST_F(PageFileTest, APageIsReadAndWrittenInItsOwnEncoding)
{
    // A UTF-8 page with a BOM, LF line ends and a byte 0xE9 followed by a newline, which is not
    // valid UTF-8. The BOM is recognised and kept out of the text, the invalid byte survives as a
    // raw byte, and the copy matches the original.
    const QByteArray bytes = "\xEF\xBB\xBF<meta charset=\"utf-8\">\nza\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87 \xE9\n";
    put(path("utf8.htm"), bytes);
    const auto read = PageFile::read(path("utf8.htm"));
    ASSERT_EQ(read.status, PageFile::ReadResult::Status::Read);
    EXPECT_EQ(read.encoding.toText(), QStringLiteral("UTF-8 BOM LF"));
    EXPECT_EQ(read.bytes, bytes);
    EXPECT_TRUE(read.text.startsWith(QString::fromUtf8("<meta charset=\"utf-8\">\nzażółć ")));
    ASSERT_EQ(PageFile::write(path("copy.htm"), read.text, read.encoding), std::nullopt);
    EXPECT_EQ(contents(path("copy.htm")), bytes);
}

// With no encoding given, nothing is added after the text. The file must be truncated, so that
// only the three new bytes remain of the 5000 old ones.
TEST_F(PageFileTest, WriteReplacesALongerFileWhole)
{
    put(path("p.htm"), QByteArray(5000, 'o'));
    ASSERT_EQ(PageFile::write(path("p.htm"), QStringLiteral("new")), std::nullopt);
    EXPECT_EQ(contents(path("p.htm")), QByteArray("new"));
}

// rofile/kept.htm is read-only in a writable folder, and ro/kept.htm is read-only in a folder
// without write permission. Every case must fail with its path and a reason, leave an existing
// file's old bytes in place, and create no new file.
TEST_F(PageFileTest, AFailedWriteLeavesTheOldFileAndGivesTheReason)
{
    const QByteArray old = "old page\r\n";
    QDir(dir.path()).mkdir("ro");
    QDir(dir.path()).mkdir("rofile");
    put(path("ro/kept.htm"), old);
    put(path("rofile/kept.htm"), old);
    ASSERT_TRUE(QFile::setPermissions(path("rofile/kept.htm"), QFileDevice::ReadOwner));
    ASSERT_TRUE(QFile::setPermissions(path("ro/kept.htm"), QFileDevice::ReadOwner));
    ASSERT_TRUE(QFile::setPermissions(path("ro"), QFileDevice::ReadOwner | QFileDevice::ExeOwner));

    struct Case {
        QString target;
        bool existed;
    };
    const Case cases[] = {
        {path("rofile/kept.htm"), true},  // a read-only page
        {path("ro/kept.htm"), true},      // a read-only page in a read-only folder
        {path("ro/new.htm"), false},      // a new page in a read-only folder
        {path("no/such/folder/new.htm"), false},
    };
    for (const Case& c : cases) {
        const auto failure = PageFile::write(c.target, QStringLiteral("new text"));
        ASSERT_TRUE(failure) << c.target.toStdString();
        EXPECT_EQ(failure->path, c.target);
        EXPECT_FALSE(failure->reason.isEmpty());
        if (c.existed) {
            EXPECT_EQ(contents(c.target), old) << c.target.toStdString();
        } else {
            EXPECT_FALSE(QFile::exists(c.target)) << c.target.toStdString();
        }
    }
    // Gives the folder back its write bit so QTemporaryDir can delete what is inside.
    QFile::setPermissions(path("ro"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// In a read-only folder, write cannot create a new file beside the page, yet the page itself is
// writable and must still be saved in place.
TEST_F(PageFileTest, AWritablePageInAReadOnlyFolderIsStillSaved)
{
    QDir(dir.path()).mkdir("ro");
    put(path("ro/page.htm"), "old");
    ASSERT_TRUE(QFile::setPermissions(path("ro"), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    EXPECT_EQ(PageFile::write(path("ro/page.htm"), QStringLiteral("new")), std::nullopt);
    EXPECT_EQ(contents(path("ro/page.htm")), QByteArray("new"));
    QFile::setPermissions(path("ro"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

TEST_F(PageFileTest, AFullDiskIsAFailureAlsoWhenThePageIsWrittenInPlace)
{
    // /dev/full lies in a folder that cannot be written, so it is written in place, and refuses
    // every byte with "No space left on device".
    const auto failure = PageFile::write(QStringLiteral("/dev/full"), QStringLiteral("page"));
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->path, QStringLiteral("/dev/full"));
    EXPECT_FALSE(failure->reason.isEmpty());
}

// Each path is the folder, a slash and a fixed file name; a space in the folder name is kept as
// is.
TEST(PageFilePaths, ProgramFilesLieInTheApplicationFolder)
{
    EXPECT_EQ(PageFile::previewCopyPath(QStringLiteral("/opt/ostrakite")),
              QStringLiteral("/opt/ostrakite/ostrakitetemp.htm"));
    EXPECT_EQ(PageFile::startPagePath(QStringLiteral("/opt/ostrakite")),
              QStringLiteral("/opt/ostrakite/startpage.htm"));
    EXPECT_EQ(PageFile::tutorialPagePath(QStringLiteral("/opt/o k")),
              QStringLiteral("/opt/o k/tutorial.htm"));
}
