#pragma once

#include "finding.h"

#include <QList>
#include <QStringView>

class TextPlaces;

// The errors and warnings of HTML Tidy's library on a page, with its HTML5 rules, worded as it words
// them. A repeated id is left to the check's own finding, which names the first use.
namespace TidyFindings {

QList<Finding> of(QStringView text, const TextPlaces& places);

}  // namespace TidyFindings
