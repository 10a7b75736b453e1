/*
 * Checks the window caption forms and the Document value behind them. A Document is made by a
 * default constructor, made, read or restored, and the test follows its caption, path and name,
 * whether it counts as saved or new, its shown mark, how it judges a change to its file on disk,
 * and whether another path names the same file.
 */
#include "caption.h"
#include "document.h"
#include "testfiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <functional>

#include <sys/stat.h>

TEST(Caption, FormsAndPrefix)
{
    // prefix() is the bare caption followed by " - ", twelve characters, which is what forPath
    // puts before the path.
    EXPECT_EQ(Caption::bare().toStdString(), "Ostrakite");
    EXPECT_EQ(Caption::untitled().toStdString(), "Ostrakite - Untitled");
    EXPECT_EQ(Caption::prefix().size(), 12);
    EXPECT_EQ(Caption::forPath(QStringLiteral("C:\\pages\\a.htm")).toStdString(),
              "Ostrakite - C:\\pages\\a.htm");
}

// The caption is made from the document, so a file named like a caption form stays a file.
TEST(Document, TheCaptionAndTheNameFollowTheDocument)
{
    struct Case {
        const char* what;
        Document document;
        const char* caption;
        std::optional<QString> path;
        const char* name;
    };
    const PageEncoding encoding;
    // A default Document gives the bare caption, while made and restored-untitled give the
    // untitled one. A read document gives the prefix plus its path even when that path is
    // "untitled", "Untitled" or empty, so the caption never depends on what the file is called.
    const Case cases[] = {
        {"before New or Open", Document(), "Ostrakite", std::nullopt, "Untitled"},
        {"after New", Document::made(QStringLiteral("<HTML>")), "Ostrakite - Untitled", std::nullopt, "Untitled"},
        {"read", Document::read(QStringLiteral("/p/a.htm"), {}, encoding, std::nullopt), "Ostrakite - /p/a.htm",
         QStringLiteral("/p/a.htm"), "/p/a.htm"},
        {"a file called untitled", Document::read(QStringLiteral("untitled"), {}, encoding, std::nullopt),
         "Ostrakite - untitled", QStringLiteral("untitled"), "untitled"},
        {"a file called Untitled", Document::read(QStringLiteral("Untitled"), {}, encoding, std::nullopt),
         "Ostrakite - Untitled", QStringLiteral("Untitled"), "Untitled"},
        {"an empty file name", Document::read(QString(), {}, encoding, std::nullopt), "Ostrakite - ", QString(), ""},
        {"restored untitled", Document::restored(std::nullopt, true, encoding, std::nullopt), "Ostrakite - Untitled",
         std::nullopt, "Untitled"},
        {"restored bare", Document::restored(std::nullopt, false, encoding, std::nullopt), "Ostrakite", std::nullopt,
         "Untitled"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.document.caption(), QString::fromUtf8(c.caption));
        EXPECT_EQ(c.document.path(), c.path);
        // Names are compared in native separators, so the expectations hold on every platform.
        EXPECT_EQ(c.document.name(), QDir::toNativeSeparators(QString::fromUtf8(c.name)));
    }
}

TEST(Document, SavedTextAndTheNewPageMark)
{
    Document bare;
    // isSaved compares given text with the text last made, read or saved; for a default Document
    // that text is empty.
    EXPECT_TRUE(bare.isSaved(QString()));
    EXPECT_FALSE(bare.isSaved(QStringLiteral("x")));
    EXPECT_FALSE(bare.isNew());

    Document made = Document::made(QStringLiteral("<HTML>"));
    EXPECT_TRUE(made.isNew());
    EXPECT_TRUE(made.isSaved(QStringLiteral("<HTML>")));
    EXPECT_FALSE(made.isSaved(QStringLiteral("<HTML>x")));
    // saved() takes the new path and text; after it, only the new text counts as saved.
    made.saved(QStringLiteral("/p/a.htm"), QStringLiteral("<HTML>x"), PageEncoding(), std::nullopt);
    EXPECT_TRUE(made.isSaved(QStringLiteral("<HTML>x")));
    EXPECT_TRUE(made.isNew());  // still the page New made, now with a name
    EXPECT_EQ(made.caption(), QStringLiteral("Ostrakite - /p/a.htm"));

    // A restored page is unsaved whatever the box holds, even nothing.
    const Document restored = Document::restored(QStringLiteral("/p/a.htm"), false, PageEncoding(), std::nullopt);
    EXPECT_FALSE(restored.isSaved(QString()));
    EXPECT_FALSE(restored.isNew());
}

