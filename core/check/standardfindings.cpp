/*
 * Judges a page by the HTML standard's rules. Gumbo parses the page's UTF-8 bytes into a tree, and
 * its parse errors become findings. The tree is then walked with an explicit stack of open
 * elements, checking each element's place, content and attributes against HtmlRules, plus rules
 * that hold for the page as a whole. Gumbo's byte offsets are turned into text offsets, lines and
 * columns through Utf8Text and TextPlaces. Attributes that name ids or maps are only gathered
 * during the walk and judged at the end, once every id of the page is known. All of Gumbo's memory
 * comes from an Arena that frees it when the Checker goes.
 */
#include "standardfindings.h"

#include "attributesyntax.h"
#include "htmlrules.h"
#include "textplaces.h"
#include "utf8text.h"

#include <QCoreApplication>
#include <QHash>
#include <QSet>

#include <gumbo.h>

#include <cstdlib>
#include <memory>

namespace StandardFindings {

namespace {

// Gumbo reports its parse errors in a vector of structures its public header leaves out; these
// are their first members as the library lays them out.
struct GumboParserErrorHead {
    // inputType is read as a GumboTokenKind and insertionMode is compared with initialMode.
    // tagStack holds the open elements' GumboTag values stored in its pointer slots, with the
    // innermost last.
    int inputType;
    GumboTag inputTag;
    int insertionMode;
    GumboVector tagStack;
};
// type is read as a GumboErrorKind. originalText points into the parsed bytes where the error was
// found. v.parser is read only for Parser and UnacknowledgedSelfClosingTag errors.
struct GumboErrorHead {
    int type;
    GumboSourcePosition position;
    const char* originalText;
    union {
        std::uint64_t codepoint;
        GumboParserErrorHead parser;
    } v;
};
// The error kinds in the library's order, since type is compared with them by value; each
// enumerator's position gives its number.
enum GumboErrorKind {
    Utf8Invalid,
    Utf8Truncated,
    Utf8Null,
    NumericReferenceNoDigits,
    NumericReferenceWithoutSemicolon,
    NumericReferenceInvalid,
    NamedReferenceWithoutSemicolon,
    NamedReferenceInvalid,
    TagStartsWithQuestion,
    TagEof,
    TagInvalid,
    CloseTagEmpty,
    CloseTagEof,
    CloseTagInvalid,
    ScriptEof,
    AttributeNameEof,
    AttributeNameInvalid,
    AttributeDoubleQuoteEof,
    AttributeSingleQuoteEof,
    AttributeUnquotedEof,
    AttributeUnquotedRightBracket,
    AttributeUnquotedEquals,
    AttributeAfterEof,
    AttributeAfterInvalid,
    DuplicateAttribute,
    SolidusEof,
    SolidusInvalid,
    DashesOrDoctype,
    CommentEof,
    CommentInvalid,
    CommentBangAfterDoubleDash,
    CommentDashAfterDoubleDash,
    CommentSpaceAfterDoubleDash,
    CommentEndBangEof,
    DoctypeEof,
    DoctypeInvalid,
    DoctypeSpace,
    DoctypeRightBracket,
    DoctypeSpaceOrRightBracket,
    DoctypeEnd,
    Parser,
    UnacknowledgedSelfClosingTag,
};
// The token kinds in the library's order; any other inputType value falls to the default case of
// treeError.
enum GumboTokenKind { DoctypeToken, StartTagToken, EndTagToken, CommentToken, WhitespaceToken, CharacterToken };
// The insertion mode before anything has been read; an error raised in it means content came
// before the document type.
constexpr int initialMode = 0;

// Gumbo's memory comes from here and goes back here, so that whatever is left when the check
// is done is freed at once, without Gumbo's own freeing, which walks the tree by recursion and
// could run out of stack on a page nested deep enough.
class Arena {
public:
    // Frees every block still on the list, without looking at what the blocks hold.
    ~Arena()
    {
        while (blocks) {
            Block* next = blocks->next;
            std::free(blocks);
            blocks = next;
        }
    }
    // Each allocation is its own malloc block with a two-pointer header, pushed onto the head of a
    // doubly linked list. A failed malloc aborts the program rather than handing null back to
    // Gumbo.
    static void* allocate(void* arena, size_t size)
    {
        auto* self = static_cast<Arena*>(arena);
        auto* block = static_cast<Block*>(std::malloc(sizeof(Block) + size));
        if (!block)
            std::abort();
        block->previous = nullptr;
        block->next = self->blocks;
        if (self->blocks)
            self->blocks->previous = block;
        self->blocks = block;
        // block + 1 skips the header; Block's alignment to max_align_t keeps the returned memory
        // aligned for any type.
        return block + 1;
    }
    // Unlinks the block from anywhere in the list in constant time, using the header just before
    // the pointer; a null pointer is ignored.
    static void release(void* arena, void* pointer)
    {
        if (!pointer)
            return;
        auto* self = static_cast<Arena*>(arena);
        Block* block = static_cast<Block*>(pointer) - 1;
        if (block->previous)
            block->previous->next = block->next;
        else
            self->blocks = block->next;
        if (block->next)
            block->next->previous = block->previous;
        std::free(block);
    }

private:
    struct alignas(std::max_align_t) Block {
        Block* previous;
        Block* next;
    };
    Block* blocks = nullptr;
};

// Messages are translated under the "StandardFindings" context.
QString say(const char* text)
{
    return QCoreApplication::translate("StandardFindings", text);
}

QString quoted(const QString& name)
{
    return u'"' + name + u'"';
}

// {"a", "b", "c"} gives "\"a\", \"b\" or \"c\"". One name gives it quoted alone, and none gives an
// empty string.
QString quotedList(const QStringList& names)
{
    QStringList quotedNames;
    for (const QString& name : names)
        quotedNames.append(quoted(name));
    if (quotedNames.size() < 2)
        return quotedNames.join(QString());
    const QString last = quotedNames.takeLast();
    return say("%1 or %2").arg(quotedNames.join(QStringLiteral(", ")), last);
}

// The five blank characters of HTML: space, tab, line feed, carriage return and form feed.
bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f';
}

// Judges one page. run parses the page, reports the parse errors, walks the tree and then judges
// the references, in that order. Its fields hold the state of the walk, so each Checker is run
// once.
class Checker {
public:
    Checker(QStringView text, const TextPlaces& places)
        : places(places)
        , utf8(text)
        , rules(HtmlRules::standard())
    {
    }

