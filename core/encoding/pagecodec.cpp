#include "pagecodec.h"

#include "cp1252codec.h"
#include "pagescanner.h"
#include "rawbytes.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace {

// Every call stands alone, and a U+FEFF at the start of a piece is a character like any other,
// both ways: the page's own byte-order mark is not part of its text.
constexpr QStringConverter::Flags converting =
    QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom;

// The longest byte sequence of one character in any supported encoding.
constexpr qsizetype longestCharacter = 4;

bool holdsRawBytes(QStringView text)
{
    for (qsizetype i = 0; (i = text.indexOf(QChar(0xDBFF), i)) >= 0; ++i) {
        if (RawBytes::byteAt(text, i) >= 0)
            return true;
    }
    return false;
}

char32_t codePointAt(QStringView text, qsizetype i, qsizetype* units)
{
    const QChar c = text[i];
    if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
        *units = 2;
        return QChar::surrogateToUcs4(c, text[i + 1]);
    }
    *units = 1;
    return c.unicode();
}

qsizetype lineAt(QStringView text, qsizetype index)
{
    qsizetype line = 1;
    for (qsizetype i = 0; i < index; ++i) {
        if (text[i] == u'\n' || (text[i] == u'\r' && (i + 1 == text.size() || text[i + 1] != u'\n')))
            ++line;
    }
    return line;
}

QString escape(char32_t codePoint, PageScanner::Place place)
{
    switch (place) {
    case PageScanner::Place::Script: {
        const QString units = QString::fromUcs4(&codePoint, 1);
        QString escaped;
        for (const QChar unit : units)
            escaped += QStringLiteral("\\u") + QString::number(unit.unicode(), 16).toUpper().rightJustified(4, u'0');
        return escaped;
    }
    case PageScanner::Place::StyleSheet:
        return QStringLiteral("\\") + QString::number(uint(codePoint), 16).toUpper().rightJustified(6, u'0') + u' ';
    case PageScanner::Place::Markup:
        break;
    }
    return QStringLiteral("&#%1;").arg(uint(codePoint));
}

}  // namespace

PageCodec::PageCodec(const QString& encoding)
    : name(encoding.toLatin1())
    , windows1252(encoding == QLatin1String("windows-1252"))
    , unicode(encoding == QLatin1String("UTF-8") || encoding.startsWith(QLatin1String("UTF-16")))
    , utf8(encoding == QLatin1String("UTF-8"))
    , unit(encoding.startsWith(QLatin1String("UTF-16")) ? 2 : 1)
{
}

QString PageCodec::decode(QByteArrayView bytes) const
{
    if (windows1252)
        return Cp1252Codec::decode(bytes);
    if (auto whole = decodeExactly(bytes))
        return *whole;
    // UTF-16 reads bytes that look like ASCII as parts of other characters.
    if (unit > 1)
        return decodeStretch(bytes);
    // A line feed is never part of another character in the other encodings, so each line is
    // read on its own, and only a line that does not read back exactly is taken apart.
    QString text;
    for (qsizetype start = 0; start < bytes.size();) {
        const qsizetype feed = bytes.indexOf('\n', start);
        const qsizetype end = feed < 0 ? bytes.size() : feed + 1;
        const QByteArrayView line = bytes.sliced(start, end - start);
        if (auto read = decodeExactly(line))
            text += *read;
        else
            text += decodeStretch(line);
        start = end;
    }
    return text;
}

// Character by character: at each unit the shortest sequence that reads back exactly is a
// character, and a unit that starts none is kept as raw bytes.
QString PageCodec::decodeStretch(QByteArrayView bytes) const
{
    QString text;
    for (qsizetype i = 0; i < bytes.size();) {
        std::optional<QString> character;
        qsizetype length = unit;
        for (; length <= longestCharacter && i + length <= bytes.size(); length += unit) {
            character = decodeExactly(bytes.sliced(i, length));
            if (character && !character->isEmpty())
                break;
        }
        if (character && !character->isEmpty()) {
            text += *character;
            i += length;
            continue;
        }
        for (const qsizetype end = qMin(i + unit, bytes.size()); i < end; ++i)
            text += RawBytes::character(static_cast<unsigned char>(bytes[i]));
    }
    return text;
}

