#pragma once

#include <QByteArray>
#include <QByteArrayView>

// The HTML lexer's style of every byte of a page's UTF-8 text, read from its start in one pass
// forwards: tags (unknown ones apart), attribute names and values, comments, declarations and
// processing instructions, entities, and the scripts' keywords, words, strings, numbers and
// comments. Style sheets stay plain text here; StyleSheetColours colours them.
namespace PageStyles {

// The styles of the first `length` bytes; what follows is read only to finish the part they end in.
QByteArray of(QByteArrayView text, qsizetype length);

}  // namespace PageStyles
