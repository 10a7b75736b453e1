#pragma once

#include <QString>
#include <optional>

// The main window's caption is the only record of which file the code belongs to.
namespace Caption {

QString bare();      // "Ostrakite", before any New, Open or save
QString untitled();  // "Ostrakite - Untitled", after New
QString prefix();    // "Ostrakite - ", which the path rule drops

QString forPath(const QString& path);

// Exact and case-sensitive: "Ostrakite - untitled" names a file called "untitled".
bool isUntitled(const QString& caption);

// The caption less the prefix's length in characters; a caption too short to hold a path gives none.
std::optional<QString> pathFrom(const QString& caption);

// Where Save writes without asking; none means the save dialog has to ask for a name.
std::optional<QString> saveTarget(const QString& caption);

}  // namespace Caption
