// The window that keywatch types into: the main window after New, holding a 50000-byte page with
// the caret in its middle and the focus in the code box; with --bare, the bare window's QScintilla
// box, without a lexer, holding the same page beside the same start page. The caret does not
// blink, so that the only drawing after a key is the key's own. The main window keeps its
// recovery copy 150 ms after each key, so that every pause between keys holds one write.
//
//   typinghost [--bare] [--find-next | --replace-all | --markup | --live] [--no-spelling]
//
// --find-next: the page has 1000 lines of 50 bytes, each with one "<B>"; "<B>" has been searched
// for once and the Find window closed, so that F3 finds the next match. The bare box finds the
// next one with QScintilla's own findNext on F3.
// --replace-all: the same page; the Find window stands over the main window with "<B>" to be
// replaced by "<STRONG>" and the focus on Replace All, so that the space bar presses it. The bare
// box replaces each match through QScintilla's find and replace calls, as one undo step, on F6.
// A tenth of a second after each Replace All the page is taken back, so that every press replaces
// 1000 matches.
// --markup: a "<" stands before the caret at the start of the middle line, so that a letter
// typed there opens the list of element names; a tenth of a second after each letter the list is
// closed and the letter taken back.
// --live: live preview is on, so that the pane shows the page again a pause after each key.
// --no-spelling: the main window's code box marks no misspelt words, to set the cost of the
// marks beside.

#include "barewindow.h"
#include "benchapp.h"
#include "benchpage.h"
#include "browserpane.h"
#include "codebox.h"
#include "form1.h"
#include "frmfind.h"
#include "livepreview.h"
#include "pagebytes.h"
#include "pagefile.h"
#include "spellingmarks.h"
#include "paneprofile.h"
#include "recoverykeeper.h"

#include <Qsci/qsciscintilla.h>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <QWebEngineView>

#include <cstring>

namespace {

constexpr int pageBytes = 50000;
constexpr int undoAfterMs = 100;

enum class Task { Typing, FindNext, ReplaceAll, Markup, Live };

// 1000 lines of 50 bytes, CR LF included, each holding one bold word: 1000 matches for "<B>".
QString boldLines()
{
    QString page;
    for (int n = 1; n <= 1000; ++n) {
        page += QStringLiteral("<P>Line %1 with one <B>bold</B> word.").arg(n, 4, 10, QLatin1Char('0')).leftJustified(44);
        page += QStringLiteral("</P>\r\n");
    }
    Q_ASSERT(page.size() == pageBytes);
    return page;
}

void holdFocusSteadily(QsciScintilla* box, const QString& page)
{
    putPage(box, page);
    box->SendScintilla(QsciScintilla::SCI_SETCARETPERIOD, 0UL);
    box->setFocus();
}

// The page taken back a moment after each replacement, without a history to grow.
void undoEachReplacement(QsciScintilla* box, QAbstractButton* replaceAll)
{
    QObject::connect(replaceAll, &QAbstractButton::clicked, box, [box] {
        QTimer::singleShot(undoAfterMs, box, [box] {
            box->undo();
            box->SendScintilla(QsciScintilla::SCI_EMPTYUNDOBUFFER);
        });
    });
}

int bare(QApplication& app, const BenchFolder& folder, Task task)
{
    BareWindow bare;
    bare.setWindowTitle(QStringLiteral("Bare"));
    bare.view->load(QUrl::fromLocalFile(PageFile::startPagePath(folder.path())));
    bare.show();
    QsciScintilla* box = bare.box;
    holdFocusSteadily(box, task == Task::Typing ? BenchPage::text(pageBytes) : boldLines());
    const QString find = QStringLiteral("<B>");
    auto* key = new QShortcut(&bare);
    if (task == Task::FindNext) {
        box->findFirst(find, false, true, false, false);
        key->setKey(QKeySequence(Qt::Key_F3));
        QObject::connect(key, &QShortcut::activated, box, [box] { box->findNext(); });
    } else if (task == Task::ReplaceAll) {
        key->setKey(QKeySequence(Qt::Key_F6));
        QObject::connect(key, &QShortcut::activated, box, [box, find] {
            box->beginUndoAction();
            if (box->findFirst(find, false, true, false, false, true, 0, 0, false)) {
                do
                    box->replace(QStringLiteral("<STRONG>"));
                while (box->findNext());
            }
            box->endUndoAction();
            QTimer::singleShot(undoAfterMs, box, [box] {
                box->undo();
                box->SendScintilla(QsciScintilla::SCI_EMPTYUNDOBUFFER);
            });
        });
    }
    return app.exec();
}

}  // namespace

