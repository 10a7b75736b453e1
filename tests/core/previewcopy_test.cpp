/*
 * Tests PageFile::previewCopyTarget, which picks where the preview copy of a page is written. It
 * goes to the program folder when a copy can be written there, and otherwise to a data folder
 * under XDG_DATA_HOME named after the organization and the application. Both the environment
 * variable and the application names are process-wide, so the fixture points them at a temporary
 * root and restores them afterwards.
 */
#include "pagefile.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// Owner bits only. A folder without the write bit cannot gain new entries, and that is what
// read-only means in these tests.
constexpr auto readOnlyFolder = QFileDevice::ReadOwner | QFileDevice::ExeOwner;
constexpr auto writableFolder = readOnlyFolder | QFileDevice::WriteOwner;

// A program folder and a data home of the test's own; the program names its data folder as
// the installed program does. The tests run as an ordinary user, so a read-only folder is one.
class PreviewCopyTarget : public testing::Test {
protected:
    // Records whether XDG_DATA_HOME was set, as well as its value, before overriding it. TearDown
    // can then leave a variable that was unset unset rather than empty.
    void SetUp() override
    {
        ASSERT_TRUE(QDir(root.path()).mkpath("program"));
        ASSERT_TRUE(QDir(root.path()).mkpath("home"));
        hadDataHome = qEnvironmentVariableIsSet("XDG_DATA_HOME");
        savedDataHome = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome()));
        QCoreApplication::setOrganizationName(QStringLiteral("Brindlecot"));
        QCoreApplication::setApplicationName(QStringLiteral("Ostrakite"));
    }

    // Gives both folders their write bit back first, so QTemporaryDir can remove the tree.
    void TearDown() override
    {
        for (const QString& folder : {programFolder(), root.filePath("home")})
            QFile::setPermissions(folder, writableFolder);
        if (hadDataHome)
            qputenv("XDG_DATA_HOME", savedDataHome);
        else
            qunsetenv("XDG_DATA_HOME");
        QCoreApplication::setOrganizationName(QString());
        QCoreApplication::setApplicationName(QString());
    }

    QString programFolder() const { return root.filePath("program"); }
    // Not there yet: the data folder and its parents are made when first needed.
    QString dataHome() const { return root.filePath("home/share"); }
    // The path previewCopyTarget should choose: the data home, then the organization name, then
    // the application name set in SetUp.
    QString dataFolder() const { return dataHome() + "/Brindlecot/Ostrakite"; }

    QTemporaryDir root;
    bool hadDataHome = false;
    QByteArray savedDataHome;
};

}  // namespace

// A writable program folder takes the copy. A read-only one sends it to the data folder, which is
// made only then. A writable copy already left in a read-only program folder is replaced where it
// lies. Each pass removes the old copy and the data home first, because all cases share one
// fixture.
TEST_F(PreviewCopyTarget, GoesToTheProgramFolderWhenItCanBeWrittenAndElseToTheDataFolder)
{
    struct Case {
        const char* what;
        bool programFolderWritable;
        bool writableCopyLeftInProgramFolder;
        bool inProgramFolder;
    };
    const Case cases[] = {
        {"a program folder of one's own", true, false, true},
        {"an installed program", false, false, false},
        {"an installed program with a copy it may replace", false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString leftCopy = PageFile::previewCopyPath(programFolder());
        QFile::remove(leftCopy);
        if (c.writableCopyLeftInProgramFolder) {
            // Written while the program folder can still be written; its permissions are set only
            // after this.
            ASSERT_EQ(PageFile::write(leftCopy, QStringLiteral("old")), std::nullopt);
        }
        ASSERT_TRUE(QFile::setPermissions(programFolder(), c.programFolderWritable ? writableFolder : readOnlyFolder));
        QDir(dataHome()).removeRecursively();

        const QString target = PageFile::previewCopyTarget(programFolder());
        const QString expected = PageFile::previewCopyPath(c.inProgramFolder ? programFolder() : dataFolder());
        EXPECT_EQ(target.toStdString(), expected.toStdString());
        EXPECT_EQ(QDir(dataFolder()).exists(), !c.inProgramFolder);  // made only when needed

        // The copy really can be written where it was sent.
        ASSERT_EQ(PageFile::write(target, QStringLiteral("<P>page")), std::nullopt);
        QFile written(target);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        EXPECT_EQ(written.readAll(), QByteArray("<P>page"));
        // Restores the write bit so the next pass can remove the copy.
        ASSERT_TRUE(QFile::setPermissions(programFolder(), writableFolder));
    }
}

// With the home folder read-only the data folder cannot be made, so the target falls back to the
// program folder. The write then fails with that path and a reason, and no file is left behind.
TEST_F(PreviewCopyTarget, WhenNeitherFolderCanBeWrittenTheWriteFailsWithTheReason)
{
    ASSERT_TRUE(QFile::setPermissions(programFolder(), readOnlyFolder));
    ASSERT_TRUE(QFile::setPermissions(root.filePath("home"), readOnlyFolder));

    const QString target = PageFile::previewCopyTarget(programFolder());
    EXPECT_EQ(target.toStdString(), PageFile::previewCopyPath(programFolder()).toStdString());
    EXPECT_FALSE(QDir(dataHome()).exists());

    const auto failure = PageFile::write(target, QStringLiteral("<P>page"));
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->path, target);
    EXPECT_FALSE(failure->reason.isEmpty());
    EXPECT_FALSE(QFile::exists(target));
}
