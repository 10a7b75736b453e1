// The page text core: reading and decoding a page, encoding and writing it, the codec on a large
// text, and keeping the recovery copy of a page. Beside each, the plain Qt calls that do the
// nearest thing (with Latin-1, the one 8-bit code page Qt converts by itself): they are the floor
// the core is measured against.

#include "benchpage.h"
#include "cp1252codec.h"
#include "pagefile.h"
#include "recoverystore.h"

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>

namespace {

constexpr qsizetype pageSize = 50000;
constexpr qsizetype largeSize = 10 * 1024 * 1024;

struct PageOnDisk {
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("page.htm"));
    PageOnDisk()
    {
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(BenchPage::bytes(pageSize));
    }
};

void Core_ReadPage(benchmark::State& state)
{
    PageOnDisk page;
    for (auto _ : state) {
        PageFile::ReadResult read = PageFile::read(page.path);
        benchmark::DoNotOptimize(read.text.data());
        if (read.status != PageFile::ReadResult::Status::Read)
            state.SkipWithError("the page could not be read");
    }
    state.SetBytesProcessed(state.iterations() * pageSize);
}

void Plain_ReadPage(benchmark::State& state)
{
    PageOnDisk page;
    for (auto _ : state) {
        QFile file(page.path);
        if (!file.open(QIODevice::ReadOnly))
            state.SkipWithError("the page could not be read");
        QString text = QString::fromLatin1(file.readAll());
        benchmark::DoNotOptimize(text.data());
    }
    state.SetBytesProcessed(state.iterations() * pageSize);
}

void Core_WritePage(benchmark::State& state)
{
    PageOnDisk page;
    const QString text = BenchPage::text(pageSize);
    for (auto _ : state) {
        if (PageFile::write(page.path, text))
            state.SkipWithError("the page could not be written");
    }
    state.SetBytesProcessed(state.iterations() * pageSize);
}

void Plain_WritePage(benchmark::State& state)
{
    PageOnDisk page;
    const QString text = BenchPage::text(pageSize);
    for (auto _ : state) {
        QSaveFile file(page.path);
        if (!file.open(QIODevice::WriteOnly) || file.write(text.toLatin1() + "\r\n") < 0 || !file.commit())
            state.SkipWithError("the page could not be written");
    }
    state.SetBytesProcessed(state.iterations() * pageSize);
}

void Core_Decode10MB(benchmark::State& state)
{
    const QByteArray bytes = BenchPage::bytes(largeSize);
    for (auto _ : state) {
        QString text = Cp1252Codec::decode(bytes);
        benchmark::DoNotOptimize(text.data());
    }
    state.SetBytesProcessed(state.iterations() * largeSize);
}

void Plain_Decode10MB(benchmark::State& state)
{
    const QByteArray bytes = BenchPage::bytes(largeSize);
    for (auto _ : state) {
        QString text = QString::fromLatin1(bytes);
        benchmark::DoNotOptimize(text.data());
    }
    state.SetBytesProcessed(state.iterations() * largeSize);
}

void Core_Encode10MB(benchmark::State& state)
{
    const QString text = BenchPage::text(largeSize);
    for (auto _ : state) {
        QByteArray bytes = Cp1252Codec::encode(text);
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetBytesProcessed(state.iterations() * largeSize);
}

void Plain_Encode10MB(benchmark::State& state)
{
    const QString text = BenchPage::text(largeSize);
    for (auto _ : state) {
        QByteArray bytes = text.toLatin1();
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetBytesProcessed(state.iterations() * largeSize);
}

// The copy of a page being edited, as the keeper writes it on its own thread after a change.
RecoveryCopy editedPage()
{
    const QByteArray text = BenchPage::text(pageSize).toUtf8();
    return {QStringLiteral("Ostrakite - /home/ann/pages/index.htm"), QStringLiteral("windows-1252"), text,
            text.size() / 2, 300};
}

void Core_KeepRecoveryCopy(benchmark::State& state)
{
    QTemporaryDir dir;
    RecoveryStore store(dir.path());
    const RecoveryCopy copy = editedPage();
    for (auto _ : state) {
        if (store.keep(copy))
            state.SkipWithError("the copy could not be written");
    }
    state.SetBytesProcessed(state.iterations() * copy.text.size());
}

void Plain_KeepRecoveryCopy(benchmark::State& state)
{
    QTemporaryDir dir;
    const RecoveryCopy copy = editedPage();
    for (auto _ : state) {
        QSaveFile file(dir.filePath(QStringLiteral("copy")));
        if (!file.open(QIODevice::WriteOnly) || file.write(copy.text) < 0 || !file.commit())
            state.SkipWithError("the copy could not be written");
    }
    state.SetBytesProcessed(state.iterations() * copy.text.size());
}

}  // namespace

BENCHMARK(Core_ReadPage)->Unit(benchmark::kMicrosecond);
BENCHMARK(Plain_ReadPage)->Unit(benchmark::kMicrosecond);
BENCHMARK(Core_WritePage)->Unit(benchmark::kMicrosecond);
BENCHMARK(Plain_WritePage)->Unit(benchmark::kMicrosecond);
BENCHMARK(Core_Decode10MB)->Unit(benchmark::kMillisecond);
BENCHMARK(Plain_Decode10MB)->Unit(benchmark::kMillisecond);
BENCHMARK(Core_Encode10MB)->Unit(benchmark::kMillisecond);
BENCHMARK(Plain_Encode10MB)->Unit(benchmark::kMillisecond);
BENCHMARK(Core_KeepRecoveryCopy)->Unit(benchmark::kMicrosecond);
BENCHMARK(Plain_KeepRecoveryCopy)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
