/*
 * Finds the encoding a page's first bytes declare, and where its label lies, as the HTML
 * standard's prescan does. A Prescan walks the bytes once, skipping comments, other markup and the
 * attributes of other tags, and reads each META tag's attributes to decide whether they declare an
 * encoding; running out of bytes inside a tag ends the walk with nothing. The XML declaration is
 * read separately, only at the very start.
 */
#include "encodingprescan.h"

#include "encodinglabels.h"

#include <QByteArray>

#include <set>

namespace EncodingPrescan {
namespace {

// The HTML standard's ASCII whitespace; other control bytes belong to names and values.
bool isSpace(char c)
{
    return c == 0x09 || c == 0x0A || c == 0x0C || c == 0x0D || c == 0x20;
}

bool isLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Only ASCII letters change, so a lowered value stays aligned byte for byte with the source.
char lower(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c + 0x20) : c;
}

struct Attribute {
    QByteArray name;
    QByteArray value;       // in lower case, as the prescan reads it
    qsizetype valueStart;   // where the value's first byte lies
};

bool isUtf16(const QString& encoding)
{
    return encoding == QLatin1String("UTF-16LE") || encoding == QLatin1String("UTF-16BE");
}

// A label found in a value, and where it lies in the bytes.
std::optional<Declaration> fromLabel(QByteArrayView value, qsizetype start, qsizetype end, qsizetype valueStart)
{
    // Blanks around the label are left outside the recorded range, so rewriting the label keeps
    // them.
    while (start < end && isSpace(value[start]))
        ++start;
    while (end > start && isSpace(value[end - 1]))
        --end;
    const auto encoding = EncodingLabels::encodingFor(QString::fromLatin1(value.sliced(start, end - start)));
    if (!encoding)
        return std::nullopt;
    return Declaration{*encoding, valueStart + start, valueStart + end};
}

// The standard's algorithm for extracting a character encoding from a META element's content.
std::optional<Declaration> fromContent(const Attribute& content)
{
    const QByteArrayView s = content.value;
    qsizetype position = 0;
    // For "text/html; charset=iso-8859-1", "charset" is found at 11, "=" at 18 and the unquoted
    // label runs from 19 to the end; a "charset" without "=" after it is skipped and the search
    // goes on.
    for (;;) {
        const qsizetype found = s.indexOf(QByteArrayView("charset"), position);
        if (found < 0)
            return std::nullopt;
        position = found + 7;
        while (position < s.size() && isSpace(s[position]))
            ++position;
        if (position >= s.size() || s[position] != '=')
            continue;
        ++position;
        while (position < s.size() && isSpace(s[position]))
            ++position;
        if (position >= s.size())
            return std::nullopt;
        const char quote = s[position];
        if (quote == '"' || quote == '\'') {
            const qsizetype close = s.indexOf(quote, position + 1);
            if (close < 0)
                return std::nullopt;
            return fromLabel(s, position + 1, close, content.valueStart);
        }
        qsizetype end = position;
        while (end < s.size() && !isSpace(s[end]) && s[end] != ';')
            ++end;
        return fromLabel(s, position, end, content.valueStart);
    }
}

class Prescan {
public:
    Prescan(QByteArrayView bytes, qsizetype within)
        : bytes(bytes.first(qMin(bytes.size(), within)))
    {
    }

    std::optional<Declaration> run()
    {
        // Each branch leaves position on the last byte it consumed, and the loop step moves past
        // it.
        for (; position < bytes.size(); ++position) {
            if (startsWith("<!--")) {
                // The comment ends at the first "-->", which may share its dashes with the "<!--".
                const qsizetype end = bytes.indexOf(QByteArrayView("-->"), position + 2);
                if (end < 0)
                    return std::nullopt;
                // For "<!-->" at 0 the "-->" is found at 2, so position becomes 4, the closing
                // ">".
                position = end + 2;
            } else if (startsWithNoCase("<meta") && position + 5 < bytes.size() &&
                       (isSpace(bytes[position + 5]) || bytes[position + 5] == '/')) {
                position += 5;
                // A META tag without a declaration lets the walk go on; one cut off by the end of
                // the bytes stops it.
                if (auto declaration = meta(); declaration || ranOut)
                    return declaration;
            } else if (bytes[position] == '<' && position + 1 < bytes.size() &&
                       (isLetter(bytes[position + 1]) ||
                        (bytes[position + 1] == '/' && position + 2 < bytes.size() && isLetter(bytes[position + 2])))) {
                // Skips the tag name and its attributes, so a "<meta" inside an attribute value is
                // never taken for a tag.
                while (position < bytes.size() && !isSpace(bytes[position]) && bytes[position] != '>')
                    ++position;
                while (attribute()) {
                }
                if (ranOut)
                    return std::nullopt;
            } else if (startsWith("<!") || startsWith("</") || startsWith("<?")) {
                // A doctype, a processing instruction or an end tag not followed by a letter is
                // skipped to its ">"; an unclosed one ends the walk.
                const qsizetype end = bytes.indexOf('>', position + 1);
                if (end < 0)
                    return std::nullopt;
                position = end;
            }
        }
        return std::nullopt;
    }

private:
    bool startsWith(const char* text) const { return bytes.sliced(position).startsWith(QByteArrayView(text)); }

    bool startsWithNoCase(const char* text) const
    {
        for (qsizetype i = 0; text[i]; ++i) {
            if (position + i >= bytes.size() || lower(bytes[position + i]) != text[i])
                return false;
        }
        return true;
    }

    // The byte at the position, or nothing when the bytes ran out.
    std::optional<char> at()
    {
        if (position < bytes.size())
            return bytes[position];
        // The flag stays set, so run learns that the bytes ended inside a tag whatever level
        // noticed it.
        ranOut = true;
        return std::nullopt;
    }

