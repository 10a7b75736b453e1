#pragma once

#include <QString>
#include <QStringView>

// A byte that is not valid in a page's encoding is kept in the text as a character of its own, so
// that it is written back unchanged and shows as what it is: one of the code points U+10FE00 to
// U+10FEFF of plane 16, which is for private use (the last 256 would hold U+10FFFE and U+10FFFF,
// which are no characters and which editors take apart). Decoding never yields these code points
// as characters: a page that holds one has its bytes kept as raw bytes instead.
namespace RawBytes {

inline constexpr char32_t first = 0x10FE00;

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
    return low >= 0xDE00 && low <= 0xDEFF ? int(low - 0xDE00) : -1;
}

// How the code box and a printout show the raw byte: "xE9" for 0xE9.
QString name(unsigned char byte);

// The text with each raw byte as the code box shows it, "xE9" for 0xE9: for a printout.
QString shown(QStringView text);

}  // namespace RawBytes
