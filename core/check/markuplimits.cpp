/*
 * Makes one forward pass over a page's text to find the first start tag that nests too deep or
 * carries too many attributes. Comments are skipped whole, the text of script-like elements is
 * skipped up to their end tag, and only elements that need an end tag change the depth. An end tag
 * lowers the depth by one without matching its name. Text that ends inside a comment, a quoted
 * value or a script-like element gives -1.
 */
#include "markuplimits.h"

#include <QString>

#include <algorithm>
#include <array>

namespace MarkupLimits {

namespace {

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f';
}

// Names are compared without regard to case.
bool oneOf(QStringView name, std::initializer_list<const char*> names)
{
    return std::any_of(names.begin(), names.end(),
                       [name](const char* each) { return name.compare(QLatin1String(each), Qt::CaseInsensitive) == 0; });
}

// Elements that never hold others: void ones, and those whose end tag may be left out, which a
// parser closes by itself.
bool nests(QStringView name)
{
    return !oneOf(name, {"area", "base", "br", "col", "embed", "hr", "img", "input", "link", "meta", "param", "source",
                         "track", "wbr", "basefont", "bgsound", "frame", "keygen", "isindex", "p", "li", "dt", "dd", "tr",
                         "td", "th", "option", "optgroup", "tbody", "thead", "tfoot", "colgroup", "rb", "rt", "rp", "rtc",
                         "html", "head", "body"});
}

bool holdsText(QStringView name)
{
    return oneOf(name, {"script", "style", "textarea", "title", "xmp", "iframe", "noembed", "noframes", "plaintext"});
}

}  // namespace

qsizetype cut(QStringView text)
{
    const qsizetype size = text.size();
    int depth = 0;
    qsizetype i = 0;
    while (i < size) {
        i = text.indexOf(u'<', i);
        // A "<" as the last character cannot begin a tag, so the scan ends there.
        if (i < 0 || i + 1 >= size)
            return -1;
        const qsizetype start = i;
        if (text.sliced(i).startsWith(u"<!--")) {
            const qsizetype end = text.indexOf(u"-->", i + 4);
            if (end < 0)
                return -1;
            i = end + 3;
            continue;
        }
        const bool closing = text[i + 1] == u'/';
        qsizetype n = i + (closing ? 2 : 1);
        // A "<" or "</" not followed by a letter is plain text; scanning resumes after it.
        if (n >= size || !text[n].isLetter()) {
            i = n;
            continue;
        }
        const qsizetype nameStart = n;
        while (n < size && !isBlank(text[n]) && text[n] != u'>' && text[n] != u'/')
            ++n;
        const QStringView name = text.sliced(nameStart, n - nameStart);
        // The attributes up to the tag's end, quoted values read whole.
        int attributes = 0;
        bool selfClosing = false;
        while (n < size && text[n] != u'>') {
            if (isBlank(text[n]) || text[n] == u'/') {
                // selfClosing ends up true only when "/" is the last thing before ">": "<div/>" is
                // self-closing, but "<div / x>" is not.
                selfClosing = text[n] == u'/';
                ++n;
                continue;
            }
            selfClosing = false;
            ++attributes;
            while (n < size && !isBlank(text[n]) && text[n] != u'>' && text[n] != u'=')
                ++n;
            if (n < size && text[n] == u'=') {
                ++n;
                while (n < size && isBlank(text[n]))
                    ++n;
                if (n < size && (text[n] == u'"' || text[n] == u'\'')) {
                    const qsizetype end = text.indexOf(text[n], n + 1);
                    // An unclosed quote runs to the end of the text, and the scan ends.
                    n = end < 0 ? size : end + 1;
                } else {
                    while (n < size && !isBlank(text[n]) && text[n] != u'>')
                        ++n;
                }
            }
        }
        // The attribute limit applies to end tags as well as start tags.
        if (attributes > maxAttributes)
            return start;
        i = n + 1;
        if (closing) {
            // Example: after "<div><div>" the depth is 2, and "</span>" lowers it to 1, because
            // end tags are not matched by name.
            if (nests(name) && depth > 0)
                --depth;
            continue;
        }
        if (holdsText(name)) {
            // Up to the end tag of the same name, where the text ends as a browser reads it.
            const QString end = QStringLiteral("</") + name.toString();
            const qsizetype close = text.indexOf(end, i, Qt::CaseInsensitive);
            if (close < 0)
                return -1;
            i = close;
            continue;
        }
        // Void elements and those whose end tag may be left out never raise the depth, and neither
        // does a tag closed with "/>".
        if (nests(name) && !selfClosing && ++depth > maxDepth)
            return start;
    }
    return -1;
}

}  // namespace MarkupLimits
