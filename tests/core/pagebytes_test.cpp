/*
 * Tests how page files are turned from bytes into text and back. PageBytes::decode picks an
 * encoding in this order: a byte-order mark first, then a meta or XML declaration found in the
 * first 1024 bytes, then the bytes themselves. It returns the text together with a PageEncoding,
 * and PageBytes::encode writes that text back with it. PageBytes::encodingToWrite chooses the
 * encoding for a save from the edited text and the document's current encoding.
 * PageBytes::readElsewhere reports when the written bytes would not decode back to the same text.
 * Results are compared as PageEncoding::toText strings such as "UTF-8 BOM CRLF".
 */
#include "encodingprescan.h"
#include "pagebytes.h"
#include "rawbytes.h"

#include <gtest/gtest.h>

namespace {

// Takes the string's UTF-16 code units as they lie in memory, two bytes each, hence size() * 2; on
// a little-endian host "é" (U+00E9) gives E9 00.
QByteArray utf16le(const QString& text)
{
    return QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
}

// Writes each code unit high byte first, so U+00E9 gives 00 E9; a character beyond U+FFFF goes out
// as its two surrogate units, because the loop walks QChars.
QByteArray utf16be(const QString& text)
{
    QByteArray bytes;
    // The comma joins both appends into the loop's single statement, high byte before low byte.
    for (const QChar c : text)
        bytes += char(c.unicode() >> 8), bytes += char(c.unicode() & 0xFF);
    return bytes;
}

}  // namespace