int main(int argc, char** argv)
{
    bool isBare = false;
    bool spelling = true;
    Task task = Task::Typing;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--bare") == 0)
            isBare = true;
        else if (std::strcmp(argv[i], "--find-next") == 0)
            task = Task::FindNext;
        else if (std::strcmp(argv[i], "--replace-all") == 0)
            task = Task::ReplaceAll;
        else if (std::strcmp(argv[i], "--markup") == 0)
            task = Task::Markup;
        else if (std::strcmp(argv[i], "--live") == 0)
            task = Task::Live;
        else if (std::strcmp(argv[i], "--no-spelling") == 0)
            spelling = false;
    }
    if (!isBare)
        BrowserPane::prepareEngine();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    failOnUnansweredQuestions();
    BenchFolder folder;
    if (isBare)
        return bare(app, folder, task);

    PaneProfile profile(PageBytes::charsetName);
    Form1 form(folder.path(), &profile);
    form.Recovery->setDelay(std::chrono::milliseconds(150));
    form.CmdNew_Click();
    if (!spelling)
        delete form.Txthtml->findChild<SpellingMarks*>();
    form.show();
    const bool typing = task == Task::Typing || task == Task::Markup || task == Task::Live;
    holdFocusSteadily(form.Txthtml, typing ? BenchPage::text(pageBytes) : boldLines());
    if (task == Task::Live)
        form.findChild<LivePreview*>()->toggle();
    if (task == Task::Markup) {
        CodeBox* box = form.Txthtml;
        box->SendScintilla(QsciScintilla::SCI_HOME);
        box->SendScintilla(QsciScintilla::SCI_ADDTEXT, 1UL, "<");
        box->SendScintilla(QsciScintilla::SCI_EMPTYUNDOBUFFER);
        QObject::connect(box, &QsciScintillaBase::SCN_CHARADDED, box, [box] {
            QTimer::singleShot(undoAfterMs, box, [box] {
                box->SendScintilla(QsciScintilla::SCI_AUTOCCANCEL);
                box->SendScintilla(QsciScintilla::SCI_DELETEBACK);
                box->SendScintilla(QsciScintilla::SCI_EMPTYUNDOBUFFER);
            });
        });
    }
    if (typing)
        return app.exec();

    // The Find window is brought up as a person does, with the keys, once the window is there;
    // the watcher runs the program without a window manager, which would activate it.
    form.activateWindow();
    if (!QTest::qWaitForWindowActive(&form))
        return 1;
    QTest::keyClick(form.windowHandle(), Qt::Key_F, Qt::ControlModifier);
    auto* find = form.findChild<frmFind*>();
    if (!find || !QTest::qWaitForWindowActive(find))
        return 1;
    QTest::keyClicks(find->TxtFind, QStringLiteral("<B>"));
    if (task == Task::FindNext) {
        QTest::keyClick(find->TxtFind, Qt::Key_Return);
        QTest::keyClick(find->windowHandle(), Qt::Key_Escape);
    } else {
        QTest::keyClicks(find->TxtReplace, QStringLiteral("<STRONG>"));
        find->CmdReplaceAll->setFocus();
        undoEachReplacement(form.Txthtml, find->CmdReplaceAll);
    }
    return app.exec();
}
