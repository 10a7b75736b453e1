// What the browser pane's page policy costs per request: the decision that every request of a shown
// page passes through, and the preview copy's look beside the page. The requests are the usual ones
// of a local page: its own picture (judged by its kind, then served for display only), a
// picture from the web, a script's fetch, and a picture of the preview copy that is found beside the
// page instead. The facts the policy judges by are gathered as the pane gathers them: the real path
// and kind of a local file from the disk, and this machine's names and addresses.

#include "pageaddress.h"
#include "pagepolicy.h"
#include "previewfallback.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostInfo>
#include <QNetworkInterface>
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
    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
    QTemporaryDir dir;
};

const QUrl shownPage(QStringLiteral("ostrakite://7.page.arpa"));

PagePolicy::Machine thisMachine()
{
    return {{QHostInfo::localHostName()}, QNetworkInterface::allAddresses()};
}

void decide(benchmark::State& state, const PagePolicy::Request& request)
{
    const PagePolicy::Machine machine = thisMachine();
    for (auto _ : state)
        benchmark::DoNotOptimize(PagePolicy::allows(request, machine));
}

void Policy_LocalPicture(benchmark::State& state)
{
    const Site site;
    const QString path = site.path("site/images/logo.gif");
    const PagePolicy::Request request{PageAddress::forFile(path, QStringLiteral("7.page.arpa")), Info::ResourceTypeImage, shownPage,
                                      "GET", shownPage};
    for (auto _ : state) {
        const QFileInfo file(path);
        const QString realPath = file.canonicalFilePath();
        const PagePolicy::LocalFile local{realPath, file.isFile() ? PagePolicy::kindOfName(realPath) : PagePolicy::Kind::Missing};
        benchmark::DoNotOptimize(PagePolicy::decideLocal(request, local, QStringLiteral("8.page.arpa")));
    }
}

void Policy_WebPicture(benchmark::State& state)
{
    decide(state, {QUrl(QStringLiteral("https://cdn.example.com/images/logo.gif")), Info::ResourceTypeImage, shownPage});
}

void Policy_ScriptFetchToTheWeb(benchmark::State& state)
{
    decide(state, {QUrl(QStringLiteral("https://api.example.com/data.json")), Info::ResourceTypeXhr, shownPage});
}

void Policy_ScriptFetchToTheLoopback(benchmark::State& state)
{
    decide(state, {QUrl(QStringLiteral("http://127.0.0.1:8080/")), Info::ResourceTypeXhr, shownPage});
}

void Preview_PictureFoundBesideThePage(benchmark::State& state)
{
    const Site site;
    PreviewFallback fallback;
    fallback.set(site.path("program/ostrakitetemp.htm"), site.path("site/a.htm"));
    const QString asked = site.path("program/images/logo.gif");
    const QString copy = site.path("program/ostrakitetemp.htm");
    for (auto _ : state)
        benchmark::DoNotOptimize(fallback.besidePage(asked, copy));
}

}  // namespace

BENCHMARK(Policy_LocalPicture)->Unit(benchmark::kMicrosecond);
BENCHMARK(Policy_WebPicture)->Unit(benchmark::kMicrosecond);
BENCHMARK(Policy_ScriptFetchToTheWeb)->Unit(benchmark::kMicrosecond);
BENCHMARK(Policy_ScriptFetchToTheLoopback)->Unit(benchmark::kMicrosecond);
BENCHMARK(Preview_PictureFoundBesideThePage)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
