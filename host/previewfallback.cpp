/*
 * Finds a local resource that the preview copy asks for but lacks, at the same relative place
 * beside the page it copies; set records both folders, and redirect answers only for the copy's
 * own requests.
 */
#include "previewfallback.h"

#include <QDir>
#include <QFileInfo>

void PreviewFallback::set(const QString& previewCopy, const QString& page)
{
    copy = QUrl::fromLocalFile(previewCopy);
    copyFolder = QFileInfo(previewCopy).absolutePath();
    pageFolder = page.isEmpty() ? QString() : QFileInfo(page).absolutePath();
}

std::optional<QUrl> PreviewFallback::redirect(const QUrl& requested, const QUrl& shownPage) const
{
    if (pageFolder.isEmpty() || shownPage != copy || !requested.isLocalFile())
        return std::nullopt;
    const QString path = requested.toLocalFile();
    if (QFileInfo::exists(path))
        return std::nullopt;
    const QString relative = QDir(copyFolder).relativeFilePath(path);
    // For a copy in /tmp/p, a missing /tmp/p/img/a.png becomes img/a.png beside the page.
    const QString besidePage = QDir::cleanPath(QDir(pageFolder).filePath(relative));
    if (!QFileInfo(besidePage).isFile())
        return std::nullopt;
    QUrl target = QUrl::fromLocalFile(besidePage);
    target.setQuery(requested.query());
    target.setFragment(requested.fragment());
    return target;
}
