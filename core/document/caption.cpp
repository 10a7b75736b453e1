#include "caption.h"

namespace Caption {

QString bare()
{
    return QStringLiteral("Ostrakite");
}

QString prefix()
{
    return bare() + QStringLiteral(" - ");
}

QString untitled()
{
    return prefix() + QStringLiteral("Untitled");
}

QString forPath(const QString& path)
{
    return prefix() + path;
}

bool isUntitled(const QString& caption)
{
    return caption == untitled();
}

std::optional<QString> pathFrom(const QString& caption)
{
    const qsizetype length = prefix().size();
    if (caption.size() <= length)
        return std::nullopt;
    return caption.right(caption.size() - length);
}

std::optional<QString> saveTarget(const QString& caption)
{
    if (isUntitled(caption))
        return std::nullopt;
    return pathFrom(caption);
}

}  // namespace Caption
