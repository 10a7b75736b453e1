#pragma once

#include <QByteArrayView>
#include <QStringList>

// The names of HTML elements and of their attributes, as HTML 4.01 and HTML5 define them and as
// browsers still read them, lower case and sorted (scripts/markupnames writes the table).
namespace MarkupNames {

const QStringList& elements();
// The attributes an element may carry, its own and those of every element; for a name no table
// knows, only those of every element. The name is taken in any case.
const QStringList& attributesOf(QByteArrayView element);

}  // namespace MarkupNames