    QList<Finding> run()
    {
        // tab_stop 1 makes Gumbo count a tab as one column. max_errors caps how many parse errors
        // Gumbo records, and so how many parse findings a page can get.
        GumboOptions options = kGumboDefaultOptions;
        options.allocator = &Arena::allocate;
        options.deallocator = &Arena::release;
        options.userdata = &arena;
        options.tab_stop = 1;
        options.max_errors = maxErrors;
        const QByteArray& bytes = utf8.bytes();
        // The output is never given back to Gumbo's own destroy call; the arena frees all of it
        // when the Checker goes.
        GumboOutput* output = gumbo_parse_with_options(&options, bytes.constData(), size_t(bytes.size()));
        // The order of these steps matters only for findings at the same offset, since check sorts
        // them stably by offset.
        for (unsigned i = 0; i < output->errors.length; ++i)
            parseError(*static_cast<const GumboErrorHead*>(output->errors.data[i]));
        walk(output->document);
        judgeReferences();
        return findings;
    }

private:
    static constexpr int maxErrors = 1000;

    // One element on the walk's stack. nextChild is the index of the next child to visit.
    // orderIndex and orderSetBy hold how far the children have come in the element's order, and
    // which child got it there. onceSeen counts the children that matched each entry allowed only
    // once.
    struct Open {
        Open(const GumboNode* node, const QString& name, const HtmlRules::Element* rule)
            : node(node)
            , name(name)
            , rule(rule)
        {
        }
        const GumboNode* node;
        QString name;
        const HtmlRules::Element* rule;
        unsigned nextChild = 0;
        int orderIndex = 0;
        QString orderSetBy;
        QHash<QString, int> onceSeen;
    };

    void add(Finding::Severity severity, qsizetype byte, const QString& text)
    {
        // A place between the CR and the LF of a line end is the end of its line, as the box has it.
        const TextPlaces::Place seen = places.placeOf(utf8.offsetOf(byte));
        // The round trip through line and column moves the offset to a place the text box can
        // show; the finding's place is then read again from that moved offset.
        const qsizetype offset = places.offsetOf(seen.line, seen.column);
        const TextPlaces::Place place = places.placeOf(offset);
        findings.append({severity, offset, place.line, place.column, text});
    }
    void error(qsizetype byte, const QString& text) { add(Finding::Severity::Error, byte, text); }

    // The pointer must point into utf8.bytes(), as Gumbo's original-text pointers do, since Gumbo
    // parses that buffer.
    qsizetype byteOf(const char* pointer) const { return pointer - utf8.bytes().constData(); }

    // The tag name written at a place in the text, "<name" or "</name", in lower case.
    QString nameAt(qsizetype byte) const
    {
        const QByteArray& bytes = utf8.bytes();
        qsizetype i = byte;
        // Skips the "<" or "</" that open the tag.
        while (i < bytes.size() && (bytes[i] == '<' || bytes[i] == '/'))
            ++i;
        const qsizetype start = i;
        // Stops at a blank, ">" or "/", and after 64 bytes at most; "</my-tag>" gives "my-tag".
        while (i < bytes.size() && !isBlank(QChar(bytes[i])) && bytes[i] != '>' && bytes[i] != '/' && i - start < 64)
            ++i;
        return QString::fromUtf8(bytes.mid(start, i - start)).toLower();
    }

    // Gumbo names the elements it knows by enum. Every other element shares GUMBO_TAG_UNKNOWN, so
    // its name is read from the text instead.
    QString tagName(GumboTag tag, qsizetype byte) const
    {
        return tag == GUMBO_TAG_UNKNOWN ? nameAt(byte) : QString::fromLatin1(gumbo_normalized_tagname(tag));
    }

    // Turns one Gumbo error into at most one finding, placed at the byte where Gumbo's original
    // text for it starts. Kinds not listed here give no finding.
    void parseError(const GumboErrorHead& e)
    {
        const qsizetype byte = byteOf(e.originalText);
        switch (e.type) {
        case Utf8Invalid:
        case Utf8Truncated:
            return;  // the text was written as UTF-8 from characters, so a bad byte is a lone surrogate
        case Utf8Null:
            return error(byte, say("A NUL character stands in the text."));
        case NumericReferenceNoDigits:
            return error(byte, say("A character reference \"&#\" has no digits."));
        case NumericReferenceWithoutSemicolon:
        case NamedReferenceWithoutSemicolon:
            return error(byte, say("A character reference is not ended by \";\"."));
        case NumericReferenceInvalid:
            return error(byte, say("A character reference names a character that may not stand in a page."));
        case NamedReferenceInvalid:
            return error(byte, say("A character reference names no character."));
        case TagStartsWithQuestion:
            return error(byte, say("\"<?\" starts no tag in HTML; an XML processing instruction is read as a comment."));
        case TagEof:
        case CloseTagEof:
        case AttributeNameEof:
        case AttributeDoubleQuoteEof:
        case AttributeSingleQuoteEof:
        case AttributeUnquotedEof:
        case AttributeAfterEof:
        case SolidusEof:
            return error(byte, say("The page ends inside a tag."));
        case TagInvalid:
            return error(byte, say("\"<\" starts no tag here; write it as \"&lt;\"."));
        case CloseTagEmpty:
            return error(byte, say("An empty end tag \"</>\"."));
        case CloseTagInvalid:
            return error(byte, say("\"</\" starts no end tag here; it is read as a comment."));
        case ScriptEof:
            return error(byte, say("The page ends inside a script."));
        case AttributeNameInvalid:
            return error(byte, say("A character that may not stand in an attribute name."));
        case AttributeUnquotedRightBracket:
            return error(byte, say("An attribute's value is missing before \">\"."));
        case AttributeUnquotedEquals:
            return error(byte, say("A character in an unquoted attribute value that needs quotes around the value."));
        case AttributeAfterInvalid:
            return error(byte, say("A character after an attribute's value where a blank must stand first."));
        case DuplicateAttribute:
            return error(byte, say("An attribute is repeated in the same tag; the browser takes the first."));
        case SolidusInvalid:
            return error(byte, say("A \"/\" in a tag that is not followed by \">\"."));
        case DashesOrDoctype:
            return error(byte, say("\"<!\" starts neither a comment nor a document type; it is read as a comment."));
        case CommentEof:
        case CommentEndBangEof:
            return error(byte, say("The page ends inside a comment."));
        case CommentInvalid:
        case CommentBangAfterDoubleDash:
        case CommentDashAfterDoubleDash:
        case CommentSpaceAfterDoubleDash:
            return error(byte, say("A comment holds \"--\" or ends otherwise than with \"-->\"."));
        case DoctypeEof:
            return error(byte, say("The page ends inside the document type declaration."));
        case DoctypeInvalid:
        case DoctypeSpace:
        case DoctypeRightBracket:
        case DoctypeSpaceOrRightBracket:
        case DoctypeEnd:
            return error(byte, say("The document type declaration is not written as \"<!DOCTYPE html>\"."));
        // For this kind Gumbo fills the parser member, whose inputTag names the element.
        case UnacknowledgedSelfClosingTag: {
            const QString name = tagName(e.v.parser.inputTag, byte);
            return error(byte, say("\"/>\" on the start tag of %1, which is no void element: it is not closed by it.")
                                   .arg(quoted(name)));
        }
        case Parser:
            return treeError(e.v.parser, byte);
        default:
            return;
        }
    }

