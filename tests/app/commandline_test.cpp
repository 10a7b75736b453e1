/*
 * Tests CommandLine, which turns the program's arguments either into full page paths or into an
 * answer given at once (help, version or a mistake) with an exit status. It also runs the built
 * program end to end. Most tests construct CommandLine from a list and a current folder.
 * answersWithoutWindow is tried on a raw argv that still holds the toolkit's options. The rest
 * start the executable beside the test binary with no display variables set. They show that help,
 * version, mistakes and --check finish without a window, and what --check prints and returns.
 */
#include "commandline.h"
#include "pagefile.h"
#include "version.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <vector>

namespace {

// Puts the program name in front, as argv has it, and reads each argument as UTF-8.
QStringList line(std::initializer_list<const char*> arguments)
{
    QStringList list{QStringLiteral("ostrakite")};
    for (const char* argument : arguments)
        list += QString::fromUtf8(argument);
    return list;
}

}  // namespace

// The folder is passed in, so the expected paths do not depend on where the tests run.
TEST(CommandLine, NamesPagesAsFullPathsFromTheCurrentFolder)
{
    struct Case {
        QStringList arguments;
        QStringList pages;
    };
    const QString here = QStringLiteral("/home/ann/pages");
    // Relative names are joined to the folder with . and .. resolved, and a space stays part of
    // the name. An absolute path is kept as it is. After --, a name starting with a dash is a
    // page, not an option.
    const std::vector<Case> cases = {
        {line({}), {}},
        {line({"index.htm"}), {here + QStringLiteral("/index.htm")}},
        {line({"../site/./a b.htm"}), {QStringLiteral("/home/ann/site/a b.htm")}},
        {line({"/srv/www/c.htm", "d.htm"}), {QStringLiteral("/srv/www/c.htm"), here + QStringLiteral("/d.htm")}},
        {line({"--", "-dash.htm"}), {here + QStringLiteral("/-dash.htm")}},
        {line({"caf\xC3\xA9.htm"}), {here + QString::fromUtf8("/caf\xC3\xA9.htm")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(QLatin1Char(' ')).toStdString());
        const CommandLine commandLine(c.arguments, here);
        EXPECT_FALSE(commandLine.answersAtOnce());
        EXPECT_EQ(commandLine.pages(), c.pages);
    }
}

TEST(CommandLine, AnswersHelpTheVersionAndMistakesAsCommandLinePrograms)
{
    struct Case {
        QStringList arguments;
        const char* answerHas;
        int exitStatus;
    };
    // Help or version wins over page names. An unknown option gives status 1 and a hint to run
    // help. No case returns pages.
    const std::vector<Case> cases = {
        {line({"--help"}), "[options] [page...]", 0},
        {line({"-h", "page.htm"}), "-v, --version", 0},
        {line({"--version"}), "Ostrakite " OSTRAKITE_VERSION "\n", 0},
        {line({"-v"}), "Ostrakite " OSTRAKITE_VERSION "\n", 0},
        {line({"--bogus", "page.htm"}), "ostrakite: Unknown option 'bogus'.\nTry 'ostrakite --help'", 1},
        // Only the running toolkit could list its own options, so none is offered for them.
        {line({"--help-all"}), "Unknown option 'help-all'", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(QLatin1Char(' ')).toStdString());
        const CommandLine commandLine(c.arguments, QStringLiteral("/tmp"));
        EXPECT_TRUE(commandLine.answersAtOnce());
        EXPECT_TRUE(commandLine.answer().contains(QString::fromUtf8(c.answerHas))) << commandLine.answer().toStdString();
        EXPECT_EQ(commandLine.exitStatus(), c.exitStatus);
        EXPECT_TRUE(commandLine.pages().isEmpty());
    }
}

// Here the raw argv still holds toolkit options such as -platform offscreen, whose values must not
// be taken for pages. An option the program answers or rejects still counts wherever it stands.
TEST(CommandLine, TellsWhatItAnswersAtOnceBeforeTheToolkitHasTakenItsOptions)
{
    struct Case {
        std::vector<const char*> argv;
        bool answers;
    };
    // A bare -platform with no value counts as answered at once. The --platform=xcb and
    // -style=fusion forms, a value-less -reverse and a spaced window title are passed over.
    const Case cases[] = {
        {{"ostrakite", "-platform", "offscreen", "--help"}, true},
        {{"ostrakite", "-style", "fusion", "-v"}, true},
        {{"ostrakite", "page.htm", "--version"}, true},
        {{"ostrakite", "-platform", "offscreen", "--bogus"}, true},
        {{"ostrakite", "page.htm", "-x"}, true},
        {{"ostrakite", "-platform"}, true},
        {{"ostrakite", "-platform", "offscreen", "page.htm"}, false},
        {{"ostrakite", "--platform=xcb", "-style=fusion", "-reverse", "-qwindowtitle", "A title", "page.htm"}, false},
        {{"ostrakite", "-display", ":1", "-geometry", "800x600", "-name", "ostrakite"}, false},
        {{"ostrakite"}, false},
    };
    for (const Case& c : cases) {
        // const_cast only adapts the literals to the char** parameter that answersWithoutWindow
        // takes.
        std::vector<char*> argv;
        for (const char* argument : c.argv)
            argv.push_back(const_cast<char*>(argument));
        EXPECT_EQ(CommandLine::answersWithoutWindow(int(argv.size()), argv.data()), c.answers) << c.argv.back();
    }
}

TEST(CommandLine, TheToolkitsOwnOptionsAreNeitherPagesNorOfferedInTheHelp)
{
    // The toolkit options and their values are skipped, leaving page.htm as the only page.
    const CommandLine commandLine(line({"-style", "fusion", "-geometry", "800x600", "page.htm"}), QStringLiteral("/tmp"));
    EXPECT_FALSE(commandLine.answersAtOnce());
    EXPECT_EQ(commandLine.pages(), QStringList{QStringLiteral("/tmp/page.htm")});
    // Built with the one-argument constructor, with no folder given.
    const QString help = CommandLine(line({"--help"})).answer();
    for (const char* toolkit : {"platform", "style", "geometry", "reverse"})
        EXPECT_FALSE(help.contains(QString::fromLatin1(toolkit))) << help.toStdString();
}

// The display variables are removed, so no window could open. Each argument must still be answered
// on the right stream with the right status.
TEST(CommandLine, TheProgramAnswersHelpItsVersionAndMistakesWithoutADisplay)
{
    struct Case {
        const char* argument;
        int exitStatus;
        const char* output;
        const char* error;
    };
    const Case cases[] = {
        {"--help", 0, "Usage: ", ""},
        {"--version", 0, "Ostrakite " OSTRAKITE_VERSION "\n", ""},
        {"--bogus", 1, "", "ostrakite: Unknown option 'bogus'.\nTry 'ostrakite --help' for more information.\n"},
    };
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QString::fromLatin1(name));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.argument);
        QProcess program;
        program.setProcessEnvironment(environment);
        program.start(QCoreApplication::applicationDirPath() + QStringLiteral("/ostrakite"),
                      {QString::fromLatin1(c.argument)});
        ASSERT_TRUE(program.waitForFinished(30000));
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), c.exitStatus);
        const QByteArray output = program.readAllStandardOutput();
        // Standard output must start with the expected text and be empty exactly when that text is
        // empty. --bogus writes nothing there.
        EXPECT_TRUE(output.startsWith(c.output) && (output.isEmpty() == !*c.output)) << output.toStdString();
        EXPECT_EQ(program.readAllStandardError().toStdString(), c.error);
    }
}

