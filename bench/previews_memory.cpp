// The memory of the whole process tree, engine processes included, after the real start-up
// (splash, hand-over, start page) and again after 500 previews of a 50000-byte page in a row. With --bare, the bare stack does the same: its window loads the
// start page, then the same page file 500 times. Run on a real display (Xvfb).
//
//   bench_previews_memory [--bare] [--at-once] [PREVIEWS]
//
// --at-once takes every figure as soon as it may, without the waits: a smoke run that sees the
// benchmark through to its end, whose figures mean nothing.
//
// Prints a step line every 50 previews, then one line of the figures in KiB, proportional (pss) and
// unique (uss) set sizes, after start-up, 10 s after the previews and at rest 30 s after them:
// pss startup_kib=N soon_kib=N rest_kib=N startup_uss_kib=N soon_uss_kib=N rest_uss_kib=N previews=N

#include "barewindow.h"
#include "benchapp.h"
#include "benchpage.h"
#include "browserpane.h"
#include "codebox.h"
#include "form1.h"
#include "frmsplash.h"
#include "loadededitor.h"
#include "pagefile.h"
#include "proctree.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QPushButton>
#include <QTimer>
#include <QUrl>
#include <QWebEngineView>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <unistd.h>

namespace {

// The start-up figure is taken eight seconds after the start, as for the whole program. After the
// previews, one figure is taken 10 s later, and one at rest, 30 s later: the engine starts
// shrinking its heaps after some seconds of idleness and is done well within that.
int startupMs = 8000;
int soonMs = 10000;
int restMs = 30000;

void runFor(qint64 ms)
{
    QEventLoop loop;
    QTimer::singleShot(std::max<qint64>(0, ms), &loop, &QEventLoop::quit);
    loop.exec();
}

// Runs the previews after the start-up figure; returns how many loaded.
int measure(const QElapsedTimer& sinceStart, int previews, const std::function<bool()>& preview)
{
    runFor(startupMs - sinceStart.elapsed());
    const long startup = ProcTree::pssKiB(getpid());
    const long startupUss = ProcTree::ussKiB(getpid());
    int loaded = 0;
    for (int i = 1; i <= previews; ++i) {
        loaded += preview() ? 1 : 0;
        // The way there tells a leak, which grows all along, from caches that fill and stop.
        if (i % 50 == 0) {
            std::printf("step previews=%d kib=%ld\n", i, ProcTree::pssKiB(getpid()));
            std::fflush(stdout);
        }
    }
    runFor(soonMs);
    const long soon = ProcTree::pssKiB(getpid());
    const long soonUss = ProcTree::ussKiB(getpid());
    runFor(restMs - soonMs);
    const long rest = ProcTree::pssKiB(getpid());
    const long restUss = ProcTree::ussKiB(getpid());
    std::printf("pss startup_kib=%ld soon_kib=%ld rest_kib=%ld startup_uss_kib=%ld soon_uss_kib=%ld "
                "rest_uss_kib=%ld previews=%d\n",
                startup, soon, rest, startupUss, soonUss, restUss, loaded);
    return loaded;
}

}  // namespace

int main(int argc, char** argv)
{
    QElapsedTimer sinceStart;
    sinceStart.start();
    bool bare = false;
    int previews = 500;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--bare") == 0)
            bare = true;
        else if (std::strcmp(argv[i], "--at-once") == 0)
            startupMs = soonMs = restMs = 0;
        else
            previews = std::atoi(argv[i]);
    }
    if (!bare)
        BrowserPane::prepareEngine();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    failOnUnansweredQuestions();
    BenchFolder folder;
    int loaded = 0;

    if (bare) {
        const QString page = folder.file(QStringLiteral("page.htm"));
        QFile file(page);
        if (!file.open(QIODevice::WriteOnly) || file.write(BenchPage::bytes(50000) + "\r\n") < 0)
            return 1;
        file.close();
        BareWindow window;
        window.view->load(QUrl::fromLocalFile(PageFile::startPagePath(folder.path())));
        window.show();
        loaded = measure(sinceStart, previews, [&] {
            window.view->load(QUrl::fromLocalFile(page));
            return waitForLoad(window.view);
        });
    } else {
        std::unique_ptr<EditorWindow> editor;
        // The editor as the program makes it, with the pane's profile its own.
        const auto load = [](const QString& applicationFolder) -> std::unique_ptr<EditorWindow> {
            return std::make_unique<LoadedEditor>(applicationFolder);
        };
        new frmSplash(editor, load, folder.path());
        while (!editor || !editor->window()->isVisible())
            runFor(10);
        auto* form = qobject_cast<Form1*>(editor->window());
        loaded = measure(sinceStart, previews, [&] {
            if (form->Txthtml->wholeText().isEmpty())
                form->Txthtml->replaceWholeText(BenchPage::text(50000));
            form->cmdviewnosave->click();
            return waitForLoad(form->Wbrtest);
        });
    }
    return loaded == previews ? 0 : 1;
}
