// Reading and writing a page file on any content: the bytes read are written back identical with
// one CR LF added, and a file over the size limit is refused.
#include "check.h"
#include "cp1252codec.h"
#include "pagefile.h"

#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace {

std::unique_ptr<QTemporaryDir> folder;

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
    FUZZ_CHECK(read.text.size() == bytes.size());
    FUZZ_CHECK(!PageFile::write(copy, read.text));
    FUZZ_CHECK(contents(copy) == bytes + "\r\n");

    // Any text at all, taken as UTF-16 code units, is written as its encoding and one CR LF.
    if (!nearTheLimit(input)) {
        QString text(qsizetype(size / 2), Qt::Uninitialized);
        for (std::size_t i = 0; i + 1 < size; i += 2)
            text[qsizetype(i / 2)] = QChar(char16_t(data[i] | data[i + 1] << 8));
        FUZZ_CHECK(!PageFile::write(copy, text));
        FUZZ_CHECK(contents(copy) == Cp1252Codec::encode(text) + "\r\n");
    }
    return 0;
}
