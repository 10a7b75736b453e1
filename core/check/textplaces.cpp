/*
 * Builds two tables from the text once, then answers both place queries from them with binary
 * searches. pairStartsBefore[i] counts the surrogate pairs begun before offset i, and
 * charactersBefore subtracts that count from the offset. lineStarts holds the offset just after
 * each line end, with CR LF taken as one end. placeOf searches lineStarts for the line, and
 * offsetOf searches one line for the column.
 */
#include "textplaces.h"

#include <algorithm>

namespace {

bool endsLine(QChar c)
{
    return c == QLatin1Char('\r') || c == QLatin1Char('\n');
}

}  // namespace

TextPlaces::TextPlaces(QStringView text)
    : text(text)
{
    // One more entry than units, so that charactersBefore(text.size()) can be looked up.
    pairStartsBefore.reserve(text.size() + 1);
    pairStartsBefore.append(0);
    for (qsizetype i = 0; i < text.size(); ++i)
        pairStartsBefore.append(pairStartsBefore.back() +
                                (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate() ? 1 : 0));
    lineStarts.append(0);
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Steps onto the LF of a CR LF so that only one start is added: in "a\r\nb", i moves from
        // 1 to 2, and 3 is appended.
        if (text[i] == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n'))
            ++i;
        if (endsLine(text[i]))
            lineStarts.append(i + 1);
    }
}

TextPlaces::Place TextPlaces::placeOf(qsizetype offset) const
{
    // Clamping keeps the offset inside the table and the lines.
    offset = std::clamp<qsizetype>(offset, 0, text.size());
    const auto next = std::upper_bound(lineStarts.cbegin(), lineStarts.cend(), offset);
    const qsizetype start = *(next - 1);
    return {int(next - lineStarts.cbegin()), int(charactersBefore(offset) - charactersBefore(start)) + 1};
}

qsizetype TextPlaces::offsetOf(int line, int column) const
{
    const qsizetype index = std::clamp<qsizetype>(line, 1, lineStarts.size()) - 1;
    const qsizetype start = lineStarts[index];
    qsizetype end = index + 1 < lineStarts.size() ? lineStarts[index + 1] : text.size();
    // Trimming the line break means a column past the end lands before the break.
    while (end > start && endsLine(text[end - 1]))
        --end;
    // The first offset with column - 1 characters before it on the line; characters only grow.
    const qsizetype wanted = charactersBefore(start) + std::max(column, 1) - 1;
    qsizetype low = start;
    qsizetype high = end;
    while (low < high) {
        const qsizetype middle = low + (high - low) / 2;
        if (charactersBefore(middle) < wanted)
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}
