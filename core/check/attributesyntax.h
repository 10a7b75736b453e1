#pragma once

#include <QString>

// The syntax of attribute values that have one beyond a list of values: link types, MIME types
// and URLs. Each answers what is wrong with a value, in words for a person, or nothing.
namespace AttributeSyntax {

// The first keyword of a rel attribute that the element does not take.
QString unknownRel(const QString& element, const QString& value);

// What keeps a text from being a valid MIME type, "type/subtype" with parameters.
QString mimeTypeFault(const QString& value);

// What keeps an address from being a valid URL, of any scheme but javascript.
QString urlFault(const QString& value);

// What keeps the content of a refresh from being a number of seconds, alone or with "; url=" and
// the address to go to.
QString refreshFault(const QString& value);

}  // namespace AttributeSyntax
