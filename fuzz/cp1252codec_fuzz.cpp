// The windows-1252 codec on any input: every byte string reads in and writes back unchanged, and
// a text never loses a character on the way out without a trace: what the code page cannot hold
// becomes an "&#N;" reference, and firstUnencodable points at the first such character.
#include "check.h"
#include "cp1252codec.h"

#include <QString>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>

namespace {

// The byte for each UTF-16 code unit, or -1, as the inverse of decode. Built once, after checking
// that decode gives 256 different characters and keeps ASCII and Latin-1 as they are.
std::array<int, 0x10000> byteOf;

void buildInverse()
{
    byteOf.fill(-1);
    for (int b = 0; b < 256; ++b) {
        const QString one = Cp1252Codec::decode(QByteArray(1, char(b)));
        FUZZ_CHECK(one.size() == 1);
        const char16_t c = one[0].unicode();
        FUZZ_CHECK(byteOf[c] == -1);
        FUZZ_CHECK(b >= 0x80 && b < 0xA0 ? c >= 0x80 : c == b);
        byteOf[c] = b;
    }
}

struct Expected {
    QByteArray bytes;
    std::optional<Cp1252Codec::Unencodable> first;
};

// Lines before position `end`: CR LF, CR and LF each end one.
qsizetype lineAt(const QString& text, qsizetype end)
{
    qsizetype line = 1;
    for (qsizetype j = 0; j < end; ++j) {
        if (text[j] == u'\r') {
            ++line;
            if (j + 1 < end && text[j + 1] == u'\n')
                ++j;
        } else if (text[j] == u'\n') {
            ++line;
        }
    }
    return line;
}

// What encode has to give, worked out character by character on its own.
Expected expectedEncoding(const QString& text)
{
    Expected e;
    e.bytes.reserve(text.size());
    for (qsizetype i = 0; i < text.size();) {
        const char16_t c = text[i].unicode();
        if (byteOf[c] >= 0) {
            e.bytes.append(char(byteOf[c]));
            ++i;
            continue;
        }
        char32_t codePoint = c;
        qsizetype units = 1;
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size()) {
            const char16_t low = text[i + 1].unicode();
            if (low >= 0xDC00 && low < 0xE000) {
                codePoint = 0x10000 + ((char32_t(c) - 0xD800) << 10) + (low - 0xDC00);
                units = 2;
            }
        }
        char reference[16];
        const int length = std::snprintf(reference, sizeof reference, "&#%u;", unsigned(codePoint));
        e.bytes.append(reference, length);
        if (!e.first)
            e.first = Cp1252Codec::Unencodable{i, codePoint, lineAt(text, i)};
        i += units;
    }
    return e;
}

void checkText(const QString& text)
{
    const Expected expected = expectedEncoding(text);
    FUZZ_CHECK(Cp1252Codec::encode(text) == expected.bytes);
    const auto first = Cp1252Codec::firstUnencodable(text);
    FUZZ_CHECK(first.has_value() == expected.first.has_value());
    if (first) {
        FUZZ_CHECK(first->index == expected.first->index);
        FUZZ_CHECK(first->codePoint == expected.first->codePoint);
        FUZZ_CHECK(first->line == expected.first->line);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    buildInverse();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));

    // Bytes read in and written back.
    const QString decoded = Cp1252Codec::decode(bytes);
    FUZZ_CHECK(decoded.size() == bytes.size());
    FUZZ_CHECK(Cp1252Codec::encode(decoded) == bytes);
    FUZZ_CHECK(!Cp1252Codec::firstUnencodable(decoded));
    checkText(decoded);

    // The same input as any text at all: UTF-16 code units, lone surrogates included, and UTF-8.
    QString units(qsizetype(size / 2), Qt::Uninitialized);
    for (std::size_t i = 0; i + 1 < size; i += 2)
        units[qsizetype(i / 2)] = QChar(char16_t(data[i] | data[i + 1] << 8));
    checkText(units);
    checkText(QString::fromUtf8(bytes));
    return 0;
}
