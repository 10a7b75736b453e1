// Editing on the real widgets, on Qt's offscreen platform: each figure is the command and the
// repaint it causes, since that is what the person typing waits for. Beside each, the bare stack's
// QScintilla box doing the same through its library's plain calls.

#include "barewindow.h"
#include "benchapp.h"
#include "benchpage.h"
#include "browserpane.h"
#include "codebox.h"
#include "form1.h"
#include "messagebox.h"
#include "pagebytes.h"
#include "paneprofile.h"
#include "pagetexts.h"

#include <benchmark/benchmark.h>

#include <Qsci/qsciscintilla.h>
#include <QApplication>

#include <memory>

namespace {

BenchFolder* folder;
Form1* form;
BareWindow* bare;

void settle()
{
    QCoreApplication::processEvents();
}

// The box holds a page of the given size, the caret stands in its middle, and no undo history
// is left from earlier runs.
void prepare(QsciScintilla* box, const QString& text)
{
    putPage(box, text);
    settle();
}

void Ostrakite_InsertAtCaret(benchmark::State& state)
{
    prepare(form->Txthtml, BenchPage::text(state.range(0)));
    for (auto _ : state) {
        form->CmdBoldTags_Click();
        settle();
        // Taking the insertion back keeps the page at its size for the next round.
        state.PauseTiming();
        form->Txthtml->SendScintilla(QsciScintilla::SCI_UNDO);
        settle();
        state.ResumeTiming();
    }
}

void Bare_InsertAtCaret(benchmark::State& state)
{
    prepare(bare->box, BenchPage::text(state.range(0)));
    const QString snippet = PageTexts::fixedSnippet(PageTexts::Snippet::Bold);
    for (auto _ : state) {
        bare->box->replaceSelectedText(snippet);
        settle();
        state.PauseTiming();
        bare->box->SendScintilla(QsciScintilla::SCI_UNDO);
        settle();
        state.ResumeTiming();
    }
}

void Ostrakite_ReplaceWholeText1MB(benchmark::State& state)
{
    const QString text = BenchPage::text(1024 * 1024);
    for (auto _ : state) {
        state.PauseTiming();
        prepare(form->Txthtml, PageTexts::newPage());
        state.ResumeTiming();
        form->Txthtml->replaceWholeText(text);
        settle();
    }
}

void Bare_ReplaceWholeText1MB(benchmark::State& state)
{
    const QString text = BenchPage::text(1024 * 1024);
    for (auto _ : state) {
        state.PauseTiming();
        prepare(bare->box, PageTexts::newPage());
        state.ResumeTiming();
        bare->box->setText(text);
        settle();
    }
}

// New over a 50000-byte page typed and not saved: the window asks whether to save it, and the
// person answers Don't Save.
void Ostrakite_New(benchmark::State& state)
{
    const QString page = BenchPage::text(50000);
    form->MsgBox->setResponder([](const MessageBox::Message& message) -> MessageBox::Answer {
        if (!message.asksToSave)
            qFatal("New showed a message: %s", qPrintable(message.text));
        return MessageBox::Answer::Alternative;
    });
    for (auto _ : state) {
        state.PauseTiming();
        prepare(form->Txthtml, page);
        state.ResumeTiming();
        form->CmdNew_Click();
        settle();
    }
    form->MsgBox->setResponder({});
}

void Bare_New(benchmark::State& state)
{
    const QString page = BenchPage::text(50000);
    for (auto _ : state) {
        state.PauseTiming();
        prepare(bare->box, page);
        state.ResumeTiming();
        bare->box->setText(PageTexts::newPage());
        settle();
    }
}

}  // namespace

BENCHMARK(Ostrakite_InsertAtCaret)->Arg(10 * 1024)->Arg(1024 * 1024)->Arg(10 * 1024 * 1024)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(Bare_InsertAtCaret)->Arg(10 * 1024)->Arg(1024 * 1024)->Arg(10 * 1024 * 1024)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(Ostrakite_ReplaceWholeText1MB)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(Bare_ReplaceWholeText1MB)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(Ostrakite_New)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(Bare_New)->UseRealTime()->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    BrowserPane::prepareEngine();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    PaneProfile profile(PageBytes::charsetName);
    benchmark::Initialize(&argc, argv);
    failOnUnansweredQuestions();

    folder = new BenchFolder;
    form = new Form1(folder->path(), &profile);
    form->show();
    form->CmdNew_Click();  // the code box is shown, as while a person edits
    bare = new BareWindow;
    bare->move(form->geometry().bottomRight());
    bare->show();
    waitForLoad(form->Wbrtest);

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    delete bare;
    delete form;
    delete folder;
    return 0;
}