    // The name of the innermost open element. It is empty when no element is open or when the
    // innermost one is unknown to Gumbo.
    QString openElement(const GumboParserErrorHead& e) const
    {
        const unsigned count = e.tagStack.length;
        if (count == 0)
            return {};
        // The tag stack stores tag numbers in pointer slots, so each one is cast back through an
        // integer.
        const auto tag = GumboTag(reinterpret_cast<quintptr>(e.tagStack.data[count - 1]));
        return tag == GUMBO_TAG_UNKNOWN ? QString() : QString::fromLatin1(gumbo_normalized_tagname(tag));
    }

    bool isOpen(const GumboParserErrorHead& e, GumboTag tag) const
    {
        for (unsigned i = 0; i < e.tagStack.length; ++i)
            if (GumboTag(reinterpret_cast<quintptr>(e.tagStack.data[i])) == tag)
                return true;
        return false;
    }

    // Picks a message from the kind of token that was out of place and the innermost open element.
    void treeError(const GumboParserErrorHead& e, qsizetype byte)
    {
        const QString open = openElement(e);
        switch (e.inputType) {
        case DoctypeToken:
            return error(byte, say("A document type declaration out of place: it belongs at the very start of the page."));
        case StartTagToken: {
            const QString name = tagName(e.inputTag, byte);
            if (e.insertionMode == initialMode)
                return error(byte, say("Start tag %1 seen before \"<!DOCTYPE html>\", which every page begins with.")
                                       .arg(quoted(name)));
            // When the innermost element is html or body, is unknown, or has the tag's own name,
            // the message names no container.
            if (open.isEmpty() || open == u"html" || open == u"body" || open == name)
                return error(byte, say("Start tag %1 stands where the page may not have it.").arg(quoted(name)));
            return error(byte, say("Start tag %1 may not stand here, inside %2.").arg(quoted(name), quoted(open)));
        }
        case EndTagToken: {
            const QString name = tagName(e.inputTag, byte);
            // Elements the parser does not know share one tag: with none of them open, the end tag is stray.
            if (!isOpen(e, e.inputTag))
                return error(byte, say("Stray end tag %1: no %1 element is open.").arg(quoted(name)));
            // As for start tags, the message names no container when the innermost element is
            // unknown or has the tag's own name.
            if (open.isEmpty() || open == name)
                return error(byte, say("End tag %1 stands where the page may not have it.").arg(quoted(name)));
            return error(byte, say("End tag %1 seen while %2 is still open.").arg(quoted(name), quoted(open)));
        }
        case CharacterToken:
        case WhitespaceToken:
            if (e.insertionMode == initialMode)
                return error(byte, say("Text before \"<!DOCTYPE html>\", which every page begins with."));
            if (open.isEmpty())
                return error(byte, say("Text stands where the page may not have it."));
            return error(byte, say("Text may not stand here, inside %1.").arg(quoted(open)));
        // A comment out of place gives no finding.
        case CommentToken:
            return;
        // Any other token kind is the end of input. Elements still open then are reported, except
        // html and body.
        default:
            if (!open.isEmpty() && open != u"html" && open != u"body")
                return error(byte, say("The page ends while %1 is still open.").arg(quoted(open)));
            return;
        }
    }

    // The element's name and rule: the parser's name for it, else as written.
    QString elementName(const GumboElement& element) const
    {
        if (element.tag != GUMBO_TAG_UNKNOWN)
            return QString::fromLatin1(gumbo_normalized_tagname(element.tag));
        // gumbo_tag_from_original_text narrows the piece from the whole tag, such as "<my-tag
        // id=x>", to its name.
        GumboStringPiece piece = element.original_tag;
        gumbo_tag_from_original_text(&piece);
        return QString::fromUtf8(piece.data, qsizetype(piece.length)).toLower();
    }

    // The byte offset where a node was written. An element the parser inserted has no original
    // tag, so its start position is used instead. The document itself is at 0.
    qsizetype placeOf(const GumboNode* node) const
    {
        if (node->type == GUMBO_NODE_ELEMENT || node->type == GUMBO_NODE_TEMPLATE) {
            const GumboElement& element = node->v.element;
            if (element.original_tag.length > 0)
                return byteOf(element.original_tag.data);
            return qsizetype(element.start_pos.offset);
        }
        if (node->type == GUMBO_NODE_DOCUMENT)
            return 0;
        return node->v.text.original_text.length > 0 ? byteOf(node->v.text.original_text.data)
                                                     : qsizetype(node->v.text.start_pos.offset);
    }

    static const GumboAttribute* attribute(const GumboNode* node, const char* name)
    {
        return gumbo_get_attribute(&node->v.element.attributes, name);
    }

    static bool hasAttribute(const GumboNode* node, const QString& name)
    {
        return attribute(node, name.toUtf8().constData()) != nullptr;
    }

    static bool writtenInPage(const GumboNode* node)
    {
        // An element the parser inserted, or one with no tag of its own in the text, is not
        // reported for its name or attributes.
        return !(node->parse_flags & GUMBO_INSERTION_BY_PARSER) && node->v.element.original_tag.length > 0;
    }

    HtmlRules::Answer matches(const QString& entry, const GumboNode* node, const QString& name,
                              const HtmlRules::Element* rule) const
    {
        // HtmlRules decides the entry by the name and rule, and asks the callback whenever the
        // entry depends on the node's attributes.
        return HtmlRules::matches(entry, name, rule, [node](const QString& attr) { return hasAttribute(node, attr); });
    }

