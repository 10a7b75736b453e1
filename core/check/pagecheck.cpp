#include "pagecheck.h"

#include "charsetfindings.h"
#include "dtdfindings.h"
#include "localreferences.h"
#include "markupscan.h"
#include "standardfindings.h"
#include "textplaces.h"

#include <QCoreApplication>
#include <QHash>

#include <algorithm>

namespace PageCheck {

namespace {

// Every id after the first of its value, at that second use.
QList<Finding> repeatedIds(const MarkupScan::Page& page, const TextPlaces& places)
{
    QList<Finding> findings;
    QHash<QString, int> firstLines;
    for (const MarkupScan::Tag& tag : page.tags) {
        const auto id = tag.attribute(u"id");
        if (!id || id->value.isEmpty())
            continue;
        const QString value = MarkupScan::decoded(id->value);
        const TextPlaces::Place place = places.placeOf(id->valueStart);
        if (const auto first = firstLines.constFind(value); first != firstLines.cend())
            findings.append({Finding::Severity::Error, id->valueStart, place.line, place.column,
                             QCoreApplication::translate("PageCheck", "id \"%1\" is already used on line %2")
                                 .arg(value)
                                 .arg(*first)});
        else
            firstLines.insert(value, place.line);
    }
    return findings;
}

}  // namespace

QList<Finding> check(const Page& page)
{
    const TextPlaces places(page.text);
    const MarkupScan::Page scanned = MarkupScan::scan(page.text);
    // A page that declares a DTD is judged against it; any other by the HTML standard's own rules.
    const std::optional<DtdFindings::DocumentType> type = DtdFindings::declared(page.text);
    QList<Finding> findings = type ? DtdFindings::of(page.text, *type, places) : StandardFindings::of(page.text, places);
    findings += LocalReferences::of(scanned, page.folder, page.failedInPreview, places);
    findings += CharsetFindings::of(page.text, page.encoding, scanned, places);
    findings += repeatedIds(scanned, places);
    std::stable_sort(findings.begin(), findings.end(),
                     [](const Finding& a, const Finding& b) { return a.offset < b.offset; });
    return findings;
}

}  // namespace PageCheck
