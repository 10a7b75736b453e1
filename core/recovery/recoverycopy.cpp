/*
 * Writes a recovery copy as a format line, then one line of compact JSON holding the page's state,
 * then the text bytes as they are. fromFile reads both the current format and the earlier
 * caption-based one, turning the caption into the path and new fields so that both are checked
 * alike. Every field is checked, and the text is checked against its stated length and its SHA-256
 * digest. Each failure maps to a Fault, which describe turns into a phrase.
 */
#include "recoverycopy.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QJsonObject>

#include <optional>
#include <utility>

namespace {

// The first line of every recovery copy; another first line is another program's file.
constexpr QByteArrayView formatLine = "Ostrakite recovery copy 2\n";
// The copies of the version before named the page by the window's caption instead of its path and
// its being new; they are still read, so that text kept before an update is not lost by it.
constexpr QByteArrayView captionFormatLine = "Ostrakite recovery copy 1\n";

// The page that a caption of that version named: its path, and whether it was new (untitled, or
// typed before any page was opened).
std::optional<std::pair<QString, bool>> pageOfCaption(const QString& caption)
{
    // "Ostrakite" and "Ostrakite - Untitled" give a new page with an empty path, and "Ostrakite -
    // index.htm" gives the path index.htm; "Ostrakite - " with nothing after it is no page.
    const QString named = QStringLiteral("Ostrakite - ");
    if (caption == QLatin1String("Ostrakite") || caption == named + QLatin1String("Untitled"))
        return std::pair(QString(), true);
    if (caption.startsWith(named) && caption.size() > named.size())
        return std::pair(caption.mid(named.size()), false);
    return std::nullopt;
}

QString checksum(const QByteArray& text)
{
    // Lower-case hex, so that it compares equal to the string kept in the JSON.
    return QString::fromLatin1(QCryptographicHash::hash(text, QCryptographicHash::Sha256).toHex());
}

bool isWholeNumber(const QJsonValue& value)
{
    // JSON numbers are doubles: 3.0 passes, while 2.5 and -1 fail.
    return value.isDouble() && value.toDouble() >= 0 && value.toDouble() == double(value.toInteger());
}

QJsonValue stampToJson(const std::optional<RecoveryCopy::FileStamp>& stamp)
{
    if (!stamp)
        return QJsonValue::Null;
    return QJsonObject{
        {QStringLiteral("size"), stamp->size},
        {QStringLiteral("modified"), stamp->modified},
        {QStringLiteral("sha256"), QString::fromLatin1(stamp->sha256.toHex())},
    };
}

// A stamp that is there must be whole; an absent one is a copy of an earlier version.
std::optional<std::optional<RecoveryCopy::FileStamp>> stampFromJson(const QJsonValue& value)
{
    // The outer optional holds a value with no stamp in it; only an outer nullopt marks the copy
    // damaged.
    if (value.isUndefined() || value.isNull())
        return std::optional<RecoveryCopy::FileStamp>();
    const QJsonObject stamp = value.toObject();
    const QJsonValue size = stamp.value(QStringLiteral("size"));
    const QJsonValue modified = stamp.value(QStringLiteral("modified"));
    const QString digest = stamp.value(QStringLiteral("sha256")).toString();
    const QByteArray sha256 = QByteArray::fromHex(digest.toLatin1());
    // A file's time may lie before 1970.
    const bool wholeTime = modified.isDouble() && modified.toDouble() == double(modified.toInteger());
    // The digest must be exactly 32 bytes that re-encode to the same text. Upper-case hex or stray
    // characters, which fromHex passes over, therefore fail the check.
    if (!isWholeNumber(size) || !wholeTime || sha256.size() != 32
        || QString::fromLatin1(sha256.toHex()) != digest)
        return std::nullopt;
    return RecoveryCopy::FileStamp{size.toInteger(), modified.toInteger(), sha256};
}

}  // namespace

QByteArray RecoveryCopy::toFile() const
{
    const QJsonObject state{
        {QStringLiteral("path"), path},
        {QStringLiteral("new"), isNew},
        {QStringLiteral("encoding"), encoding},
        {QStringLiteral("caret"), caret},
        {QStringLiteral("firstLine"), firstLine},
        {QStringLiteral("length"), text.size()},
        {QStringLiteral("sha256"), checksum(text)},
        {QStringLiteral("stamp"), stampToJson(stamp)},
    };
    // The text follows the JSON line as raw bytes; its stated length and digest let fromFile tell
    // a copy cut short from one that is damaged.
    return formatLine.toByteArray() + QJsonDocument(state).toJson(QJsonDocument::Compact) + '\n' + text;
}

std::variant<RecoveryCopy, RecoveryCopy::Fault> RecoveryCopy::fromFile(const QByteArray& file)
{
    if (file.isEmpty())
        return Fault::Empty;
    const bool byCaption = file.startsWith(captionFormatLine);
    if (!file.startsWith(formatLine) && !byCaption)
        return formatLine.startsWith(file) || captionFormatLine.startsWith(file) ? Fault::Truncated : Fault::Foreign;
    // Both format lines have the same length, so formatLine's size also serves for a caption copy.
    const qsizetype stateEnd = file.indexOf('\n', formatLine.size());
    if (stateEnd < 0)
        return Fault::Truncated;
    // JSON that does not parse yields an empty object, whose missing fields then fail as Damaged.
    QJsonObject state = QJsonDocument::fromJson(file.sliced(formatLine.size(), stateEnd - formatLine.size())).object();
    if (byCaption) {
        const auto page = pageOfCaption(state.value(QStringLiteral("caption")).toString());
        if (!page)
            return Fault::Damaged;
        state.insert(QStringLiteral("path"), page->first);
        state.insert(QStringLiteral("new"), page->second);
    }
    const QJsonValue length = state.value(QStringLiteral("length"));
    const QJsonValue caret = state.value(QStringLiteral("caret"));
    const QJsonValue firstLine = state.value(QStringLiteral("firstLine"));
    const QJsonValue path = state.value(QStringLiteral("path"));
    const QJsonValue isNew = state.value(QStringLiteral("new"));
    const QJsonValue encoding = state.value(QStringLiteral("encoding"));
    const auto stamp = stampFromJson(state.value(QStringLiteral("stamp")));
    if (!isWholeNumber(length) || !isWholeNumber(caret) || !isWholeNumber(firstLine) || !path.isString()
        || !isNew.isBool() || !encoding.isString() || !stamp)
        return Fault::Damaged;
    const QByteArray text = file.sliced(stateEnd + 1);
    // Fewer bytes than stated means Truncated. More bytes, a digest that differs, or a caret past
    // the end of the text means Damaged.
    if (text.size() < length.toInteger())
        return Fault::Truncated;
    if (text.size() > length.toInteger() || checksum(text) != state.value(QStringLiteral("sha256")).toString()
        || caret.toInteger() > text.size())
        return Fault::Damaged;
    return RecoveryCopy{path.toString(), isNew.toBool(), encoding.toString(), text,
                        caret.toInteger(), firstLine.toInteger(), *stamp};
}

QString RecoveryCopy::describe(Fault fault)
{
    switch (fault) {
    case Fault::Empty:
        return QStringLiteral("is empty");
    case Fault::Foreign:
        return QStringLiteral("is not a recovery copy that this version of Ostrakite reads");
    case Fault::Truncated:
        return QStringLiteral("is cut short");
    case Fault::Damaged:
        return QStringLiteral("is damaged");
    }
    // Reached only for a value outside the enumeration.
    return {};
}
