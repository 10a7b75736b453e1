#include "cp1252codec.h"

#include <gtest/gtest.h>

namespace {

// The byte the codec writes for one character, or -1 when it has none.
int byteFor(char16_t character)
{
    char byte = 0;
    if (Cp1252Codec::encodeUntilUnencodable(QStringView(&character, 1), &byte) != 1)
        return -1;
    return static_cast<unsigned char>(byte);
}

}  // namespace

TEST(Cp1252Codec, EveryByteValueRoundTrips)
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    const QString text = Cp1252Codec::decode(all);
    ASSERT_EQ(text.size(), 256);
    EXPECT_EQ(text[0], QChar(0));
    QByteArray back(256, '?');
    EXPECT_EQ(Cp1252Codec::encodeUntilUnencodable(text, back.data()), 256);
    EXPECT_EQ(back, all);
}

TEST(Cp1252Codec, MapsTheCodePageCharacters)
{
    struct Case {
        unsigned char byte;
        char16_t character;
    };
    const Case cases[] = {
        {0x41, u'A'},    {0x80, 0x20AC}, {0x85, 0x2026}, {0x8A, 0x0160}, {0x93, 0x201C},
        {0x99, 0x2122},  {0x9F, 0x0178}, {0xA0, 0x00A0}, {0xE9, 0x00E9}, {0xFF, 0x00FF},
        // Undefined in the code page: kept as the control character of the same number.
        {0x81, 0x0081},  {0x8D, 0x008D}, {0x8F, 0x008F}, {0x90, 0x0090}, {0x9D, 0x009D},
    };
    for (const Case& c : cases) {
        const QByteArray byte(1, char(c.byte));
        EXPECT_EQ(Cp1252Codec::decode(byte), QString(QChar(c.character))) << int(c.byte);
        EXPECT_EQ(byteFor(c.character), c.byte) << int(c.byte);
    }
}

TEST(Cp1252Codec, StopsAtTheFirstCharacterBeyondItsCodePage)
{
    // U+0080 is not the byte 0x80, which holds the euro sign.
    for (const char16_t c : {char16_t(0x0080), char16_t(0x0100), char16_t(0x2192), char16_t(0xD83D), char16_t(0xFFFD)})
        EXPECT_EQ(byteFor(c), -1) << int(c);
    char bytes[8] = {};
    EXPECT_EQ(Cp1252Codec::encodeUntilUnencodable(QString::fromUtf8("caf\u00E9\u2192x"), bytes), 4);
    EXPECT_EQ(QByteArray(bytes, 4), QByteArray("caf\xE9"));
}
