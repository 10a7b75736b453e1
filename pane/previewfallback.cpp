/*
 * Maps a file that the shown preview copy asks for, but does not have beside it, to the same
 * relative path beside the page it copies.
 */
#include "previewfallback.h"

#include <QDir>
#include <QFileInfo>

void PreviewFallback::set(const QString& previewCopy, const QString& page)
{
    copy = QDir::cleanPath(previewCopy);
    copyFolder = QFileInfo(previewCopy).absolutePath();
    pageFolder = page.isEmpty() ? QString() : QFileInfo(page).absolutePath();
}

std::optional<QString> PreviewFallback::besidePage(const QString& requested, const QString& shownPage) const
{
    if (pageFolder.isEmpty() || requested.isEmpty() || QDir::cleanPath(shownPage) != copy || QFileInfo::exists(requested))
        return std::nullopt;
    // For example, a copy folder of /app/p and a request for /app/p/img/a.png give img/a.png,
    // which is then looked for as /home/site/img/a.png.
    const QString relative = QDir(copyFolder).relativeFilePath(requested);
    const QString found = QDir::cleanPath(QDir(pageFolder).filePath(relative));
    if (!QFileInfo(found).isFile())
        return std::nullopt;
    return found;
}
