/*
 * Collects every finding on a page into one list ordered by place in the text. The text is scanned
 * once into tags and style sheets, and that scan feeds the local-reference, charset and
 * repeated-id checks. The markup itself is judged by the page's declared DTD if it has one, or
 * else by the HTML standard. Only the markup judgement stops at the nesting cut; the scan and the
 * checks built on it always see the whole text.
 */
#include "pagecheck.h"

#include "charsetfindings.h"
#include "dtdfindings.h"
#include "localreferences.h"
#include "markuplimits.h"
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
    // Maps each decoded id value to the line where it was first used, so a later use can name that
    // line.
    QHash<QString, int> firstLines;
    for (const MarkupScan::Tag& tag : page.tags) {
        const auto id = tag.attribute(u"id");
        // A missing or empty id is skipped, so empty values never count as repeats of one another.
        if (!id || id->value.isEmpty())
            continue;
        // Values are compared after decoding, so "a&amp;b" and "a&b" count as the same id, as they
        // do in a browser.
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
    // One TextPlaces for the whole text is shared by every check, so all findings count lines and
    // columns the same way.
    const TextPlaces places(page.text);
    const MarkupScan::Page scanned = MarkupScan::scan(page.text);
    // A page that declares a DTD is judged against it; any other by the HTML standard's own rules.
    // A hostile page's markup is judged as far as it nests no deeper than browsers build pages.
    const qsizetype cut = MarkupLimits::cut(page.text);
    // A cut below zero means the limits hold everywhere and the whole text is judged; otherwise
    // only the text before the cut is.
    const QStringView judged = cut < 0 ? QStringView(page.text) : QStringView(page.text).left(cut);
    const std::optional<DtdFindings::DocumentType> type = DtdFindings::declared(judged);
    QList<Finding> findings = type ? DtdFindings::of(judged, *type, places) : StandardFindings::of(judged, places);
    // The cut gets its own error at the place where judging stopped.
    if (cut >= 0) {
        const TextPlaces::Place place = places.placeOf(cut);
        findings.append({Finding::Severity::Error, cut, place.line, place.column,
                         QCoreApplication::translate("PageCheck",
                                                     "Here elements nest more than %1 deep, or a tag holds more than %2 "
                                                     "attributes: the markup is not checked past this point.")
                             .arg(MarkupLimits::maxDepth)
                             .arg(MarkupLimits::maxAttributes)});
    }
    findings += LocalReferences::of(scanned, page.folder, page.failedInPreview, places);
    findings += CharsetFindings::of(page.text, page.encoding, scanned, places);
    findings += repeatedIds(scanned, places);
    // stable_sort keeps findings at the same offset in the order they were added: markup first,
    // then references, charset and repeated ids.
    std::stable_sort(findings.begin(), findings.end(),
                     [](const Finding& a, const Finding& b) { return a.offset < b.offset; });
    return findings;
}

}  // namespace PageCheck
