#pragma once

#include <QString>

// The main window's caption forms, which name the document.
namespace Caption {

QString bare();      // "Ostrakite", before any New, Open or save
QString untitled();  // "Ostrakite - Untitled", after New
QString prefix();    // "Ostrakite - ", which a path follows

QString forPath(const QString& path);

}  // namespace Caption
