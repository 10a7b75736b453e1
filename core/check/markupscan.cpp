/*
 * Breaks page text into start tags and the text of STYLE elements, without building a tree. run()
 * steps from one "<" to the next. Comments, declarations, processing instructions and end tags are
 * skipped. startTag() reads the lower-cased name and each attribute with the offset of its value,
 * then calls skipText() for elements that hold text, so their content is never read as tags.
 * decoded() replaces the five named references amp, quot, apos, lt and gt, and numeric references,
 * leaving all else as written.
 */
#include "markupscan.h"

namespace MarkupScan {

namespace {

bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r') ||
           c == QLatin1Char('\f');
}

bool isAsciiLetter(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
}

// Elements whose content is text up to their end tag, never markup.
bool holdsText(QStringView name)
{
    // The comparison is exact; callers pass names that are already in lower case.
    for (const char* element : {"script", "style", "title", "textarea", "xmp", "iframe", "noembed", "noframes", "plaintext"})
        if (name == QLatin1String(element))
            return true;
    return false;
}

class Scanner {
public:
    explicit Scanner(QStringView text)
        : text(text)
    {
    }

    Page run()
    {
        // A "<" followed by anything other than "!", "?", or a letter (or "/" and a letter) is
        // text; the scan moves on just past it.
        while (at < text.size()) {
            const qsizetype open = text.indexOf(QLatin1Char('<'), at);
            if (open < 0)
                break;
            at = open + 1;
            // from is just after "<!", so in "<!-->" the dashes of the opening serve as the close.
            if (text.sliced(at).startsWith(QLatin1String("!--")))
                skipPast(QLatin1String("-->"), at + 1);
            else if (at < text.size() && (text[at] == QLatin1Char('!') || text[at] == QLatin1Char('?')))
                skipPast(QLatin1String(">"), at);
            else if (at + 1 < text.size() && text[at] == QLatin1Char('/') && isAsciiLetter(text[at + 1]))
                skipPast(QLatin1String(">"), at);
            else if (at < text.size() && isAsciiLetter(text[at]))
                startTag(open);
        }
        return page;
    }

private:
    // A comment's end may share its dashes with its start ("<!-->"), hence from.
    void skipPast(QLatin1String end, qsizetype from)
    {
        const qsizetype found = text.indexOf(end, from);
        at = found < 0 ? text.size() : found + end.size();
    }

    void skipBlanks()
    {
        while (at < text.size() && isBlank(text[at]))
            ++at;
    }

    // The word ends at the first character for which endsWord returns true, and it is lower-cased.
    QString word(auto endsWord)
    {
        const qsizetype start = at;
        while (at < text.size() && !endsWord(text[at]))
            ++at;
        return text.sliced(start, at - start).toString().toLower();
    }

    void startTag(qsizetype open)
    {
        // The tag records the offset of its "<".
        Tag tag{word([](QChar c) { return isBlank(c) || c == QLatin1Char('/') || c == QLatin1Char('>'); }), open, {}};
        while (true) {
            while (at < text.size() && (isBlank(text[at]) || text[at] == QLatin1Char('/')))
                ++at;
            if (at >= text.size())
                break;
            if (text[at] == QLatin1Char('>')) {
                ++at;
                break;
            }
            // An attribute's name may start with "=", which ends every later name.
            const qsizetype nameStart = at++;
            while (at < text.size() && !isBlank(text[at]) && text[at] != QLatin1Char('/') &&
                   text[at] != QLatin1Char('>') && text[at] != QLatin1Char('='))
                ++at;
            // An attribute without a value keeps an empty value, with valueStart at the end of its
            // name.
            Attribute attribute{text.sliced(nameStart, at - nameStart).toString().toLower(), QString(), at};
            skipBlanks();
            if (at < text.size() && text[at] == QLatin1Char('=')) {
                ++at;
                skipBlanks();
                attribute.valueStart = at;
                if (at < text.size() && (text[at] == QLatin1Char('"') || text[at] == QLatin1Char('\''))) {
                    const QChar quote = text[at];
                    attribute.valueStart = ++at;
                    const qsizetype close = text.indexOf(quote, at);
                    // An unclosed quote takes the rest of the text as the value.
                    at = close < 0 ? text.size() : close;
                    attribute.value = text.sliced(attribute.valueStart, at - attribute.valueStart).toString();
                    if (at < text.size())
                        ++at;
                } else {
                    // An unquoted value ends only at a blank or ">", so in "<img src=a.png/>" the
                    // value is "a.png/".
                    while (at < text.size() && !isBlank(text[at]) && text[at] != QLatin1Char('>'))
                        ++at;
                    attribute.value = text.sliced(attribute.valueStart, at - attribute.valueStart).toString();
                }
            }
            // Repeated attributes are all kept; attribute() returns the first.
            tag.attributes.append(attribute);
        }
        if (holdsText(tag.name))
            skipText(tag.name);
        page.tags.append(std::move(tag));
    }