    // A depth-first walk with an explicit stack, so a deeply nested page cannot exhaust the call
    // stack. Each pass either leaves the top element, once all its children have been seen, or
    // visits its next child.
    void walk(const GumboNode* document)
    {
        std::vector<Open> open;
        open.emplace_back(document, QString(), nullptr);
        while (!open.empty()) {
            // top is fetched again on each pass, because emplace_back below may move the stack's
            // elements.
            Open& top = open.back();
            const GumboVector& children = top.node->type == GUMBO_NODE_DOCUMENT ? top.node->v.document.children
                                                                                 : top.node->v.element.children;
            if (top.nextChild >= children.length) {
                leave(top);
                open.pop_back();
                continue;
            }
            const auto* child = static_cast<const GumboNode*>(children.data[top.nextChild++]);
            if (child->type == GUMBO_NODE_TEXT || child->type == GUMBO_NODE_CDATA) {
                text(open, child);
                continue;
            }
            // Comments, whitespace nodes and other node kinds are not judged.
            if (child->type != GUMBO_NODE_ELEMENT && child->type != GUMBO_NODE_TEMPLATE)
                continue;
            // Foreign content (SVG, MathML) is judged by other rules than these.
            if (child->v.element.tag_namespace != GUMBO_NAMESPACE_HTML) {
                foreignIds(child);
                continue;
            }
            const QString name = elementName(child->v.element);
            const HtmlRules::Element* rule = rules.element(name);
            enter(open, child, name, rule);
            // A template, or an element whose rule makes it a template root, is judged itself. It
            // is never pushed, though, so its content is not judged and leave never sees it.
            if (child->type == GUMBO_NODE_TEMPLATE || (rule && rule->templateRoot))
                continue;
            open.emplace_back(child, name, rule);
            // The stack of open tables gives a header cell's id and a cell's headers reference
            // their table.
            if (name == u"table")
                tables.push_back(child);
            // Each name or category this element excludes records the element's stack index, so
            // excluded can find the innermost element that excludes it.
            if (rule) {
                for (const QString& entry : rule->excluded)
                    excluding[entry].append(int(open.size()) - 1);
            }
            // Counts the open elements of each name, for the ancestors check and for attributes
            // that need an ancestor.
            ++openNames[name];
        }
    }

    // Undoes exactly what walk recorded when it pushed the element. The document recorded nothing,
    // so it is skipped.
    void leave(const Open& element)
    {
        if (element.node->type == GUMBO_NODE_DOCUMENT)
            return;
        if (element.name == u"table")
            tables.pop_back();
        if (element.rule) {
            for (const QString& entry : element.rule->excluded)
                excluding[entry].removeLast();
        }
        if (--openNames[element.name] == 0)
            openNames.remove(element.name);
    }

    // The rule that judges what stands in an element: its own, or for a transparent one its
    // parent's, as far as the child's category makes it so.
    const Open* judge(const std::vector<Open>& open, const GumboNode* child, const QString& name,
                      const HtmlRules::Element* rule) const
    {
        // Walks outward from the innermost open element. An element without a rule ends the search
        // with nothing to judge by. A transparent element is always passed over. One that is
        // transparent for some entries is passed over when the child matches any of them, with a
        // maybe counting as a match.
        for (auto it = open.rbegin(); it != open.rend(); ++it) {
            if (!it->rule)
                return nullptr;
            if (it->rule->transparent)
                continue;
            if (!it->rule->transparentFor.isEmpty()) {
                bool passes = false;
                for (const QString& entry : it->rule->transparentFor)
                    passes = passes || matches(entry, child, name, rule) != HtmlRules::Answer::No;
                if (passes)
                    continue;
            }
            return &*it;
        }
        return nullptr;
    }

    static bool allowsText(const HtmlRules::Element& rule)
    {
        // An element with no content list, or an empty one, allows text; otherwise only phrasing
        // or flow content does.
        if (!rule.content || rule.content->isEmpty())
            return true;
        return rule.content->contains(QStringLiteral("@phrasing")) || rule.content->contains(QStringLiteral("@flow"));
    }

    void text(std::vector<Open>& open, const GumboNode* node)
    {
        const GumboText& text = node->v.text;
        const QString value = QString::fromUtf8(text.text);
        // Text of blanks only is never judged.
        if (std::all_of(value.cbegin(), value.cend(), isBlank))
            return;
        Open& parent = open.back();
        if (!parent.rule)
            return;
        // Text has no name or rule, so only entries that need neither can let it through a
        // transparent element.
        const Open* judging = judge(open, node, QString(), nullptr);
        if (!judging || allowsText(*judging->rule))
            return;
        // The message names the direct parent, even when the rule that judged the text is an outer
        // element's.
        error(placeOf(node), say("Text may not stand in %1.").arg(quoted(parent.name)));
    }

    // Checks run in this order: the name and obsolescence, the attributes, then placement by
    // parents and by ancestors. Content is judged only when both placement checks held and the
    // parent has a rule, so a misplaced element gets one finding, not two. The exclusion,
    // required-children and page-wide checks always run.
    void enter(std::vector<Open>& open, const GumboNode* node, const QString& name, const HtmlRules::Element* rule)
    {
        const qsizetype at = placeOf(node);
        const bool written = writtenInPage(node);
        Open& parent = open.back();
        if (!rule) {
            // A name with a hyphen is taken as a custom element and is not reported.
            if (!name.contains(u'-') && written)
                error(at, say("%1 is no element of HTML.").arg(quoted(name)));
        } else if (rule->obsolete && written) {
            error(at, rule->obsolete->isEmpty()
                          ? say("The %1 element is obsolete.").arg(quoted(name))
                          : say("The %1 element is obsolete: %2.").arg(quoted(name), *rule->obsolete));
        }
        if (written)
            attributes(node, name, rule);
        if (!rule)
            return;
        bool placed = parents(open, node, name, rule);
        placed = placed && ancestors(open, node, name, rule);
        if (placed && parent.rule)
            content(open, node, name, rule);
        excluded(open, node, name, rule);
        required(node, name, rule);
        page(node, name);
    }

    bool parents(const std::vector<Open>& open, const GumboNode* node, const QString& name, const HtmlRules::Element* rule)
    {
        // An element with no parents list, or one directly under the document, passes.
        if (rule->parents.isEmpty() || open.back().node->type == GUMBO_NODE_DOCUMENT)
            return true;
        if (rule->parents.contains(open.back().name))
            return true;
        error(placeOf(node), say("%1 may stand only in %2, not in %3.")
                                 .arg(quoted(name), quotedList(rule->parents), quoted(open.back().name)));
        return false;
    }

    // Each selector is "a > b > ... > last". If its last link is not this element's name, an open
    // element with that name anywhere satisfies it. If the last link is this element, the links
    // before it must match the open parents one by one, outward. The node itself is not on the
    // stack yet, so open.back() is its parent.
    bool ancestors(const std::vector<Open>& open, const GumboNode* node, const QString& name, const HtmlRules::Element* rule)
    {
        if (rule->ancestors.isEmpty())
            return true;
        for (const QString& selector : rule->ancestors) {
            QStringList chain = selector.split(u'>');
            for (QString& link : chain)
                link = link.trimmed();
            if (chain.last() != name) {
                if (openNames.contains(chain.last()))
                    return true;
                continue;
            }
            // "dl > div > dd": the parents, one by one, from the nearest.
            bool holds = true;
            // For "dl > div > dd" at a dd, the parent must be div and the element below it dl;
            // running off the stack fails the selector.
            for (qsizetype i = chain.size() - 2, up = qsizetype(open.size()) - 1; holds && i >= 0; --i, --up)
                holds = up >= 0 && open[size_t(up)].name == chain[i];
            if (holds)
                return true;
        }
        // The message names only the first link of the first selector.
        const QString first = rule->ancestors.first().split(u'>').first().trimmed();
        error(placeOf(node), say("%1 must stand inside %2.").arg(quoted(name), quoted(first)));
        return false;
    }

