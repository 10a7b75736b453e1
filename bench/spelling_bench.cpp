// Spelling on a 50000-byte page of prose in which nearly every word is another, so that few
// judgements are found again: the worst case of a page being opened. Figures: the dictionary
// loaded (en_US, de_DE), the page's words found alone, the whole page judged the first time (as it
// is opened: words found, each judged by Hunspell), and judged again after one key (words found,
// judgements found again but for the changed word), as the code box does at every key.

#include "pagewords.h"
#include "spelling.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cctype>
#include <memory>

namespace {

constexpr qsizetype pageSize = 50000;

// Paragraphs of words from the English dictionary's own list, every tenth one misspelt.
QByteArray prose()
{
    QFile list(QStringLiteral("/usr/share/hunspell/en_US.dic"));
    if (!list.open(QIODevice::ReadOnly))
        return {};
    const QList<QByteArray> lines = list.readAll().split('\n');
    QByteArray page = "<html lang=\"en\"><head><title>Prose</title></head><body>\r\n<p>";
    for (qsizetype n = 1000; page.size() < pageSize - 40; n += 7) {
        QByteArray word = lines.value(n % lines.size()).split('/').value(0);
        if (word.isEmpty() || !std::isalpha(static_cast<unsigned char>(word[0])))
            continue;
        if (n % 10 == 0)
            std::reverse(word.begin(), word.end());
        page += word + (n % 97 == 0 ? ".</p>\r\n<p>" : " ");
    }
    page += "</p></body></html>";
    return page;
}

int judge(Spelling& spelling, const QByteArray& page)
{
    int misspelt = 0;
    for (const PageWords::Word& word : PageWords::find(page, QStringLiteral("en-US")))
        misspelt += spelling.isCorrect(PageWords::text(page, word), word.language) == false;
    return misspelt;
}

void Spelling_LoadDictionary(benchmark::State& state, const char* language)
{
    QTemporaryDir personal;
    for (auto _ : state) {
        Spelling spelling(Spelling::installedFolders(), personal.path());
        benchmark::DoNotOptimize(spelling.isCorrect(QStringLiteral("word"), QString::fromLatin1(language)));
    }
}

void Spelling_FindWords(benchmark::State& state)
{
    const QByteArray page = prose();
    for (auto _ : state)
        benchmark::DoNotOptimize(PageWords::find(page, QStringLiteral("en-US")));
    state.counters["words"] = double(PageWords::find(page, QStringLiteral("en-US")).size());
}

void Spelling_JudgeOpenedPage(benchmark::State& state)
{
    const QByteArray page = prose();
    QTemporaryDir personal;
    for (auto _ : state) {
        state.PauseTiming();
        auto spelling = std::make_unique<Spelling>(Spelling::installedFolders(), personal.path());
        spelling->isCorrect(QStringLiteral("word"), QStringLiteral("en-US"));  // the dictionary loaded
        state.ResumeTiming();
        benchmark::DoNotOptimize(judge(*spelling, page));
    }
}

void Spelling_JudgeAfterAKey(benchmark::State& state)
{
    QByteArray page = prose();
    QTemporaryDir personal;
    Spelling spelling(Spelling::installedFolders(), personal.path());
    judge(spelling, page);
    const qsizetype middle = page.indexOf(' ', page.size() / 2);
    char typed = 'a';
    for (auto _ : state) {
        page.insert(middle, typed);
        typed = typed == 'z' ? 'a' : char(typed + 1);
        benchmark::DoNotOptimize(judge(spelling, page));
    }
}

}  // namespace

BENCHMARK_CAPTURE(Spelling_LoadDictionary, en_US, "en-US")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Spelling_LoadDictionary, de_DE, "de-DE")->Unit(benchmark::kMillisecond);
BENCHMARK(Spelling_FindWords)->Unit(benchmark::kMillisecond);
BENCHMARK(Spelling_JudgeOpenedPage)->Unit(benchmark::kMillisecond);
BENCHMARK(Spelling_JudgeAfterAKey)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