    // The standard's "get an attribute"; nothing when there is none, or when the bytes ran out.
    std::optional<Attribute> attribute()
    {
        std::optional<char> c;
        while ((c = at()) && (isSpace(*c) || *c == '/'))
            ++position;
        // A ">" ends the tag and is left for the walk's loop step to pass.
        if (!c || *c == '>')
            return std::nullopt;
        Attribute attribute;
        for (;; ++position) {
            if (!(c = at()))
                return std::nullopt;
            // An "=" that would start a name becomes part of it, so "=x" reads as an attribute
            // named "=x".
            if (*c == '=' && !attribute.name.isEmpty())
                break;
            if (isSpace(*c)) {
                while ((c = at()) && isSpace(*c))
                    ++position;
                if (!c)
                    return std::nullopt;
                // A name followed by blanks but no "=" has an empty value, and position stays on
                // the next attribute's first byte.
                if (*c != '=')
                    return attribute;
                break;
            }
            if (*c == '/' || *c == '>')
                return attribute;
            attribute.name += lower(*c);
        }
        ++position;  // past the "="
        while ((c = at()) && isSpace(*c))
            ++position;
        if (!c)
            return std::nullopt;
        if (*c == '"' || *c == '\'') {
            const char quote = *c;
            // The value starts after the quote, so the recorded label lies inside the quotes.
            attribute.valueStart = ++position;
            for (; (c = at()); ++position) {
                if (*c == quote) {
                    ++position;
                    return attribute;
                }
                attribute.value += lower(*c);
            }
            // A quoted value still open at the end of the bytes gives no attribute.
            return std::nullopt;
        }
        if (*c == '>')
            return attribute;
        attribute.valueStart = position;
        for (; (c = at()); ++position) {
            if (isSpace(*c) || *c == '>')
                return attribute;
            attribute.value += lower(*c);
        }
        return std::nullopt;
    }

    std::optional<Declaration> meta()
    {
        // Only the first attribute of each name counts.
        std::set<QByteArray> names;
        bool gotPragma = false;
        // Unset until a content or charset attribute declares something; then whether an
        // http-equiv of content-type must also be present.
        std::optional<bool> needPragma;
        bool charsetSet = false;
        std::optional<Declaration> charset;
        while (const auto a = attribute()) {
            if (!names.insert(a->name).second)
                continue;
            if (a->name == "http-equiv") {
                gotPragma = gotPragma || a->value == "content-type";
            } else if (a->name == "content") {
                if (!charsetSet) {
                    if (auto found = fromContent(*a)) {
                        charset = found;
                        charsetSet = true;
                        needPragma = true;
                    }
                }
            } else if (a->name == "charset") {
                // The whole value is the label; an unknown one leaves charset empty, and as
                // charsetSet is set a later content attribute cannot supply one.
                charset = fromLabel(a->value, 0, a->value.size(), a->valueStart);
                charsetSet = true;
                needPragma = false;
            }
        }
        // So <meta content="text/html; charset=koi8-r"> alone declares nothing, while <meta
        // charset="koi8-r"> does.
        if (ranOut || !needPragma || (*needPragma && !gotPragma) || !charset)
            return std::nullopt;
        if (isUtf16(charset->encoding))
            charset->encoding = QStringLiteral("UTF-8");
        else if (charset->encoding == QLatin1String("x-user-defined"))
            charset->encoding = QStringLiteral("windows-1252");
        return charset;
    }

    QByteArrayView bytes;
    qsizetype position = 0;
    bool ranOut = false;
};

}  // namespace

std::optional<Declaration> prescan(QByteArrayView bytes)
{
    if (auto declared = metaDeclaration(bytes))
        return declared;
    return xmlDeclaration(bytes);
}

std::optional<Declaration> metaDeclaration(QByteArrayView bytes, qsizetype within)
{
    return Prescan(bytes, within).run();
}

// The standard's "get an XML encoding": the encoding pseudo-attribute of a "<?xml" that starts
// the page, up to the first ">".
std::optional<Declaration> xmlDeclaration(QByteArrayView bytes)
{
    bytes = bytes.first(qMin(bytes.size(), length));
    if (!bytes.startsWith(QByteArrayView("<?xml")))
        return std::nullopt;
    const qsizetype end = bytes.indexOf('>');
    // In <?xml version="1.0" encoding="ISO-8859-1"?>, "encoding" is at 20, "=" at 28, the quote at
    // 29 and the label from 30 to 40; the first "encoding" must come before the first ">".
    qsizetype position = bytes.indexOf(QByteArrayView("encoding"));
    if (end < 0 || position < 0 || position > end)
        return std::nullopt;
    position += 8;
    // Any byte up to 0x20 counts as a blank here, more than isSpace accepts.
    while (position < bytes.size() && static_cast<unsigned char>(bytes[position]) <= 0x20)
        ++position;
    if (position >= bytes.size() || bytes[position] != '=')
        return std::nullopt;
    ++position;
    while (position < bytes.size() && static_cast<unsigned char>(bytes[position]) <= 0x20)
        ++position;
    if (position >= bytes.size() || (bytes[position] != '"' && bytes[position] != '\''))
        return std::nullopt;
    const qsizetype close = bytes.indexOf(bytes[position], position + 1);
    if (close < 0)
        return std::nullopt;
    // The value is the bytes themselves, so valueStart is 0.
    auto declared = fromLabel(bytes, position + 1, close, 0);
    if (declared && isUtf16(declared->encoding))
        declared->encoding = QStringLiteral("UTF-8");
    return declared;
}

}  // namespace EncodingPrescan
