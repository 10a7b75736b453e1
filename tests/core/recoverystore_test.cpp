/*
 * Exercises RecoveryStore on a real temporary folder. A running store keeps one copy file and a
 * lock file beside it. A store started later claims only copies whose lock is no longer held,
 * whether their program ended normally or was killed. Other programs are played by forked child
 * processes or by stores that go out of scope. The tests then inspect the folder's files, what
 * claimLeftCopy returns, the aside folder and the messages keep gives on failure. A claimed copy
 * is either adopted or set aside, and files that cannot be read are moved aside unchanged under
 * names that clash with nothing already there.
 */
#include "recoverystore.h"
#include "testfiles.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <csignal>
#include <functional>
#include <map>
#include <sys/wait.h>
#include <unistd.h>

namespace {

RecoveryCopy copyOf(const char* text)
{
    return {QString(), true, QStringLiteral("windows-1252"), QByteArray(text), 0, 0};
}

// Only files, sorted by name, so listings compare in a fixed order.
QStringList filesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

// Another program, in a process of its own, that keeps a copy and then goes on running until it
// is killed.
class OtherProgram {
public:
    // The pipe makes the parent wait until the child has kept its copy: the child writes one byte,
    // 'k' or 'f', and the parent's read blocks until it arrives. The copy and its lock therefore
    // exist before the test goes on.
    OtherProgram(const QString& folder, const RecoveryCopy& copy)
    {
        int ready[2];
        EXPECT_EQ(pipe(ready), 0);
        pid = fork();
        if (pid == 0) {
            RecoveryStore store(folder);
            // keep gives no value on success, so negating it is true when the copy was written.
            const bool kept = !store.keep(copy);
            const char answer = kept ? 'k' : 'f';
            (void)!write(ready[1], &answer, 1);
            // The child never returns into the test runner. It waits here with its store, and so
            // its lock, alive until a signal ends it, as a crash would, without the store's
            // destructor running.
            for (;;)
                pause();
        }
        char answer = 0;
        EXPECT_EQ(read(ready[0], &answer, 1), 1);
        EXPECT_EQ(answer, 'k');
        // The parent closes both ends once it has read the answer.
        close(ready[0]);
        close(ready[1]);
    }
    // Kills the child if the test has not already done so.
    ~OtherProgram() { kill(SIGKILL); }

    // Sends the signal, then reaps the child with waitpid, so it is gone before the test looks at
    // its lock. Setting pid to 0 makes a later call, such as the destructor's, do nothing; a
    // failed fork's -1 is skipped the same way.
    void kill(int signal)
    {
        if (pid <= 0)
            return;
        ::kill(pid, signal);
        waitpid(pid, nullptr, 0);
        pid = 0;
    }

private:
    pid_t pid = 0;
};

class RecoveryStoreTest : public testing::Test {
protected:
    // A subfolder of the temporary directory that does not exist yet, so the store has to make it.
    QString folder() const { return dir.filePath("recovery"); }
    // Makes the copy's file look older, so that newer ones come first.
    void age(const QString& path, int seconds)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        // claimLeftCopy offers the newest copy first, so aging a file moves it back in that order.
        ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(-seconds), QFileDevice::FileModificationTime));
    }
    // Removed with everything in it when the fixture is destroyed.
    QTemporaryDir dir;
};

}  // namespace

