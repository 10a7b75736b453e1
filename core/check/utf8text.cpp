/*
 * Encodes a UTF-16 text as UTF-8 once, in the constructor, and maps byte offsets back to UTF-16
 * offsets. While encoding, the constructor records marks about every 64 units, each pairing a unit
 * offset with the byte where it starts. offsetOf binary-searches the marks and then walks forward
 * through at most one gap between marks. The constructor and offsetOf both use measure, so they
 * agree on every character's length.
 */
#include "utf8text.h"

#include <algorithm>

namespace {

// A lookup walks at most this many units past a mark, or one more when a surrogate pair lies
// across the spot.
constexpr qsizetype markEvery = 64;

// The UTF-8 length of the character at i, and how many units it takes.
std::pair<int, int> measure(QStringView text, qsizetype i)
{
    const char16_t unit = text[i].unicode();
    if (unit < 0x80)
        return {1, 1};
    if (unit < 0x800)
        return {2, 1};
    // A lone or out-of-order surrogate falls through to three bytes, the length of the U+FFFD
    // written in its place.
    if (QChar::isHighSurrogate(unit) && i + 1 < text.size() && text[i + 1].isLowSurrogate())
        return {4, 2};
    return {3, 1};
}

}  // namespace

Utf8Text::Utf8Text(QStringView text)
    : text(text)
{
    utf8.reserve(text.size() + text.size() / 4);
    marks.reserve(text.size() / markEvery + 2);
    qsizetype i = 0;
    qsizetype nextMark = 0;
    while (i < text.size()) {
        // The test is >= rather than == because a surrogate pair can step over nextMark. The mark
        // then lands on the next character start, never between the two halves of a pair.
        if (i >= nextMark) {
            marks.append({i, utf8.size()});
            nextMark = i + markEvery;
        }
        const auto [length, units] = measure(text, i);
        char32_t code = text[i].unicode();
        if (units == 2)
            code = QChar::surrogateToUcs4(text[i], text[i + 1]);
        else if (text[i].isSurrogate())
            code = 0xFFFD;
        // Example: é (U+00E9) takes the two-byte case. 0xC0 | 3 gives 0xC3 and 0x80 | 0x29 gives
        // 0xA9.
        switch (length) {
        case 1:
            utf8.append(char(code));
            break;
        case 2:
            utf8.append(char(0xC0 | code >> 6)).append(char(0x80 | (code & 0x3F)));
            break;
        case 3:
            utf8.append(char(0xE0 | code >> 12)).append(char(0x80 | (code >> 6 & 0x3F))).append(char(0x80 | (code & 0x3F)));
            break;
        default:
            utf8.append(char(0xF0 | code >> 18))
                .append(char(0x80 | (code >> 12 & 0x3F)))
                .append(char(0x80 | (code >> 6 & 0x3F)))
                .append(char(0x80 | (code & 0x3F)));
        }
        i += units;
    }
}

qsizetype Utf8Text::offsetOf(qsizetype byte) const
{
    byte = std::clamp<qsizetype>(byte, 0, utf8.size());
    // An empty text has no marks and no bytes, so every byte maps to offset 0.
    if (marks.isEmpty())
        return 0;
    // The last mark at or before the byte, then character by character.
    const auto next = std::upper_bound(marks.cbegin(), marks.cend(), byte,
                                       [](qsizetype wanted, const Mark& mark) { return wanted < mark.byte; });
    // The first mark is at byte 0 and the byte was clamped to 0 or more, so upper_bound never
    // returns the first mark and next - 1 is valid.
    qsizetype i = (next - 1)->unit;
    qsizetype at = (next - 1)->byte;
    while (i < text.size()) {
        const auto [length, units] = measure(text, i);
        // Stops on the character whose bytes include the wanted one. In "aé", byte 2 is the second
        // byte of é, so the result is offset 1.
        if (at + length > byte)
            break;
        at += length;
        i += units;
    }
    // A byte at the very end walks past the last character and gives the text's length.
    return std::min(i, text.size());
}
