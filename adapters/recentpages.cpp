#include "recentpages.h"

#include <QFileInfo>
#include <QSettings>

namespace RecentPages {

namespace {

const QString key = QStringLiteral("recentPages");

}  // namespace

QStringList list()
{
    QStringList pages;
    for (const QString& page : QSettings().value(key).toStringList())
        if (QFileInfo(page).isFile())
            pages += page;
    return pages;
}

void add(const QString& path)
{
    QSettings settings;
    QStringList pages = settings.value(key).toStringList();
    const QString page = QFileInfo(path).absoluteFilePath();
    pages.removeAll(page);
    pages.prepend(page);
    // A page that is gone keeps no place that a page still there could have.
    pages.removeIf([](const QString& kept) { return !QFileInfo(kept).isFile(); });
    settings.setValue(key, pages.mid(0, kept));
}

}  // namespace RecentPages
