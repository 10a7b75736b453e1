#include "pagebytes.h"

#include "encodingdetection.h"
#include "encodinglabels.h"
#include "encodingprescan.h"
#include "pagecodec.h"
#include "rawbytes.h"

#include <algorithm>
#include <optional>

namespace PageBytes {
namespace {

struct ByteOrderMark {
    QByteArrayView bytes;
    QLatin1StringView encoding;
};
constexpr ByteOrderMark byteOrderMarks[] = {
    {QByteArrayView("\xEF\xBB\xBF"), QLatin1StringView("UTF-8")},
    {QByteArrayView("\xFF\xFE"), QLatin1StringView("UTF-16LE")},
    {QByteArrayView("\xFE\xFF"), QLatin1StringView("UTF-16BE")},
};

QByteArrayView byteOrderMarkOf(const QString& encoding)
{
    for (const ByteOrderMark& mark : byteOrderMarks) {
        if (mark.encoding == encoding)
            return mark.bytes;
    }
    return {};
}

// The encoding a declaration in the first bytes makes a browser read them in. One that no
// converter here knows is read as windows-1252, as the browser pane reads it, and every byte is
// kept as it is.
std::optional<QString> declaredIn(QByteArrayView bytes)
{
    const auto declared = EncodingPrescan::prescan(bytes);
    if (!declared)
        return std::nullopt;
    return EncodingLabels::isSupported(declared->encoding) ? declared->encoding : PageEncoding().name;
}

// How much of the text holds at least the bytes a browser looks at, in any encoding: every
// character is at least one byte, and so is each raw byte, which takes two UTF-16 units of the
// text. A raw byte or a character beyond U+FFFF is never cut in two.
qsizetype prescanLength(QStringView text)
{
    qsizetype bytes = 0;
    qsizetype i = 0;
    while (i < text.size() && bytes < EncodingPrescan::length) {
        i += RawBytes::byteAt(text, i) >= 0 || (text[i].isHighSurrogate() && i + 1 < text.size()) ? 2 : 1;
        ++bytes;
    }
    return i;
}

}  // namespace

bool isUtf8BeyondAscii(QByteArrayView bytes)
{
    return std::any_of(bytes.begin(), bytes.end(), [](char c) { return c & 0x80; }) && bytes.isValidUtf8();
}

PageEncoding encodingOf(QByteArrayView bytes)
{
    PageEncoding encoding;
    for (const ByteOrderMark& mark : byteOrderMarks) {
        if (bytes.startsWith(mark.bytes)) {
            encoding.name = mark.encoding;
            encoding.byteOrderMark = true;
            return encoding;
        }
    }
    if (const auto declared = declaredIn(bytes)) {
        encoding.name = *declared;
        return encoding;
    }
    if (isUtf8BeyondAscii(bytes))
        encoding.name = QStringLiteral("UTF-8");
    else if (const auto detected = EncodingDetection::detect(bytes))
        encoding.name = *detected;
    return encoding;
}

PageEncoding encodingToWrite(QStringView text, const PageEncoding& document)
{
    if (document.byteOrderMark)
        return document;
    const QByteArray start = PageCodec(document.name).encode(text.first(prescanLength(text)));
    PageEncoding encoding = document;
    if (const auto declared = declaredIn(start))
        encoding.name = *declared;
    return encoding;
}

QByteArray charsetName(QByteArrayView bytes)
{
    return encodingOf(bytes).name.toLatin1();
}

Page decode(QByteArrayView bytes)
{
    Page page{{}, encodingOf(bytes)};
    const qsizetype mark = page.encoding.byteOrderMark ? byteOrderMarkOf(page.encoding.name).size() : 0;
    page.text = PageCodec(page.encoding.name).decode(bytes.sliced(mark));
    page.encoding.lineEnd = firstLineEnd(page.text);
    return page;
}

QByteArray encode(QStringView text, const PageEncoding& encoding)
{
    const PageCodec codec(encoding.name);
    QByteArray bytes = encoding.byteOrderMark ? byteOrderMarkOf(encoding.name).toByteArray() : QByteArray();
    bytes += codec.encode(text);
    if (encoding.finalLineEnd && !endsWithLineEnd(text))
        bytes += codec.encode(encoding.lineEndText());
    return bytes;
}

bool declaresOutOfSight(QByteArrayView bytes)
{
    const bool byteOrderMark = std::any_of(std::begin(byteOrderMarks), std::end(byteOrderMarks),
                                           [&](const ByteOrderMark& mark) { return bytes.startsWith(mark.bytes); });
    return !byteOrderMark && !EncodingPrescan::prescan(bytes) && EncodingPrescan::metaDeclaration(bytes, bytes.size());
}

std::optional<QString> readElsewhere(QByteArrayView bytes, const PageEncoding& written)
{
    const PageEncoding readAs = encodingOf(bytes);
    if (readAs.name == written.name || PageCodec(readAs.name).decode(bytes) == PageCodec(written.name).decode(bytes))
        return std::nullopt;
    return readAs.name;
}

}  // namespace PageBytes