// Each case hands raw bytes to decode and checks both the encoding found and the line end the
// bytes use: "\r\n" gives CRLF, a lone "\r" CR, "\n" LF.
TEST(PageBytes, FindsTheEncodingAsABrowserDoes)
{
    struct Case {
        const char* what;
        QByteArray bytes;
        const char* encoding;  // as PageEncoding::toText writes it
    };
    // Shared by the two UTF-16 cases; its "\r\n" is why both expect CRLF.
    const QString page = QString::fromUtf8("<P>Café\r\n");
    // Worked example: "<P>" plus one padding puts "<meta charset=koi8-r>" at byte 1003, and its 21
    // bytes end exactly at 1024, so it is seen. Two paddings push it past. In the running-over
    // case the meta starts at byte 1000, but 15 bytes of tag and 30 blanks put the label at 1045,
    // past the window.
    const QByteArray padding(1000, ' ');
    // The table pins these rules. A byte-order mark outranks any declaration, and a declaration
    // outranks the bytes. Without either, text that is valid UTF-8 beyond ASCII gives UTF-8, while
    // pure ASCII, or one stray 0xE9, gives windows-1252. Labels map as browsers map them: latin1,
    // us-ascii and ISO-8859-1 become windows-1252, and a declared UTF-16 becomes UTF-8. Labels no
    // converter handles fall back to windows-1252, and only the first usable declaration counts.
    const Case cases[] = {
        {"no declaration, ASCII only", "<P>plain\r\n", "windows-1252 CRLF"},
        {"no declaration, windows-1252 bytes", "<P>Caf\xE9\n", "windows-1252 LF"},
        {"no declaration, valid UTF-8 beyond ASCII", "<P>Caf\xC3\xA9\r", "UTF-8 CR"},
        {"no declaration, UTF-8 but for one byte", "<P>Caf\xC3\xA9 \xE9\r\n", "windows-1252 CRLF"},
        {"UTF-8 byte-order mark", "\xEF\xBB\xBF<P>Caf\xC3\xA9\r\n", "UTF-8 BOM CRLF"},
        {"UTF-8 byte-order mark over a declaration", "\xEF\xBB\xBF<meta charset=latin1>\n", "UTF-8 BOM LF"},
        {"UTF-16LE byte-order mark", "\xFF\xFE" + utf16le(page), "UTF-16LE BOM CRLF"},
        {"UTF-16BE byte-order mark", "\xFE\xFF" + utf16be(page), "UTF-16BE BOM CRLF"},
        {"meta charset", "<meta charset=\"utf-8\"><P>x\n", "UTF-8 LF"},
        {"meta charset, no quotes, capitals", "<HTML><META CHARSET=UTF-8>\r\n", "UTF-8 CRLF"},
        {"meta charset, single quotes and blanks", "<meta charset=' Shift_JIS '/>\n", "Shift_JIS LF"},
        {"meta charset after a slash", "<meta/charset=iso-8859-2>\n", "ISO-8859-2 LF"},
        {"http-equiv", "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=windows-1250\">\r\n",
         "windows-1250 CRLF"},
        {"http-equiv, content first, quoted label",
         "<meta content='text/html;charset=\"koi8-r\"' http-equiv=content-type>\n", "KOI8-R LF"},
        {"content without http-equiv", "<meta content=\"text/html; charset=koi8-r\">\r\n", "windows-1252 CRLF"},
        {"content naming no charset", "<meta http-equiv=content-type content=\"text/html\">\n", "windows-1252 LF"},
        {"the first of two declarations", "<meta charset=gbk><meta charset=big5>\n", "GBK LF"},
        {"an unknown label, then a known one", "<meta charset=nonsense><meta charset=euc-kr>\n", "EUC-KR LF"},
        {"the first charset attribute counts", "<meta charset=euc-jp charset=big5>\n", "EUC-JP LF"},
        {"latin1 is windows-1252", "<meta charset=latin1><P>\xE9\n", "windows-1252 LF"},
        {"us-ascii is windows-1252", "<meta charset=us-ascii><P>\xE9\n", "windows-1252 LF"},
        {"ISO-8859-1 is windows-1252", "<meta charset=ISO-8859-1><P>\x80\n", "windows-1252 LF"},
        {"ISO-8859-9 is windows-1254", "<meta charset=iso-8859-9>\n", "windows-1254 LF"},
        {"a declared UTF-16 is UTF-8", "<meta charset=utf-16>\n", "UTF-8 LF"},
        {"x-user-defined is windows-1252", "<meta charset=x-user-defined>\n", "windows-1252 LF"},
        {"an encoding no converter knows", "<meta charset=iso-8859-16>\xE9\n", "windows-1252 LF"},
        {"the replacement encoding", "<meta charset=iso-2022-kr>\n", "windows-1252 LF"},
        {"ISO-2022-JP", "<meta charset=iso-2022-jp>\n", "windows-1252 LF"},
        {"GB18030", "<meta charset=gb18030>\n", "gb18030 LF"},
        {"inside a comment", "<!-- <meta charset=koi8-r> --><P>Caf\xC3\xA9\n", "UTF-8 LF"},
        {"after a comment that closes at once", "<!--><meta charset=koi8-r>\n", "KOI8-R LF"},
        {"inside an attribute of another tag", "<p title=\"<meta charset=koi8-r>\">\n", "windows-1252 LF"},
        {"in a processing instruction", "<?xml <meta charset=koi8-r> ?>\n", "windows-1252 LF"},
        {"after a doctype", "<!DOCTYPE html><html><head><meta charset=windows-1251>\n", "windows-1251 LF"},
        {"in the first 1024 bytes", "<P" + padding + "><meta charset=koi8-r>\n", "KOI8-R LF"},
        {"past the first 1024 bytes", "<P" + padding + padding + "><meta charset=koi8-r>\n", "windows-1252 LF"},
        {"running over the 1024th byte", padding + "<meta charset=\"" + QByteArray(30, ' ') + "koi8-r\">\n",
         "windows-1252 LF"},
        {"an XML declaration", "<?xml version=\"1.0\" encoding=\"ISO-8859-2\"?>\n<p>\xB3\n", "ISO-8859-2 LF"},
        {"an XML declaration, single quotes and blanks", "<?xml version='1.0' encoding = ' koi8-r '?>\n", "KOI8-R LF"},
        {"an XML declaration naming UTF-16", "<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n", "UTF-8 LF"},
        {"an XML declaration naming no encoding", "<?xml version=\"1.0\"?>\n<p>\xE9\n", "windows-1252 LF"},
        {"an encoding past the XML declaration", "<?xml version=\"1.0\"?><p title='encoding=\"koi8-r\"'>\n",
         "windows-1252 LF"},
        {"an XML declaration not at the start", "\n<?xml version=\"1.0\" encoding=\"koi8-r\"?>\n", "windows-1252 LF"},
        {"a meta declaration over an XML one", "<?xml version=\"1.0\" encoding=\"koi8-r\"?><meta charset=big5>\n",
         "Big5 LF"},
    };
    for (const Case& c : cases) {
        // Names the case in any failure message, since one test runs the whole table.
        SCOPED_TRACE(c.what);
        EXPECT_EQ(PageBytes::decode(c.bytes).encoding.toText(), QString::fromLatin1(c.encoding));
    }
}

