#include "pageaddress.h"

#include <QCryptographicHash>

namespace PageAddress {

namespace {

// A name under a public suffix, so that the engine counts every page host as one site: shown pages
// then stay in one renderer instead of starting a new one for every file shown.
QString pageDomain()
{
    return QStringLiteral(".page.arpa");
}

}  // namespace

QUrl forFile(const QString& path, const QString& host)
{
    QUrl url = QUrl::fromLocalFile(path);
    url.setScheme(QString::fromLatin1(scheme));
    url.setHost(host);
    return url;
}

QString pageHost(quint64 number)
{
    return QString::number(number) + pageDomain();
}

bool isPageHost(const QString& host)
{
    if (!host.endsWith(pageDomain()))
        return false;
    bool isNumber = false;
    host.chopped(pageDomain().size()).toULongLong(&isNumber);
    return isNumber;
}

QString frameHost(const QString& realPath)
{
    // One label only: a page can then not widen its origin with document.domain.
    return QLatin1Char('f') + QString::fromLatin1(QCryptographicHash::hash(realPath.toUtf8(), QCryptographicHash::Sha256).toHex().left(24));
}

bool isOwn(const QUrl& url)
{
    return url.scheme() == QLatin1String(scheme);
}

QString localPath(const QUrl& url)
{
    return isOwn(url) ? toFileUrl(url).toLocalFile() : QString();
}

QUrl toFileUrl(const QUrl& url)
{
    if (!isOwn(url))
        return url;
    QUrl file = url;
    file.setScheme(QStringLiteral("file"));
    file.setHost(QString());
    return file;
}

QUrl onHost(const QUrl& url, const QString& host)
{
    QUrl moved = url;
    moved.setHost(host);
    return moved;
}

}  // namespace PageAddress
