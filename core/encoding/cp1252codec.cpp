#include "cp1252codec.h"

#include <array>

namespace Cp1252Codec {
namespace {

// Characters of the bytes 0x80 to 0x9F; the undefined ones stand for themselves.
constexpr std::array<char16_t, 32> high = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// The character of every byte, looked up without a branch.
constexpr std::array<char16_t, 256> characters = [] {
    std::array<char16_t, 256> table{};
    for (int b = 0; b < 256; ++b)
        table[b] = b >= 0x80 && b < 0xA0 ? high[b - 0x80] : char16_t(b);
    return table;
}();

// The byte for a character, or -1 when the code page has none.
int byteOf(char16_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return c;
    for (std::size_t i = 0; i < high.size(); ++i) {
        if (high[i] == c)
            return int(0x80 + i);
    }
    return -1;
}

}  // namespace

QString decode(QByteArrayView bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    QChar* out = text.data();
    for (const char ch : bytes)
        *out++ = QChar(characters[static_cast<unsigned char>(ch)]);
    return text;
}

qsizetype encodeUntilUnencodable(QStringView text, char* out)
{
    qsizetype i = 0;
    for (int b; i < text.size() && (b = byteOf(text[i].unicode())) >= 0; ++i)
        out[i] = char(b);
    return i;
}

}  // namespace Cp1252Codec
