/*
 * Tests MarkupContext and MarkupNames on raw UTF-8 markup. helpAt reads only the text before the
 * caret: it offers an end tag, an element name, an attribute name or nothing, with where the typed
 * name starts and the element it belongs to. elementAt finds the element around the caret and the
 * byte ranges of its start tag and, when there is one, its end tag. The name lists must be sorted,
 * without duplicates and lowercase, and the attribute lists are asked for by element name.
 */
#include "markupnames.h"
#include "markupcontext.h"

#include <gtest/gtest.h>

#include <algorithm>

using MarkupContext::Offer;

namespace {

// A text with the caret written as '|'.
struct Marked {
    QByteArray text;
    qsizetype caret;
};

// Removes the first '|' and returns its index as the caret; each case text here holds one.
Marked marked(const char* withCaret)
{
    QByteArray text(withCaret);
    const qsizetype caret = text.indexOf('|');
    text.remove(caret, 1);
    return {text, caret};
}

struct HelpCase {
    const char* text;
    Offer offer;
    const char* name;     // what is typed of the name so far
    const char* element;  // the end tag's element, or the element of the attributes
};

// Names keep the case they were typed in ("DIV", "TD"). A </b> also closes the <i> inside it, an
// unclosed <li> or <td> is the one offered, and <br>, <img> and a self-closed <span/> are skipped.
// Nothing is offered inside or just after an attribute value, after a bare space, in script, style
// or textarea text, or in a comment; "</scripts>" does not end a script.
const HelpCase helpCases[] = {
    {"<p>text</|", Offer::EndTag, "", "p"},
    {"<DIV><p>x</p></|", Offer::EndTag, "", "DIV"},
    {"<Ul><li>one<li>two</l|", Offer::EndTag, "l", "li"},
    {"<body><p>a<div>b</div></|", Offer::EndTag, "", "body"},
    {"<body><b><i>x</b></|", Offer::EndTag, "", "body"},
    {"<table><tr><td>1<td>2<tr><td>3</|", Offer::EndTag, "", "td"},
    {"<p>a<br><img src=x></|", Offer::EndTag, "", "p"},
    {"<p>a<span/></|", Offer::EndTag, "", "p"},
    {"</|", Offer::Nothing, "", ""},
    {"<p>a</p></|", Offer::Nothing, "", ""},
    {"<t|", Offer::ElementName, "t", ""},
    {"<p>x <Bl|", Offer::ElementName, "Bl", ""},
    {"<table b|", Offer::AttributeName, "b", "table"},
    {"<TD class=x n|", Offer::AttributeName, "n", "TD"},
    {"<a href=\"x\"\r\n  tar|", Offer::AttributeName, "tar", "a"},
    {"<img src='a>b' a|", Offer::AttributeName, "a", "img"},
    {"<a href=\"x y|", Offer::Nothing, "", ""},
    {"<a href = |", Offer::Nothing, "", ""},
    {"<a href=x|", Offer::Nothing, "", ""},
    {"<a |", Offer::Nothing, "", ""},
    {"a < b|", Offer::Nothing, "", ""},
    {"<p>x</p> y|", Offer::Nothing, "", ""},
    {"<p><script>if (a </|", Offer::Nothing, "", ""},
    {"<p><script>if (a <b|", Offer::Nothing, "", ""},
    {"<p><SCRIPT>x = '</scripts>'; </|", Offer::Nothing, "", ""},
    {"<p><script>x()</script></|", Offer::EndTag, "", "p"},
    {"<p><style>p { }</|", Offer::Nothing, "", ""},
    {"<p><textarea><b|", Offer::Nothing, "", ""},
    {"<p><!-- <b|", Offer::Nothing, "", ""},
    {"<p><!-- x --></|", Offer::EndTag, "", "p"},
    {"<!DOCTYPE html><html></|", Offer::EndTag, "", "html"},
};

}  // namespace

TEST(MarkupContext, OffersWhatFitsWhereTheCaretStands)
{
    for (const HelpCase& c : helpCases) {
        SCOPED_TRACE(c.text);
        const Marked m = marked(c.text);
        const MarkupContext::Help help = MarkupContext::helpAt(m.text, m.caret);
        EXPECT_EQ(help.offer, c.offer);
        // With nothing offered, the name start and the element are not checked.
        if (c.offer == Offer::Nothing)
            continue;
        // nameStart marks where the typed part of the name begins, so the slice up to the caret is
        // that part, empty right after "</".
        EXPECT_EQ(m.text.sliced(help.nameStart, m.caret - help.nameStart), QByteArray(c.name));
        EXPECT_EQ(help.element, QByteArray(c.element));
    }
}

TEST(MarkupContext, TheTextAfterTheCaretDoesNotChangeTheOffer)
{
    // The "</div>" and the comment after the caret must leave the offer as "p".
    const Marked m = marked("<div><p>x</|</div><!-- -->");
    const MarkupContext::Help help = MarkupContext::helpAt(m.text, m.caret);
    EXPECT_EQ(help.offer, Offer::EndTag);
    EXPECT_EQ(help.element, "p");
}

