#include "frmsplash.h"

#include <QApplication>
#include <QDir>
#include <QIcon>

int main(int argc, char** argv)
{
    // The browser engine shares its drawing contexts with the widgets.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Ostrakite"));
    QApplication::setApplicationVersion(QStringLiteral("1.00"));
    QApplication::setOrganizationName(QStringLiteral("Brindlecot"));
    // The desktop matches the program's windows to its menu entry and icon by this name.
    QGuiApplication::setDesktopFileName(QStringLiteral("com.brindlecot.Ostrakite"));
    const QString folder = QCoreApplication::applicationDirPath();
    QApplication::setWindowIcon(QIcon(QDir(folder).filePath(QStringLiteral("ostrakite.png"))));

    new frmSplash(folder);
    return app.exec();
}
