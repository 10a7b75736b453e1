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
    lineStarts.append(0);
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n'))
            ++i;
        if (endsLine(text[i]))
            lineStarts.append(i + 1);
    }
}

TextPlaces::Place TextPlaces::placeOf(qsizetype offset) const
{
    offset = std::clamp<qsizetype>(offset, 0, text.size());
    const auto next = std::upper_bound(lineStarts.cbegin(), lineStarts.cend(), offset);
    const qsizetype start = *(next - 1);
    int column = 1;
    for (qsizetype i = start; i < offset; ++i)
        if (!(text[i].isLowSurrogate() && i > start && text[i - 1].isHighSurrogate()))
            ++column;
    return {int(next - lineStarts.cbegin()), column};
}

qsizetype TextPlaces::offsetOf(int line, int column) const
{
    const qsizetype index = std::clamp<qsizetype>(line, 1, lineStarts.size()) - 1;
    qsizetype offset = lineStarts[index];
    for (int counted = 1; counted < column && offset < text.size() && !endsLine(text[offset]); ++counted)
        offset += text[offset].isHighSurrogate() && offset + 1 < text.size() && text[offset + 1].isLowSurrogate() ? 2 : 1;
    return offset;
}