namespace {

struct ElementCase {
    const char* text;
    const char* startTag;  // empty when no element is at the caret
    const char* endTag;    // empty when the element has no end tag
};

// A '>' inside a quoted value stays part of the start tag. A caret in a tag's own text belongs to
// that tag's element, and whitespace between the children of <ul> belongs to the <ul>. <br> has no
// end tag. Text inside an unclosed <p> is found as the enclosing <div>, while the caret in that
// <p>'s start tag finds the <p> without an end tag. Tags inside script text and inside a comment
// are not elements.
const ElementCase elementCases[] = {
    {"<div><|p class=\"a>b\">a</p></div>", "<p class=\"a>b\">", "</p>"},
    {"<div><p>a</p|></div>", "<p>", "</p>"},
    {"<div><p>a</p></div|>", "<div>", "</div>"},
    {"<ul>\r\n<li>one</li> | \r\n</ul>", "<ul>", "</ul>"},
    {"<div><p>a</p>x<b|r></div>", "<br>", ""},
    {"<div><p>one<p>t|wo</div>", "<div>", "</div>"},
    {"<div><p>one<|p>two</div>", "<p>", ""},
    {"<B><I>x|</I></B>", "<I>", "</I>"},
    {"<script>\"<b>|\"</script>", "<script>", "</script>"},
    {"te|xt", "", ""},
    {"<!-- <p> |</p> -->", "", ""},
};

}  // namespace

TEST(MarkupContext, FindsTheElementAtTheCaretWithBothItsTags)
{
    for (const ElementCase& c : elementCases) {
        SCOPED_TRACE(c.text);
        const Marked m = marked(c.text);
        const auto element = MarkupContext::elementAt(m.text, m.caret);
        // An empty expected start tag means elementAt must find no element.
        if (!*c.startTag) {
            EXPECT_FALSE(element);
            continue;
        }
        ASSERT_TRUE(element);
        // Ranges are byte offsets into the marked text, from start up to end.
        const auto tag = [&](MarkupContext::Range range) { return m.text.sliced(range.start, range.end - range.start); };
        EXPECT_EQ(tag(element->startTag), QByteArray(c.startTag));
        // The start tag begins at or before the caret, and the end tag, where there is one, ends
        // at or after it.
        EXPECT_LE(element->startTag.start, m.caret);
        if (*c.endTag) {
            ASSERT_TRUE(element->endTag);
            EXPECT_EQ(tag(*element->endTag), QByteArray(c.endTag));
            EXPECT_GE(element->endTag->end, m.caret);
        } else {
            EXPECT_FALSE(element->endTag);
        }
    }
}

namespace {

struct NamesCase {
    const char* element;
    std::vector<const char*> has;
    std::vector<const char*> hasNot;
};

// HTML 4.01's own names, HTML5's, the ones every element takes, and those of no element.
const NamesCase namesCases[] = {
    {"table", {"border", "cellpadding", "summary", "bgcolor", "class", "id", "onclick"}, {"href", "src"}},
    {"TD", {"nowrap", "colspan", "rowspan", "valign", "headers", "style"}, {"href"}},
    {"a", {"href", "target", "name", "download", "accesskey", "title"}, {"src"}},
    {"img", {"src", "alt", "usemap", "srcset", "loading", "width"}, {"href"}},
    {"input", {"type", "value", "checked", "placeholder", "required"}, {"href"}},
    {"meta", {"charset", "content", "http-equiv", "name"}, {"src"}},
    {"body", {"bgcolor", "onload", "text", "link", "vlink"}, {"href"}},
    {"frameset", {"rows", "cols"}, {"href"}},
    {"font", {"face", "color", "size"}, {"href"}},
    {"no-such-element", {"class", "id", "style", "title", "lang", "dir"}, {"href", "src", "border"}},
};

}  // namespace

TEST(MarkupNames, KnowTheElementsOfHtml4AndHtml5)
{
    const QStringList& elements = MarkupNames::elements();
    for (const char* name : {"a", "b", "blockquote", "center", "font", "frameset", "h1", "table", "td", "tt",
                             "article", "section", "template", "video", "main", "dialog"})
        EXPECT_TRUE(elements.contains(QLatin1String(name))) << name;
    // Sorted with no two equal neighbours means no name appears twice.
    EXPECT_TRUE(std::is_sorted(elements.begin(), elements.end()));
    EXPECT_EQ(std::adjacent_find(elements.begin(), elements.end()), elements.end());
    for (const QString& name : elements)
        EXPECT_EQ(name, name.toLower());
}

TEST(MarkupNames, KnowTheAttributesOfEachElement)
{
    for (const NamesCase& c : namesCases) {
        SCOPED_TRACE(c.element);
        // "TD" and "no-such-element" show that the lookup ignores case and that an unknown element
        // still gets the attributes every element takes.
        const QStringList& attributes = MarkupNames::attributesOf(c.element);
        for (const char* name : c.has)
            EXPECT_TRUE(attributes.contains(QLatin1String(name))) << name;
        for (const char* name : c.hasNot)
            EXPECT_FALSE(attributes.contains(QLatin1String(name))) << name;
        EXPECT_TRUE(std::is_sorted(attributes.begin(), attributes.end()));
        EXPECT_EQ(std::adjacent_find(attributes.begin(), attributes.end()), attributes.end());
    }
}