TEST_F(RecoveryStoreTest, ACopyIsLeftOnlyOnceItsProgramHasEnded)
{
    auto running = std::make_unique<RecoveryStore>(folder());
    ASSERT_EQ(running->keep(copyOf("typed")), std::nullopt);
    ASSERT_EQ(running->keep(copyOf("typed more")), std::nullopt);
    EXPECT_EQ(filesIn(folder()).size(), 2) << filesIn(folder()).join(' ').toStdString();  // the copy and its lock
    // The second keep overwrites the same file, so only one copy is left.
    EXPECT_EQ(contents(running->copyPath()), copyOf("typed more").toFile());

    RecoveryStore starting(folder());
    // While the first store is alive its lock is held, so a store starting meanwhile finds nothing
    // to claim.
    EXPECT_FALSE(starting.claimLeftCopy().claim);

    const QString copyPath = running->copyPath();
    running.reset();  // the program ends: the copy stays, its lock goes
    EXPECT_EQ(filesIn(folder()), QStringList{QFileInfo(copyPath).fileName()});
    const auto left = starting.claimLeftCopy();
    ASSERT_TRUE(left.claim);
    EXPECT_EQ(left.claim->copy, copyOf("typed more"));
    EXPECT_TRUE(left.unusable.empty());
}

// discard removes both the copy and its lock and reports no error. A later keep makes both again,
// and the new lock again keeps the copy from other stores.
TEST_F(RecoveryStoreTest, ADiscardedCopyIsGoneWithItsLockUntilTheNextIsKept)
{
    RecoveryStore store(folder());
    ASSERT_EQ(store.keep(copyOf("typed")), std::nullopt);
    EXPECT_EQ(store.discard(), std::nullopt);
    EXPECT_EQ(filesIn(folder()), QStringList());

    ASSERT_EQ(store.keep(copyOf("typed again")), std::nullopt);
    EXPECT_EQ(filesIn(folder()).size(), 2);
    RecoveryStore starting(folder());
    EXPECT_FALSE(starting.claimLeftCopy().claim);
}

TEST_F(RecoveryStoreTest, TheCopyOfAKilledProgramIsClaimedAndThatOfARunningOneIsNot)
{
    OtherProgram killed(folder(), copyOf("killed"));
    OtherProgram running(folder(), copyOf("running"));
    // SIGKILL ends the first child with no cleanup. Its copy is claimed below, while the running
    // child's lock, aged by 3600 seconds, still holds. So a lock is judged by whether its owner
    // still runs, not by its age.
    killed.kill(SIGKILL);
    // However long a program has run, its lock holds.
    for (const QString& lock : QDir(folder()).entryList({"*.lock"}))
        age(QDir(folder()).filePath(lock), 3600);

    RecoveryStore starting(folder());
    const auto left = starting.claimLeftCopy();
    ASSERT_TRUE(left.claim);
    EXPECT_EQ(left.claim->copy, copyOf("killed"));

    // While this program holds the claim, no other program gets it, and the running one's copy
    // is not offered either.
    RecoveryStore another(folder());
    // The first claim keeps the killed program's copy and the running program's copy stays locked,
    // so a third store gets no claim and reports no unusable files.
    const auto none = another.claimLeftCopy();
    EXPECT_FALSE(none.claim);
    EXPECT_TRUE(none.unusable.empty());
}

TEST_F(RecoveryStoreTest, AdoptingAClaimKeepsTheSameFileUpToDate)
{
    {
        RecoveryStore crashed(folder());
        ASSERT_EQ(crashed.keep(copyOf("before")), std::nullopt);
    }
    RecoveryStore store(folder());
    auto claim = store.claimLeftCopy().claim;
    ASSERT_TRUE(claim);
    // A claimed copy's file is named by its id plus the .recovery extension.
    const QString claimedPath = QDir(folder()).filePath(claim->id + ".recovery");
    // Adopting makes the claimed file this store's own copy path. Later keeps overwrite it instead
    // of adding a second copy, and it is locked again for other stores.
    store.adopt(std::move(*claim));
    EXPECT_EQ(store.copyPath(), claimedPath);
    ASSERT_EQ(store.keep(copyOf("after")), std::nullopt);
    EXPECT_EQ(contents(claimedPath), copyOf("after").toFile());
    EXPECT_EQ(filesIn(folder()).filter(".recovery").size(), 1);

    RecoveryStore another(folder());
    EXPECT_FALSE(another.claimLeftCopy().claim);
}