// decode strips the mark from the text, and encode with the reported encoding puts it back, so
// each file comes back byte for byte. The text has accented Latin letters, CJK and an emoji, which
// needs a surrogate pair in UTF-16.
TEST(PageBytes, TheByteOrderMarkIsNotPartOfTheText)
{
    const QString page = QString::fromUtf8("<P>zażółć 中文 😀\r\n");
    const QByteArray files[] = {"\xEF\xBB\xBF" + page.toUtf8(), "\xFF\xFE" + utf16le(page), "\xFE\xFF" + utf16be(page)};
    for (const QByteArray& bytes : files) {
        const PageBytes::Page read = PageBytes::decode(bytes);
        EXPECT_EQ(read.text, page) << read.encoding.toText().toStdString();
        EXPECT_EQ(PageBytes::encode(read.text, read.encoding), bytes) << read.encoding.toText().toStdString();
    }
}

// encodingToWrite keeps the document's encoding unless the text now declares a different one
// within the window browsers scan. Line end and the FINAL flag are carried over from the document,
// as "windows-1252 CRLF" becoming "UTF-8 CRLF" shows. A byte-order mark keeps its encoding over
// any declaration. Where the kept encoding no longer matches what a browser would find, the file
// does not read back, and readBack is false.
TEST(PageBytes, APageKeepsItsEncodingUnlessItsDeclarationNowNamesAnother)
{
    struct Case {
        const char* what;
        QString text;
        const char* document;  // as PageEncoding::toText writes them
        const char* written;
        bool readBack = true;  // whether the file reads back as the text
    };
    // 1030 blanks, more than 1024, so a declaration placed after them lies where decode no longer
    // looks.
    const QString padding(1030, u' ');
    // 600 raw bytes take 1200 units of text but only 600 bytes of file. "<p>" + 600 + "</p>" is
    // 607 bytes, so the shift_jis declaration after them still lies inside the first 1024 bytes.
    const QString rawBytes = QString(RawBytes::character(0xFF)).repeated(600);
    // Letters that windows-1251 holds in one byte each; without a declaration those bytes read
    // back as windows-1252, which is why the pushed-out-of-sight case does not read back.
    const QString cyrillic = QStringLiteral("<p>\u041F\u0440\u0438\u0432\u0435\u0442</p>\n");
    const Case cases[] = {
        {"a new page", QStringLiteral("<HTML>\r\n<P>caf\u00E9\r\n"), "windows-1252 CRLF FINAL",
         "windows-1252 CRLF FINAL"},
        {"a new page declaring UTF-8", QStringLiteral("<HTML><meta charset=\"utf-8\">\n<P>caf\u00E9\n"),
         "windows-1252 CRLF", "UTF-8 CRLF"},
        {"a UTF-8 page now declaring ISO-8859-2", QStringLiteral("<meta charset=iso-8859-2><P>\u0142\n"),
         "UTF-8 LF", "ISO-8859-2 LF"},
        {"a UTF-8 page read by its bytes, declaring nothing", QStringLiteral("<P>caf\u00E9\n"), "UTF-8 LF",
         "UTF-8 LF"},
        {"a page recognised by its bytes", cyrillic.repeated(3), "windows-1251 LF", "windows-1251 LF"},
        {"a declaration no longer there", QStringLiteral("<P>\u0142\n"), "ISO-8859-2 LF", "ISO-8859-2 LF", false},
        {"a declaration pushed out of sight", QStringLiteral("<!--") + padding + QStringLiteral("--><meta charset=windows-1251>") + cyrillic,
         "windows-1251 LF", "windows-1251 LF", false},
        {"a label of the same encoding", QStringLiteral("<meta charset=latin1><P>\u00E9\n"), "windows-1252 LF",
         "windows-1252 LF"},
        {"a declared UTF-16", QStringLiteral("<meta charset=utf-16>\n"), "windows-1252 LF", "UTF-8 LF"},
        {"an encoding no converter knows", QStringLiteral("<meta charset=iso-2022-jp>\n"), "UTF-8 LF",
         "windows-1252 LF"},
        {"a declaration past the first 1024 bytes", padding + QStringLiteral("<meta charset=utf-8>\n"),
         "windows-1252 LF", "windows-1252 LF"},
        {"a byte-order mark over the declaration", QStringLiteral("<meta charset=koi8-r>\n"), "UTF-8 BOM LF",
         "UTF-8 BOM LF"},
        {"a declaration after characters beyond ASCII",
         QStringLiteral("<p title=\"\u4E2D\u4E2D\"><meta charset=gbk>\n"), "UTF-8 LF", "GBK LF"},
        // Each raw byte is two units of the text and one byte of the file.
        {"a declaration after raw bytes", QStringLiteral("<p>") + rawBytes + QStringLiteral("</p><meta charset=shift_jis>\n"),
         "UTF-8 LF", "Shift_JIS LF"},
        {"an XML declaration", QStringLiteral("<?xml version=\"1.0\" encoding=\"iso-8859-2\"?><p>\u0142\n"), "UTF-8 LF",
         "ISO-8859-2 LF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // fromText parses the toText form back into an encoding and may give nothing, hence the
        // ASSERT before dereferencing.
        const auto document = PageEncoding::fromText(QString::fromLatin1(c.document));
        ASSERT_TRUE(document);
        const PageEncoding written = PageBytes::encodingToWrite(c.text, *document);
        EXPECT_EQ(written.toText(), QString::fromLatin1(c.written));
        const QByteArray bytes = PageBytes::encode(c.text, written);
        // Read back, the file is the text that was written; where it is not, the save says so.
        const QString read = PageBytes::decode(bytes).text;
        // A text plus "\r\n" is accepted too, since an encoding that adds a final line end can
        // append one on writing, as the next test shows.
        EXPECT_EQ(read == c.text || read == c.text + QStringLiteral("\r\n"), c.readBack);
        // readElsewhere must give a value exactly for the cases whose bytes decode to other text,
        // tying the warning on save to the real round trip.
        EXPECT_EQ(PageBytes::readElsewhere(bytes, written).has_value(), !c.readBack);
    }
}

// A page read from disk is written exactly as its text stands, while a new page gets "\r\n" only
// when the text does not already end in a line end.
TEST(PageBytes, APageReadFromDiskIsWrittenByteForByteAndOnlyANewPageGetsAFinalLineEnd)
{
    struct Case {
        QString text;
        PageEncoding encoding;
        QByteArray bytes;
    };
    // A default-constructed encoding, standing for a page read from disk: it adds nothing, so the
    // empty text writes zero bytes.
    const PageEncoding read;
    // Adds "\r\n" only to text without a final line end; text already ending in "\n" or "\r" is
    // left with that ending.
    const PageEncoding newPage = PageEncoding::newPage();
    // The fourth argument set true asks for a final line end in the encoding's own style, so "<P>"
    // is written "<P>\n".
    const PageEncoding lf{QStringLiteral("UTF-8"), false, LineEnd::Lf, true};
    // With a byte-order mark and no final line end, "P" becomes FF FE 50 00, the explicit length
    // keeping the NUL byte.
    const PageEncoding utf16{QStringLiteral("UTF-16LE"), true, LineEnd::Cr};
    const Case cases[] = {
        {QString(), read, ""},
        {QStringLiteral("<P>"), read, "<P>"},
        {QStringLiteral("<P>\r\n"), read, "<P>\r\n"},
        {QString(), newPage, "\r\n"},
        {QStringLiteral("<P>"), newPage, "<P>\r\n"},
        {QStringLiteral("<P>\r\n"), newPage, "<P>\r\n"},
        {QStringLiteral("<P>\n"), newPage, "<P>\n"},
        {QStringLiteral("<P>\r"), newPage, "<P>\r"},
        {QStringLiteral("<P>"), lf, "<P>\n"},
        {QStringLiteral("P"), utf16, QByteArray("\xFF\xFEP\0", 4)},
        // A page in UTF-16 without a byte-order mark is read as windows-1252, and stays whole.
        {QString::fromLatin1("<\0P\0>\0\r\0\n\0", 10), read, QByteArray("<\0P\0>\0\r\0\n\0", 10)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const QByteArray once = PageBytes::encode(c.text, c.encoding);
        EXPECT_EQ(once, c.bytes);
        // Read and written again, the page stays as it is.
        const PageBytes::Page read = PageBytes::decode(once);
        EXPECT_EQ(PageBytes::encode(read.text, read.encoding), once);
    }
}

// labelStart and labelEnd are byte offsets into the scanned bytes, trimmed of quotes, blanks and
// any "; x" after the label. In the first case, `<meta charset="` is 15 bytes and a blank follows,
// so the label spans bytes 16 to 26.
TEST(EncodingPrescan, SaysWhereTheLabelLies)
{
    struct Case {
        QByteArray bytes;
        const char* label;
    };
    const Case cases[] = {
        {"<meta charset=\" ISO-8859-2 \">", "ISO-8859-2"},
        {"<!-- x --><META HTTP-EQUIV=Content-Type CONTENT=\"text/html; charset=Windows-1250; x\">", "Windows-1250"},
        {"<meta http-equiv=content-type content=\"text/html; charset = 'koi8-r'\">", "koi8-r"},
    };
    for (const Case& c : cases) {
        const auto found = EncodingPrescan::prescan(c.bytes);
        ASSERT_TRUE(found) << c.bytes.constData();
        EXPECT_EQ(c.bytes.sliced(found->labelStart, found->labelEnd - found->labelStart), QByteArray(c.label));
    }
}
