/*
 * Checks that a RecoveryCopy written by toFile is read back unchanged by fromFile, and that
 * fromFile gives a Fault instead of a copy for empty, cut-short, foreign or damaged bytes. Each
 * test builds the file bytes either with toFile or by hand. It then passes them to fromFile and
 * checks which alternative of the returned variant it holds. The hand-built files follow the
 * layout the tests pin down: a header line with a format number, one line holding a JSON object of
 * state, then the raw text, whose length and hex SHA-256 the state records. Files headed with
 * format 1 name the page by a caption instead of a path and are still accepted.
 */
#include "recoverycopy.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>

namespace {

// Holds each of the 256 byte values once, in order, so a round trip shows that no byte of the text
// is dropped or altered, NUL, CR and LF included.
QByteArray everyByte()
{
    QByteArray bytes;
    for (int value = 0; value < 256; ++value)
        bytes += char(value);
    return bytes;
}

RecoveryCopy sample()
{
    return {QString::fromUtf8("/home/ann/caf\xC3\xA9\nnew line.htm"), false, QStringLiteral("windows-1252"),
            everyByte() + QByteArray("\r\n\xE4\xB8\xAD\xF0\x9F\x98\x80"), 130, 2,
            RecoveryCopy::FileStamp{50000, 1765584000123, QByteArray(32, '\xA5')}};
}

// Returns the Fault that fromFile gives for these bytes. If fromFile accepts them as a copy, the
// expectation fails, printing the first 80 bytes, and Empty is returned only so that the function
// has a value.
RecoveryCopy::Fault faultOf(const QByteArray& file)
{
    const auto read = RecoveryCopy::fromFile(file);
    EXPECT_TRUE(std::holds_alternative<RecoveryCopy::Fault>(read)) << "taken for a copy: " << file.left(80).toStdString();
    return std::holds_alternative<RecoveryCopy::Fault>(read) ? std::get<RecoveryCopy::Fault>(read)
                                                             : RecoveryCopy::Fault::Empty;
}

}  // namespace

TEST(RecoveryCopy, ComesBackAsItWasKept)
{
    // Edge cases beside the sample: a new copy with every field empty or zero, a text of three NUL
    // bytes with caret 3 (a caret equal to the text's length is allowed), and a stamp whose second
    // value is negative.
    const RecoveryCopy copies[] = {
        sample(),
        {QString(), true, QString(), QByteArray(), 0, 0},
        {QString(), false, QStringLiteral("UTF-8 BOM"), QByteArray(3, '\0'), 3, 0},
        {QStringLiteral("/old.htm"), false, QString(), "x", 0, 0, RecoveryCopy::FileStamp{0, -86400000, QByteArray(32, 0)}},
    };
    for (const RecoveryCopy& copy : copies) {
        SCOPED_TRACE(copy.path.toStdString());
        const auto read = RecoveryCopy::fromFile(copy.toFile());
        ASSERT_TRUE(std::holds_alternative<RecoveryCopy>(read));
        EXPECT_EQ(std::get<RecoveryCopy>(read), copy);
    }
}

// The header is a fixed line with format number 2, the state begins right after it with a brace,
// and the text follows unchanged up to the very end of the file.
TEST(RecoveryCopy, ItsFileIsTextThatNamesItsFormatFirst)
{
    const QByteArray file = sample().toFile();
    EXPECT_TRUE(file.startsWith("Ostrakite recovery copy 2\n{"));
    EXPECT_TRUE(file.endsWith(sample().text));
    // The state is one line, whatever the path holds.
    EXPECT_EQ(file.left(file.size() - sample().text.size()).count('\n'), 2);
}

// Every prefix from one byte up to one byte short must read as Truncated, never as Damaged or
// Foreign. So a header cut mid-line, a state line without its end and a text shorter than its
// recorded length are all told apart from changed content; only zero bytes give Empty.
TEST(RecoveryCopy, EveryCutShortFileIsTakenForTruncated)
{
    const QByteArray file = sample().toFile();
    EXPECT_EQ(faultOf(QByteArray()), RecoveryCopy::Fault::Empty);
    for (qsizetype length = 1; length < file.size(); ++length)
        ASSERT_EQ(faultOf(file.left(length)), RecoveryCopy::Fault::Truncated) << "cut at " << length;
}

