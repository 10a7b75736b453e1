// The words of any bytes: each lies inside the text, after the one before, and holds no '<' and
// no blank; in UTF-8, as the code box hands its text over, each starts and ends on a whole
// character. The language at any place can be asked for.
#include "check.h"
#include "pagewords.h"

#include <QByteArray>
#include <QStringDecoder>

#include <cstddef>
#include <cstdint>

namespace {

bool continuesCharacter(char byte)
{
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray text(reinterpret_cast<const char*>(data), qsizetype(size));
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString decoded = utf8.decode(text);
    const bool whole = !utf8.hasError();
    qsizetype after = 0;
    for (const PageWords::Word& word : PageWords::find(text, QStringLiteral("en-US"))) {
        FUZZ_CHECK(word.start >= after && word.length > 0 && word.start + word.length <= text.size());
        FUZZ_CHECK(!whole || !continuesCharacter(text[word.start]));
        FUZZ_CHECK(!whole || word.start + word.length == text.size() || !continuesCharacter(text[word.start + word.length]));
        const QByteArrayView written = QByteArrayView(text).sliced(word.start, word.length);
        FUZZ_CHECK(!written.contains('<') && !written.contains(' ') && !written.contains('\n'));
        FUZZ_CHECK(!word.language.isEmpty());
        FUZZ_CHECK(!PageWords::text(text, word).isEmpty());
        after = word.start + word.length;
    }
    for (const qsizetype at : {qsizetype(0), text.size() / 2, text.size()})
        PageWords::languageAt(text, at, QStringLiteral("en-US"));
    return 0;
}
