#include "barewindow.h"

#include <QApplication>
#include <QUrl>
#include <QWebEngineView>

// The bare program: shows the window and loads the file named on the command line.
int main(int argc, char** argv)
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    BareWindow window;
    window.setWindowTitle(QStringLiteral("Bare"));
    if (argc > 1)
        window.view->load(QUrl::fromLocalFile(QString::fromLocal8Bit(argv[1])));
    window.show();
    return app.exec();
}
