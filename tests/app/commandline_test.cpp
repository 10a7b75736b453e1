#include "commandline.h"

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
        {line({"--version"}), "Ostrakite 1.00\n", 0},
        {line({"-v"}), "Ostrakite 1.00\n", 0},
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

TEST(CommandLine, TellsHelpAndVersionApartBeforeTheToolkitHasTakenItsOptions)
{
    struct Case {
        std::vector<const char*> argv;
        bool asks;
    };
    const Case cases[] = {
        {{"ostrakite", "-platform", "offscreen", "--help"}, true},
        {{"ostrakite", "-style", "fusion", "-v"}, true},
        {{"ostrakite", "page.htm", "--version"}, true},
        {{"ostrakite", "-platform", "offscreen", "page.htm"}, false},
        {{"ostrakite"}, false},
    };
    for (const Case& c : cases) {
        std::vector<char*> argv;
        for (const char* argument : c.argv)
            argv.push_back(const_cast<char*>(argument));
        EXPECT_EQ(CommandLine::asksForHelpOrVersion(int(argv.size()), argv.data()), c.asks) << c.argv.back();
    }
}

TEST(CommandLine, TheProgramAnswersHelpAndItsVersionWithoutADisplay)
{
    struct Case {
        const char* argument;
        const char* output;
    };
    const Case cases[] = {
        {"--help", "Usage: "},
        {"--version", "Ostrakite 1.00\n"},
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
        EXPECT_EQ(program.exitCode(), 0);
        EXPECT_TRUE(program.readAllStandardOutput().startsWith(c.output));
        EXPECT_EQ(program.readAllStandardError(), QByteArray());
    }
}
