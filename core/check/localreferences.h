#pragma once

#include "finding.h"
#include "markupscan.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

class TextPlaces;

// The local files a page names that the disk lacks, and the fragments it links to that the page
// named does not hold: IMG's src and srcset, LINK's href, SCRIPT's src, FRAME's and IFRAME's src,
// OBJECT's data, A's href with its fragment, and url() in style attributes and style sheets, taken
// relative to the page's folder, the case of names counting as on the disk. Addresses that failed
// to load in the preview are found at the place that names them.
namespace LocalReferences {

// The names a fragment can point at in a page: its ids and the names of its A elements.
QSet<QString> anchorsOf(const MarkupScan::Page& page);

QList<Finding> of(const MarkupScan::Page& page, const QString& folder, const QStringList& failedInPreview,
                  const TextPlaces& places);

}  // namespace LocalReferences
