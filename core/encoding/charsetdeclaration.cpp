#include "charsetdeclaration.h"

#include "encodingprescan.h"
#include "pagescanner.h"

#include <QByteArray>

namespace CharsetDeclaration {
namespace {

const QString utf8Meta = QStringLiteral("<meta charset=\"utf-8\">");

// The prescan reads bytes, and a declaration is ASCII, so each character stands as one byte for
// it: any other character as a byte that is not ASCII either.
QByteArray asPrescanBytes(QStringView page)
{
    QByteArray bytes(qMin(page.size(), EncodingPrescan::length), Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = page[i].unicode() < 0x80 ? char(page[i].unicode()) : char(0x80);
    return bytes;
}

std::optional<qsizetype> afterLeadingDoctype(QStringView page)
{
    const QStringView trimmed = page.trimmed();
    if (!trimmed.startsWith(u"<!doctype", Qt::CaseInsensitive))
        return std::nullopt;
    const qsizetype end = page.indexOf(u'>');
    return end < 0 ? std::nullopt : std::optional(end + 1);
}

}  // namespace

QString Edit::appliedTo(QStringView page) const
{
    return page.first(start).toString() + text + page.sliced(start + length).toString();
}

Edit declareUtf8(QStringView page, QStringView lineEnd)
{
    if (const auto declared = EncodingPrescan::prescan(asPrescanBytes(page)))
        return {declared->labelStart, declared->labelEnd - declared->labelStart, QStringLiteral("utf-8")};
    const QString line = lineEnd.toString() + utf8Meta;
    // A browser looks for the declaration in the first 1024 bytes only.
    const qsizetype latest = EncodingPrescan::length - line.toUtf8().size();
    for (const QStringView element : {u"head", u"html"}) {
        const auto after = PageScanner::afterStartTag(page, element);
        if (after && page.first(*after).toUtf8().size() <= latest)
            return {*after, 0, line};
    }
    if (const auto after = afterLeadingDoctype(page); after && page.first(*after).toUtf8().size() <= latest)
        return {*after, 0, line};
    return {0, 0, utf8Meta + lineEnd.toString()};
}

}  // namespace CharsetDeclaration
