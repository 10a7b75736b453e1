/*
 * Gives each byte of a page the HTML lexer's style by reading the text once from its start. Reader
 * first sets every byte to the default style. readText then hands tags, entities, comments,
 * declarations, processing instructions and script content to their readers. Each reader returns
 * the position after what it read, at least one byte on, and read goes on from there. Only the
 * first length bytes are styled, but a part starting before that end is read through to its own
 * end.
 */
#include "pagestyles.h"

#include "markupnames.h"

#include <Qsci/qscilexerhtml.h>

#include <QSet>

namespace {

using Style = QsciLexerHTML;

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f';
}

bool isLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isNameChar(char c)
{
    return isLetter(c) || isDigit(c) || c == '-' || c == '_' || c == ':' || c == '.';
}

const QSet<QByteArray>& scriptKeywords()
{
    // The component's HTML lexer keeps JavaScript's keywords as its second set, one blank between
    // words; the set is built once.
    static const QSet<QByteArray> words = [] {
        QSet<QByteArray> set;
        for (const QByteArray& word : QByteArray(QsciLexerHTML().keywords(2)).split(' '))
            set.insert(word);
        return set;
    }();
    return words;
}

bool isKnownElement(const QByteArray& name)
{
    static const QSet<QString> known(MarkupNames::elements().begin(), MarkupNames::elements().end());
    return known.contains(QString::fromLatin1(name.toLower()));
}

class Reader {
public:
    Reader(QByteArrayView text, qsizetype length)
        : text(text)
        , length(length)
        , styles(length, char(Style::Default))
    {
    }

    QByteArray read()
    {
        qsizetype i = 0;
        while (i < length)
            i = readText(i);
        return styles;
    }

private:
    // Past the end of the text a nul comes back, so lookahead needs no bounds check.
    char at(qsizetype i) const { return i < text.size() ? text[i] : '\0'; }

    bool startsAt(qsizetype i, QByteArrayView mark) const
    {
        return text.sliced(std::min(i, text.size())).startsWith(mark);
    }

    bool startsAtIgnoringCase(qsizetype i, QByteArrayView mark) const
    {
        if (i + mark.size() > text.size())
            return false;
        return text.sliced(i, mark.size()).compare(mark, Qt::CaseInsensitive) == 0;
    }

    // The end of what starts at from and ends after the mark, or the end of the text.
    qsizetype through(qsizetype from, QByteArrayView mark) const
    {
        // A comment with no closing mark, for example, runs to the end of the text.
        const qsizetype found = text.indexOf(mark, from);
        return found < 0 ? text.size() : found + mark.size();
    }

    qsizetype mark(qsizetype from, qsizetype to, int style)
    {
        // Bytes at or beyond length are not stored, but the returned end lets the reader step over
        // them to finish what it is reading.
        for (qsizetype i = from; i < to && i < length; ++i)
            styles[i] = char(style);
        return to;
    }

    qsizetype readText(qsizetype i)
    {
        const char c = text[i];
        if (c == '<') {
            if (startsAt(i, "<!--"))
                return mark(i, through(i + 4, "-->"), Style::HTMLComment);
            if (startsAt(i, "<!"))
                return mark(i, through(i + 2, ">"), Style::SGMLDefault);
            if (startsAt(i, "<?"))
                return mark(i, through(i + 2, "?>"), Style::XMLStart);
            // Any other '<', as in "a < b", stays text.
            if (isLetter(at(i + 1)) || (at(i + 1) == '/' && isLetter(at(i + 2))))
                return readTag(i);
        }
        if (c == '&')
            return readEntity(i);
        return i + 1;
    }

    qsizetype readEntity(qsizetype i)
    {
        qsizetype end = i + 1;
        // "&amp;" and "&#169;" are entities. "&amp" with no semicolon, or a lone '&', stays text,
        // and reading goes on at the next byte.
        if (at(end) == '#')
            ++end;
        while (end < text.size() && (isLetter(text[end]) || isDigit(text[end])))
            ++end;
        if (end > i + 1 && at(end) == ';')
            return mark(i, end + 1, Style::Entity);
        return i + 1;
    }

