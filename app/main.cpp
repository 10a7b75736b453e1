#include "browserpane.h"
#include "commandline.h"
#include "endsignals.h"
#include "fontchoice.h"
#include "form1.h"
#include "form2.h"
#include "form4.h"
#include "frmfind.h"
#include "frmsplash.h"
#include "paneprofile.h"
#include "version.h"

#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QPointer>

#include <memory>

int main(int argc, char** argv)
{
    QCoreApplication::setApplicationName(QStringLiteral("Ostrakite"));
    QCoreApplication::setApplicationVersion(QStringLiteral(OSTRAKITE_VERSION));
    QCoreApplication::setOrganizationName(QStringLiteral("Brindlecot"));
    if (CommandLine::answersWithoutWindow(argc, argv)) {
        const QCoreApplication console(argc, argv);
        return CommandLine(QCoreApplication::arguments()).printAnswer();
    }

    BrowserPane::prepareEngine();
    // The browser engine shares its drawing contexts with the widgets.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    // The toolkit has taken its own options out of the arguments by now, and every mistake has
    // been answered above.
    const CommandLine commandLine(QCoreApplication::arguments());
    // The desktop matches the program's windows to its menu entry and icon by this name.
    QGuiApplication::setDesktopFileName(QStringLiteral("com.brindlecot.Ostrakite"));
    const QString folder = QCoreApplication::applicationDirPath();
    QApplication::setWindowIcon(QIcon(QDir(folder).filePath(QStringLiteral("ostrakite.png"))));

    // The windows keep their designed pixel layout, so the font is made to fit it; the code boxes
    // take the application font when they are made, so it is set before any window is.
    const FontChoice fontChoice(QApplication::style(),
                                {Form1::places(), Form2::places(), Form4::places(), frmFind::places()});
    QApplication::setFont(fontChoice.choose(QApplication::font()));

    // The pane's pages live in the program's own profile, which outlives every window; it is made
    // when the first pane needs it, after the splash shows.
    const PaneProfile::Holder paneProfile(Form1::pageCharset);
    std::unique_ptr<Form1> mainWindow;
    QPointer<frmSplash> splash = new frmSplash(mainWindow, folder, commandLine.pages());
    // Told to end from outside, the program ends as Exit ends it.
    const EndSignals endSignals([&mainWindow] {
        if (mainWindow)
            mainWindow->Cmdexit_Click();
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
