/*
 * Checks PageEncoding, the record of how a page is stored: its encoding name, byte-order mark,
 * line end and whether a line end is added at the end. Its toText form is space-separated tokens
 * in a fixed order (name, then BOM if set, then CRLF, LF or CR, then FINAL if set). fromText must
 * read that form back exactly and refuse anything else. firstLineEnd picks the line end that a
 * page's text already uses.
 */
#include "pageencoding.h"

#include <gtest/gtest.h>

// newPage is the setting for a page made in the editor. A default-constructed encoding, as for a
// page read from disk, adds no final line end.
TEST(PageEncoding, ANewPageIsWindows1252WithCrLfAndNoByteOrderMarkAndAFinalLineEnd)
{
    const PageEncoding encoding = PageEncoding::newPage();
    EXPECT_EQ(encoding.name, QStringLiteral("windows-1252"));
    EXPECT_FALSE(encoding.byteOrderMark);
    EXPECT_EQ(encoding.lineEndText(), QStringLiteral("\r\n"));
    EXPECT_TRUE(encoding.finalLineEnd);
    EXPECT_EQ(encoding.toText(), QStringLiteral("windows-1252 CRLF FINAL"));
    EXPECT_FALSE(PageEncoding().finalLineEnd) << "a page read from disk";
}

TEST(PageEncoding, ReadsBackExactlyWhatItWroteAsText)
{
    // The rows cover each line end, a BOM with UTF-8 and both UTF-16 byte orders, and single-byte
    // and multi-byte code pages, with and without the FINAL token.
    const PageEncoding encodings[] = {
        {QStringLiteral("windows-1252"), false, LineEnd::CrLf},
        {QStringLiteral("UTF-8"), true, LineEnd::Lf},
        {QStringLiteral("UTF-8"), false, LineEnd::Cr},
        {QStringLiteral("UTF-16LE"), true, LineEnd::CrLf},
        {QStringLiteral("UTF-16BE"), true, LineEnd::Lf},
        {QStringLiteral("Shift_JIS"), false, LineEnd::Lf},
        {QStringLiteral("ISO-8859-2"), false, LineEnd::CrLf},
        {QStringLiteral("windows-874"), false, LineEnd::Cr},
        {QStringLiteral("windows-1252"), false, LineEnd::CrLf, true},
        {QStringLiteral("UTF-8"), true, LineEnd::Lf, true},
    };
    for (const PageEncoding& encoding : encodings) {
        SCOPED_TRACE(encoding.toText().toStdString());
        EXPECT_EQ(PageEncoding::fromText(encoding.toText()), encoding);
    }
    const PageEncoding utf16{QStringLiteral("UTF-16LE"), true, LineEnd::Lf};
    EXPECT_EQ(utf16.toText(), QStringLiteral("UTF-16LE BOM LF"));
}

// fromText is strict. The name must match exactly in case and be one it can write. The line end is
// required, each token appears once and in order, tokens are separated by single spaces with
// nothing trailing, and a BOM on windows-1252 is refused.
TEST(PageEncoding, ReadsNoTextThatNamesNoEncodingItCanWrite)
{
    for (const char* text : {"", "UTF-8", "UTF-8 LF CR", "UTF-8 BOM", "utf-8 LF", "latin1 CRLF", "ISO-8859-16 CRLF",
                             "replacement CRLF", "ISO-2022-JP CRLF", "x-user-defined CRLF", "windows-1252 BOM CRLF",
                             "UTF-8 bom LF", "UTF-8  LF", "UTF-8 LF ", "UTF-8 FINAL", "UTF-8 LF final",
                             "UTF-8 LF FINAL FINAL", "UTF-8 FINAL LF"}) {
        EXPECT_EQ(PageEncoding::fromText(QString::fromLatin1(text)), std::nullopt) << text;
    }
}

// Only the first break counts, and a CR followed at once by LF is one CRLF. So "\n\r\n" gives LF
// because its first break is a bare LF, while text with no break falls back to CRLF.
TEST(PageEncoding, TheFirstLineEndIsThePages)
{
    struct Case {
        const char* text;
        LineEnd lineEnd;
    };
    const Case cases[] = {
        {"", LineEnd::CrLf},           {"no line end", LineEnd::CrLf}, {"a\r\nb\nc\r", LineEnd::CrLf},
        {"a\nb\r\n", LineEnd::Lf},     {"a\rb\r\n", LineEnd::Cr},      {"ends with CR\r", LineEnd::Cr},
        {"\n\r\n", LineEnd::Lf},
    };
    for (const Case& c : cases)
        EXPECT_EQ(firstLineEnd(QString::fromLatin1(c.text)), c.lineEnd) << c.text;
}