    qsizetype readTag(qsizetype i)
    {
        const bool endTag = at(i + 1) == '/';
        qsizetype nameEnd = i + (endTag ? 2 : 1);
        while (nameEnd < text.size() && isNameChar(text[nameEnd]))
            ++nameEnd;
        const QByteArray name = text.sliced(i + (endTag ? 2 : 1), nameEnd - i - (endTag ? 2 : 1)).toByteArray().toLower();
        const int tagStyle = isKnownElement(name) ? Style::Tag : Style::UnknownTag;
        qsizetype j = mark(i, nameEnd, tagStyle);
        // Set by '=', so that the next word is read as a value, not as an attribute name.
        bool valueNext = false;
        while (j < text.size()) {
            const char c = text[j];
            if (c == '>') {
                j = mark(j, j + 1, tagStyle);
                break;
            }
            if (c == '/' && at(j + 1) == '>') {
                j = mark(j, j + 2, tagStyle);
                break;
            }
            // A tag left open ends where the next one starts.
            if (c == '<')
                return j;
            if (isSpace(c)) {
                j = mark(j, j + 1, tagStyle);
            } else if (c == '=') {
                j = mark(j, j + 1, Style::OtherInTag);
                valueNext = true;
                // The continue keeps valueNext set past the reset at the end of the loop.
                continue;
            } else if (c == '"' || c == '\'') {
                // A quoted value runs to the same quote, across '>' and line ends, or to the end
                // of the text when the quote is never closed.
                j = mark(j, through(j + 1, QByteArrayView(text.data() + j, 1)),
                         c == '"' ? Style::HTMLDoubleQuotedString : Style::HTMLSingleQuotedString);
            } else {
                qsizetype end = j;
                while (end < text.size() && !isSpace(text[end]) && text[end] != '>' && text[end] != '<'
                       && text[end] != '=' && !(text[end] == '/' && at(end + 1) == '>'))
                    ++end;
                end = std::max(end, j + 1);
                int style = Style::Attribute;
                if (valueNext) {
                    bool number = true;
                    // A value made only of digits, '.' and '%' is a number: width=50% is one,
                    // width=5em is not.
                    for (qsizetype k = j; k < end; ++k)
                        number = number && (isDigit(text[k]) || text[k] == '.' || text[k] == '%');
                    style = number ? Style::HTMLNumber : Style::HTMLValue;
                }
                j = mark(j, end, style);
            }
            valueNext = false;
        }
        // End tags, and tags cut off by the end of the text, carry no content to read.
        if (endTag || j >= text.size())
            return j;
        if (name == "script")
            return readScript(j);
        // A style sheet's content keeps the default style here; reading resumes at its end tag.
        if (name == "style")
            return content(j, "</style");
        return j;
    }

    // Plain text up to the element's end tag, which is read as a tag.
    qsizetype content(qsizetype from, QByteArrayView endTag) const
    {
        // Each '<' is tried in turn with no regard to case, so "</STYLE>" ends a style element
        // too.
        for (qsizetype i = text.indexOf('<', from); i >= 0; i = text.indexOf('<', i + 1)) {
            if (startsAtIgnoringCase(i, endTag))
                return i;
        }
        return text.size();
    }

    qsizetype readScript(qsizetype from)
    {
        // The script's end tag is found first, and every token below stops at it, so neither a
        // string nor a comment inside the script can run past it.
        const qsizetype end = content(from, "</script");
        qsizetype i = from;
        while (i < end && i < length) {
            const char c = text[i];
            if (isSpace(c)) {
                i = mark(i, i + 1, Style::JavaScriptDefault);
            } else if (startsAt(i, "//")) {
                i = mark(i, std::min(lineEnd(i), end), Style::JavaScriptCommentLine);
            } else if (startsAt(i, "/*")) {
                i = mark(i, std::min(through(i + 2, "*/"), end), Style::JavaScriptComment);
            } else if (startsAt(i, "<!--")) {
                // The markers "<!--" and "-->" inside a script take the line comment style over
                // their own bytes only.
                i = mark(i, i + 4, Style::JavaScriptCommentLine);
            } else if (startsAt(i, "-->")) {
                i = mark(i, i + 3, Style::JavaScriptCommentLine);
            } else if (c == '"' || c == '\'' || c == '`') {
                i = readString(i, end);
            } else if (isDigit(c)) {
                qsizetype to = i;
                // A number takes every name character after its first digit, so 1.5, 0x1F and 10px
                // each stay one token.
                while (to < end && (isNameChar(text[to])))
                    ++to;
                i = mark(i, to, Style::JavaScriptNumber);
            } else if (isLetter(c) || c == '_' || c == '$') {
                qsizetype to = i;
                while (to < end && (isLetter(text[to]) || isDigit(text[to]) || text[to] == '_' || text[to] == '$'))
                    ++to;
                const bool keyword = scriptKeywords().contains(text.sliced(i, to - i).toByteArray());
                i = mark(i, to, keyword ? Style::JavaScriptKeyword : Style::JavaScriptWord);
            } else {
                i = mark(i, i + 1, Style::JavaScriptSymbol);
            }
        }
        return end;
    }

    qsizetype lineEnd(qsizetype i) const
    {
        while (i < text.size() && text[i] != '\r' && text[i] != '\n')
            ++i;
        return i;
    }

    // A string ends at its quote; one that a line end reaches first is unclosed (a template
    // string in backquotes goes on over lines).
    qsizetype readString(qsizetype i, qsizetype end)
    {
        const char quote = text[i];
        qsizetype j = i + 1;
        while (j < end && text[j] != quote) {
            if (quote != '`' && (text[j] == '\r' || text[j] == '\n'))
                return mark(i, j, Style::JavaScriptUnclosedString);
            // A backslash skips the byte after it, so an escaped quote or line end does not end
            // the string.
            j += text[j] == '\\' ? 2 : 1;
        }
        if (j >= end)
            return mark(i, end, Style::JavaScriptUnclosedString);
        // Template strings in backquotes take the double-quoted style.
        return mark(i, j + 1, quote == '\'' ? Style::JavaScriptSingleQuotedString : Style::JavaScriptDoubleQuotedString);
    }

    QByteArrayView text;
    qsizetype length;
    QByteArray styles;
};

}  // namespace

QByteArray PageStyles::of(QByteArrayView text, qsizetype length)
{
    // A length beyond the text is cut to it, so the result never holds more styles than the text
    // has bytes.
    return Reader(text, std::min(length, text.size())).read();
}
