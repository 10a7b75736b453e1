#pragma once

#include <QString>
#include <QStringView>

// A byte that is not valid in a page's encoding is kept in the text as a character of its own, so
// that it is written back unchanged and shows as what it is: one of the last 256 code points of
// plane 16, which is for private use. Decoding never yields these code points as characters: a
// page that holds one has its bytes kept as raw bytes instead.
namespace RawBytes {

inline constexpr char32_t first = 0x10FF00;

inline constexpr bool isRawByte(char32_t codePoint)
{
    return codePoint >= first && codePoint <= first + 0xFF;
}

inline QString character(unsigned char byte)
{
    const char32_t codePoint = first + byte;
    return QString::fromUcs4(&codePoint, 1);
}

// The byte of the raw byte that starts at index, or -1 when none starts there.
inline int byteAt(QStringView text, qsizetype index)
{
    // Every raw byte has the same high surrogate, and its low surrogate carries the byte.
    if (index + 1 >= text.size() || text[index].unicode() != 0xDBFF)
        return -1;
    const char16_t low = text[index + 1].unicode();
    return low >= 0xDF00 && low <= 0xDFFF ? int(low - 0xDF00) : -1;
}

}  // namespace RawBytes
