// View Below Without Saving Changes on a 50000-byte page, from the click to the pane's load
// finished, against the bare stack's QWebEngineView loading the same file. Run on a real display
// (Xvfb), where the engine draws what it loads.
//
// The engine's speed drifts over the first hundreds of loads in a process, so the two are not
// run one after the other: each round does one of each, in turns, and reports both times as the
// counters ostrakite_ms and bare_ms.
//
// Live preview: from the last key typed into the code box to the pane's load finished, the pause
// after the key included, beside View Below Without Saving Changes on the same page, in turns, as
// the counters live_ms and view_ms; and from the last key to the page painted in the pane: the
// page's second animation frame after it is ready, the first that holds what it shows, which the
// page tells by its title (painted_median_ms), on a page of 5000 and of 50000 bytes.

#include "barewindow.h"
#include "benchapp.h"
#include "benchpage.h"
#include "browserpane.h"
#include "codebox.h"
#include "form1.h"
#include "livepreview.h"
#include "pagebytes.h"
#include "pagefile.h"
#include "paneprofile.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QKeyEvent>
#include <QPushButton>
#include <QUrl>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineView>

namespace {

BenchFolder* folder;
Form1* form;
BareWindow* bare;

double viewBelowWithoutSaving()
{
    QElapsedTimer clock;
    clock.start();
    form->cmdviewnosave->click();
    const bool loaded = waitForLoad(form->Wbrtest);
    return loaded ? clock.nsecsElapsed() / 1e6 : -1;
}

double bareLoad(const QUrl& url)
{
    QElapsedTimer clock;
    clock.start();
    bare->view->load(url);
    const bool loaded = waitForLoad(bare->view);
    return loaded ? clock.nsecsElapsed() / 1e6 : -1;
}

void sendKey();

double lastKeyToPane()
{
    QElapsedTimer clock;
    clock.start();
    sendKey();
    const bool loaded = waitForLoad(form->Wbrtest);
    return loaded ? clock.nsecsElapsed() / 1e6 : -1;
}

void sendKey()
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    QApplication::sendEvent(form->Txthtml, &press);
    QApplication::sendEvent(form->Txthtml, &release);
}

double lastKeyToPanePainted()
{
    QEventLoop loop;
    bool painted = false;
    const auto told = QObject::connect(form->Wbrtest->page(), &QWebEnginePage::titleChanged, &loop,
                                       [&](const QString& title) {
                                           if (title.startsWith(QLatin1String("painted"))) {
                                               painted = true;
                                               loop.quit();
                                           }
                                       });
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    QElapsedTimer clock;
    clock.start();
    sendKey();
    loop.exec();
    QObject::disconnect(told);
    return painted ? clock.nsecsElapsed() / 1e6 : -1;
}

void LivePreview_LastKeyToPanePainted(benchmark::State& state)
{
    QWebEngineScript script;
    script.setName(QStringLiteral("painted"));
    script.setInjectionPoint(QWebEngineScript::DocumentReady);
    script.setWorldId(QWebEngineScript::MainWorld);
    script.setSourceCode(QStringLiteral(
        "requestAnimationFrame(() => requestAnimationFrame(() => { document.title = 'painted ' + Math.random(); }));"));
    form->Wbrtest->page()->scripts().insert(script);
    form->Txthtml->replaceWholeText(BenchPage::text(state.range(0)));
    form->Txthtml->SendScintilla(QsciScintillaBase::SCI_DOCUMENTEND);
    auto* live = form->findChild<LivePreview*>();
    live->toggle();
    waitForLoad(form->Wbrtest);
    std::vector<double> times;
    for (auto _ : state) {
        const double ms = lastKeyToPanePainted();
        if (ms < 0)
            state.SkipWithError("the page was not painted");
        times.push_back(ms);
        // The pane is quiet again before the next key.
        state.PauseTiming();
        QElapsedTimer rest;
        rest.start();
        while (rest.elapsed() < 300)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        state.ResumeTiming();
    }
    live->toggle();
    form->Wbrtest->page()->scripts().remove(script);
    form->Txthtml->replaceWholeText(BenchPage::text(50000));
    std::sort(times.begin(), times.end());
    state.counters["painted_median_ms"] = times.empty() ? 0 : times[times.size() / 2];
}

void LivePreview_AgainstViewBelow(benchmark::State& state)
{
    auto* live = form->findChild<LivePreview*>();
    live->toggle();
    waitForLoad(form->Wbrtest);
    double typed = 0;
    double clicked = 0;
    for (auto _ : state) {
        const double a = lastKeyToPane();
        const double b = viewBelowWithoutSaving();
        if (a < 0 || b < 0)
            state.SkipWithError("a page did not load");
        typed += a;
        clicked += b;
    }
    live->toggle();
    state.counters["live_ms"] = benchmark::Counter(typed, benchmark::Counter::kAvgIterations);
    state.counters["view_ms"] = benchmark::Counter(clicked, benchmark::Counter::kAvgIterations);
}

void Preview_AgainstBare(benchmark::State& state)
{
    const QUrl url = QUrl::fromLocalFile(PageFile::previewCopyTarget(folder->path()));
    double ostrakite = 0;
    double plain = 0;
    bool ostrakiteFirst = true;
    for (auto _ : state) {
        const double a = ostrakiteFirst ? viewBelowWithoutSaving() : bareLoad(url);
        const double b = ostrakiteFirst ? bareLoad(url) : viewBelowWithoutSaving();
        if (a < 0 || b < 0)
            state.SkipWithError("a page did not load");
        ostrakite += ostrakiteFirst ? a : b;
        plain += ostrakiteFirst ? b : a;
        ostrakiteFirst = !ostrakiteFirst;
    }
    state.counters["ostrakite_ms"] = benchmark::Counter(ostrakite, benchmark::Counter::kAvgIterations);
    state.counters["bare_ms"] = benchmark::Counter(plain, benchmark::Counter::kAvgIterations);
}

}  // namespace

BENCHMARK(Preview_AgainstBare)->Iterations(20)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(LivePreview_AgainstViewBelow)->Iterations(20)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(LivePreview_LastKeyToPanePainted)->Arg(5000)->Arg(50000)->Iterations(30)->UseRealTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    BrowserPane::prepareEngine();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    PaneProfile profile(PageBytes::charsetName);
    benchmark::Initialize(&argc, argv);
    failOnUnansweredQuestions();

    folder = new BenchFolder;
    form = new Form1(folder->path(), &profile);
    form->show();
    waitForLoad(form->Wbrtest);
    // The page is in the code box as Open leaves it.
    form->Txthtml->replaceWholeText(BenchPage::text(50000));
    bare = new BareWindow;
    // Beside the main window, on a screen wide enough for both.
    bare->move(form->geometry().topRight() + QPoint(20, 0));
    bare->show();
    // The first loads of each view start its renderer and warm the engine; that is start-up.
    const QUrl url = QUrl::fromLocalFile(PageFile::previewCopyTarget(folder->path()));
    for (int i = 0; i < 10; ++i) {
        viewBelowWithoutSaving();
        bareLoad(url);
    }

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    delete bare;
    delete form;
    delete folder;
    return 0;
}
