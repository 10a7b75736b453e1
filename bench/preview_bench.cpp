// View Below Without Saving Changes on a 50000-byte page, from the click to the pane's load
// finished, against the bare stack's QWebEngineView loading the same file. Run on a real display
// (Xvfb), where the engine draws what it loads.

#include "barewindow.h"
#include "benchapp.h"
#include "benchpage.h"
#include "browserpane.h"
#include "codebox.h"
#include "form1.h"
#include "pagefile.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPushButton>
#include <QUrl>
#include <QWebEngineView>

namespace {

BenchFolder* folder;
Form1* form;
BareWindow* bare;

void Ostrakite_ViewBelowWithoutSaving(benchmark::State& state)
{
    for (auto _ : state) {
        form->cmdviewnosave->click();
        if (!waitForLoad(form->Wbrtest))
            state.SkipWithError("the preview did not load");
    }
}

void Bare_LoadSameFile(benchmark::State& state)
{
    const QUrl url = QUrl::fromLocalFile(PageFile::previewCopyTarget(folder->path()));
    for (auto _ : state) {
        bare->view->load(url);
        if (!waitForLoad(bare->view))
            state.SkipWithError("the page did not load");
    }
}

}  // namespace

BENCHMARK(Ostrakite_ViewBelowWithoutSaving)->Iterations(20)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(Bare_LoadSameFile)->Iterations(20)->UseRealTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);

    folder = new BenchFolder;
    form = new Form1(folder->path());
    form->show();
    waitForLoad(form->Wbrtest);
    // The page is in the code box as Open leaves it.
    form->Txthtml->replaceWholeText(BenchPage::text(50000));
    bare = new BareWindow;
    // Beside the main window, on a screen wide enough for both.
    bare->move(form->geometry().topRight() + QPoint(20, 0));
    bare->show();
    // The first load of each view starts its renderer; that is start-up, not preview.
    form->cmdviewnosave->click();
    waitForLoad(form->Wbrtest);
    bare->view->load(QUrl::fromLocalFile(PageFile::previewCopyTarget(folder->path())));
    waitForLoad(bare->view);

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    delete bare;
    delete form;
    delete folder;
    return 0;
}
