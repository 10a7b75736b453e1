#include "pagebytes.h"

#include "encodinglabels.h"
#include "encodingprescan.h"
#include "pagecodec.h"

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

bool isUtf8BeyondAscii(QByteArrayView bytes)
{
    return std::any_of(bytes.begin(), bytes.end(), [](char c) { return c & 0x80; }) && bytes.isValidUtf8();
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

}  // namespace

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
    return encoding;
}

PageEncoding encodingToWrite(QStringView text, const PageEncoding& document)
{
    if (document.byteOrderMark)
        return document;
    // Every character is at least one byte, so these characters make up at least the bytes that
    // a browser looks at.
    const QByteArray start = PageCodec(document.name).encode(text.first(std::min(text.size(), EncodingPrescan::length)));
    PageEncoding encoding = document;
    if (const auto declared = declaredIn(start))
        encoding.name = *declared;
    else if (document.name != QLatin1StringView("UTF-8"))
        encoding.name = PageEncoding().name;
    return encoding;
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
    if (!endsWithLineEnd(text))
        bytes += codec.encode(encoding.lineEndText());
    return bytes;
}

}  // namespace PageBytes
