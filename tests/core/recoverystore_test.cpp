#include "recoverystore.h"
#include "testfiles.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace {

RecoveryCopy copyOf(const char* text)
{
    return {QStringLiteral("Ostrakite - Untitled"), QStringLiteral("windows-1252"), QByteArray(text), 0, 0};
}

QStringList filesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

// Another program, in a process of its own, that keeps a copy and then goes on running until it
// is killed.
class OtherProgram {
public:
    OtherProgram(const QString& folder, const RecoveryCopy& copy)
    {
        int ready[2];
        EXPECT_EQ(pipe(ready), 0);
        pid = fork();
        if (pid == 0) {
            RecoveryStore store(folder);
            const bool kept = !store.keep(copy);
            const char answer = kept ? 'k' : 'f';
            (void)!write(ready[1], &answer, 1);
            for (;;)
                pause();
        }
        char answer = 0;
        EXPECT_EQ(read(ready[0], &answer, 1), 1);
        EXPECT_EQ(answer, 'k');
        close(ready[0]);
        close(ready[1]);
    }
    ~OtherProgram() { kill(SIGKILL); }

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
    QString folder() const { return dir.filePath("recovery"); }
    // Makes the copy's file look older, so that newer ones come first.
    void age(const QString& path, int seconds)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(-seconds), QFileDevice::FileModificationTime));
    }
    QTemporaryDir dir;
};

}  // namespace

TEST_F(RecoveryStoreTest, ACopyIsLeftOnlyOnceItsProgramHasEnded)
{
    auto running = std::make_unique<RecoveryStore>(folder());
    ASSERT_EQ(running->keep(copyOf("typed")), std::nullopt);
    ASSERT_EQ(running->keep(copyOf("typed more")), std::nullopt);
    EXPECT_EQ(filesIn(folder()).size(), 2) << filesIn(folder()).join(' ').toStdString();  // the copy and its lock
    EXPECT_EQ(contents(running->copyPath()), copyOf("typed more").toFile());

    RecoveryStore starting(folder());
    QStringList notes;
    EXPECT_FALSE(starting.claimLeftCopy(notes));

    const QString copyPath = running->copyPath();
    running.reset();  // the program ends: the copy stays, its lock goes
    EXPECT_EQ(filesIn(folder()), QStringList{QFileInfo(copyPath).fileName()});
    const auto claim = starting.claimLeftCopy(notes);
    ASSERT_TRUE(claim);
    EXPECT_EQ(claim->copy, copyOf("typed more"));
    EXPECT_TRUE(notes.isEmpty());
}

TEST_F(RecoveryStoreTest, ADiscardedCopyIsGoneWithItsLockUntilTheNextIsKept)
{
    RecoveryStore store(folder());
    ASSERT_EQ(store.keep(copyOf("typed")), std::nullopt);
    store.discard();
    EXPECT_EQ(filesIn(folder()), QStringList());

    ASSERT_EQ(store.keep(copyOf("typed again")), std::nullopt);
    EXPECT_EQ(filesIn(folder()).size(), 2);
    RecoveryStore starting(folder());
    QStringList notes;
    EXPECT_FALSE(starting.claimLeftCopy(notes));
}

TEST_F(RecoveryStoreTest, TheCopyOfAKilledProgramIsClaimedAndThatOfARunningOneIsNot)
{
    OtherProgram killed(folder(), copyOf("killed"));
    OtherProgram running(folder(), copyOf("running"));
    killed.kill(SIGKILL);
    // However long a program has run, its lock holds.
    for (const QString& lock : QDir(folder()).entryList({"*.lock"}))
        age(QDir(folder()).filePath(lock), 3600);

    RecoveryStore starting(folder());
    QStringList notes;
    const auto claim = starting.claimLeftCopy(notes);
    ASSERT_TRUE(claim);
    EXPECT_EQ(claim->copy, copyOf("killed"));

    // While this program holds the claim, no other program gets it, and the running one's copy
    // is not offered either.
    RecoveryStore another(folder());
    EXPECT_FALSE(another.claimLeftCopy(notes));
    EXPECT_TRUE(notes.isEmpty());
}

