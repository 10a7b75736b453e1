#pragma once

#include <QStringList>

// The last pages opened or saved, newest first, kept in the program's settings from one run to
// the next.
namespace RecentPages {

inline constexpr int kept = 10;

// The pages still on the disk, newest first.
QStringList list();
// The page goes to the top, once; the oldest past the kept number drop off.
void add(const QString& path);

}  // namespace RecentPages
