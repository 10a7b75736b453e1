// The program with an editor's library that is missing, cannot be loaded or comes from another
// build: a message box says what is wrong and how to install the program again, and the program
// ends with status 1, where it once went on with a stale library or vanished with its splash.
#include "editoridentity.h"
#include "testfiles.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace {

QString built(const QString& name)
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(name);
}

}  // namespace

TEST(EditorLibrary, OneThatIsMissingOrOfAnotherBuildIsSaidInAMessageBoxAndTheProgramEndsWithStatusOne)
{
    struct Case {
        const char* what;
        QByteArray library;  // the file beside the program where its library belongs; none when null
        QString fault;       // what the message says of the library named %1
    };
    const Case cases[] = {
        {"missing", QByteArray(), "Its editor library %1 is missing."},
        {"no library at all", "<HTML>not a library</HTML>", "Its editor library %1 cannot be loaded."},
        {"another build", contents(built("foreign/libotherbuild.so")),
         "Its editor library %1 belongs to another build of Ostrakite (0.99 build 0123456789abcdef) than the "
         "program (" OSTRAKITE_EDITOR_IDENTITY ")."},
        {"an earlier build, which names none", contents(built("foreign/libunnamedbuild.so")),
         "Its editor library %1 belongs to another build of Ostrakite (an earlier one) than the program ("
         OSTRAKITE_EDITOR_IDENTITY ")."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir folder;
        const QString program = QDir(folder.path()).filePath("ostrakite");
        ASSERT_TRUE(QFile::copy(built("ostrakite"), program));
        const QString library = QDir(folder.path()).filePath("libostrakite-editor.so");
        if (!c.library.isNull())
            put(library, c.library);

        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("LD_PRELOAD", built("libostrakite_person.so"));
        environment.insert("OSTRAKITE_PERSON", "message");
        process.setProcessEnvironment(environment);
        process.start(program, {});
        ASSERT_TRUE(process.waitForFinished(60000));
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), 1);

        const QString fault = QString(c.fault).arg(QDir::toNativeSeparators(library));
        const QString said = QString::fromUtf8(process.readAllStandardOutput());
        ASSERT_TRUE(said.startsWith("told ")) << said.toStdString();
        const QString told = QString::fromUtf8(QByteArray::fromHex(said.mid(5).trimmed().toLatin1()));
        EXPECT_TRUE(told.startsWith("Ostrakite cannot start. " + fault)) << told.toStdString();
        EXPECT_TRUE(told.endsWith("Install Ostrakite again, so that the program and its library come from one "
                                  "build: sudo apt install --reinstall ostrakite, or, where it was built from its "
                                  "source, build it again with scripts/run."))
            << told.toStdString();
        EXPECT_TRUE(QString::fromUtf8(process.readAllStandardError()).contains("ostrakite: " + fault));
    }
}
