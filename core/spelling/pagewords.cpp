/*
 * Finds the words a spell checker should judge in HTML held as UTF-8 bytes, without building a
 * tree. A Reader walks the text from its start, passes each stretch between tags to wordsOf and
 * each '<' to markup. It keeps a stack of open elements, each with its language: a start tag
 * pushes its element in the language its lang or xml:lang gives, or else the enclosing one, and an
 * end tag pops back to the nearest element of its name. Words carry byte offsets into the given
 * text, and languageAt makes the same walk up to an offset and reports the language at the top of
 * the stack.
 */
#include "pagewords.h"

#include <QChar>

#include <array>
#include <vector>

namespace PageWords {

namespace {

// An open element: its name in lower case, as readName gives it, and the language its content is
// in.
struct Element {
    QByteArray name;
    QString language;
};

// Elements with no end tag.
constexpr std::array voidElements = {"area", "base", "br", "col", "embed", "hr", "img", "input", "keygen",
                                     "link", "meta", "param", "source", "track", "wbr"};
// Elements whose start tag ends an open element of the same name, as a browser reads them.
constexpr std::array selfEnding = {"p", "li", "dt", "dd", "option", "tr", "td", "th"};
// Attributes whose values a person reads.
constexpr std::array readAttributes = {"alt", "title", "placeholder", "aria-label", "label"};

// Names are compared exactly, so the name must already be in lower case, as readName makes it.
template <std::size_t N>
bool among(const std::array<const char*, N>& names, QByteArrayView name)
{
    for (const char* known : names)
        if (name == QByteArrayView(known))
            return true;
    return false;
}

bool isAsciiLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

// The code point at i and the number of bytes it takes; a byte that starts none counts alone.
std::pair<char32_t, int> codePointAt(QByteArrayView t, qsizetype i)
{
    const auto byte = static_cast<unsigned char>(t[i]);
    if (byte < 0x80)
        return {byte, 1};
    // The lead byte gives the length: 0xC0 to 0xDF two bytes, 0xE0 to 0xEF three, 0xF0 and up
    // four. A continuation byte alone counts as one U+FFFD, which is no letter and so splits a
    // word.
    const int length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
    if (length == 1 || i + length > t.size())
        return {0xFFFD, 1};
    // The lead byte keeps its low 7 - length bits, and each following byte adds six. For é, C3 A9:
    // 0xC3 & 0x1F = 0x03, then (0x03 << 6) | 0x29 = 0xE9.
    char32_t point = byte & (0x3F >> (length - 1));
    for (int k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(t[i + k]);
        // A character cut short ends before the byte that does not go on it, such as a '<'.
        if ((next & 0xC0) != 0x80)
            return {0xFFFD, 1};
        point = (point << 6) | (next & 0x3F);
    }
    return {point, length};
}

// Marks count as letters, so a letter with a combining accent stays in one word.
bool isWordLetter(char32_t point)
{
    // The raw bytes the code box keeps (U+10FE00 on) are no letters.
    return point < 0x10FE00 && (QChar::isLetter(point) || QChar::isMark(point));
}

bool isApostrophe(char32_t point)
{
    return point == '\'' || point == 0x2019;
}

// The words of a stretch of text, split at blanks into runs; a run that holds an address, a
// file or mail name, a character reference, a path, a digit or an underscore gives none.
void wordsOf(QByteArrayView t, qsizetype from, qsizetype to, const QString& language, QList<Word>& words)
{
    qsizetype i = from;
    while (i < to) {
        while (i < to && isSpace(t[i]))
            ++i;
        qsizetype runEnd = i;
        while (runEnd < to && !isSpace(t[runEnd]))
            ++runEnd;
        const QByteArrayView run = t.sliced(i, runEnd - i);
        // The whole run is dropped. The loop below also drops a run with a digit, or with a dot
        // before an ASCII letter as in index.html, so a word joined to such a name is never
        // judged.
        bool skip = run.contains('@') || run.contains('&') || run.contains('/') || run.contains('\\')
                    || run.contains('_') || run.startsWith("www.");
        for (qsizetype k = 0; !skip && k < run.size(); ++k)
            skip = (run[k] >= '0' && run[k] <= '9') || (run[k] == '.' && k + 1 < run.size() && isAsciiLetter(run[k + 1]));
        if (!skip) {
            // Within a run, anything that is not a letter separates words: well-known gives well
            // and known, and quotes or punctuation around a word are left out.
            qsizetype k = i;
            while (k < runEnd) {
                const auto [point, length] = codePointAt(t, k);
                if (!isWordLetter(point)) {
                    k += length;
                    continue;
                }
                // start and end are byte offsets. The check below compares the word's length with
                // the byte size of its first code point, so é (two bytes) is left out just as a
                // is. No word is given in an empty language, which a lang="" sets.
                const qsizetype start = k;
                qsizetype end = k;
                // An apostrophe is taken only when a letter of the same run follows it, and end
                // moves only past letters, so dogs' ends at dogs and don't stays whole.
                while (k < runEnd) {
                    const auto [next, nextLength] = codePointAt(t, k);
                    if (isWordLetter(next)) {
                        k += nextLength;
                        end = k;
                    } else if (isApostrophe(next) && k + nextLength < runEnd
                               && isWordLetter(codePointAt(t, k + nextLength).first)) {
                        k += nextLength;
                    } else {
                        break;
                    }
                }
                // A single letter is no word a dictionary judges.
                if (codePointAt(t, start).second < end - start && !language.isEmpty())
                    words.append({start, end - start, language});
            }
        }
        i = runEnd;
    }
}

struct Attribute {
    QByteArray name;  // in lower case
    qsizetype valueStart = 0;
    qsizetype valueEnd = 0;
};

// Jumps from one '<' to the next and compares what at each without regard to case, so what must
// begin with '<'. Gives -1 when no '<' at or after from leaves room for it.
qsizetype indexOfCaseless(QByteArrayView t, QByteArrayView what, qsizetype from)
{
    for (qsizetype i = from; i + what.size() <= t.size(); ++i) {
        i = t.indexOf('<', i);
        if (i < 0 || i + what.size() > t.size())
            return -1;
        if (t.sliced(i, what.size()).compare(what, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

class Reader {
public:
    Reader(QByteArrayView t, const QString& language)
        : t(t)
        , outer(language)
    {
    }

    QList<Word> read() { return readUpTo(t.size()); }

    QString languageAt(qsizetype offset)
    {
        readUpTo(offset);
        return language();
    }

private:
    // Always starts at byte 0 and adds to words, so each Reader serves a single call. A tag at or
    // after stop is left unread, so the elements open at stop are those whose start tags begin
    // before it.
    QList<Word> readUpTo(qsizetype stop)
    {
        qsizetype i = 0;
        while (i < stop) {
            const qsizetype tag = t.indexOf('<', i);
            const qsizetype textEnd = tag < 0 ? t.size() : tag;
            wordsOf(t, i, textEnd, language(), words);
            if (tag < 0 || tag >= stop)
                break;
            i = markup(tag);
        }
        return words;
    }

    // Outside every element, the language is the one given to the Reader.
    QString language() const { return open.empty() ? outer : open.back().language; }

    // Reads the markup that starts at '<' and gives where the text after it starts.
    qsizetype markup(qsizetype at)
    {
        const QByteArrayView rest = t.sliced(at);
        // An unclosed comment hides the rest of the text.
        if (rest.startsWith("<!--")) {
            const qsizetype end = t.indexOf("-->", at + 4);
            return end < 0 ? t.size() : end + 3;
        }
        // Doctypes and processing instructions end at the first '>', whether it is quoted or not.
        if (rest.startsWith("<!") || rest.startsWith("<?")) {
            const qsizetype end = t.indexOf('>', at);
            return end < 0 ? t.size() : end + 1;
        }
        if (rest.startsWith("</") && rest.size() > 2 && isAsciiLetter(rest[2])) {
            qsizetype i = at + 2;
            const QByteArray name = readName(i);
            // Closes the nearest open element of this name and every element opened inside it.
            // With html, p and b open, </p> leaves only html open. An end tag that matches no open
            // element changes nothing.
            for (auto element = open.size(); element > 0; --element)
                if (open[element - 1].name == name) {
                    open.resize(element - 1);
                    break;
                }
            const qsizetype end = t.indexOf('>', i);
            return end < 0 ? t.size() : end + 1;
        }
        if (rest.size() > 1 && isAsciiLetter(rest[1]))
            return startTag(at);
        // A '<' that starts no markup is text; its words come with the text after it.
        const qsizetype next = t.indexOf('<', at + 1);
        const qsizetype end = next < 0 ? t.size() : next;
        wordsOf(t, at + 1, end, language(), words);
        return end;
    }

    // Reads up to a blank, '>', '/' or '='. At '=' it gives an empty name and leaves i on the '=',
    // so the caller must step past it.
    QByteArray readName(qsizetype& i) const
    {
        const qsizetype start = i;
        while (i < t.size() && !isSpace(t[i]) && t[i] != '>' && t[i] != '/' && t[i] != '=')
            ++i;
        return t.sliced(start, i - start).toByteArray().toLower();
    }

    qsizetype startTag(qsizetype at)
    {
        qsizetype i = at + 1;
        const QByteArray name = readName(i);
        std::vector<Attribute> attributes;
        bool selfClosing = false;
        // A tag that is never closed takes the rest of the text as its attributes.
        while (i < t.size() && t[i] != '>') {
            if (isSpace(t[i])) {
                ++i;
                continue;
            }
            // Only a '/' directly before '>' makes the tag self-closing; a later '/' that is not
            // before '>' clears it again.
            if (t[i] == '/') {
                selfClosing = i + 1 < t.size() && t[i + 1] == '>';
                ++i;
                continue;
            }
            Attribute attribute{readName(i)};
            if (attribute.name.isEmpty())  // a stray '='
                ++i;
            while (i < t.size() && isSpace(t[i]))
                ++i;
            if (i < t.size() && t[i] == '=') {
                ++i;
                while (i < t.size() && isSpace(t[i]))
                    ++i;
                if (i < t.size() && (t[i] == '"' || t[i] == '\'')) {
                    // A quoted value runs to the matching quote, so a '>' inside it does not end
                    // the tag. Without that quote, the value runs to the end of the text.
                    const qsizetype close = t.indexOf(t[i], i + 1);
                    attribute.valueStart = i + 1;
                    attribute.valueEnd = close < 0 ? t.size() : close;
                    i = close < 0 ? t.size() : close + 1;
                } else {
                    attribute.valueStart = i;
                    while (i < t.size() && !isSpace(t[i]) && t[i] != '>')
                        ++i;
                    attribute.valueEnd = i;
                }
            } else {
                // An attribute without a value gets an empty one at the current position.
                attribute.valueStart = attribute.valueEnd = i;
            }
            attributes.push_back(attribute);
        }
        const qsizetype after = i < t.size() ? i + 1 : t.size();

        // In <li>one<li>two, the second li closes the first. Only the innermost element is
        // checked, so <li><b>one<li> leaves the first li open.
        if (among(selfEnding, name) && !open.empty() && open.back().name == name)
            open.pop_back();
        // The tag's own lang applies to its attributes as well as to its content, and lang wins
        // over xml:lang.
        QString own = language();
        const auto valueOf = [&](const Attribute& a) { return t.sliced(a.valueStart, a.valueEnd - a.valueStart); };
        const auto find = [&](QByteArrayView wanted) -> const Attribute* {
            for (const Attribute& a : attributes)
                if (a.name == wanted)
                    return &a;
            return nullptr;
        };
        if (const Attribute* lang = find("lang") ? find("lang") : find("xml:lang"))
            own = QString::fromUtf8(valueOf(*lang)).trimmed();
        const Attribute* metaName = name == "meta" ? find("name") : nullptr;
        // A meta tag's content is read only when its name is description, compared without regard
        // to case or surrounding blanks.
        const bool description = metaName && valueOf(*metaName).trimmed().compare("description", Qt::CaseInsensitive) == 0;
        for (const Attribute& a : attributes)
            if (among(readAttributes, a.name) || (description && a.name == "content"))
                wordsOf(t, a.valueStart, a.valueEnd, own, words);

        // Scripts and style sheets are skipped up to their end tag and are never pushed as open
        // elements. Without an end tag, the rest of the text is skipped.
        if (name == "script" || name == "style") {
            const qsizetype end = indexOfCaseless(t, QByteArray("</" + name), after);
            if (end < 0)
                return t.size();
            const qsizetype close = t.indexOf('>', end);
            return close < 0 ? t.size() : close + 1;
        }
        // Void elements and tags ending in /> hold no content, so they are not pushed.
        if (!selfClosing && !among(voidElements, name))
            open.push_back({name, own});
        return after;
    }

    // The view does not own the text, so the text must outlive the Reader.
    QByteArrayView t;
    QString outer;
    std::vector<Element> open;
    QList<Word> words;
};

}  // namespace

QList<Word> find(QByteArrayView utf8, const QString& language)
{
    // Words stay in text order because a tag's attribute values are read when the walk reaches
    // that tag.
    return Reader(utf8, language).read();
}

QString languageAt(QByteArrayView utf8, qsizetype offset, const QString& language)
{
    // An offset past the end is taken as the end.
    return Reader(utf8, language).languageAt(std::min(offset, utf8.size()));
}

QString text(QByteArrayView utf8, const Word& word)
{
    return QString::fromUtf8(utf8.sliced(word.start, word.length)).replace(QChar(0x2019), QLatin1Char('\''));
}

}  // namespace PageWords
