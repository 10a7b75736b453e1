/*
 * Turns a page's stored form (encoding name, byte-order mark, line end and final line end) into
 * one line of text and back, and finds the line end a text uses. A table ties each line end to the
 * word that names it and to the characters that are written for it. toText and fromText share that
 * table and the word FINAL, so every value toText writes is read back equal by fromText.
 */
#include "pageencoding.h"

#include "encodinglabels.h"

#include <QList>

namespace {

struct LineEndName {
    LineEnd lineEnd;
    QLatin1StringView name;
    QLatin1StringView text;
};
constexpr LineEndName lineEndNames[] = {
    {LineEnd::CrLf, QLatin1StringView("CRLF"), QLatin1StringView("\r\n")},
    {LineEnd::Lf, QLatin1StringView("LF"), QLatin1StringView("\n")},
    {LineEnd::Cr, QLatin1StringView("CR"), QLatin1StringView("\r")},
};

// Falls back to the CRLF entry for a value that is not in the table.
const LineEndName& named(LineEnd lineEnd)
{
    for (const LineEndName& n : lineEndNames) {
        if (n.lineEnd == lineEnd)
            return n;
    }
    return lineEndNames[0];
}

constexpr QLatin1StringView finalWord("FINAL");

}  // namespace

PageEncoding PageEncoding::newPage()
{
    // Every other field keeps its default: windows-1252, no byte-order mark, CR LF.
    PageEncoding encoding;
    encoding.finalLineEnd = true;
    return encoding;
}

QString PageEncoding::lineEndText() const
{
    return named(lineEnd).text;
}

bool PageEncoding::holdsEveryCharacter() const
{
    return name == QLatin1String("UTF-8") || name == QLatin1String("UTF-16LE") || name == QLatin1String("UTF-16BE");
}

QString PageEncoding::toText() const
{
    // "UTF-8", a byte-order mark and LF give "UTF-8 BOM LF"; a final line end adds " FINAL".
    return name + (byteOrderMark ? QStringLiteral(" BOM ") : QStringLiteral(" ")) + named(lineEnd).name +
        (finalLineEnd ? QStringLiteral(" ") + finalWord : QString());
}

std::optional<PageEncoding> PageEncoding::fromText(QStringView text)
{
    QList<QStringView> words = text.split(u' ');
    // FINAL is taken off only after at least two other words, so "UTF-8 FINAL" is left as a name
    // and a line end, and then fails because FINAL names no line end.
    const bool finalLineEnd = words.size() > 2 && words.back() == finalWord;
    if (finalLineEnd)
        words.removeLast();
    // A doubled space yields an empty word and so a wrong count: "UTF-8  LF" is rejected.
    if (words.size() != 2 && !(words.size() == 3 && words[1] == QLatin1String("BOM")))
        return std::nullopt;
    PageEncoding encoding;
    encoding.name = words.front().toString();
    encoding.byteOrderMark = words.size() == 3;
    encoding.finalLineEnd = finalLineEnd;
    // Only the Unicode encodings have a byte-order mark.
    if (!EncodingLabels::isSupported(encoding.name) || (encoding.byteOrderMark && !encoding.holdsEveryCharacter()))
        return std::nullopt;
    for (const LineEndName& n : lineEndNames) {
        if (words.back() == n.name) {
            encoding.lineEnd = n.lineEnd;
            return encoding;
        }
    }
    return std::nullopt;
}

LineEnd firstLineEnd(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'\n')
            return LineEnd::Lf;
        // A CR as the last character counts as CR, because no LF follows it.
        if (text[i] == u'\r')
            return i + 1 < text.size() && text[i + 1] == u'\n' ? LineEnd::CrLf : LineEnd::Cr;
    }
    return LineEnd::CrLf;
}

bool endsWithLineEnd(QStringView text)
{
    // CR LF ends with LF, so it needs no test of its own.
    return text.endsWith(u'\n') || text.endsWith(u'\r');
}
