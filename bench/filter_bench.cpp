// What the browser pane's page policy costs per request: the decision that every request and
// navigation of a shown page passes through, and the preview copy's look beside the page. The
// requests are the usual ones of a local page: its own picture (the policy asks the disk what the
// file is), a picture from the web, a script's fetch, and a picture of the preview copy that is
// found beside the page instead.

#include "pagepolicy.h"
#include "previewfallback.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

using Info = QWebEngineUrlRequestInfo;

struct Site {
    Site()
    {
        QDir(dir.path()).mkpath(QStringLiteral("program"));
        QDir(dir.path()).mkpath(QStringLiteral("site/images"));
        for (const char* name : {"program/ostrakitetemp.htm", "site/a.htm", "site/images/logo.gif"}) {
            QFile file(dir.filePath(QString::fromLatin1(name)));
            file.open(QIODevice::WriteOnly);
        }
    }
    QUrl url(const char* name) const { return QUrl::fromLocalFile(dir.filePath(QString::fromLatin1(name))); }
    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
    QTemporaryDir dir;
};

const QUrl localPage(QStringLiteral("file:///"));

void decide(benchmark::State& state, const PagePolicy::Request& request)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(PagePolicy::allows(request));
}

void Policy_LocalPicture(benchmark::State& state)
{
    const Site site;
    decide(state, {site.url("site/images/logo.gif"), Info::ResourceTypeImage, localPage});
}

void Policy_WebPicture(benchmark::State& state)
{
    decide(state, {QUrl(QStringLiteral("https://cdn.example.com/images/logo.gif")), Info::ResourceTypeImage, localPage});
}

void Policy_ScriptFetchToTheWeb(benchmark::State& state)
{
    decide(state, {QUrl(QStringLiteral("https://api.example.com/data.json")), Info::ResourceTypeXhr, localPage});
}

void Policy_ScriptFetchToTheLoopback(benchmark::State& state)
{
    decide(state, {QUrl(QStringLiteral("http://127.0.0.1:8080/")), Info::ResourceTypeXhr, localPage});
}

void Preview_PictureFoundBesideThePage(benchmark::State& state)
{
    const Site site;
    PreviewFallback fallback;
    fallback.set(site.path("program/ostrakitetemp.htm"), site.path("site/a.htm"));
    const QUrl asked = site.url("program/images/logo.gif");
    const QUrl copy = site.url("program/ostrakitetemp.htm");
    for (auto _ : state)
        benchmark::DoNotOptimize(fallback.redirect(asked, copy));
}

}  // namespace

BENCHMARK(Policy_LocalPicture)->Unit(benchmark::kMicrosecond);
BENCHMARK(Policy_WebPicture)->Unit(benchmark::kMicrosecond);
BENCHMARK(Policy_ScriptFetchToTheWeb)->Unit(benchmark::kMicrosecond);
BENCHMARK(Policy_ScriptFetchToTheLoopback)->Unit(benchmark::kMicrosecond);
BENCHMARK(Preview_PictureFoundBesideThePage)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
