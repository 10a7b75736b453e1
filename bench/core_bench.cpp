// The page text core: reading and decoding a page, encoding and writing it, in windows-1252 and in
// UTF-8, the windows-1252 codec on a large text, keeping the recovery copy of a page, and checking
// a page. Beside each, the plain calls that do the nearest thing: Qt with Latin-1, the one 8-bit
// code page Qt converts by itself, or with UTF-8, and HTML Tidy alone: the floor the core is
// measured against.

#include "benchpage.h"
#include "cp1252codec.h"
#include "pagebytes.h"
#include "pagecodec.h"
#include "pageencoding.h"
#include "pagecheck.h"
#include "pagefile.h"
#include "recoverystore.h"

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>

#include <tidy.h>
#include <tidybuffio.h>

namespace {

constexpr qsizetype pageSize = 50000;
constexpr qsizetype largeSize = 10 * 1024 * 1024;

struct PageOnDisk {
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("page.htm"));
    explicit PageOnDisk(const QByteArray& bytes)
    {
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(bytes);
    }
};

// A page as it lies on disk, and how plain Qt reads and writes its characters.
struct Page {
    QByteArray bytes;
    PageEncoding encoding;
    QString (*plainDecode)(QByteArrayView);
    QByteArray (*plainEncode)(const QString&);
};

Page windows1252()
{
    return {BenchPage::bytes(pageSize), PageEncoding(), [](QByteArrayView bytes) { return QString::fromLatin1(bytes); },
            [](const QString& text) { return text.toLatin1(); }};
}

Page utf8()
{
    return {BenchPage::utf8Bytes(pageSize), PageEncoding{QStringLiteral("UTF-8"), false, LineEnd::CrLf},
            [](QByteArrayView bytes) { return QString::fromUtf8(bytes); },
            [](const QString& text) { return text.toUtf8(); }};
}

void Core_ReadPage(benchmark::State& state, const Page& page)
{
    PageOnDisk disk(page.bytes);
    for (auto _ : state) {
        PageFile::ReadResult read = PageFile::read(disk.path);
        benchmark::DoNotOptimize(read.text.data());
        if (read.status != PageFile::ReadResult::Status::Read || read.encoding != page.encoding)
            state.SkipWithError("the page could not be read in its encoding");
    }
    state.SetBytesProcessed(state.iterations() * pageSize);
}

void Plain_ReadPage(benchmark::State& state, const Page& page)
{
    PageOnDisk disk(page.bytes);
    for (auto _ : state) {
        QFile file(disk.path);
        if (!file.open(QIODevice::ReadOnly))
            state.SkipWithError("the page could not be read");
        QString text = page.plainDecode(file.readAll());
        benchmark::DoNotOptimize(text.data());
    }
    state.SetBytesProcessed(state.iterations() * pageSize);
}

void Core_WritePage(benchmark::State& state, const Page& page)
{
    PageOnDisk disk(page.bytes);
    const QString text = PageBytes::decode(page.bytes).text;
    for (auto _ : state) {
        // As every save does, the encoding is the one the text now declares.
        if (PageFile::write(disk.path, text, PageBytes::encodingToWrite(text, page.encoding)))
            state.SkipWithError("the page could not be written");
    }
    state.SetBytesProcessed(state.iterations() * pageSize);
}

void Plain_WritePage(benchmark::State& state, const Page& page)
{
    PageOnDisk disk(page.bytes);
    const QString text = page.plainDecode(page.bytes);
    for (auto _ : state) {
        QSaveFile file(disk.path);
        if (!file.open(QIODevice::WriteOnly) || file.write(page.plainEncode(text) + "\r\n") < 0 || !file.commit())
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
    const PageCodec windows1252(QStringLiteral("windows-1252"));
    for (auto _ : state) {
        QByteArray bytes = windows1252.encode(text);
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
    return {QStringLiteral("/home/ann/pages/index.htm"), false, PageEncoding().toText(), text, text.size() / 2, 300};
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

// The page check of a 50000-byte page as F7 and --check run it, its pictures named beside it: a
// page without a document type, judged by the HTML standard's rules, and the same page declaring
// HTML 4.01 Transitional, validated against that DTD.
void Core_CheckPage(benchmark::State& state, const QString& doctype)
{
    QTemporaryDir dir;
    const QString text = (doctype + BenchPage::text(pageSize)).left(pageSize);
    for (auto _ : state) {
        QList<Finding> findings = PageCheck::check({text, PageEncoding(), dir.path(), {}});
        benchmark::DoNotOptimize(findings.data());
    }
    state.SetBytesProcessed(state.iterations() * pageSize);
}

// HTML Tidy's library alone on the same page, with the check's options, its messages taken and dropped.
void Plain_TidyPage(benchmark::State& state)
{
    QByteArray bytes = BenchPage::text(pageSize).toUtf8();
    for (auto _ : state) {
        TidyDoc doc = tidyCreate();
        tidySetMessageCallback(doc, [](TidyMessage) { return no; });
        tidySetInCharEncoding(doc, "utf8");
        tidyOptSetInt(doc, TidyShowErrors, 1000000);
        tidyOptSetBool(doc, TidyShowInfo, no);
        tidyOptSetBool(doc, TidyQuiet, yes);
        tidyOptSetInt(doc, TidyTabSize, 1);
        TidyBuffer input;
        tidyBufInit(&input);
        tidyBufAttach(&input, reinterpret_cast<byte*>(bytes.data()), uint(bytes.size()));
        tidyParseBuffer(doc, &input);
        tidyBufDetach(&input);
        tidyRelease(doc);
    }
    state.SetBytesProcessed(state.iterations() * pageSize);
}

}  // namespace

BENCHMARK_CAPTURE(Core_CheckPage, html5, QString())->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Core_CheckPage, html401,
                  QStringLiteral("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\" "
                                 "\"http://www.w3.org/TR/html4/loose.dtd\">\r\n"))
    ->Unit(benchmark::kMillisecond);
BENCHMARK(Plain_TidyPage)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Core_ReadPage, windows1252, windows1252())->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Plain_ReadPage, windows1252, windows1252())->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Core_WritePage, windows1252, windows1252())->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Plain_WritePage, windows1252, windows1252())->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Core_ReadPage, utf8, utf8())->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Plain_ReadPage, utf8, utf8())->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Core_WritePage, utf8, utf8())->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Plain_WritePage, utf8, utf8())->Unit(benchmark::kMicrosecond);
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
