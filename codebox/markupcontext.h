#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <optional>

// Reads a page's markup as a browser does, closely enough to help write it: where its tags,
// comments, scripts and style sheets lie, and which elements stand open. Positions count bytes
// of the UTF-8 text, as the code box's own positions do.
namespace MarkupContext {

struct Range {
    qsizetype start = 0;
    qsizetype end = 0;
    bool operator==(const Range&) const = default;
};

enum class Offer { Nothing, EndTag, ElementName, AttributeName };

struct Help {
    Offer offer = Offer::Nothing;
    // Where the name being typed starts; the caret is its end.
    qsizetype nameStart = 0;
    // For an end tag, the innermost open element as its start tag wrote it; for attribute names,
    // the element of the tag being written.
    QByteArray element;
};

// What fits where the caret stands, the text after it aside: the end tag of the innermost open
// element right after "</" and in its name, element names in a start tag's name, attribute names
// in an attribute's name. Nothing in comments, scripts, style sheets, attribute values or text.
Help helpAt(QByteArrayView text, qsizetype caret);

struct Element {
    Range startTag;
    // None when the element is closed without an end tag of its own, or not at all.
    std::optional<Range> endTag;
};

// The element whose start or end tag the caret touches, or else the innermost element around it.
std::optional<Element> elementAt(QByteArrayView text, qsizetype caret);

}  // namespace MarkupContext
