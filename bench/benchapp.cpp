/*
 * Helpers that benchmarks share to run unattended and to set up a view or a code box.
 */
#include "benchapp.h"

#include "unattended.h"

#include <Qsci/qsciscintilla.h>

#include <QEventLoop>
#include <QTimer>
#include <QWebEngineView>

void failOnUnansweredQuestions()
{
    Unattended::setHandler([](const QString& question) {
        qFatal("a modal question the benchmark did not arrange to answer: %s", qPrintable(question));
    });
}

bool waitForLoad(QWebEngineView* view, int timeoutMs)
{
    QEventLoop loop;
    bool finished = false;
    // The load or the timeout, whichever comes first, quits the loop; only the load sets finished,
    // so a timeout returns false.
    const auto done = QObject::connect(view, &QWebEngineView::loadFinished, &loop, [&] {
        finished = true;
        loop.quit();
    });
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
    // The connection refers to this frame's locals, so it is cut before they go.
    QObject::disconnect(done);
    return finished;
}

void putPage(QsciScintilla* box, const QString& text)
{
    box->SendScintilla(QsciScintilla::SCI_CLEARALL);
    const QByteArray utf8 = text.toUtf8();
    box->SendScintilla(QsciScintilla::SCI_APPENDTEXT, static_cast<unsigned long>(utf8.size()), utf8.constData());
    box->SendScintilla(QsciScintilla::SCI_EMPTYUNDOBUFFER);
    box->SendScintilla(QsciScintilla::SCI_GOTOPOS, static_cast<unsigned long>(utf8.size() / 2));
}
