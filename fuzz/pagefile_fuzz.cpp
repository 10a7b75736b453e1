// Reading and writing a page on any content, in any encoding: the bytes read are written back
// identical, in the encoding they were read in; a file over the size limit is refused; and a text
// is never written with a character lost without a trace.
#include "check.h"
#include "pagebytes.h"
#include "pagecodec.h"
#include "pagefile.h"
#include "rawbytes.h"

#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace {

std::unique_ptr<QTemporaryDir> folder;

// The encodings a page is read in besides the one its bytes call for.
const char* const encodings[] = {
    "windows-1252", "UTF-8",      "UTF-16LE",     "UTF-16BE",   "ISO-8859-2", "ISO-8859-7", "ISO-8859-15",
    "windows-1250", "windows-1251", "KOI8-R",     "Shift_JIS",  "EUC-JP",     "gb18030",
    "GBK",          "Big5",        "EUC-KR",      "windows-874", "macintosh",
};

QByteArray contents(const QString& path)
{
    QFile file(path);
    FUZZ_CHECK(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

void put(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    FUZZ_CHECK(file.write(bytes) == bytes.size());
}

// An input that starts with 0xFF stands for a file of a length near the size limit, on either
// side of it, filled with the rest of the input over and over; any other input is the file itself.
bool nearTheLimit(const QByteArray& input)
{
    return input.size() >= 2 && static_cast<unsigned char>(input[0]) == 0xFF;
}

QByteArray fileFor(const QByteArray& input)
{
    if (!nearTheLimit(input))
        return input;
    const qsizetype length = PageFile::sizeLimit - 4 + static_cast<unsigned char>(input[1]) % 9;
    const QByteArray fill = input.size() > 2 ? input.mid(2) : QByteArray("x");
    QByteArray bytes = fill.repeated(length / fill.size() + 1);
    bytes.truncate(length);
    return bytes;
}

bool holdsRawBytes(const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (RawBytes::byteAt(text, i) >= 0)
            return true;
    }
    return false;
}

// Any text written in the encoding reads back as itself, but for the characters the encoding
// cannot hold, the first of which reads back as the escape it was said to become.
void checkText(const PageCodec& codec, const QString& text)
{
    // Raw bytes side by side may read back as the character they make up.
    if (holdsRawBytes(text))
        return;
    const QString back = codec.decode(codec.encode(text));
    if (const auto first = codec.firstUnencodable(text))
        FUZZ_CHECK(back.startsWith(text.first(first->index) + first->writtenAs));
    else
        FUZZ_CHECK(back == text);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    folder = std::make_unique<QTemporaryDir>();
    FUZZ_CHECK(folder->isValid());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    const QByteArray bytes = fileFor(input);
    const QString page = folder->filePath(QStringLiteral("page.htm"));
    const QString copy = folder->filePath(QStringLiteral("copy.htm"));
    put(page, bytes);

    const PageFile::ReadResult read = PageFile::read(page);
    if (bytes.size() > PageFile::sizeLimit) {
        FUZZ_CHECK(read.status == PageFile::ReadResult::Status::TooLarge);
        FUZZ_CHECK(read.text.isEmpty());
        return 0;
    }
    FUZZ_CHECK(read.status == PageFile::ReadResult::Status::Read);
    // An untouched page is written in the encoding it was read in.
    FUZZ_CHECK(PageBytes::encodingToWrite(read.text, read.encoding) == read.encoding);
    FUZZ_CHECK(!PageFile::write(copy, read.text, read.encoding));
    FUZZ_CHECK(contents(copy) == bytes);
    FUZZ_CHECK(!PageCodec(read.encoding.name).firstUnencodable(read.text));
    if (nearTheLimit(input))
        return 0;

    // The same bytes in one of the other encodings, chosen by the input.
    const std::size_t choice = (size + (size ? data[0] : 0)) % std::size(encodings);
    const PageCodec codec(QString::fromLatin1(encodings[choice]));
    const QString text = codec.decode(bytes);
    FUZZ_CHECK(codec.encode(text) == bytes);
    FUZZ_CHECK(!codec.firstUnencodable(text));

    // Any text at all, taken as UTF-16 code units, lone surrogates included.
    QString units(qsizetype(size / 2), Qt::Uninitialized);
    for (std::size_t i = 0; i + 1 < size; i += 2)
        units[qsizetype(i / 2)] = QChar(char16_t(data[i] | data[i + 1] << 8));
    checkText(codec, units);
    checkText(codec, QString::fromUtf8(bytes));
    return 0;
}
