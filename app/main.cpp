#include "checkcommand.h"
#include "commandline.h"
#include "editorwindow.h"
#include "editorlibrary.h"
#include "endsignals.h"
#include "frmsplash.h"
#include "version.h"

#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QPointer>

#include <memory>

// The program itself links Qt Widgets only, and the core's page check, which --check runs with no
// window: it shows the splash, which then loads the editor's library, the part that links the
// browser engine.
int main(int argc, char** argv)
{
    QCoreApplication::setApplicationName(QStringLiteral("Ostrakite"));
    QCoreApplication::setApplicationVersion(QStringLiteral(OSTRAKITE_VERSION));
    QCoreApplication::setOrganizationName(QStringLiteral("Brindlecot"));
    if (CommandLine::answersWithoutWindow(argc, argv)) {
        const QCoreApplication console(argc, argv);
        const CommandLine commandLine(QCoreApplication::arguments());
        return commandLine.checksPages() ? CheckCommand::run(commandLine) : commandLine.printAnswer();
    }

    QApplication app(argc, argv);
    // The toolkit has taken its own options out of the arguments by now, and every mistake has
    // been answered above.
    const CommandLine commandLine(QCoreApplication::arguments());
    // The desktop matches the program's windows to its menu entry and icon by this name.
    QGuiApplication::setDesktopFileName(QStringLiteral("com.brindlecot.Ostrakite"));
    const QString folder = QCoreApplication::applicationDirPath();
    QApplication::setWindowIcon(QIcon(QDir(folder).filePath(QStringLiteral("ostrakite.png"))));

    std::unique_ptr<EditorWindow> mainWindow;
    QPointer<frmSplash> splash = new frmSplash(mainWindow, EditorLibrary::load, folder, commandLine.pages());
    // Told to end from outside, the program ends as Exit ends it.
    const EndSignals endSignals([&mainWindow] {
        if (mainWindow)
            mainWindow->exit();
        else
            QCoreApplication::quit();
    });
    const int status = QApplication::exec();
    // The way out, whichever way the program was left: every window goes while the application
    // still stands, as the browser engine gives up its profile with the application and a page
    // still alive then is left without it.
    delete splash;
    mainWindow.reset();
    return status;
}