// A declined copy was once kept under one name, so that declining another replaced it.
TEST_F(RecoveryStoreTest, EveryCopySetAsideIsKeptUnderANameOfItsOwnAndNotOfferedAgain)
{
    const char* texts[] = {"first", "second", "third"};
    for (const char* text : texts) {
        {
            RecoveryStore crashed(folder());
            ASSERT_EQ(crashed.keep(copyOf(text)), std::nullopt);
        }
        RecoveryStore store(folder());
        auto claim = store.claimLeftCopy().claim;
        ASSERT_TRUE(claim);
        // Setting a claim aside moves its copy out of the recovery folder, leaving no copy and no
        // lock there and nothing to claim.
        ASSERT_EQ(store.setAside(std::move(*claim)), std::nullopt);
        EXPECT_EQ(filesIn(folder()), QStringList());
        EXPECT_FALSE(store.claimLeftCopy().claim);
    }
    RecoveryStore store(folder());
    const QStringList aside = filesIn(store.asideFolder());
    // Each of the three rounds left its copy in the aside folder under a different name, still
    // ending in .recovery and still readable as a copy.
    ASSERT_EQ(aside.size(), 3) << aside.join(' ').toStdString();
    QStringList kept;
    for (const QString& name : aside) {
        EXPECT_TRUE(name.endsWith(".recovery")) << name.toStdString();
        const auto read = RecoveryCopy::fromFile(contents(QDir(store.asideFolder()).filePath(name)));
        ASSERT_TRUE(std::holds_alternative<RecoveryCopy>(read));
        kept << QString::fromUtf8(std::get<RecoveryCopy>(read).text);
    }
    // Sorted because the aside names set no order for the texts.
    kept.sort();
    EXPECT_EQ(kept, (QStringList{"first", "second", "third"}));

    // Moved back into the recovery folder by hand, a copy is offered again.
    ASSERT_TRUE(QFile::rename(QDir(store.asideFolder()).filePath(aside[0]), QDir(folder()).filePath(aside[0])));
    EXPECT_TRUE(store.claimLeftCopy().claim);
}

TEST_F(RecoveryStoreTest, UnusableFilesAreSetAsideUnchangedAndNeverOverAnother)
{
    // The folder is made and filled by hand before any store exists.
    QDir().mkpath(folder());
    const QString older = QDir(folder()).filePath("older.recovery");
    const QString newer = QDir(folder()).filePath("newer.recovery");
    const QString damaged = QDir(folder()).filePath("damaged.recovery");
    const QString empty = QDir(folder()).filePath("empty.recovery");
    put(older, copyOf("older").toFile());
    put(newer, copyOf("newer").toFile());
    // Dropping the last byte makes the file read as truncated, which is reported as "is cut
    // short".
    put(damaged, copyOf("damaged").toFile().chopped(1));
    put(empty, QByteArray());
    // The older file is 300 seconds old and the newer one 200, so the newer is claimed first;
    // damaged and empty keep the current time.
    age(older, 300);
    age(newer, 200);
    RecoveryStore first(folder());
    // A file set aside before under the same name stays as it is.
    QDir().mkpath(first.asideFolder());
    const QString earlier = QDir(first.asideFolder()).filePath("damaged.recovery");
    // A file already aside under damaged.recovery must make the damaged file take another name.
    put(earlier, "set aside before");

    const auto left = first.claimLeftCopy();
    ASSERT_TRUE(left.claim);
    EXPECT_EQ(left.claim->copy, copyOf("newer"));
    // Only the two unreadable files are reported; the older copy stays where it is for a later
    // start.
    ASSERT_EQ(left.unusable.size(), 2u);
    std::map<QString, RecoveryStore::Unusable> unusable;
    for (const auto& file : left.unusable)
        unusable[file.file] = file;
    ASSERT_TRUE(unusable.contains(damaged) && unusable.contains(empty));
    EXPECT_EQ(unusable[damaged].fault, "is cut short");
    EXPECT_EQ(unusable[empty].fault, "is empty");
    // The empty file met no clash and keeps its name, while the damaged one gets another name in
    // the same folder; both keep their bytes, and the earlier file is left as it was.
    EXPECT_EQ(unusable[empty].keptAs, QDir(first.asideFolder()).filePath("empty.recovery"));
    EXPECT_EQ(QFileInfo(unusable[damaged].keptAs).dir(), QDir(first.asideFolder()));
    EXPECT_NE(unusable[damaged].keptAs, earlier);
    EXPECT_EQ(contents(unusable[damaged].keptAs), copyOf("damaged").toFile().chopped(1));
    EXPECT_EQ(contents(unusable[empty].keptAs), QByteArray());
    EXPECT_EQ(contents(earlier), "set aside before");

    // Named once: the next start finds only the copy left.
    RecoveryStore second(folder());
    const auto next = second.claimLeftCopy();
    ASSERT_TRUE(next.claim);
    // The unreadable files went aside at the first start, so the second start finds only the older
    // copy.
    EXPECT_EQ(next.claim->copy, copyOf("older"));
    EXPECT_TRUE(next.unusable.empty());
}

