/*
 * Builds the element list and each element's attribute list once, on first use, from a generated
 * table, and looks them up. The table's last entry holds the attributes shared by every element.
 * Each other entry gets its own attributes plus the shared ones, sorted and filed under its
 * element name. Lookups match that name after lower-casing the name asked for.
 */
#include "markupnames.h"

#include <QHash>

#include <algorithm>
#include <span>

namespace {

struct Entry {
    const char* element;
    const char* attributes;  // separated by blanks
};

constexpr Entry table[] = {
#include "markupnames.inc"
};

struct Names {
    QStringList elements;
    QHash<QByteArray, QStringList> attributes;
    QStringList everywhere;
};

QStringList split(const char* names)
{
    return QString::fromLatin1(names).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

const Names& names()
{
    static const Names built = [] {
        Names made;
        // Only the last entry's attributes are read; its element name is not.
        made.everywhere = split(table[std::size(table) - 1].attributes);
        for (const Entry& entry : std::span(table).first(std::size(table) - 1)) {
            made.elements += QString::fromLatin1(entry.element);
            QStringList attributes = split(entry.attributes) + made.everywhere;
            std::sort(attributes.begin(), attributes.end());
            made.attributes.insert(entry.element, attributes);
        }
        return made;
    }();
    return built;
}

}  // namespace

namespace MarkupNames {

const QStringList& elements()
{
    return names().elements;
}

const QStringList& attributesOf(QByteArrayView element)
{
    const auto found = names().attributes.constFind(element.toByteArray().toLower());
    return found == names().attributes.cend() ? names().everywhere : *found;
}

}  // namespace MarkupNames
