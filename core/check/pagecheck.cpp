#include "pagecheck.h"

#include "charsetfindings.h"
#include "localreferences.h"
#include "markupscan.h"
#include "standardfindings.h"
#include "textplaces.h"
#include "tidyfindings.h"

#include <QCoreApplication>
#include <QHash>
#include <QRegularExpression>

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

// Whether the page declares a document type with a DTD: "<!DOCTYPE" with a public identifier, first
// in the page after blanks and comments. "<!DOCTYPE html>", with or without its legacy system
// identifier, and a page without a declaration are judged by the HTML standard's own rules.
bool declaresDtd(QStringView text)
{
    static const QRegularExpression start(QStringLiteral("\\A\\x{FEFF}?(?:\\s|<!--.*?-->)*<!DOCTYPE\\s+html\\s+PUBLIC\\b"),
                                          QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    return start.match(text.left(4096).toString()).hasMatch();
}

}  // namespace

QList<Finding> check(const Page& page)
{
    const TextPlaces places(page.text);
    const MarkupScan::Page scanned = MarkupScan::scan(page.text);
    QList<Finding> findings =
        declaresDtd(page.text) ? TidyFindings::of(page.text, places) : StandardFindings::of(page.text, places);
    findings += LocalReferences::of(scanned, page.folder, page.failedInPreview, places);
    findings += CharsetFindings::of(page.text, page.encoding, scanned, places);
    findings += repeatedIds(scanned, places);
    std::stable_sort(findings.begin(), findings.end(),
                     [](const Finding& a, const Finding& b) { return a.offset < b.offset; });
    return findings;
}

}  // namespace PageCheck