    // The first entry of the judging rule's content list that the child matches decides the
    // question; a maybe counts as a match. An entry ending in "?" is allowed once.
    void content(std::vector<Open>& open, const GumboNode* node, const QString& name, const HtmlRules::Element* rule)
    {
        Open& parent = open.back();
        const Open* judging = judge(open, node, name, rule);
        if (!judging || !judging->rule->content)
            return;
        const QStringList& allowed = *judging->rule->content;
        bool fits = false;
        for (const QString& entry : allowed) {
            const bool once = entry.endsWith(u'?');
            const QString bare = once ? entry.chopped(1) : entry;
            if (matches(bare, node, name, rule) == HtmlRules::Answer::No)
                continue;
            fits = true;
            // Only children judged by their own parent count toward once-only entries. The count
            // reaching exactly 2 reports the second occurrence alone, not the third or later ones.
            if (once && &parent == judging && ++parent.onceSeen[bare] == 2)
                error(placeOf(node), say("%1 may stand only once in %2.").arg(quoted(name), quoted(parent.name)));
            break;
        }
        if (!fits) {
            error(placeOf(node), say("%1 may not stand in %2.").arg(quoted(name), quoted(parent.name)));
            return;
        }
        // The order is kept only when the parent judges the child itself and has an order.
        if (&parent != judging || parent.rule->order.isEmpty())
            return;
        // The first place in the order at or after the last one taken that the child may have.
        const QStringList& order = parent.rule->order;
        int found = -1;
        bool anywhere = false;
        for (int i = 0; i < order.size(); ++i) {
            bool here = false;
            // Each place in the order is a comma-separated list of entries, and only a firm yes
            // puts the child there.
            for (const QString& entry : order[i].split(u','))
                here = here || matches(entry.trimmed(), node, name, rule) == HtmlRules::Answer::Yes;
            anywhere = anywhere || here;
            if (here && i >= parent.orderIndex) {
                found = i;
                break;
            }
        }
        // A child that fits no place in the order is left to the content check alone.
        if (!anywhere)
            return;
        // With an order of "caption", "thead", "tbody, tr": after a tbody, orderIndex is 2. A
        // later thead is found only at index 1, so the error names tbody.
        if (found < 0) {
            error(placeOf(node), say("%1 may not come after %2 in %3.").arg(quoted(name), quoted(parent.orderSetBy),
                                                                              quoted(parent.name)));
            return;
        }
        // orderSetBy keeps the first child that reached the current place; the very first child
        // sets it even at index 0.
        if (found > parent.orderIndex || parent.orderSetBy.isEmpty()) {
            parent.orderIndex = found;
            parent.orderSetBy = name;
        }
    }

    void excluded(const std::vector<Open>& open, const GumboNode* node, const QString& name, const HtmlRules::Element* rule)
    {
        // Returns the stack index of the innermost open element that excludes the entry, or -1 if
        // none does.
        auto holder = [this](const QString& entry) -> int {
            const auto it = excluding.constFind(entry);
            return it == excluding.cend() || it->isEmpty() ? -1 : it->last();
        };
        // The element's own name is tried first; its categories are tried only if no open element
        // excludes the name.
        int by = holder(name);
        for (auto it = rule->categories.cbegin(); by < 0 && it != rule->categories.cend(); ++it) {
            const QString entry = u'@' + it.key();
            // A category excludes the element only if the element firmly belongs to it for this
            // node's attributes.
            if (holder(entry) >= 0 && matches(entry, node, name, rule) == HtmlRules::Answer::Yes)
                by = holder(entry);
        }
        if (by >= 0)
            error(placeOf(node), say("%1 may not stand anywhere inside %2.").arg(quoted(name), quoted(open[size_t(by)].name)));
    }

    // Each required entry must be matched by some element child, with a maybe counting as found.
    // Text children are ignored, and elements the parser inserted count as well.
    void required(const GumboNode* node, const QString& name, const HtmlRules::Element* rule)
    {
        const GumboVector& children = node->v.element.children;
        for (const QString& entry : rule->required) {
            bool found = false;
            for (unsigned i = 0; !found && i < children.length; ++i) {
                const auto* child = static_cast<const GumboNode*>(children.data[i]);
                if (child->type != GUMBO_NODE_ELEMENT && child->type != GUMBO_NODE_TEMPLATE)
                    continue;
                const QString childName = elementName(child->v.element);
                found = matches(entry, child, childName, rules.element(childName)) != HtmlRules::Answer::No;
            }
            if (found)
                continue;
            error(placeOf(node), entry.startsWith(u'@')
                                     ? say("%1 lacks an element of the %2 kind.").arg(quoted(name), entry.mid(1))
                                     : say("%1 lacks %2.").arg(quoted(name), quoted(entry)));
        }
    }

    void attributes(const GumboNode* node, const QString& name, const HtmlRules::Element* rule)
    {
        const GumboVector& list = node->v.element.attributes;
        // clashing holds only the current element's pairs of attributes that exclude each other.
        clashing.clear();
        for (unsigned i = 0; i < list.length; ++i) {
            const auto* attr = static_cast<const GumboAttribute*>(list.data[i]);
            const QString attrName = QString::fromUtf8(attr->name);
            const HtmlRules::Attribute* attrRule = rules.attribute(rule, attrName);
            // A finding goes at the attribute's name, or at the element when the attribute has no
            // place in the text.
            const qsizetype at = attr->original_name.length > 0 ? byteOf(attr->original_name.data) : placeOf(node);
            // The Nu Html Checker grades an obsolete attribute a warning, an obsolete element an error.
            if (attrRule && attrRule->obsolete) {
                add(Finding::Severity::Warning, at, say("The %1 attribute of %2 is obsolete.").arg(quoted(attrName), quoted(name)));
                continue;
            }
            // Each step that finds a fault ends this attribute's checks: obsolescence, needs,
            // value, then syntax.
            if (attrRule && !needs(node, attrRule->needs, name, attrName, at))
                continue;
            // What a charset declaration names is CharsetFindings' to judge, against the page's bytes.
            if (name == u"meta" && attrName == u"charset")
                continue;
            const QString text = QString::fromUtf8(attr->value);
            if (attrRule && !value(text, *attrRule, name, attrName, at))
                continue;
            syntax(node, text, name, attrName, at);
        }
        if (!rule)
            return;
        // Required attributes come from the element's rule and are checked only for elements with
        // a rule.
        for (auto it = rule->attributes.cbegin(); it != rule->attributes.cend(); ++it) {
            if (!it->required || hasAttribute(node, it.key()))
                continue;
            // The Nu Html Checker only suggests the language; a page is valid without it.
            if (name == u"html")
                add(Finding::Severity::Warning, placeOf(node),
                    say("Consider adding a %1 attribute to %2 to declare the page's language.").arg(quoted(it.key()), quoted(name)));
            else
                error(placeOf(node), say("%1 lacks the %2 attribute.").arg(quoted(name), quoted(it.key())));
        }
    }

