#include <QApplication>
#include <QWidget>

// The floor of a first window: Qt Widgets showing one empty window the size of the splash, and
// nothing else.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Bare widgets"));
    window.resize(506, 314);
    window.show();
    return app.exec();
}
