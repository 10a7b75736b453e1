/*
 * Parses the program's arguments into what to do: print help, the version or a mistake, open
 * pages, or check them. describe gives a parser the program's options and the toolkit's, hidden
 * from help, so that the toolkit's options are not taken for mistakes. The constructor and
 * answersWithoutWindow both describe a parser of their own, the latter before any application
 * object exists. The constructor fills either the reply and status, or the page lists and the
 * check flag, never both.
 */
#include "commandline.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>

#include <cstdio>

namespace {

// The window toolkit's own options (of QGuiApplication, QApplication and the X11 platform), which
// it takes out of the arguments when the application starts. They are known here too, so that a
// mistake can be told from them before there is an application, which needs a display.
constexpr const char* toolkitOptionsWithValue[] = {
    "platform", "platformpluginpath", "platformtheme", "plugin", "qwindowgeometry", "qwindowicon", "qwindowtitle",
    "session", "style", "stylesheet", "qmljsdebugger", "display", "geometry", "title", "icon", "name", "visual",
};
// The toolkit's options that take no value.
constexpr const char* toolkitSwitches[] = {"reverse", "widgetcount", "testability", "nograb", "dograb"};

void describe(QCommandLineParser& parser)
{
    // The toolkit's options are words after a single dash (-platform, -style).
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(
        QCoreApplication::translate("CommandLine", "A small editor for hand-written HTML pages."));
    // Qt's own help option offers --help-all too, with the toolkit's options, which only the
    // running application could list.
    parser.addOption(QCommandLineOption({QStringLiteral("h"), QStringLiteral("help")},
                                        QCoreApplication::translate("CommandLine", "Displays this help.")));
    parser.addVersionOption();
    parser.addOption(QCommandLineOption(
        QStringLiteral("check"),
        QCoreApplication::translate("CommandLine", "Checks the pages and prints what is wrong with them, one finding a "
                                                   "line (PAGE:LINE:COLUMN: error|warning: TEXT), with no window. Exit "
                                                   "status 0 when no page has an error, 1 when one has, 2 when a page "
                                                   "cannot be read.")));
    parser.addPositionalArgument(
        QStringLiteral("page"),
        QCoreApplication::translate("CommandLine", "The page to open once the main window is shown."),
        QStringLiteral("[page...]"));
    for (const char* name : toolkitOptionsWithValue) {
        // Each takes a value, so in -style fusion the word fusion is not taken for a page.
        QCommandLineOption option(QString::fromLatin1(name), QString(), QStringLiteral("value"));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
    for (const char* name : toolkitSwitches) {
        QCommandLineOption option(QString::fromLatin1(name));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
}

}  // namespace

CommandLine::CommandLine(const QStringList& arguments, const QString& currentFolder)
{
    QCommandLineParser parser;
    describe(parser);
    const bool understood = parser.parse(arguments);
    // Help is looked at first, then the version, then a mistake, so --help answers even beside
    // --check.
    if (parser.isSet(QStringLiteral("help"))) {
        reply = parser.helpText();
    } else if (parser.isSet(QStringLiteral("version"))) {
        reply = QStringLiteral("%1 %2\n").arg(QCoreApplication::applicationName(), QCoreApplication::applicationVersion());
    } else if (!understood || (parser.isSet(QStringLiteral("check")) && parser.positionalArguments().isEmpty())) {
        // Only the file name of the program is shown, ostrakite for /usr/bin/ostrakite.
        const QString program = QFileInfo(arguments.value(0)).fileName();
        const QString mistake =
            understood ? QCoreApplication::translate("CommandLine", "--check needs the pages to check.") : parser.errorText();
        reply = QStringLiteral("%1: %2\n").arg(program, mistake) +
                QCoreApplication::translate("CommandLine", "Try '%1 --help' for more information.\n").arg(program);
        status = 1;
    } else {
        const QDir current(currentFolder);
        given = parser.positionalArguments();
        for (const QString& name : given)
            named += QDir::cleanPath(current.absoluteFilePath(name));
        checking = parser.isSet(QStringLiteral("check"));
    }
}

int CommandLine::printAnswer() const
{
    // A nonzero status sends the reply to standard error.
    std::fputs(reply.toLocal8Bit().constData(), status == 0 ? stdout : stderr);
    return status;
}

bool CommandLine::answersWithoutWindow(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments += QString::fromLocal8Bit(argv[i]);
    QCommandLineParser parser;
    describe(parser);
    // Any mistake counts too, so that the constructor can print it without a window.
    return !parser.parse(arguments) || parser.isSet(QStringLiteral("help")) || parser.isSet(QStringLiteral("version")) ||
           parser.isSet(QStringLiteral("check"));
}
