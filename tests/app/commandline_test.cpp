#include "commandline.h"
#include "version.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>

#include <vector>

namespace {

QStringList line(std::initializer_list<const char*> arguments)
{
    QStringList list{QStringLiteral("ostrakite")};
    for (const char* argument : arguments)
        list += QString::fromUtf8(argument);
    return list;
}

}  // namespace

TEST(CommandLine, NamesPagesAsFullPathsFromTheCurrentFolder)
{
    struct Case {
        QStringList arguments;
        QStringList pages;
    };
    const QString here = QStringLiteral("/home/ann/pages");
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

TEST(CommandLine, TellsWhatItAnswersAtOnceBeforeTheToolkitHasTakenItsOptions)
{
    struct Case {
        std::vector<const char*> argv;
        bool answers;
    };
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
        std::vector<char*> argv;
        for (const char* argument : c.argv)
            argv.push_back(const_cast<char*>(argument));
        EXPECT_EQ(CommandLine::answersWithoutWindow(int(argv.size()), argv.data()), c.answers) << c.argv.back();
    }
}

TEST(CommandLine, TheToolkitsOwnOptionsAreNeitherPagesNorOfferedInTheHelp)
{
    const CommandLine commandLine(line({"-style", "fusion", "-geometry", "800x600", "page.htm"}), QStringLiteral("/tmp"));
    EXPECT_FALSE(commandLine.answersAtOnce());
    EXPECT_EQ(commandLine.pages(), QStringList{QStringLiteral("/tmp/page.htm")});
    const QString help = CommandLine(line({"--help"})).answer();
    for (const char* toolkit : {"platform", "style", "geometry", "reverse"})
        EXPECT_FALSE(help.contains(QString::fromLatin1(toolkit))) << help.toStdString();
}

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
        EXPECT_TRUE(output.startsWith(c.output) && (output.isEmpty() == !*c.output)) << output.toStdString();
        EXPECT_EQ(program.readAllStandardError().toStdString(), c.error);
    }
}
