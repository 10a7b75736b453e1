#include "barewindow.h"

#include <Qsci/qsciscintilla.h>
#include <QVBoxLayout>
#include <QWebEngineView>

BareWindow::BareWindow()
{
    auto* layout = new QVBoxLayout(this);
    box = new QsciScintilla(this);
    view = new QWebEngineView(this);
    layout->addWidget(box);
    layout->addWidget(view);
    // The size of Ostrakite's main window, so that both draw as many pixels.
    resize(682, 504);
}