std::optional<QString> PageCodec::decodeExactly(QByteArrayView bytes) const
{
    QString text;
    if (utf8) {
        // Valid UTF-8 reads as exactly its characters, and Qt tells valid UTF-8 quickest apart.
        if (!bytes.isValidUtf8())
            return std::nullopt;
        text = QString::fromUtf8(bytes);
        // QString::fromUtf8 takes a U+FEFF at the start for a byte-order mark and drops it.
        if (bytes.startsWith("\xEF\xBB\xBF"))
            text.prepend(QChar(0xFEFF));
    } else {
        QStringDecoder decoder(name.constData(), converting);
        text = decoder(bytes);
        if (decoder.hasError() || !QStringView(text).isValidUtf16())
            return std::nullopt;
    }
    if (holdsRawBytes(text))
        return std::nullopt;
    if (utf8)
        return text;
    QStringEncoder encoder(name.constData(), converting);
    if (QByteArray(encoder(text)) != bytes)
        return std::nullopt;
    return text;
}

std::optional<QByteArray> PageCodec::encodeExactly(QStringView text) const
{
    // A lone surrogate is no character; UTF-16 would write it as it is, and nothing reads it back.
    if (!text.isValidUtf16())
        return std::nullopt;
    QStringEncoder encoder(name.constData(), converting);
    QByteArray bytes = encoder(text);
    if (encoder.hasError())
        return std::nullopt;
    if (unicode)
        return bytes;
    QStringDecoder decoder(name.constData(), converting);
    if (QString(decoder(bytes)) != text)
        return std::nullopt;
    return bytes;
}

QByteArray PageCodec::encode(QStringView text) const
{
    return encode(text, nullptr);
}

std::optional<PageCodec::Unencodable> PageCodec::firstUnencodable(QStringView text) const
{
    std::optional<Unencodable> first;
    encode(text, &first);
    return first;
}

// With first given, stops at the first character the encoding cannot hold and notes it there.
QByteArray PageCodec::encode(QStringView text, std::optional<Unencodable>* first) const
{
    QByteArray bytes;
    std::optional<QList<PageScanner::Stretch>> stretches;
    // Writes the escape for the character at index; false when only the first was asked for.
    const auto unencodable = [&](qsizetype index, char32_t codePoint) {
        if (!stretches)
            stretches = PageScanner::scriptsAndStyleSheets(text);
        const QString written = escape(codePoint, PageScanner::placeAt(*stretches, index));
        if (first) {
            *first = Unencodable{index, codePoint, lineAt(text, index), written};
            return false;
        }
        bytes += windows1252 ? written.toLatin1() : encodeExactly(written).value_or(written.toLatin1());
        return true;
    };

    if (windows1252) {
        for (qsizetype i = 0; i < text.size();) {
            const qsizetype filled = bytes.size();
            bytes.resize(filled + text.size() - i);
            const qsizetype done = Cp1252Codec::encodeUntilUnencodable(text.sliced(i), bytes.data() + filled);
            bytes.resize(filled + done);
            i += done;
            if (i == text.size())
                break;
            if (const int raw = RawBytes::byteAt(text, i); raw >= 0) {
                bytes += char(raw);
                i += 2;
                continue;
            }
            qsizetype units = 1;
            if (!unencodable(i, codePointAt(text, i, &units)))
                return {};
            i += units;
        }
        return bytes;
    }

    // Between raw bytes the text goes through the converter whole, and only a stretch that does
    // not read back exactly is taken character by character.
    const auto encodeStretch = [&](qsizetype start, qsizetype end) {
        if (auto whole = encodeExactly(text.sliced(start, end - start))) {
            if (bytes.isEmpty())
                bytes = std::move(*whole);
            else
                bytes += *whole;
            return true;
        }
        for (qsizetype i = start; i < end;) {
            qsizetype units = 1;
            const char32_t codePoint = codePointAt(text, i, &units);
            if (auto character = encodeExactly(text.sliced(i, units)))
                bytes += *character;
            else if (!unencodable(i, codePoint))
                return false;
            i += units;
        }
        return true;
    };
    qsizetype start = 0;
    for (qsizetype i = 0; (i = text.indexOf(QChar(0xDBFF), i)) >= 0;) {
        const int raw = RawBytes::byteAt(text, i);
        if (raw < 0) {
            ++i;
            continue;
        }
        if (!encodeStretch(start, i))
            return {};
        bytes += char(raw);
        i += 2;
        start = i;
    }
    if (!encodeStretch(start, text.size()))
        return {};
    return bytes;
}