TEST_F(RecoveryStoreTest, AdoptingAClaimKeepsTheSameFileUpToDate)
{
    {
        RecoveryStore crashed(folder());
        ASSERT_EQ(crashed.keep(copyOf("before")), std::nullopt);
    }
    RecoveryStore store(folder());
    QStringList notes;
    auto claim = store.claimLeftCopy(notes);
    ASSERT_TRUE(claim);
    const QString claimedPath = QDir(folder()).filePath(claim->id + ".recovery");
    store.adopt(std::move(*claim));
    EXPECT_EQ(store.copyPath(), claimedPath);
    ASSERT_EQ(store.keep(copyOf("after")), std::nullopt);
    EXPECT_EQ(contents(claimedPath), copyOf("after").toFile());
    EXPECT_EQ(filesIn(folder()).filter(".recovery").size(), 1);

    RecoveryStore another(folder());
    EXPECT_FALSE(another.claimLeftCopy(notes));
}

TEST_F(RecoveryStoreTest, OnlyTheLastCopySetAsideIsKeptAndItIsNotOfferedAgain)
{
    for (const char* text : {"first", "second"}) {
        {
            RecoveryStore crashed(folder());
            ASSERT_EQ(crashed.keep(copyOf(text)), std::nullopt);
        }
        RecoveryStore store(folder());
        QStringList notes;
        auto claim = store.claimLeftCopy(notes);
        ASSERT_TRUE(claim);
        ASSERT_EQ(store.setAside(std::move(*claim)), std::nullopt);
        EXPECT_EQ(filesIn(folder()), QStringList{"set-aside"});
        EXPECT_EQ(contents(store.setAsidePath()), copyOf(text).toFile());
        EXPECT_FALSE(store.claimLeftCopy(notes));
    }
    // Given the copy's name back by hand, it is offered again.
    RecoveryStore store(folder());
    ASSERT_TRUE(QFile::rename(store.setAsidePath(), QDir(folder()).filePath("again.recovery")));
    QStringList notes;
    const auto claim = store.claimLeftCopy(notes);
    ASSERT_TRUE(claim);
    EXPECT_EQ(claim->copy, copyOf("second"));
}

TEST_F(RecoveryStoreTest, TheNewestLeftCopyComesFirstAndUnusableFilesAreLeftWithANote)
{
    QDir().mkpath(folder());
    const QString older = QDir(folder()).filePath("older.recovery");
    const QString newer = QDir(folder()).filePath("newer.recovery");
    const QString damaged = QDir(folder()).filePath("damaged.recovery");
    const QString empty = QDir(folder()).filePath("empty.recovery");
    put(older, copyOf("older").toFile());
    put(newer, copyOf("newer").toFile());
    put(damaged, copyOf("damaged").toFile().chopped(1));
    put(empty, QByteArray());
    age(older, 300);
    age(newer, 200);

    RecoveryStore first(folder());
    QStringList notes;
    const auto claimed = first.claimLeftCopy(notes);
    ASSERT_TRUE(claimed);
    EXPECT_EQ(claimed->copy, copyOf("newer"));
    EXPECT_EQ(notes.size(), 2) << notes.join('\n').toStdString();
    EXPECT_TRUE(notes.join('\n').contains(QDir::toNativeSeparators(damaged) + " is cut short"));
    EXPECT_TRUE(notes.join('\n').contains(QDir::toNativeSeparators(empty) + " is empty"));

    RecoveryStore second(folder());
    notes.clear();
    const auto next = second.claimLeftCopy(notes);
    ASSERT_TRUE(next);
    EXPECT_EQ(next->copy, copyOf("older"));
    EXPECT_EQ(contents(damaged), copyOf("damaged").toFile().chopped(1));
    EXPECT_TRUE(QFile::exists(empty));
}

TEST_F(RecoveryStoreTest, AFolderThatCannotBeWrittenGivesTheReason)
{
    QDir().mkpath(folder());
    ReadOnlyFolder readOnly(folder());
    RecoveryStore store(folder());
    const auto failure = store.keep(copyOf("typed"));
    ASSERT_TRUE(failure);
    EXPECT_FALSE(failure->isEmpty());
    EXPECT_EQ(filesIn(folder()), QStringList());
    QStringList notes;
    EXPECT_FALSE(store.claimLeftCopy(notes));
}