    // Up to the element's end tag, "</name" followed by a blank, "/" or ">".
    void skipText(const QString& name)
    {
        // With no matching end tag, the content runs to the end of the text. A style sheet's start
        // is the offset of its first character.
        const qsizetype start = at;
        qsizetype end = text.size();
        for (qsizetype from = at; (from = text.indexOf(QLatin1String("</"), from)) >= 0; from += 2) {
            const qsizetype after = from + 2 + name.size();
            if (text.sliced(from + 2).startsWith(name, Qt::CaseInsensitive) &&
                (after >= text.size() || isBlank(text[after]) || text[after] == QLatin1Char('/') || text[after] == QLatin1Char('>'))) {
                end = from;
                break;
            }
        }
        if (name == QLatin1String("style"))
            page.styleSheets.append({start, text.sliced(start, end - start).toString()});
        at = end;
    }

    QStringView text;
    qsizetype at = 0;
    Page page;
};

}  // namespace

// The comparison is exact, and stored names are lower case, so wanted must be lower case too.
std::optional<Attribute> Tag::attribute(QStringView wanted) const
{
    for (const Attribute& attribute : attributes)
        if (attribute.name == wanted)
            return attribute;
    return std::nullopt;
}

Page scan(QStringView text)
{
    return Scanner(text).run();
}

// Named references are compared with their case and need a ";". A numeric reference is "#"
// followed by at most seven digits, decimal or hexadecimal after "x": "&#38;" gives "&". Zero,
// surrogates and values above 0x10FFFF are left as written.
QString decoded(QStringView value)
{
    QString result;
    result.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value[i] != QLatin1Char('&')) {
            result += value[i];
            continue;
        }
        const qsizetype semicolon = value.indexOf(QLatin1Char(';'), i);
        const QStringView name = semicolon < 0 ? QStringView() : value.sliced(i + 1, semicolon - i - 1);
        char32_t character = 0;
        if (name == QLatin1String("amp"))
            character = '&';
        else if (name == QLatin1String("quot"))
            character = '"';
        else if (name == QLatin1String("apos"))
            character = '\'';
        else if (name == QLatin1String("lt"))
            character = '<';
        else if (name == QLatin1String("gt"))
            character = '>';
        else if (name.size() > 1 && name.size() < 9 && name[0] == QLatin1Char('#')) {
            bool ok = false;
            const bool hex = name[1] == QLatin1Char('x') || name[1] == QLatin1Char('X');
            const uint number = name.sliced(hex ? 2 : 1).toUInt(&ok, hex ? 16 : 10);
            if (ok && number > 0 && number <= 0x10FFFF && !(number >= 0xD800 && number <= 0xDFFF))
                character = number;
        }
        // A zero character means the reference was not recognized, so the "&" is copied and
        // reading resumes just after it.
        if (character == 0) {
            result += value[i];
            continue;
        }
        result += QString::fromUcs4(&character, 1);
        // i moves to the ";", and the loop's increment steps past it.
        i = semicolon;
    }
    return result;
}

}  // namespace MarkupScan