TEST(RecoveryCopy, TellsAForeignOrDamagedFile)
{
    const QByteArray file = sample().toFile();
    // The header has no brace, so the first '{' opens the state. The state is one line, since any
    // newline in the path is written escaped, so the next newline ends it and the text starts one
    // byte later.
    const qsizetype stateStart = file.indexOf('{');
    const qsizetype textStart = file.indexOf('\n', stateStart) + 1;
    QByteArray oneByteChanged = file;
    // Flipping the low bit of one text byte keeps the length right but no longer matches the
    // digest.
    oneByteChanged[textStart + 100] = char(oneByteChanged[textStart + 100] ^ 1);
    QByteArray stateBroken = file;
    stateBroken[stateStart] = '[';
    QByteArray caretBeyondText = file;
    // The sample's text is 265 bytes long, so caret 999 lies past its end.
    caretBeyondText.replace("\"caret\":130", "\"caret\":999");
    QByteArray negativeLine = file;
    negativeLine.replace("\"firstLine\":2", "\"firstLine\":-2");

    struct Case {
        const char* what;
        QByteArray file;
        RecoveryCopy::Fault fault;
    };
    // Foreign is a file that is no recovery copy of a known format, an unknown format number
    // included; Damaged is a known header whose state or text do not agree. A format-1 header with
    // an empty object is Damaged because it lacks a caption. Each edit breaks one field: the
    // digest loses two hex digits, the size or new mark goes, or the stamp becomes a number.
    const Case cases[] = {
        {"a page", "<HTML>\r\n<BODY>\r\n</BODY>\r\n</HTML>", RecoveryCopy::Fault::Foreign},
        {"another version", "Ostrakite recovery copy 3\n{}\n", RecoveryCopy::Fault::Foreign},
        {"an earlier version's copy without its caption", "Ostrakite recovery copy 1\n{}\n", RecoveryCopy::Fault::Damaged},
        {"a byte of the text changed", oneByteChanged, RecoveryCopy::Fault::Damaged},
        {"a byte more", file + 'x', RecoveryCopy::Fault::Damaged},
        {"the state is no object", stateBroken, RecoveryCopy::Fault::Damaged},
        {"the caret past the text", caretBeyondText, RecoveryCopy::Fault::Damaged},
        {"a line before the first", negativeLine, RecoveryCopy::Fault::Damaged},
        {"the state missing", "Ostrakite recovery copy 2\n\n", RecoveryCopy::Fault::Damaged},
        {"the new mark missing", QByteArray(file).replace("\"new\":false,", ""), RecoveryCopy::Fault::Damaged},
        {"the stamp's digest cut short", QByteArray(file).replace("a5a5\"", "a5\""), RecoveryCopy::Fault::Damaged},
        {"the stamp's size missing", QByteArray(file).replace(",\"size\":50000", ""), RecoveryCopy::Fault::Damaged},
        {"the stamp no object", QByteArray(file).replace("\"stamp\":{", "\"stamp\":7,\"was\":{"), RecoveryCopy::Fault::Damaged},
    };
    for (const Case& c : cases)
        EXPECT_EQ(faultOf(c.file), c.fault) << c.what;
}

// The copies of the version before named the page by the window's caption: text kept before an
// update comes back after it, as the page that caption named.
TEST(RecoveryCopy, AnEarlierVersionsCopyComesBackAsThePageItsCaptionNamed)
{
    struct Case {
        const char* caption;
        QString path;
        bool isNew;
    };
    // The caption after the prefix and " - " becomes the path of an existing page; "Untitled", or
    // the bare name with no separator, gives a new page with no path.
    const Case cases[] = {
        {"Ostrakite - /home/ann/site/index.htm", QStringLiteral("/home/ann/site/index.htm"), false},
        {"Ostrakite - Untitled", QString(), true},
        {"Ostrakite", QString(), true},
    };
    const QByteArray text = "<HTML>\r\n\xC3\xA9\r\n</HTML>";
    for (const Case& c : cases) {
        // Builds a format-1 file by hand, recording the text's true length and SHA-256, so that
        // only the caption decides how the copy reads back.
        const QByteArray file = "Ostrakite recovery copy 1\n{\"caption\":\"" + QByteArray(c.caption)
                                + "\",\"encoding\":\"windows-1252\",\"caret\":3,\"firstLine\":0,\"length\":"
                                + QByteArray::number(text.size()) + ",\"sha256\":\""
                                + QCryptographicHash::hash(text, QCryptographicHash::Sha256).toHex() + "\"}\n" + text;
        const auto read = RecoveryCopy::fromFile(file);
        ASSERT_TRUE(std::holds_alternative<RecoveryCopy>(read)) << c.caption;
        EXPECT_EQ(std::get<RecoveryCopy>(read), (RecoveryCopy{c.path, c.isNew, QStringLiteral("windows-1252"), text, 3, 0}))
            << c.caption;
    }
    // A caption that is in none of the forms above must come back as Damaged.
    EXPECT_EQ(faultOf("Ostrakite recovery copy 1\n{\"caption\":\"Notepad\",\"encoding\":\"\",\"caret\":0,"
                      "\"firstLine\":0,\"length\":0,\"sha256\":\"\"}\n"),
              RecoveryCopy::Fault::Damaged);
}

// The copies of the version before kept no stamp of the page's file; they still come back, with none.
TEST(RecoveryCopy, ACopyWithoutTheFilesStampComesBackWithNone)
{
    const QByteArray text = "<HTML>\r\n\xC3\xA9\r\n</HTML>";
    // A format-2 state written without any stamp key.
    const QByteArray file = "Ostrakite recovery copy 2\n{\"caret\":3,\"encoding\":\"windows-1252\",\"firstLine\":0,\"length\":"
                            + QByteArray::number(text.size()) + ",\"new\":false,\"path\":\"/home/ann/index.htm\",\"sha256\":\""
                            + QCryptographicHash::hash(text, QCryptographicHash::Sha256).toHex() + "\"}\n" + text;
    const auto read = RecoveryCopy::fromFile(file);
    ASSERT_TRUE(std::holds_alternative<RecoveryCopy>(read));
    EXPECT_EQ(std::get<RecoveryCopy>(read),
              (RecoveryCopy{QStringLiteral("/home/ann/index.htm"), false, QStringLiteral("windows-1252"), text, 3, 0}));
    // Checks the stamp on its own, apart from the whole-copy comparison above.
    EXPECT_EQ(std::get<RecoveryCopy>(read).stamp, std::nullopt);
}
