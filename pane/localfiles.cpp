#include "localfiles.h"

#include "pageaddress.h"
#include "pagepolicy.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>

namespace {

QByteArray contentType(const QString& path, PagePolicy::Kind kind)
{
    const QMimeDatabase types;
    switch (kind) {
    case PagePolicy::Kind::Page:
        return path.endsWith(QLatin1String("xhtml"), Qt::CaseInsensitive) ? "application/xhtml+xml" : "text/html";
    case PagePolicy::Kind::StyleSheet:
        return "text/css";
    case PagePolicy::Kind::Script:
        return "text/javascript";
    case PagePolicy::Kind::Other: {
        // A file shown in the pane itself, named anyhow: its content decides, as a browser sniffs a
        // local file, and what the engine would only download is shown as text.
        const QMimeType type = types.mimeTypeForFile(path);
        return type.isDefault() ? "text/plain" : type.name().toLatin1();
    }
    default:
        return types.mimeTypeForFile(path, QMimeDatabase::MatchExtension).name().toLatin1();
    }
}

}  // namespace

void LocalFiles::registerScheme()
{
    QWebEngineUrlScheme scheme(PageAddress::scheme);
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    // No flags: not local, not secure, not open to CORS. The engine then refuses fetch and
    // XMLHttpRequest of these addresses outright and keeps every host an origin of its own.
    scheme.setFlags({});
    QWebEngineUrlScheme::registerScheme(scheme);
}

LocalFiles* LocalFiles::of(QWebEngineProfile* profile)
{
    if (auto* installed = profile->findChild<LocalFiles*>(QString(), Qt::FindDirectChildrenOnly))
        return installed;
    auto* files = new LocalFiles(profile);
    profile->installUrlSchemeHandler(PageAddress::scheme, files);
    return files;
}

PagePolicy::LocalFile LocalFiles::lookUp(const QString& path)
{
    const QFileInfo file(path);
    if (file.isDir())
        return {file.canonicalFilePath(), PagePolicy::Kind::Folder};
    if (!file.isFile())
        return {};
    const QString realPath = file.canonicalFilePath();
    return {realPath, PagePolicy::kindOfName(realPath)};
}

void LocalFiles::grant(const QUrl& url, const QString& realPath)
{
    Grant& granted = grants[url];
    granted.realPath = realPath;
    ++granted.answers;
}

void LocalFiles::requestStarted(QWebEngineUrlRequestJob* job)
{
    const auto found = grants.find(job->requestUrl());
    if (found == grants.end()) {
        job->fail(QWebEngineUrlRequestJob::RequestDenied);
        return;
    }
    const QString path = found->realPath;
    if (--found->answers == 0)
        grants.erase(found);
    auto* file = new QFile(path, job);
    if (path.isEmpty() || !file->open(QIODevice::ReadOnly)) {
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
    const PagePolicy::Kind kind = PagePolicy::kindOfName(path);
    QByteArray type = contentType(path, kind);
    if (pageCharset && kind == PagePolicy::Kind::Page) {
        // The encoding comes from the whole page, as pages are read in the code box.
        auto* page = new QBuffer(job);
        page->setData(file->readAll());
        page->open(QIODevice::ReadOnly);
        delete file;
        type += "; charset=" + pageCharset(page->data());
        job->reply(type, page);
        return;
    }
    job->reply(type, file);
}

void LocalFiles::setPageCharset(PageCharset charset)
{
    pageCharset = std::move(charset);
}