    bool needs(const GumboNode* node, const HtmlRules::Needs& needs, const QString& name,
               const QString& attrName, qsizetype at)
    {
        using Kind = HtmlRules::Needs::Kind;
        // Present: any one of the names is enough. Absent: any one of them is a fault. Value: the
        // first name's value, lower-cased, or the fallback when it is absent, split on spaces,
        // must hold one of the values. Ancestor: an open element of one of the names.
        switch (needs.kind) {
        case Kind::Nothing:
            return true;
        case Kind::Present:
            for (const QString& other : needs.names)
                if (hasAttribute(node, other))
                    return true;
            error(at, say("The %1 attribute of %2 needs %3 beside it.").arg(quoted(attrName), quoted(name), quotedList(needs.names)));
            return false;
        case Kind::Absent:
            // For a and b that exclude each other: at a, the pair "a b" is recorded and reported;
            // at b, other + " " + attrName gives "a b" again, so nothing is reported.
            for (const QString& other : needs.names)
                if (hasAttribute(node, other)) {
                    // Two attributes that exclude each other are one fault, said at the first.
                    if (clashing.contains(other + u' ' + attrName))
                        return false;
                    clashing.insert(attrName + u' ' + other);
                    error(at, say("The %1 attribute of %2 may not stand beside %3.").arg(quoted(attrName), quoted(name), quoted(other)));
                    return false;
                }
            return true;
        case Kind::Value: {
            const GumboAttribute* other = attribute(node, needs.names.first().toUtf8().constData());
            const QString value = other ? QString::fromUtf8(other->value).toLower() : needs.fallback;
            for (const QString& token : value.split(u' ', Qt::SkipEmptyParts))
                if (needs.values.contains(token))
                    return true;
            error(at, say("The %1 attribute of %2 needs %3 to be %4.")
                          .arg(quoted(attrName), quoted(name), quoted(needs.names.first()), quotedList(needs.values)));
            return false;
        }
        case Kind::Ancestor:
            // The element is counted in openNames only after enter returns, so it is never its own
            // ancestor here.
            for (const QString& ancestor : needs.names)
                if (openNames.contains(ancestor))
                    return true;
            error(at, say("The %1 attribute of %2 may stand only inside %3.").arg(quoted(attrName), quoted(name), quotedList(needs.names)));
            return false;
        }
        return true;
    }

    // Whether the value is one the attribute may take, as far as its rule says.
    bool value(const QString& value, const HtmlRules::Attribute& rule, const QString& name, const QString& attrName, qsizetype at)
    {
        // disabled="" and disabled="DISABLED" both pass, since the value must be empty or the
        // attribute's name in any case.
        if (rule.boolean) {
            if (value.isEmpty() || value.compare(attrName, Qt::CaseInsensitive) == 0)
                return true;
            error(at, say("Bad value %1 for the %2 attribute of %3: it takes no value, or its own name.")
                          .arg(quoted(value), quoted(attrName), quoted(name)));
            return false;
        }
        // An attribute that is not enumerated takes any value here; an empty value passes when the
        // rule lets it be omitted.
        if (!rule.enumerated || (value.isEmpty() && rule.omit))
            return true;
        // A list attribute is split on HTML blanks. A value of blanks only gives no tokens, and is
        // then judged as one empty token.
        const QStringList tokens = rule.list ? value.split(QRegularExpression(QStringLiteral("[ \\t\\n\\f\\r]+")), Qt::SkipEmptyParts)
                                             : QStringList{value};
        for (const QString& token : tokens.isEmpty() ? QStringList{QString()} : tokens) {
            // Values are compared in lower case, while the patterns are matched against the token
            // as written.
            if (rule.values.contains(token.toLower()))
                continue;
            bool fits = false;
            for (const QRegularExpression& pattern : rule.patterns)
                fits = fits || pattern.match(token).hasMatch();
            if (fits)
                continue;
            // The first bad token ends the check. The allowed values are listed only when the rule
            // has values and no patterns.
            if (token.isEmpty())
                error(at, say("The %1 attribute of %2 may not be empty.").arg(quoted(attrName), quoted(name)));
            else if (rule.values.isEmpty() || !rule.patterns.isEmpty())
                error(at, say("Bad value %1 for the %2 attribute of %3.").arg(quoted(token), quoted(attrName), quoted(name)));
            else
                error(at, say("Bad value %1 for the %2 attribute of %3: it may be %4.")
                              .arg(quoted(token), quoted(attrName), quoted(name), quotedList(rule.values)));
            return false;
        }
        return true;
    }

    void badValue(qsizetype at, const QString& value, const QString& name, const QString& attrName, const QString& why)
    {
        error(at, say("Bad value %1 for the %2 attribute of %3: %4.").arg(quoted(value), quoted(attrName), quoted(name), why));
    }