// showAgain is false on its first call and true after that. A save under the same path keeps the
// mark, and a save under another path clears it, so the first call for /p/b.htm is false again.
TEST(Document, TheShownMarkGoesWithANewName)
{
    Document document = Document::read(QStringLiteral("/p/a.htm"), {}, PageEncoding(), std::nullopt);
    EXPECT_FALSE(document.showAgain());
    EXPECT_TRUE(document.showAgain());
    document.saved(QStringLiteral("/p/a.htm"), {}, PageEncoding(), std::nullopt);
    EXPECT_TRUE(document.showAgain());
    document.saved(QStringLiteral("/p/b.htm"), {}, PageEncoding(), std::nullopt);
    EXPECT_FALSE(document.showAgain());
}

// Each case writes the original file and sets its time back a minute, then stamps it and builds a
// read and a restored document from that stamp before applying the change. Both documents must
// report the same result.
TEST(Document, AChangeOnDiskShowsInSizeTimeOrContent)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("page.htm");
    const QByteArray original = "<HTML>\r\n</HTML>\r\n";
    struct Case {
        const char* what;
        std::function<void()> change;
        bool changed;
    };
    const Case cases[] = {
        {"nothing", [] {}, false},
        {"longer", [&] { put(path, original + "x"); }, true},
        {"same size, same time, other bytes", [&] {
             // Putting "BODY" in place of "HTML" keeps the size, and the old time is set back
             // afterwards, so only a difference in the bytes can reveal this change.
             const QDateTime time = QFileInfo(path).lastModified();
             put(path, QByteArray(original).replace("HTML", "BODY"));
             QFile file(path);
             ASSERT_TRUE(file.open(QIODevice::ReadWrite));
             ASSERT_TRUE(file.setFileTime(time, QFileDevice::FileModificationTime));
         }, true},
        {"same bytes, another time", [&] {
             QFile file(path);
             ASSERT_TRUE(file.open(QIODevice::ReadWrite));
             ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
         }, true},
        {"removed", [&] { QFile::remove(path); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        put(path, original);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        // The time is set explicitly so every case starts from a known modification time that the
        // stamp records.
        ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(-60), QFileDevice::FileModificationTime));
        file.close();
        const std::optional<FileStamp> stamp = FileStamp::of(path);
        // Put back from a recovery copy, the page keeps the stamp of the file as it was read.
        const Document read = Document::read(path, {}, PageEncoding(), stamp);
        const Document restored = Document::restored(path, false, PageEncoding(), stamp);
        c.change();
        EXPECT_EQ(read.changedOnDisk(), c.changed);
        EXPECT_EQ(restored.changedOnDisk(), c.changed);
    }
    // A page whose file was never seen, such as one restored from an earlier version's copy, is not judged.
    put(path, original);
    EXPECT_FALSE(Document::restored(path, false, PageEncoding(), std::nullopt).changedOnDisk());
}

// A symbolic link and a path with "/./" in it both reach the same file as the read path. A
// document made without a path owns no file at all.
TEST(Document, ItsOwnFileIsKnownAlsoByAnotherWayToIt)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("page.htm");
    put(path, "<HTML>");
    ASSERT_TRUE(QFile::link(path, folder.filePath("link.htm")));
    const Document document = Document::read(path, {}, PageEncoding(), std::nullopt);
    EXPECT_TRUE(document.isOwnFile(path));
    EXPECT_TRUE(document.isOwnFile(folder.filePath("link.htm")));
    EXPECT_TRUE(document.isOwnFile(folder.path() + "/./page.htm"));
    EXPECT_FALSE(document.isOwnFile(folder.filePath("other.htm")));
    EXPECT_FALSE(Document::made(QString()).isOwnFile(path));
}

TEST(Document, OnlyAPlainFileIsStampedSoThatAPipeNeverHoldsItUp)
{
    QTemporaryDir folder;
    const QString pipe = folder.filePath("pipe.htm");
    // A FIFO, a folder and a missing file all give no stamp. A document without a stamp never
    // reports a change, so its file is never opened to check; opening a FIFO for reading would
    // block until something writes to it.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    EXPECT_EQ(FileStamp::of(pipe), std::nullopt);
    EXPECT_EQ(FileStamp::of(folder.path()), std::nullopt);
    EXPECT_EQ(FileStamp::of(folder.filePath("missing.htm")), std::nullopt);
    EXPECT_FALSE(Document::read(pipe, {}, PageEncoding(), FileStamp::of(pipe)).changedOnDisk());
}
