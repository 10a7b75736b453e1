/*
 * Makes a page's text declare UTF-8 as a list of edits, and applies such edits. The page's first
 * characters become prescan bytes one per character, so the label offsets the prescan reports are
 * offsets in the text. A label found there is rewritten; otherwise a META element is placed where
 * a browser still reads it.
 */
#include "charsetdeclaration.h"

#include "encodingprescan.h"
#include "pagescanner.h"

#include <QByteArray>

namespace CharsetDeclaration {
namespace {

const QString utf8Label = QStringLiteral("utf-8");

// The prescan reads bytes, and a declaration is ASCII, so each character stands as one byte for
// it: any other character as a byte that is not ASCII either.
QByteArray asPrescanBytes(QStringView page)
{
    // So a label at bytes 30 to 40 of these lies at characters 30 to 40 of the page.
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

// An XML declaration must stay the first thing in the page.
std::optional<qsizetype> afterXmlDeclaration(QStringView page)
{
    if (!page.startsWith(u"<?xml"))
        return std::nullopt;
    const qsizetype end = page.indexOf(u'>');
    return end < 0 ? std::nullopt : std::optional(end + 1);
}

bool isWrittenAsXml(QStringView page)
{
    if (page.startsWith(u"<?xml"))
        return true;
    const auto afterHtml = PageScanner::afterStartTag(page, u"html");
    if (!afterHtml)
        return false;
    const QStringView upToEnd = page.first(*afterHtml);
    // The last "<html" before the start tag's end is that tag, so only its own attributes are
    // searched for xmlns.
    const qsizetype start = upToEnd.lastIndexOf(u"<html", -1, Qt::CaseInsensitive);
    return start >= 0 && upToEnd.sliced(start).contains(u"xmlns", Qt::CaseInsensitive);
}

Edit relabelled(const EncodingPrescan::Declaration& declared)
{
    return {declared.labelStart, declared.labelEnd - declared.labelStart, utf8Label};
}

}  // namespace

// done marks the first character not yet copied; for "abcd" and the edit {1, 2, "X"} the result is
// "aXd".
QString applied(QStringView page, const QList<Edit>& edits)
{
    QString text;
    qsizetype done = 0;
    for (const Edit& edit : edits) {
        text += page.sliced(done, edit.start - done);
        text += edit.text;
        done = edit.start + edit.length;
    }
    text += page.sliced(done);
    return text;
}

QList<Edit> declareUtf8(QStringView page, QStringView lineEnd)
{
    const QByteArray bytes = asPrescanBytes(page);
    QList<Edit> edits;
    // The XML declaration starts the page, so its edit precedes the META one and the list is in
    // the order applied needs.
    if (const auto declared = EncodingPrescan::xmlDeclaration(bytes))
        edits += relabelled(*declared);
    if (const auto declared = EncodingPrescan::metaDeclaration(bytes))
        edits += relabelled(*declared);
    if (!edits.isEmpty())
        return edits;
    const QString meta = isWrittenAsXml(page) ? QStringLiteral("<meta charset=\"utf-8\" />")
                                              : QStringLiteral("<meta charset=\"utf-8\">");
    const QString line = lineEnd.toString() + meta;
    // A browser looks for the declaration in the first 1024 bytes only.
    const qsizetype latest = EncodingPrescan::length - line.toUtf8().size();
    for (const QStringView element : {u"head", u"html"}) {
        const auto after = PageScanner::afterStartTag(page, element);
        if (after && page.first(*after).toUtf8().size() <= latest)
            return {{*after, 0, line}};
    }
    for (const auto after : {afterLeadingDoctype(page), afterXmlDeclaration(page)}) {
        if (after && page.first(*after).toUtf8().size() <= latest)
            return {{*after, 0, line}};
    }
    // An XML declaration must stay first, so past the limit the element still goes after it, never
    // before.
    if (const auto after = afterXmlDeclaration(page))
        return {{*after, 0, line}};
    // Otherwise at the very start, followed by the line end.
    return {{0, 0, meta + lineEnd.toString()}};
}

}  // namespace CharsetDeclaration
