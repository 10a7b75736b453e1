#include "filestamp.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

std::optional<FileStamp> FileStamp::of(const QString& path)
{
    // A pipe or a device is no page that could change behind the program's back, and reading one
    // could wait for ever or never end.
    if (!QFileInfo(path).isFile())
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file))
        return std::nullopt;
    const QFileInfo info(path);
    return FileStamp{info.size(), info.lastModified(), hash.result()};
}
