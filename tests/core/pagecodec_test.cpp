/*
 * Checks that PageCodec turns page bytes into text and back without loss, and checks how RawBytes
 * shows raw bytes. Bytes an encoding cannot read become raw-byte characters from
 * RawBytes::character, and encoding that text must give the same bytes back while firstUnencodable
 * finds nothing. When text holds a character the encoding lacks, encode writes an escape that
 * depends on where the character stands: a numeric character reference in markup, a backslash-u
 * escape per UTF-16 unit in a script, and a CSS hex escape in a style sheet. firstUnencodable
 * reports the first such character with its index, code point, line and that escape.
 */
#include "pagecodec.h"
#include "rawbytes.h"

#include <gtest/gtest.h>

namespace {

// Keeps the tables below short; which character a byte maps to is left to RawBytes.
QString raw(unsigned char byte)
{
    return RawBytes::character(byte);
}

// Expected texts are written as UTF-8 literals in the source and are read as UTF-8.
QString text(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

}  // namespace

// Every case must survive the round trip an opened and saved page makes. Decoding gives the
// expected text, encoding that text gives the original bytes, and firstUnencodable finds nothing,
// because raw-byte characters are written back as their own bytes.
TEST(PageCodec, BytesTheEncodingDoesNotReadAreKeptAsRawBytes)
{
    struct Case {
        const char* encoding;
        QByteArray bytes;
        QString text;
    };
    // Only the bytes that cannot be read turn raw, and reading resumes right after them. In
    // "a\xC3" the lead byte has no continuation, so 'a' decodes and 0xC3 stays raw. In the
    // UTF-16LE case "a\0b" the odd last byte stays raw. In the EUC-KR case the lead 0xB0 before
    // 'A' forms no valid pair, so 0xB0 stays raw and 'A' is read again as plain ASCII.
    const Case cases[] = {
        {"UTF-8", "Caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", text("Café € 😀")},
        {"UTF-8", "a\xC3", text("a") + raw(0xC3)},
        {"UTF-8", "\xE9t\xC3\xA9", raw(0xE9) + text("té")},
        {"UTF-8", "\xC2\xA0 \xA0", text("\u00A0 ") + raw(0xA0)},
        {"UTF-8", "\xC0\x80", raw(0xC0) + raw(0x80)},              // an overlong NUL
        {"UTF-8", "\xED\xA0\x80", raw(0xED) + raw(0xA0) + raw(0x80)},  // a surrogate
        {"UTF-8", "\xE2\x82" "A", raw(0xE2) + raw(0x82) + text("A")},  // a character cut short
        // A page holding a raw byte's own code point keeps its bytes as raw bytes.
        {"UTF-8", "\xF4\x8F\xBB\xA9", raw(0xF4) + raw(0x8F) + raw(0xBB) + raw(0xA9)},
        {"UTF-8", "a\xEF\xBB\xBF" "b", text("a\uFEFFb")},  // a byte-order mark inside is a character
        {"UTF-8", "\xEF\xBB\xBF" "b\xFF", QChar(0xFEFF) + text("b") + raw(0xFF)},  // and so is one at the start
        {"UTF-16LE", QByteArray("a\0\xFF\xFE", 4), text("a\uFEFF")},
        {"UTF-16LE", QByteArray("a\0\x00\xD8" "b\0", 6), text("a") + raw(0x00) + raw(0xD8) + text("b")},
        {"UTF-16LE", QByteArray("a\0b", 3), text("a") + raw('b')},
        {"UTF-16BE", QByteArray("\xD8\x3D\xDE\x00\0a", 6), text("😀a")},
        {"Shift_JIS", "\x82\xA0\x93\xFA\x96\x7B", text("あ日本")},
        {"Shift_JIS", "\x85\x40", raw(0x85) + text("@")},  // a pair the code page leaves empty
        {"Shift_JIS", "a\x82", text("a") + raw(0x82)},
        {"EUC-KR", "\xB0\xA1\xB0\x41\n", text("가") + raw(0xB0) + text("A\n")},
        {"ISO-8859-7", "\xE1\xD2\xE2", text("α") + raw(0xD2) + text("β")},
        {"windows-1252", "\x81\x8D\x80\xFF", text("\u0081\u008D€ÿ")},
    };
    for (const Case& c : cases) {
        // Labels a failure with the encoding and the input as lowercase hex pairs, for example
        // "UTF-8 61 c3" for the second case.
        SCOPED_TRACE(std::string(c.encoding) + " " + c.bytes.toHex(' ').toStdString());
        const PageCodec codec(QString::fromLatin1(c.encoding));
        const QString decoded = codec.decode(c.bytes);
        EXPECT_EQ(decoded, c.text);
        // The decoded result is encoded, not the expected text, so this checks what the editor
        // would actually write back.
        EXPECT_EQ(codec.encode(decoded), c.bytes);
        EXPECT_EQ(codec.firstUnencodable(decoded), std::nullopt);
    }
}

TEST(PageCodec, ACharacterTheEncodingCannotHoldIsWrittenAsItsPlaceNeedsIt)
{
    struct Case {
        const char* what;
        const char* encoding;
        QString text;
        QByteArray bytes;
    };
    // Used only for the UTF-8 case, where every character is held and encode must equal toUtf8.
    const QString all = text("éł中😀");
    // Contexts open and close the way HTML parsing does. A script ends at "</script" even when a
    // space follows. A > inside a quoted attribute does not end the start tag. A style sheet left
    // open escapes to the end of the text. A title holds plain text, so "<script>" inside it opens
    // nothing. Raw bytes pass through as their byte even next to a character that must be escaped.
    const Case cases[] = {
        {"markup", "windows-1252", text("<P>éł中😀</P>"), "<P>\xE9&#322;&#20013;&#128512;</P>"},
        {"an attribute value", "windows-1252", text("<P TITLE=\"ł\">"), "<P TITLE=\"&#322;\">"},
        {"a comment", "windows-1252", text("<!-- ł <SCRIPT> -->ł"), "<!-- &#322; <SCRIPT> -->&#322;"},
        {"a script", "windows-1252", text("<SCRIPT>s = \"éł中😀\";</SCRIPT>"),
         "<SCRIPT>s = \"\xE9\\u0142\\u4E2D\\uD83D\\uDE00\";</SCRIPT>"},
        {"a style sheet", "windows-1252", text("<STYLE>p::after { content: \"éł中😀\" }</STYLE>"),
         "<STYLE>p::after { content: \"\xE9\\000142 \\004E2D \\01F600 \" }</STYLE>"},
        {"after a script", "windows-1252", text("<script type=x>ł</script >ł"),
         "<script type=x>\\u0142</script >&#322;"},
        {"a script whose tag holds a >", "windows-1252", text("<script title=\">\">ł</script>"),
         "<script title=\">\">\\u0142</script>"},
        {"a style sheet left open", "windows-1252", text("<style>ł"), "<style>\\000142 "},
        {"a title, which holds no tags", "windows-1252", text("<title><script></title>ł"),
         "<title><script></title>&#322;"},
        {"ISO-8859-2", "ISO-8859-2", text("<P>éł中😀</P><SCRIPT>\"中\"</SCRIPT>"),
         "<P>\xE9\xB3&#20013;&#128512;</P><SCRIPT>\"\\u4E2D\"</SCRIPT>"},
        {"Shift_JIS", "Shift_JIS", text("<P>あé</P>"), "<P>\x82\xA0&#233;</P>"},
        {"UTF-8", "UTF-8", text("<P>éł中😀</P>"), "<P>" + all.toUtf8() + "</P>"},
        {"UTF-16LE", "UTF-16LE", text("ł"), QByteArray("\x42\x01", 2)},
        {"raw bytes stay raw", "ISO-8859-2", text("ł") + raw(0xFF) + raw(0x00), "\xB3\xFF" + QByteArray(1, '\0')},
        {"raw bytes in UTF-8", "UTF-8", raw(0xE9) + text("é"), "\xE9\xC3\xA9"},
        {"raw bytes in windows-1252", "windows-1252", text("ł") + raw(0x81), "&#322;\x81"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(PageCodec(QString::fromLatin1(c.encoding)).encode(c.text), c.bytes);
    }
}

TEST(PageCodec, FindsTheFirstCharacterItCannotHoldWithItsLineAndItsEscape)
{
    struct Case {
        const char* encoding;
        QString text;
        qsizetype index;
        char32_t codePoint;
        qsizetype line;
        const char* writtenAs;
    };
    const Case cases[] = {
        {"windows-1252", text("→"), 0, 0x2192, 1, "&#8594;"},
        {"windows-1252", text("ab\r\ncd\r\nx😀y→"), 9, 0x1F600, 3, "&#128512;"},
        {"windows-1252", text("a\nb\rc\r\n\r\nΩ"), 9, 0x03A9, 5, "&#937;"},
        {"windows-1252", text("é€\n\u0100"), 3, 0x0100, 2, "&#256;"},
        {"windows-1252", text("<SCRIPT>\n'😀'</SCRIPT>"), 10, 0x1F600, 2, "\\uD83D\\uDE00"},
        {"windows-1252", text("<STYLE>\n\r'ł'"), 10, 0x0142, 3, "\\000142 "},
        {"ISO-8859-2", text("łé\n中"), 3, 0x4E2D, 2, "&#20013;"},
        {"KOI8-R", text("Привет é"), 7, 0xE9, 1, "&#233;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const auto found = PageCodec(QString::fromLatin1(c.encoding)).firstUnencodable(c.text);
        // ASSERT rather than EXPECT, because the lines below dereference found.
        ASSERT_TRUE(found);
        EXPECT_EQ(found->index, c.index);
        EXPECT_EQ(found->codePoint, c.codePoint);
        EXPECT_EQ(found->line, c.line);
        EXPECT_EQ(found->writtenAs, QString::fromLatin1(c.writtenAs));
    }
}

// shown leaves ordinary text as it is, including an emoji's surrogate pair, and writes each raw
// byte as x followed by two uppercase hex digits.
TEST(RawBytes, ReadAsTheCodeBoxShowsThem)
{
    const auto raw = [](unsigned char byte) { return RawBytes::character(byte); };
    const QString emoji = QString::fromUtf8("😀");
    struct Case {
        QString text;
        QString shown;
    };
    const Case cases[] = {
        {QStringLiteral("<P>plain</P>"), QStringLiteral("<P>plain</P>")},
        {QStringLiteral("caf") + raw(0xE9), QStringLiteral("cafxE9")},
        {raw(0x00) + raw(0x0A) + raw(0xFF), QStringLiteral("x00x0AxFF")},
        {emoji + raw(0x80) + emoji, emoji + QStringLiteral("x80") + emoji},
        // A surrogate on its own is no raw byte, whatever follows it.
        {QString(QChar(0xDBFF)) + QStringLiteral("A"), QString(QChar(0xDBFF)) + QStringLiteral("A")},
        {QString(QChar(0xDBFF)), QString(QChar(0xDBFF))},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RawBytes::shown(c.text), c.shown) << c.shown.toStdString();
}
