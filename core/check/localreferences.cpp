/*
 * Finds where a scanned page names local files the disk lacks, and links to fragments that have no
 * target. referencesOf gathers addresses, each with its offset in the text, from fixed element and
 * attribute pairs, IMG srcset, style attributes and style sheets. of() first works out the folder
 * that names are resolved against, taking a BASE element into account. Checker then resolves each
 * reference to a path and a fragment, reports a missing file as an error and a missing anchor as a
 * warning, and caches the anchors of the other pages it reads. Last, each address the preview
 * failed to load is reported at the first reference that resolves to it, or at offset 0 if none
 * does.
 */
#include "localreferences.h"

#include "pagefile.h"
#include "textplaces.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QUrl>

namespace LocalReferences {

namespace {

// start is the offset in the page text where the address begins.
struct Reference {
    QString value;  // as written, character references replaced
    qsizetype start;
    bool link;  // an A element's href, whose fragment counts
};

QString tr(const char* text)
{
    return QCoreApplication::translate("PageCheck", text);
}

bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r') ||
           c == QLatin1Char('\f');
}

// Each "url(" is found without regard to case. A quoted address ends at its matching quote and an
// unquoted one at ")"; with neither, it runs to the end of the style. Example: in "x: url( 'a.png'
// )" the blank is skipped, the quote is stepped over, and "a.png" is recorded at its own offset.
void addUrlsOfStyle(QList<Reference>& references, QStringView style, qsizetype start)
{
    for (qsizetype at = 0; (at = style.indexOf(QLatin1String("url("), at, Qt::CaseInsensitive)) >= 0;) {
        at += 4;
        while (at < style.size() && isBlank(style[at]))
            ++at;
        qsizetype end;
        if (at < style.size() && (style[at] == QLatin1Char('"') || style[at] == QLatin1Char('\''))) {
            const QChar quote = style[at++];
            end = style.indexOf(quote, at);
        } else {
            end = style.indexOf(QLatin1Char(')'), at);
        }
        if (end < 0)
            end = style.size();
        references.append({MarkupScan::decoded(style.sliced(at, end - at).trimmed()), start + at, false});
        // The search resumes at the address's end, so a ")" or quote inside one address is never
        // taken for the start of the next.
        at = end;
    }
}

// Each candidate of a srcset: an address, then its width or density, candidates apart by commas.
void addSourceSet(QList<Reference>& references, const MarkupScan::Attribute& attribute)
{
    const QString& value = attribute.value;
    qsizetype at = 0;
    while (at < value.size()) {
        // Example "a.png 1x, b.png": "a.png" ends at the blank, and the descriptor is skipped up
        // to the comma. In "a.png, b.png" the trailing comma is stripped from "a.png,", so urlEnd
        // differs from end and nothing is skipped before the next candidate.
        while (at < value.size() && (isBlank(value[at]) || value[at] == QLatin1Char(',')))
            ++at;
        qsizetype end = at;
        while (end < value.size() && !isBlank(value[end]))
            ++end;
        qsizetype urlEnd = end;
        while (urlEnd > at && value[urlEnd - 1] == QLatin1Char(','))
            --urlEnd;
        if (urlEnd > at)
            references.append({MarkupScan::decoded(value.sliced(at, urlEnd - at)), attribute.valueStart + at, false});
        if (urlEnd == end) {
            const qsizetype comma = value.indexOf(QLatin1Char(','), end);
            end = comma < 0 ? value.size() : comma;
        }
        at = end;
    }
}

// Tag and attribute names arrive in lower case from the scanner, so the plain comparisons below
// suffice. Only an A element's href is marked as a link. srcset is read only on IMG, while a style
// attribute is read on any tag.
QList<Reference> referencesOf(const MarkupScan::Page& page)
{
    struct Named {
        const char* element;
        const char* attribute;
    };
    constexpr Named named[] = {{"img", "src"}, {"link", "href"}, {"script", "src"}, {"frame", "src"},
                               {"iframe", "src"}, {"object", "data"}, {"a", "href"}};
    QList<Reference> references;
    for (const MarkupScan::Tag& tag : page.tags) {
        for (const Named& name : named) {
            if (tag.name != QLatin1String(name.element))
                continue;
            if (const auto attribute = tag.attribute(QString::fromLatin1(name.attribute))) {
                const QString value = MarkupScan::decoded(attribute->value);
                const QString trimmed = value.trimmed();
                // The offset moves past the leading blanks that trimming removed; if the trimmed
                // text is not found, the value's start is used.
                references.append({trimmed, attribute->valueStart + std::max<qsizetype>(value.indexOf(trimmed), 0),
                                   tag.name == QLatin1String("a")});
            }
        }
        if (tag.name == QLatin1String("img"))
            if (const auto sourceSet = tag.attribute(u"srcset"))
                addSourceSet(references, *sourceSet);
        if (const auto style = tag.attribute(u"style"))
            addUrlsOfStyle(references, style->value, style->valueStart);
    }
    for (const MarkupScan::StyleSheet& sheet : page.styleSheets)
        addUrlsOfStyle(references, sheet.text, sheet.start);
    return references;
}

// An address with a scheme ("http:", "data:") or a host ("//example.org") names no local file.
bool isElsewhere(QStringView value)
{
    if (value.startsWith(QLatin1String("//")))
        return true;
    // With no colon, or a colon first, the address is local. A scheme must start with a letter and
    // may go on with letters, digits, "+", "-" or ".", so "a/b:c" is local because "/" breaks the
    // scheme.
    const qsizetype colon = value.indexOf(QLatin1Char(':'));
    if (colon <= 0)
        return false;
    for (qsizetype i = 0; i < colon; ++i) {
        const char16_t c = value[i].unicode();
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (!letter && !(i > 0 && ((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.')))
            return false;
    }
    return true;
}

// The suffix is compared in lower case, so "INDEX.HTM" counts as a page.
bool isPage(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    return suffix == QLatin1String("htm") || suffix == QLatin1String("html") || suffix == QLatin1String("xhtml");
}

// Reports reference problems for one page. The anchors of the page itself are computed once at
// construction. places is held by reference and must outlive the Checker.
class Checker {
public:
    Checker(const MarkupScan::Page& page, const QString& folder, const TextPlaces& places)
        : own(anchorsOf(page))
        , folder(folder)
        , places(places)
    {
    }

    // Where a reference leads: the local file (empty for the page itself) and the fragment.
    struct Target {
        QString path;
        QString fragment;
    };
    // An empty or non-local address gives nothing. The fragment is whatever follows the first "#",
    // percent-decoded; a query is dropped; what remains is resolved against the folder and
    // cleaned. Example: "pics/a%20b.png?v=2#top" in folder "/site" gives "/site/pics/a b.png" and
    // "top". An address that is only a fragment keeps an empty path.
    std::optional<Target> targetOf(const Reference& reference) const
    {
        if (reference.value.isEmpty() || isElsewhere(reference.value))
            return std::nullopt;
        QString address = reference.value;
        Target target;
        if (const qsizetype hash = address.indexOf(QLatin1Char('#')); hash >= 0) {
            target.fragment = QUrl::fromPercentEncoding(address.sliced(hash + 1).toUtf8());
            address.truncate(hash);
        }
        if (const qsizetype query = address.indexOf(QLatin1Char('?')); query >= 0)
            address.truncate(query);
        if (!address.isEmpty())
            target.path = QDir::cleanPath(QDir(folder).absoluteFilePath(QUrl::fromPercentEncoding(address.toUtf8())));
        return target;
    }

    // A missing file is reported and ends the check. Fragments are then checked only on A links,
    // and "top" is accepted in any case. Another file's fragments are checked only when it is a
    // page; one that cannot be read gives no warning.
    void check(const Reference& reference)
    {
        const auto target = targetOf(reference);
        if (!target)
            return;
        // No file's name holds a NUL, and the file system is never asked for one.
        if (!target->path.isEmpty() && (target->path.contains(QChar(0)) || !QFileInfo::exists(target->path))) {
            add(Finding::Severity::Error, reference.start, tr("file not found: %1").arg(reference.value));
            return;
        }
        if (!reference.link || target->fragment.isEmpty() ||
            target->fragment.compare(QLatin1String("top"), Qt::CaseInsensitive) == 0)
            return;
        if (target->path.isEmpty()) {
            if (!own.contains(target->fragment))
                add(Finding::Severity::Warning, reference.start, tr("no id or name \"%1\" in this page").arg(target->fragment));
        } else if (isPage(target->path)) {
            if (const auto anchors = anchorsIn(target->path); anchors && !anchors->contains(target->fragment))
                add(Finding::Severity::Warning, reference.start,
                    tr("no id or name \"%1\" in %2").arg(target->fragment, QFileInfo(target->path).fileName()));
        }
    }

    // Converts the text offset into a line and column through places.
    void add(Finding::Severity severity, qsizetype offset, const QString& text)
    {
        const TextPlaces::Place place = places.placeOf(offset);
        findings.append({severity, offset, place.line, place.column, text});
    }

    QList<Finding> findings;

private:
    // Read as the window reads a page; nothing when it cannot be.
    std::optional<QSet<QString>> anchorsIn(const QString& path)
    {
        // The result is cached by path, failures included, so each other page is read at most once
        // per check.
        if (!otherPages.contains(path)) {
            const PageFile::ReadResult read = PageFile::read(path);
            otherPages.insert(path, read.status == PageFile::ReadResult::Status::Read
                                        ? std::optional(anchorsOf(MarkupScan::scan(read.text)))
                                        : std::nullopt);
        }
        return otherPages.value(path);
    }

    const QSet<QString> own;
    const QString folder;
    const TextPlaces& places;
    QHash<QString, std::optional<QSet<QString>>> otherPages;
};

}  // namespace

// An id counts on any tag, but a name only on A. Both are decoded and compared with their case.
QSet<QString> anchorsOf(const MarkupScan::Page& page)
{
    QSet<QString> anchors;
    for (const MarkupScan::Tag& tag : page.tags) {
        if (const auto id = tag.attribute(u"id"))
            anchors.insert(MarkupScan::decoded(id->value));
        if (tag.name == QLatin1String("a"))
            if (const auto name = tag.attribute(u"name"))
                anchors.insert(MarkupScan::decoded(name->value));
    }
    return anchors;
}

QList<Finding> of(const MarkupScan::Page& page, const QString& folder, const QStringList& failedInPreview,
                  const TextPlaces& places)
{
    // A BASE element moves where the page's names are taken from: to the web, where the disk has
    // nothing to say, or to another local folder.
    QString namesFolder = folder;
    // Only the first BASE that has an href is used. An address elsewhere clears the folder, so no
    // reference is checked against the disk. Appending "x" lets an href ending in "/" name its
    // folder: "sub/" becomes "sub/x", whose folder is "sub". An empty href keeps the page's
    // folder.
    for (const MarkupScan::Tag& tag : page.tags) {
        const auto base = tag.name == QLatin1String("base") ? tag.attribute(u"href") : std::nullopt;
        if (!base)
            continue;
        const QString href = MarkupScan::decoded(base->value).trimmed();
        if (isElsewhere(href))
            namesFolder.clear();
        else if (!href.isEmpty())
            namesFolder = QFileInfo(QDir(folder).absoluteFilePath(QUrl::fromPercentEncoding(href.toUtf8()) + QLatin1String("x")))
                              .absolutePath();
        break;
    }
    Checker checker(page, namesFolder, places);
    // References are gathered even when none are checked, because the preview failures below are
    // matched against them.
    const QList<Reference> references = referencesOf(page);
    for (const Reference& reference : references)
        if (!namesFolder.isEmpty())
            checker.check(reference);
    QStringList failed = failedInPreview;
    failed.removeDuplicates();
    for (const QString& address : failed) {
        // Named as the page names it where it does, so that no folder of the machine is spelt out.
        qsizetype offset = 0;
        QString named = address;
        for (const Reference& reference : references) {
            const auto target = checker.targetOf(reference);
            // A local reference matches when its resolved path equals the cleaned failed address.
            // Any other reference is compared as a URL.
            const bool same = target ? !target->path.isEmpty() && target->path == QDir::cleanPath(address)
                                     : QUrl(reference.value) == QUrl(address);
            if (same) {
                offset = reference.start;
                named = reference.value;
                break;
            }
        }
        checker.add(Finding::Severity::Warning, offset, tr("failed to load in the preview: %1").arg(named));
    }
    return checker.findings;
}

}  // namespace LocalReferences
