// The code box that keywatch types into: the main window after New, holding a 50000-byte page
// with the caret in its middle and the focus in the box; with --bare, the bare window's QScintilla
// box, without a lexer, holding the same page beside the same start page. The caret does not
// blink, so that the only drawing after a key is the key's own.
//
//   typinghost [--bare]

#include "barewindow.h"
#include "benchapp.h"
#include "benchpage.h"
#include "browserpane.h"
#include "codebox.h"
#include "form1.h"
#include "pagefile.h"

#include <Qsci/qsciscintilla.h>
#include <QApplication>
#include <QUrl>
#include <QWebEngineView>

#include <cstring>

namespace {

constexpr int pageBytes = 50000;

void holdFocusSteadily(QsciScintilla* box)
{
    putPage(box, BenchPage::text(pageBytes));
    box->SendScintilla(QsciScintilla::SCI_SETCARETPERIOD, 0UL);
    box->setFocus();
}

}  // namespace

int main(int argc, char** argv)
{
    const bool bare = argc > 1 && std::strcmp(argv[1], "--bare") == 0;
    if (!bare)
        BrowserPane::prepareEngine();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    BenchFolder folder;
    if (bare) {
        BareWindow bare;
        bare.setWindowTitle(QStringLiteral("Bare"));
        bare.view->load(QUrl::fromLocalFile(PageFile::startPagePath(folder.path())));
        bare.show();
        holdFocusSteadily(bare.box);
        return app.exec();
    }
    Form1 form(folder.path());
    form.CmdNew_Click();
    form.show();
    holdFocusSteadily(form.Txthtml);
    return app.exec();
}
