/*
 * Builds each caption form by appending to a shorter one, so every form starts with the bare name.
 */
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

}  // namespace Caption
