#include "cp1252codec.h"

#include <gtest/gtest.h>

TEST(Cp1252Codec, EveryByteValueRoundTrips)
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    const QString text = Cp1252Codec::decode(all);
    ASSERT_EQ(text.size(), 256);
    EXPECT_EQ(text[0], QChar(0));
    EXPECT_EQ(Cp1252Codec::encode(text), all);
    EXPECT_EQ(Cp1252Codec::firstUnencodable(text), std::nullopt);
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
        EXPECT_EQ(Cp1252Codec::encode(QString(QChar(c.character))), byte) << int(c.byte);
    }
}

TEST(Cp1252Codec, WritesWhatItCannotHoldAsCharacterReferences)
{
    struct Case {
        QString text;
        QByteArray bytes;
    };
    const Case cases[] = {
        {QString::fromUtf8("a→b"), "a&#8594;b"},
        {QString::fromUtf8("😀"), "&#128512;"},  // one reference for the surrogate pair
        {QString(QChar(0x80)), "&#128;"},        // 0x80 holds the euro sign, not U+0080
        {QString::fromUtf8("€ Ω"), "\x80 &#937;"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Cp1252Codec::encode(c.text), c.bytes) << c.text.toStdString();
}

TEST(Cp1252Codec, FindsTheFirstUnencodableCharacterAndItsLine)
{
    struct Case {
        QString text;
        qsizetype index;
        char32_t codePoint;
        qsizetype line;
    };
    const Case cases[] = {
        {QString::fromUtf8("→"), 0, 0x2192, 1},
        {QString::fromUtf8("ab\r\ncd\r\nx😀y→"), 9, 0x1F600, 3},
        {QString::fromUtf8("a\nb\rc\r\n\r\nΩ"), 9, 0x03A9, 5},
        {QString::fromUtf8("é€\n\u0100"), 3, 0x0100, 2},
    };
    for (const Case& c : cases) {
        const auto found = Cp1252Codec::firstUnencodable(c.text);
        ASSERT_TRUE(found) << c.text.toStdString();
        EXPECT_EQ(found->index, c.index);
        EXPECT_EQ(found->codePoint, c.codePoint);
        EXPECT_EQ(found->line, c.line) << c.text.toStdString();
    }
}