namespace {

struct Finished {
    int exitCode;
    QString output;
    QString error;
};

// The program as it is built, with no display to start a window on, in the folder given.
Finished runProgram(const QStringList& arguments, const QString& folder)
{
    // Same environment as above. Failures are reported with EXPECT, so a run that fails still
    // returns whatever it read.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QString::fromLatin1(name));
    QProcess program;
    program.setProcessEnvironment(environment);
    program.setWorkingDirectory(folder);
    program.start(QCoreApplication::applicationDirPath() + QStringLiteral("/ostrakite"), arguments);
    EXPECT_TRUE(program.waitForFinished(30000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    return {program.exitCode(), QString::fromUtf8(program.readAllStandardOutput()),
            QString::fromUtf8(program.readAllStandardError())};
}

void write(const QString& path, const QByteArray& bytes)
{
    // Creates the file or truncates it; it is closed when the QFile goes out of scope.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A page with a doctype, language, charset and title, on which --check reports nothing.
const QByteArray cleanPage = "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>Clean</title>\n"
                             "</head>\n<body>\n<p>Nothing wrong.</p>\n</body>\n</html>\n";

}  // namespace

TEST(CheckCommand, ACleanPageGivesNothingAndStatusZero)
{
    const QTemporaryDir folder;
    write(folder.filePath(QStringLiteral("clean.htm")), cleanPage);
    const Finished run = runProgram({QStringLiteral("--check"), QStringLiteral("clean.htm")}, folder.path());
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.output.toStdString(), "");
    EXPECT_EQ(run.error.toStdString(), "");
}

TEST(CheckCommand, EveryPageIsCheckedAndAnUnreadableOneIsNamed)
{
    // Pages are named relative to the folder the program runs in, and messages repeat the names as
    // given.
    const QTemporaryDir folder;
    QDir(folder.path()).mkdir(QStringLiteral("sub"));
    write(folder.filePath(QStringLiteral("clean.htm")), cleanPage);
    // Warnings alone leave the status at 0.
    write(folder.filePath(QStringLiteral("sub/warned.htm")), QByteArray(cleanPage).replace("<p>Nothing", "<p><a href=\"#gone\">Nothing</a>"));
    // A UTF-16 page with a byte-order mark and lone CR line ends, read as the window reads it.
    const QString utf16 = QString::fromUtf8(cleanPage).replace(QLatin1Char('\n'), QLatin1Char('\r'))
                              .replace(QStringLiteral("<p>Nothing"), QStringLiteral("<p>\u00E9\t<img src=\"pics/none.png\" alt=\"\">"));
    // The UTF-16 text is written little-endian by hand after the FF FE mark, low byte then high
    // byte of each code unit.
    QByteArray utf16Bytes("\xFF\xFE");
    for (const QChar c : utf16)
        utf16Bytes.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
    write(folder.filePath(QStringLiteral("utf16.htm")), utf16Bytes);
    // Past what Open takes, up to 10 MB, a page is still checked.
    write(folder.filePath(QStringLiteral("long.htm")),
          QByteArray(cleanPage).replace("<p>Nothing", "<!-- " + QByteArray(60000, 'x') + " -->\n<p>Nothing"));
    // One byte over the check limit, so this page gets the too-large message.
    write(folder.filePath(QStringLiteral("large.htm")), QByteArray(PageFile::checkSizeLimit + 1, 'x'));

    // missing.htm and the folder sub cannot be read as pages. Both are named on standard error,
    // and the pages after them are still checked.
    const Finished run = runProgram({QStringLiteral("--check"), QStringLiteral("missing.htm"), QStringLiteral("sub/warned.htm"),
                                QStringLiteral("utf16.htm"), QStringLiteral("sub"), QStringLiteral("clean.htm"),
                                QStringLiteral("long.htm"), QStringLiteral("large.htm")},
                               folder.path());
    // The run with unreadable files ends with 2. The two runs at the end show that errors in a
    // page alone give 1 and warnings alone give 0.
    EXPECT_EQ(run.exitCode, 2);
    // Each finding is path:line:column: level: message, in the order the pages were named.
    // clean.htm and long.htm add none.
    EXPECT_EQ(run.output.toStdString(),
              "sub/warned.htm:8:13: warning: no id or name \"gone\" in this page\n"
              "utf16.htm:4:16: error: the charset declaration names UTF-8, but the page is written in UTF-16LE (its "
              "byte-order mark says so)\n"
              "utf16.htm:8:16: error: file not found: pics/none.png\n");
    EXPECT_TRUE(run.error.startsWith(QStringLiteral("ostrakite: missing.htm: "))) << run.error.toStdString();
    EXPECT_TRUE(run.error.contains(QStringLiteral("\nostrakite: sub: "))) << run.error.toStdString();
    EXPECT_TRUE(run.error.endsWith(QStringLiteral("\nostrakite: large.htm: The file is larger than 10 MB, too large to check.\n")))
        << run.error.toStdString();
    // Exactly three error lines: missing.htm, sub and large.htm.
    EXPECT_EQ(run.error.count(QLatin1Char('\n')), 3);

    EXPECT_EQ(runProgram({QStringLiteral("--check"), QStringLiteral("utf16.htm"), QStringLiteral("clean.htm")}, folder.path()).exitCode, 1);
    EXPECT_EQ(runProgram({QStringLiteral("--check"), QStringLiteral("sub/warned.htm")}, folder.path()).exitCode, 0);
}

TEST(CheckCommand, ACheckWithoutPagesIsAMistake)
{
    // --check with no pages is answered at once with status 1.
    const CommandLine commandLine(line({"--check"}), QStringLiteral("/tmp"));
    EXPECT_TRUE(commandLine.answersAtOnce());
    EXPECT_EQ(commandLine.exitStatus(), 1);
    EXPECT_TRUE(commandLine.answer().startsWith(QStringLiteral("ostrakite: --check needs the pages to check.\n")));
    // --check may stand anywhere among the names. pageNames keeps them as typed, while pages
    // resolves them against /tmp/x, so ../b.htm becomes /tmp/b.htm.
    const CommandLine pages(line({"a.htm", "--check", "../b.htm"}), QStringLiteral("/tmp/x"));
    EXPECT_TRUE(pages.checksPages());
    EXPECT_EQ(pages.pageNames(), (QStringList{QStringLiteral("a.htm"), QStringLiteral("../b.htm")}));
    EXPECT_EQ(pages.pages(), (QStringList{QStringLiteral("/tmp/x/a.htm"), QStringLiteral("/tmp/b.htm")}));
}