    // The syntax of values beyond a list of them: ids and what names them, link types, MIME
    // types and URLs.
    void syntax(const GumboNode* node, const QString& value, const QString& name, const QString& attrName, qsizetype at)
    {
        if (attrName == u"id") {
            static const QRegularExpression blank(QStringLiteral("[ \\t\\n\\f\\r]"));
            if (value.contains(blank))
                badValue(at, value, name, attrName, say("an id may not hold a blank"));
            else if (!ids.contains(value)) {
                ids.insert(value, kindOf(node, name));
                if (name == u"th")
                    headerTables.insert(value, currentTable());
            }
            return;
        }
        if (name == u"map" && attrName == u"name") {
            mapNames.insert(value);
            return;
        }
        if (attrName == u"rel" && (name == u"a" || name == u"area" || name == u"link")) {
            // The Nu Html Checker no longer judges link types; the standard still asks for known ones.
            const QString keyword = AttributeSyntax::unknownRel(name, value);
            if (!keyword.isEmpty())
                add(Finding::Severity::Warning, at,
                    say("Bad value %1 for the %2 attribute of %3: %4 is no link type of the HTML standard or of the "
                        "registry it names.")
                        .arg(quoted(value), quoted(attrName), quoted(name), quoted(keyword)));
            return;
        }
        // The attribute always gets an obsolescence warning. On top of that, a value other than
        // "utf-8" is a bad value, and "utf-8" without src is an error.
        if (name == u"script" && attrName == u"charset") {
            // The standard keeps the attribute only where it repeats the encoding every script should have.
            add(Finding::Severity::Warning, at, say("The %1 attribute of %2 is obsolete.").arg(quoted(attrName), quoted(name)));
            if (value.compare(u"utf-8", Qt::CaseInsensitive) != 0)
                badValue(at, value, name, attrName, say("it may only be \"utf-8\", and is better left out"));
            else if (!hasAttribute(node, QStringLiteral("src")))
                error(at, say("The %1 attribute of %2 needs %3 beside it.").arg(quoted(attrName), quoted(name), quoted(QStringLiteral("src"))));
            return;
        }
        if (name == u"meta" && attrName == u"content") {
            const GumboAttribute* equiv = attribute(node, "http-equiv");
            const QString kind = equiv ? QString::fromUtf8(equiv->value).toLower() : QString();
            if (kind == u"refresh") {
                const QString fault = AttributeSyntax::refreshFault(value);
                if (!fault.isEmpty())
                    badValue(at, value, name, attrName, fault);
            } else if (kind == u"x-ua-compatible" && value.compare(u"ie=edge", Qt::CaseInsensitive) != 0) {
                badValue(at, value, name, attrName, say("beside \"http-equiv\" \"X-UA-Compatible\" it may only be \"IE=edge\""));
            }
            return;
        }
        // A style's type must be "text/css". A script's empty, "module", "importmap" or
        // "speculationrules" type needs no MIME check, but any other script type gets one.
        if (attrName == u"type") {
            if (name == u"style") {
                if (value.compare(u"text/css", Qt::CaseInsensitive) != 0)
                    badValue(at, value, name, attrName, say("a style sheet's type is \"text/css\", or left out"));
                return;
            }
            static const QStringList scriptKinds{QString(), QStringLiteral("module"), QStringLiteral("importmap"),
                                                 QStringLiteral("speculationrules")};
            if (name == u"script" && scriptKinds.contains(value.toLower()))
                return;
            static const QStringList typed{QStringLiteral("a"),      QStringLiteral("link"),   QStringLiteral("script"),
                                           QStringLiteral("source"), QStringLiteral("object"), QStringLiteral("embed")};
            if (typed.contains(name)) {
                const QString fault = AttributeSyntax::mimeTypeFault(value);
                if (!fault.isEmpty())
                    badValue(at, value, name, attrName, fault);
            }
            return;
        }
        static const QStringList linking{QStringLiteral("a"), QStringLiteral("area"), QStringLiteral("link"), QStringLiteral("base")};
        static const QStringList sourced{QStringLiteral("img"), QStringLiteral("script"), QStringLiteral("iframe"),
                                         QStringLiteral("embed"), QStringLiteral("audio"), QStringLiteral("video"),
                                         QStringLiteral("source"), QStringLiteral("track"), QStringLiteral("input")};
        static const QStringList citing{QStringLiteral("blockquote"), QStringLiteral("q"), QStringLiteral("del"), QStringLiteral("ins")};
        // Attributes that hold addresses are checked as URLs and are never taken for id
        // references.
        if ((attrName == u"href" && linking.contains(name)) || (attrName == u"src" && sourced.contains(name)) ||
            (attrName == u"action" && name == u"form") || attrName == u"formaction" ||
            (attrName == u"cite" && citing.contains(name)) || (attrName == u"poster" && name == u"video") ||
            (attrName == u"data" && name == u"object")) {
            const QString fault = AttributeSyntax::urlFault(value);
            if (!fault.isEmpty())
                error(at, say("Bad address %1 in the %2 attribute of %3: %4.").arg(quoted(value), quoted(attrName), quoted(name), fault));
            return;
        }
        reference(value, name, attrName, at);
    }

    // The ids in SVG and MathML, which the page's attributes may name as well.
    void foreignIds(const GumboNode* root)
    {
        std::vector<const GumboNode*> pending{root};
        while (!pending.empty()) {
            const GumboNode* node = pending.back();
            pending.pop_back();
            if (node->type != GUMBO_NODE_ELEMENT)
                continue;
            const GumboAttribute* id = gumbo_get_attribute(&node->v.element.attributes, "id");
            if (id && !ids.contains(QString::fromUtf8(id->value)))
                ids.insert(QString::fromUtf8(id->value), QString::fromUtf8(gumbo_normalized_tagname(node->v.element.tag)));
            const GumboVector& children = node->v.element.children;
            for (unsigned i = 0; i < children.length; ++i)
                pending.push_back(static_cast<const GumboNode*>(children.data[i]));
        }
    }

    // What an element is, as the attributes that name it by its id ask.
    static QString kindOf(const GumboNode* node, const QString& name)
    {
        // A hidden input is recorded as "hidden input", so a label that names it can be told it
        // names a hidden input.
        if (name == u"input") {
            const GumboAttribute* type = gumbo_get_attribute(&node->v.element.attributes, "type");
            if (type && QString::fromUtf8(type->value).compare(u"hidden", Qt::CaseInsensitive) == 0)
                return QStringLiteral("hidden input");
        }
        return name;
    }

    // An attribute that names other elements by their ids, judged once the whole page is read.
    void reference(const QString& value, const QString& name, const QString& attrName, qsizetype at)
    {
        static const QStringList formAssociated{QStringLiteral("button"), QStringLiteral("fieldset"), QStringLiteral("input"),
                                                QStringLiteral("object"), QStringLiteral("output"), QStringLiteral("select"),
                                                QStringLiteral("textarea")};
        static const QStringList ariaReferences{
            QStringLiteral("aria-labelledby"), QStringLiteral("aria-describedby"), QStringLiteral("aria-controls"),
            QStringLiteral("aria-owns"),       QStringLiteral("aria-flowto"),      QStringLiteral("aria-details"),
            QStringLiteral("aria-errormessage"), QStringLiteral("aria-activedescendant")};
        static const QStringList labelable{QStringLiteral("button"), QStringLiteral("input"), QStringLiteral("meter"),
                                           QStringLiteral("output"), QStringLiteral("progress"), QStringLiteral("select"),
                                           QStringLiteral("textarea")};
        static const QRegularExpression blanks(QStringLiteral("[ \\t\\n\\f\\r]+"));
        const QStringList ids = value.split(blanks, Qt::SkipEmptyParts);
        // label for names one id, so its whole value is kept unsplit, blanks and all. output for,
        // headers and the ARIA references name lists of ids.
        if (name == u"label" && attrName == u"for")
            references.append({at, name, attrName, {value}, labelable});
        else if (name == u"output" && attrName == u"for")
            references.append({at, name, attrName, ids, {}});
        else if (attrName == u"form" && formAssociated.contains(name))
            references.append({at, name, attrName, {value}, {QStringLiteral("form")}});
        else if (name == u"input" && attrName == u"list")
            references.append({at, name, attrName, {value}, {QStringLiteral("datalist")}});
        else if ((name == u"td" || name == u"th") && attrName == u"headers")
            references.append({at, name, attrName, ids, {QStringLiteral("th")}, currentTable()});
        else if (ariaReferences.contains(attrName))
            references.append({at, name, attrName, ids, {}});
        else if (name == u"img" && attrName == u"usemap") {
            // usemap must be "#" followed by a name. The name is looked up among the map names,
            // not the ids.
            if (!value.startsWith(u'#') || value.size() < 2)
                badValue(at, value, name, attrName, say("it is \"#\" and the name of a \"map\""));
            else
                maps.append({at, name, attrName, {value.mid(1)}, {}});
        }
    }

