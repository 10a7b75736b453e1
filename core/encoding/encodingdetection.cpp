#include "encodingdetection.h"

#include "encodinglabels.h"

#include <QStringDecoder>

#include <uchardet.h>

#include <algorithm>
#include <memory>

namespace EncodingDetection {
namespace {

// Below this many bytes beyond ASCII the detector guesses: "Müller" came out as ISO-8859-3 and
// two Korean syllables as windows-1256, where a few words of any script came out right.
constexpr qsizetype fewestBytesBeyondAscii = 8;

// The detector's names that are no label of the Encoding Standard, by the label of the same
// encoding.
struct Alias {
    const char* detected;
    const char* label;
};
constexpr Alias aliases[] = {
    {"UHC", "windows-949"},
    {"MAC-CYRILLIC", "x-mac-cyrillic"},
};

QString labelOf(const char* detected)
{
    for (const Alias& alias : aliases) {
        if (qstricmp(alias.detected, detected) == 0)
            return QString::fromLatin1(alias.label);
    }
    return QString::fromLatin1(detected);
}

// The bytes read as text in that encoding, as a page written in it reads: no byte is invalid,
// none is a C1 control, which no page holds but which the ISO-8859 encodings make of the bytes
// that windows-1252 reads as quotes, dashes and the euro sign, and most characters beyond ASCII
// are letters, as in words of any script; symbols and punctuation by the dozen are what bytes of
// another encoding make.
bool readsAsText(const QString& encoding, QByteArrayView bytes)
{
    QStringDecoder decoder(encoding.toLatin1().constData(), QStringConverter::Flag::Stateless);
    if (!decoder.isValid())
        return false;
    const QString text = decoder(bytes);
    if (decoder.hasError())
        return false;
    qsizetype beyondAscii = 0;
    qsizetype letters = 0;
    for (const QChar c : text) {
        if (c == QChar::ReplacementCharacter || (c.unicode() >= 0x80 && c.unicode() <= 0x9F))
            return false;
        if (c.unicode() >= 0x80) {
            ++beyondAscii;
            letters += c.isLetter() || c.isMark() || c.isSurrogate();
        }
    }
    return letters * 4 >= beyondAscii * 3;
}

}  // namespace

std::optional<QString> detect(QByteArrayView bytes)
{
    const auto beyondAscii = std::count_if(bytes.begin(), bytes.end(), [](char c) { return c & 0x80; });
    if (beyondAscii < fewestBytesBeyondAscii)
        return std::nullopt;
    const std::unique_ptr<uchardet, decltype(&uchardet_delete)> detector(uchardet_new(), uchardet_delete);
    if (uchardet_handle_data(detector.get(), bytes.data(), size_t(bytes.size())) != 0)
        return std::nullopt;
    uchardet_data_end(detector.get());
    const auto encoding = EncodingLabels::encodingFor(labelOf(uchardet_get_charset(detector.get())));
    if (!encoding || !EncodingLabels::isSupported(*encoding) || !readsAsText(*encoding, bytes))
        return std::nullopt;
    return encoding;
}

}  // namespace EncodingDetection
