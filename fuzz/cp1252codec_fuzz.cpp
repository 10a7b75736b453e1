// The windows-1252 codec on any input: every byte string reads in as one character a byte and is
// written back as the same bytes; no other UTF-16 code unit has a byte at all.
#include "check.h"
#include "cp1252codec.h"

#include <QString>

#include <array>
#include <cstddef>
#include <cstdint>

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
    for (int c = 0; c < 0x10000; ++c) {
        const char16_t character = char16_t(c);
        char byte = 0;
        const qsizetype written = Cp1252Codec::encodeUntilUnencodable(QStringView(&character, 1), &byte);
        FUZZ_CHECK(written == (byteOf[c] >= 0 ? 1 : 0));
        FUZZ_CHECK(written == 0 || static_cast<unsigned char>(byte) == byteOf[c]);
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
    const QString decoded = Cp1252Codec::decode(bytes);
    FUZZ_CHECK(decoded.size() == bytes.size());
    QByteArray back(bytes.size(), Qt::Uninitialized);
    FUZZ_CHECK(Cp1252Codec::encodeUntilUnencodable(decoded, back.data()) == bytes.size());
    FUZZ_CHECK(back == bytes);
    return 0;
}