    void judgeReferences()
    {
        // A reference's ids are judged in order, and its first fault ends it, so each reference
        // gives at most one finding.
        for (const Reference& reference : std::as_const(references)) {
            for (const QString& id : reference.ids) {
                const auto it = ids.constFind(id);
                if (it == ids.cend()) {
                    // The Nu Html Checker lets ARIA and output name what is not there; a person wants to know.
                    const bool checked = !reference.kinds.isEmpty();
                    // A missing id is an error when the reference names certain kinds of element,
                    // and a warning when it may name any.
                    add(checked ? Finding::Severity::Error : Finding::Severity::Warning, reference.at, say("The %1 attribute of %2 names the id %3, which no element of this page has.")
                                            .arg(quoted(reference.attribute), quoted(reference.element), quoted(id)));
                    break;
                }
                // An element whose recorded kind has a hyphen is a custom element and may stand
                // for any kind.
                if (!reference.kinds.isEmpty() && !reference.kinds.contains(*it) && !it->contains(u'-')) {
                    error(reference.at, say("The %1 attribute of %2 must name %3, but %4 is %5.")
                                            .arg(quoted(reference.attribute), quoted(reference.element),
                                                 reference.kinds.size() == 1 ? quoted(reference.kinds.first()) : say("a form control"),
                                                 quoted(id), it->startsWith(u"hidden") ? say("a hidden input") : quoted(*it)));
                    break;
                }
                // The th named must be in the same innermost table as the cell; a th outside any
                // table has no table.
                if (reference.kinds.contains(QStringLiteral("th")) && headerTables.value(id) != reference.table) {
                    error(reference.at, say("The %1 attribute of %2 names %3, a \"th\" of another table.")
                                            .arg(quoted(reference.attribute), quoted(reference.element), quoted(id)));
                    break;
                }
            }
        }
        // Map names are compared exactly as written, after the "#".
        for (const Reference& map : std::as_const(maps))
            if (!mapNames.contains(map.ids.first()))
                error(map.at, say("The %1 attribute of %2 names the map %3, but no \"map\" of this page has that name.")
                                  .arg(quoted(map.attribute), quoted(map.element), quoted(map.ids.first())));
    }

    // The rules of the page as a whole.
    void page(const GumboNode* node, const QString& name)
    {
        const qsizetype at = placeOf(node);
        // Only an img with no alt at all is reported; an empty alt is allowed.
        if (name == u"img" && !attribute(node, "alt")) {
            error(at, say("\"img\" lacks the \"alt\" attribute: say in it what the picture shows, or leave it empty for one "
                          "that only adorns."));
        } else if (name == u"meta") {
            // A meta with both charset and a content-type http-equiv counts as one declaration,
            // since the second check skips it when it has charset.
            if (attribute(node, "charset")) {
                if (declaredEncoding)
                    error(at, say("A second encoding declaration: a page declares its encoding once."));
                declaredEncoding = true;
            }
            const GumboAttribute* equiv = attribute(node, "http-equiv");
            if (equiv && QString::fromUtf8(equiv->value).compare(u"content-type", Qt::CaseInsensitive) == 0) {
                if (declaredEncoding && !attribute(node, "charset"))
                    error(at, say("A second encoding declaration: a page declares its encoding once, with \"meta charset\" "
                                  "or with a \"content-type\" \"http-equiv\", not both."));
                declaredEncoding = true;
            }
        } else if (name == u"main" && !attribute(node, "hidden")) {
            if (visibleMain)
                error(at, say("A second visible \"main\": a page has one, the others hidden."));
            visibleMain = true;
        } else if (name == u"title") {
            QString content;
            // Only the title's direct text children count, and text of blanks only makes it empty.
            const GumboVector& children = node->v.element.children;
            for (unsigned i = 0; i < children.length; ++i) {
                const auto* child = static_cast<const GumboNode*>(children.data[i]);
                if (child->type == GUMBO_NODE_TEXT)
                    content += QString::fromUtf8(child->v.text.text);
            }
            if (content.trimmed().isEmpty())
                error(at, say("\"title\" is empty: it names the page in the browser's tab and in bookmarks."));
        }
    }

    // The places must outlive the Checker. The Gumbo nodes held in tables, headerTables and the
    // references point into the arena, and are valid only while the Checker lives.
    const TextPlaces& places;
    Utf8Text utf8;
    const HtmlRules& rules;
    Arena arena;
    QList<Finding> findings;
    // For each name and @category excluded by an open element, the open elements that exclude it.
    QHash<QString, QList<int>> excluding;
    // The number of open elements of each name; a name is removed when its count reaches zero.
    QHash<QString, int> openNames;
    // Pairs of attributes that exclude each other, as "first second", already reported on the
    // current element.
    QSet<QString> clashing;
    struct Reference {
        qsizetype at;
        QString element;
        QString attribute;
        QStringList ids;
        QStringList kinds;  // what the named elements may be, any if none
        const GumboNode* table = nullptr;  // the table of a cell that names its header cells
    };
    // The innermost open table, or null outside any table.
    const GumboNode* currentTable() const { return tables.empty() ? nullptr : tables.back(); }
    // Each id of the page with what its first element is, the names of its maps, and what names them.
    QHash<QString, QString> ids;
    QSet<QString> mapNames;
    QList<Reference> references;
    QList<Reference> maps;
    std::vector<const GumboNode*> tables;
    // The table of the first th with each id, compared with a cell's table when the cell names
    // that id in headers.
    QHash<QString, const GumboNode*> headerTables;
    // Set once a charset meta or a content-type http-equiv meta has been seen.
    bool declaredEncoding = false;
    bool visibleMain = false;
};

}  // namespace

QList<Finding> of(QStringView text, const TextPlaces& places)
{
    // A fresh Checker for each call, since run leaves its state behind.
    return Checker(text, places).run();
}

}  // namespace StandardFindings
