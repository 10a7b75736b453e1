/*
 * Scans markup once from its start, keeping a stack of elements still waiting for an end tag and a
 * list of finished elements, each with its start tag and any end tag of its own. helpAt scans only
 * up to the caret and reads what the caret is typing from where the scan stopped and from the last
 * tag it met. elementAt scans the whole text, finishes every element still open without an end
 * tag, and then looks for a tag the caret touches or the span around it. Names on the stack are
 * views into the scanned text, so that text must outlive the scanner.
 */
#include "markupcontext.h"

#include <string_view>
#include <vector>

namespace MarkupContext {

namespace {

bool isNameStart(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isNameCharacter(char c)
{
    // A byte of 0x80 or above is a name character, so a name with UTF-8 letters reads whole,
    // though such a byte never starts one.
    return isNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '_' || c == ':' || c == '.' ||
           static_cast<unsigned char>(c) >= 0x80;
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

bool isOneOf(QByteArrayView name, std::initializer_list<std::string_view> names)
{
    for (const std::string_view candidate : names)
        if (name.compare(QByteArrayView(candidate.data(), qsizetype(candidate.size())), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool isVoid(QByteArrayView name)
{
    return isOneOf(name, {"area", "base", "basefont", "bgsound", "br", "col", "embed", "frame", "hr", "image", "img",
                          "input", "isindex", "keygen", "link", "meta", "param", "source", "track", "wbr"});
}

// Elements whose content is text up to their own end tag, whatever it holds.
bool holdsRawText(QByteArrayView name)
{
    return isOneOf(name, {"script", "style", "textarea", "title", "xmp"});
}

// Whether a start tag of the element opening ends the element open, as a browser ends a
// paragraph at a block or a list item at the next one.
bool ends(QByteArrayView opening, QByteArrayView open)
{
    // Example: in "<li>a<li>b" the second li ends the first, which is finished without an end tag;
    // a tr ends an open cell as well as an open row.
    if (isOneOf(opening, {"li"}))
        return isOneOf(open, {"li"});
    if (isOneOf(opening, {"dt", "dd"}))
        return isOneOf(open, {"dt", "dd"});
    if (isOneOf(opening, {"td", "th"}))
        return isOneOf(open, {"td", "th"});
    if (isOneOf(opening, {"tr"}))
        return isOneOf(open, {"td", "th", "tr"});
    if (isOneOf(opening, {"option"}))
        return isOneOf(open, {"option"});
    // Apart from the cases above, only an open p is ended, and only by a block, so any other
    // element simply nests.
    return isOneOf(open, {"p"}) &&
           isOneOf(opening, {"address", "article", "aside", "blockquote", "center", "details", "dir", "div", "dl",
                             "fieldset", "figcaption", "figure", "footer", "form", "h1", "h2", "h3", "h4", "h5", "h6",
                             "header", "hr", "main", "menu", "nav", "ol", "p", "pre", "section", "table", "ul"});
}

struct Open {
    QByteArrayView name;
    Range startTag;
};

// Where a scan that reached the end of its text stands.
enum class Where { Text, Comment, Declaration, RawText, StartTag, EndTag };

class Scanner {
public:
    explicit Scanner(QByteArrayView text)
        : text(text)
    {
    }

    // Reads the whole text; the construct it ends in, if the text ends inside one, is returned.
    Where run()
    {
        qsizetype at = 0;
        while (true) {
            const qsizetype lt = text.indexOf('<', at);
            // A '<' at the very end starts nothing yet, so a caret right after a typed '<' gets no
            // help until the next character.
            if (lt < 0 || lt + 1 >= text.size())
                return Where::Text;
            // Set for every '<', comments included; helpAt reads it only when the scan stopped
            // inside a tag, where it is that tag's '<'.
            tagStart = lt;
            const char next = text[lt + 1];
            if (text.sliced(lt).startsWith("<!--")) {
                // The search starts after "<!--", so "<!-->" does not end the comment.
                const qsizetype end = text.indexOf("-->", lt + 4);
                if (end < 0)
                    return Where::Comment;
                at = end + 3;
            } else if (next == '/' && (lt + 2 == text.size() || isNameStart(text[lt + 2]))) {
                nameEnd = nameEndFrom(lt + 2);
                const qsizetype gt = text.indexOf('>', nameEnd);
                if (gt < 0)
                    return Where::EndTag;
                close(text.sliced(lt + 2, nameEnd - lt - 2), {lt, gt + 1});
                at = gt + 1;
            } else if (next == '!' || next == '?' || next == '/') {
                const qsizetype gt = text.indexOf('>', lt + 2);
                if (gt < 0)
                    return Where::Declaration;
                at = gt + 1;
            } else if (isNameStart(next)) {
                nameEnd = nameEndFrom(lt + 1);
                const qsizetype gt = startTagEnd(nameEnd);
                if (gt < 0)
                    return Where::StartTag;
                const QByteArrayView name = text.sliced(lt + 1, nameEnd - lt - 1);
                open(name, {lt, gt + 1}, text[gt - 1] == '/');
                at = gt + 1;
                // Raw text skips to its end tag's '<', and the loop then meets and closes that end
                // tag as usual. With none ahead, the scan stops in raw text, so helpAt offers
                // nothing there, even after a typed "</".
                if (holdsRawText(name)) {
                    at = rawTextEnd(name, at);
                    if (at < 0)
                        return Where::RawText;
                }
            } else {
                at = lt + 1;
            }
        }
    }

    QByteArrayView text;
    std::vector<Open> stack;
    std::vector<Element> elements;
    // The last tag met, and the end of its name.
    qsizetype tagStart = 0;
    qsizetype nameEnd = 0;

private:
    qsizetype nameEndFrom(qsizetype at) const
    {
        while (at < text.size() && isNameCharacter(text[at]))
            ++at;
        return at;
    }

    // The '>' that ends a start tag, past any in quoted values; -1 when the text ends first.
    qsizetype startTagEnd(qsizetype at) const
    {
        // A quote opens a value only after '=', blanks allowed between: in a x="1>2"> the inner
        // '>' is skipped, while in a "b>" the quote follows no '=' and that '>' ends the tag.
        char quote = 0;
        bool valueNext = false;
        for (; at < text.size(); ++at) {
            const char c = text[at];
            if (quote) {
                if (c == quote)
                    quote = 0;
            } else if (c == '>') {
                return at;
            } else if (c == '=') {
                valueNext = true;
                continue;
            } else if ((c == '"' || c == '\'') && valueNext) {
                quote = c;
            }
            if (!isBlank(c))
                valueNext = false;
        }
        return -1;
    }

    // Where the end tag of a raw text element begins; -1 when the text ends first.
    qsizetype rawTextEnd(QByteArrayView name, qsizetype at) const
    {
        // The name must match without case and be followed by a non-name character or the text's
        // end: "</scripts" does not end a script, "</SCRIPT>" does.
        for (qsizetype lt = text.indexOf("</", at); lt >= 0; lt = text.indexOf("</", lt + 2)) {
            const qsizetype after = lt + 2 + name.size();
            if (after <= text.size() && text.sliced(lt + 2, name.size()).compare(name, Qt::CaseInsensitive) == 0 &&
                (after == text.size() || !isNameCharacter(text[after])))
                return lt;
        }
        return -1;
    }

    void open(QByteArrayView name, Range startTag, bool closesItself)
    {
        // Elements the new one ends implicitly are finished first, innermost first, each without
        // an end tag.
        while (!stack.empty() && ends(name, stack.back().name))
            unpaired();
        if (isVoid(name) || closesItself)
            elements.push_back({startTag, std::nullopt});
        else
            stack.push_back({name, startTag});
    }

    void close(QByteArrayView name, Range endTag)
    {
        // Searches from the innermost open element outward; an end tag naming no open element,
        // such as "</br>", is ignored. Example: in "<div><span>a</div>", "</div>" finishes span
        // without an end tag, then div with it.
        for (auto open = stack.rbegin(); open != stack.rend(); ++open) {
            if (open->name.compare(name, Qt::CaseInsensitive) != 0)
                continue;
            // The elements inside it that were left open end here without end tags of their own.
            while (stack.back().startTag != open->startTag)
                unpaired();
            elements.push_back({stack.back().startTag, endTag});
            stack.pop_back();
            return;
        }
    }

    void unpaired()
    {
        elements.push_back({stack.back().startTag, std::nullopt});
        stack.pop_back();
    }
};

bool allNameCharacters(QByteArrayView text)
{
    for (const char c : text)
        if (!isNameCharacter(c))
            return false;
    return true;
}

// The start of the attribute name that the start tag's text ends in, after its element's name;
// none when it ends elsewhere, such as in a value.
std::optional<qsizetype> attributeNameAtEnd(QByteArrayView text, qsizetype from)
{
    enum class State { BeforeName, Name, AfterName, BeforeValue, Quoted, Unquoted };
    State state = State::BeforeName;
    qsizetype nameStart = 0;
    char quote = 0;
    // Only the state at the text's end counts: after "<a hr" the run "hr" is a name starting at
    // its 'h'; after "<a href=" or "<a href="x" the text ends in a value, so nothing.
    for (qsizetype at = from; at < text.size(); ++at) {
        const char c = text[at];
        switch (state) {
        case State::BeforeName:
        case State::AfterName:
            if (c == '=' && state == State::AfterName)
                state = State::BeforeValue;
            else if (!isBlank(c) && c != '/')
                state = State::Name, nameStart = at;
            break;
        case State::Name:
            if (isBlank(c))
                state = State::AfterName;
            else if (c == '=')
                state = State::BeforeValue;
            else if (c == '/')
                state = State::BeforeName;
            break;
        case State::BeforeValue:
            if (c == '"' || c == '\'')
                state = State::Quoted, quote = c;
            else if (!isBlank(c))
                state = State::Unquoted;
            break;
        case State::Quoted:
            if (c == quote)
                state = State::BeforeName;
            break;
        case State::Unquoted:
            if (isBlank(c))
                state = State::BeforeName;
            break;
        }
    }
    // A name state also gathers characters such as quotes, as in "<a b"c", and such a run gets no
    // list.
    if (state != State::Name || !allNameCharacters(text.sliced(nameStart)))
        return std::nullopt;
    return nameStart;
}

}  // namespace

Help helpAt(QByteArrayView text, qsizetype caret)
{
    Scanner scanner(text.first(caret));
    const Where where = scanner.run();
    const qsizetype tagStart = scanner.tagStart;
    // The end tag's name must reach the caret: after "</di " the name stops before the blank, so
    // nothing is offered. With no element open there is no offer either.
    if (where == Where::EndTag && scanner.nameEnd == caret && !scanner.stack.empty()) {
        const QByteArrayView open = scanner.stack.back().name;
        return {Offer::EndTag, tagStart + 2, open.toByteArray()};
    }
    if (where != Where::StartTag)
        return {};
    if (scanner.nameEnd == caret)
        return {Offer::ElementName, tagStart + 1, {}};
    if (const auto nameStart = attributeNameAtEnd(scanner.text, scanner.nameEnd)) {
        const QByteArrayView element = text.sliced(tagStart + 1, scanner.nameEnd - tagStart - 1);
        return {Offer::AttributeName, *nameStart, element.toByteArray()};
    }
    return {};
}

std::optional<Element> elementAt(QByteArrayView text, qsizetype caret)
{
    Scanner scanner(text);
    scanner.run();
    // Elements still open at the end, or when the scan stopped in a comment, tag or raw text, are
    // finished there without end tags, so their start tags can still be touched.
    while (!scanner.stack.empty()) {
        scanner.elements.push_back({scanner.stack.back().startTag, std::nullopt});
        scanner.stack.pop_back();
    }
    const auto touches = [caret](const std::optional<Range>& tag) {
        // Both ends count: a caret just before '<' or just after '>' touches the tag.
        return tag && tag->start <= caret && caret <= tag->end;
    };
    std::optional<Element> around;
    // The first element with a touched tag wins; otherwise the latest-starting element with an end
    // tag whose content holds the caret. Example: in "<b>hello</b>" caret 5 touches neither [0,3]
    // nor [8,12], but 3 <= 5 <= 8, so b is around it.
    for (const Element& element : scanner.elements) {
        if (touches(element.startTag) || touches(element.endTag))
            return element;
        if (element.endTag && element.startTag.end <= caret && caret <= element.endTag->start &&
            (!around || element.startTag.start > around->startTag.start))
            around = element;
    }
    return around;
}

}  // namespace MarkupContext
