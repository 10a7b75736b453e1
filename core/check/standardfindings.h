#pragma once

#include "finding.h"

#include <QList>
#include <QStringView>

class TextPlaces;

// What the HTML standard finds wrong with a page that declares HTML5 or no document type: the
// parse errors of its parsing algorithm (Gumbo's), and on the tree it builds the element and
// attribute rules of HtmlRules: obsolete elements and attributes, what may stand where, what must
// stand in and around an element, attribute values and the attributes they need beside them, and
// the rules of the whole page (a title, one declared encoding, one visible main, an img's alt).
namespace StandardFindings {

QList<Finding> of(QStringView text, const TextPlaces& places);

}  // namespace StandardFindings