TEST_F(RecoveryStoreTest, AFolderThatCannotBeWrittenGivesTheReason)
{
    QDir().mkpath(folder());
    ReadOnlyFolder readOnly(folder());
    RecoveryStore store(folder());
    const auto failure = store.keep(copyOf("typed"));
    ASSERT_TRUE(failure);
    // The message starts with the folder in native separators and ends with the system's reason.
    // Nothing, not even a lock, is left behind, so there is nothing to claim.
    EXPECT_TRUE(failure->startsWith(QDir::toNativeSeparators(folder()))) << failure->toStdString();
    EXPECT_TRUE(failure->endsWith(": Permission denied")) << failure->toStdString();
    EXPECT_EQ(filesIn(folder()), QStringList());
    EXPECT_FALSE(store.claimLeftCopy().claim);
}

TEST_F(RecoveryStoreTest, AFolderThatCannotBeMadeIsNamedWithWhatStandsInItsWay)
{
    struct Case {
        const char* what;
        QString folder;
        std::function<void()> prepare;
        QString says;
    };
    const QString file = dir.filePath("file");
    const QString readOnly = dir.filePath("read-only");
    // The message names what blocks the folder: a file at its path, a file among its parents, or,
    // when a parent cannot be written, that nearest existing folder along with the system's
    // reason.
    const Case cases[] = {
        {"a file in its place", file, [&] { put(file, "x"); },
         "The folder " + QDir::toNativeSeparators(file) + " cannot be made: " + QDir::toNativeSeparators(file)
             + " is a file, where a folder is needed."},
        {"a file in the way above it", file + "/below/recovery", [&] { put(file, "x"); },
         "The folder " + QDir::toNativeSeparators(file + "/below/recovery") + " cannot be made: "
             + QDir::toNativeSeparators(file) + " is a file, where a folder is needed."},
        {"a folder that cannot be written", readOnly + "/share/recovery", [&] { QDir().mkpath(readOnly); },
         "The folder " + QDir::toNativeSeparators(readOnly + "/share/recovery") + " cannot be made in "
             + QDir::toNativeSeparators(readOnly) + ": Permission denied"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.prepare();
        std::optional<ReadOnlyFolder> locked;
        // The read-only folder exists only once the third case's prepare has run, so only that
        // case is locked.
        if (QFileInfo(readOnly).isDir())
            locked.emplace(readOnly);
        RecoveryStore store(c.folder);
        EXPECT_EQ(store.keep(copyOf("typed")), c.says);
        // Write access comes back before the next case, and the file that blocked the first two
        // cases is removed.
        locked.reset();
        QFile::remove(file);
    }
}
