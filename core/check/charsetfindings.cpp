#include "charsetfindings.h"

#include "encodinglabels.h"
#include "encodingprescan.h"
#include "pagebytes.h"
#include "pagecodec.h"
#include "rawbytes.h"
#include "textplaces.h"

#include <QCoreApplication>

namespace CharsetFindings {

namespace {

struct Declaration {
    QString label;
    qsizetype start;  // of the label in the text
};

// The charset a META element declares, by the HTML standard's rules: its charset attribute, or the
// charset named in the content of one that declares the content type.
std::optional<Declaration> declarationOf(const MarkupScan::Tag& tag)
{
    if (tag.name != QLatin1String("meta"))
        return std::nullopt;
    if (const auto charset = tag.attribute(u"charset")) {
        const QString trimmed = charset->value.trimmed();
        return Declaration{trimmed, charset->valueStart + std::max<qsizetype>(charset->value.indexOf(trimmed), 0)};
    }
    const auto equiv = tag.attribute(u"http-equiv");
    const auto content = tag.attribute(u"content");
    if (!equiv || !content || equiv->value.trimmed().compare(QLatin1String("content-type"), Qt::CaseInsensitive) != 0)
        return std::nullopt;
    const QString& value = content->value;
    const qsizetype name = value.indexOf(QLatin1String("charset"), 0, Qt::CaseInsensitive);
    if (name < 0)
        return std::nullopt;
    qsizetype at = name + 7;
    while (at < value.size() && value[at].isSpace())
        ++at;
    if (at >= value.size() || value[at] != QLatin1Char('='))
        return std::nullopt;
    ++at;
    while (at < value.size() && value[at].isSpace())
        ++at;
    const bool quoted = at < value.size() && (value[at] == QLatin1Char('"') || value[at] == QLatin1Char('\''));
    if (quoted)
        ++at;
    qsizetype end = at;
    while (end < value.size() && value[end] != QLatin1Char(';') && value[end] != QLatin1Char('"') &&
           value[end] != QLatin1Char('\'') && !(value[end].isSpace() && !quoted))
        ++end;
    return Declaration{value.sliced(at, end - at), content->valueStart + at};
}

bool hasRawBytes(QStringView text)
{
    for (qsizetype i = 0; i + 1 < text.size(); ++i)
        if (RawBytes::byteAt(text, i) >= 0)
            return true;
    return false;
}

QString tr(const char* text)
{
    return QCoreApplication::translate("PageCheck", text);
}

// The encoding the page is written in, when it is not the one the declaration names.
std::optional<QString> writtenInOtherThan(const QString& declared, QStringView text, const PageEncoding& encoding)
{
    if (encoding.byteOrderMark) {
        const bool bothUtf16 = declared.startsWith(QLatin1String("UTF-16")) && encoding.name.startsWith(QLatin1String("UTF-16"));
        if (declared != encoding.name && !bothUtf16)
            return tr("%1 (its byte-order mark says so)").arg(encoding.name);
        return std::nullopt;
    }
    if (declared == QLatin1String("UTF-8"))
        return hasRawBytes(text) ? std::optional(tr("an encoding other than UTF-8 (its bytes are not UTF-8)")) : std::nullopt;
    if (EncodingLabels::isSupported(declared) && PageBytes::isUtf8BeyondAscii(PageCodec(declared).encode(text)))
        return QStringLiteral("UTF-8");
    return std::nullopt;
}

}  // namespace

QList<Finding> of(QStringView text, const PageEncoding& encoding, const MarkupScan::Page& page, const TextPlaces& places)
{
    QList<Finding> findings;
    const auto add = [&](Finding::Severity severity, qsizetype offset, const QString& words) {
        const TextPlaces::Place place = places.placeOf(offset);
        findings.append({severity, offset, place.line, place.column, words});
    };
    const PageCodec codec(encoding.name);
    const qsizetype markLength = encoding.byteOrderMark ? codec.encode(QStringView(u"\uFEFF")).size() : 0;
    bool readByBrowsers = false;
    for (const MarkupScan::Tag& tag : page.tags) {
        const auto declaration = declarationOf(tag);
        if (!declaration)
            continue;
        const qsizetype end = declaration->start + declaration->label.size();
        // Every character takes a byte at least, a raw byte two units of the text: so a label ending
        // that far into the text lies past the bytes browsers look at, measured or not.
        const bool farIn = end > 2 * EncodingPrescan::length;
        if (farIn || markLength + codec.encode(text.first(end)).size() > EncodingPrescan::length) {
            add(Finding::Severity::Warning, declaration->start,
                tr("this charset declaration lies past the first %1 bytes, where browsers no longer look for it")
                    .arg(EncodingPrescan::length));
            continue;
        }
        auto declared = EncodingLabels::encodingFor(declaration->label);
        // As browsers read it: a page that is not UTF-16 cannot be in it, and so on.
        if (declared && !encoding.byteOrderMark && declared->startsWith(QLatin1String("UTF-16")))
            declared = QStringLiteral("UTF-8");
        if (declared == QLatin1String("x-user-defined"))
            declared = QStringLiteral("windows-1252");
        if (!declared) {
            add(Finding::Severity::Warning, declaration->start,
                tr("the charset declaration names \"%1\", an encoding browsers do not know").arg(declaration->label));
            continue;
        }
        if (std::exchange(readByBrowsers, true))
            continue;
        if (const auto written = writtenInOtherThan(*declared, text, encoding))
            add(Finding::Severity::Error, declaration->start,
                tr("the charset declaration names %1, but the page is written in %2").arg(*declared, *written));
    }
    return findings;
}

}  // namespace CharsetFindings
