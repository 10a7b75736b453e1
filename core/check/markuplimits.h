#pragma once

#include <QStringView>

// How far a page's markup is judged. The HTML standard's parsing algorithm, and an SGML parser,
// take time that grows with the square of the nesting depth and of the attributes in one tag;
// browsers stop nesting at a few hundred levels. Past either limit the markup is not judged.
namespace MarkupLimits {

inline constexpr int maxDepth = 512;
inline constexpr int maxAttributes = 1000;

// Where the first start tag stands that nests deeper than maxDepth elements that need an end tag,
// or that holds more than maxAttributes attributes; -1 where none does. Read as a browser's
// tokenizer reads tags, comments and the text of scripts and style sheets, in one pass.
qsizetype cut(QStringView text);

}  // namespace MarkupLimits
