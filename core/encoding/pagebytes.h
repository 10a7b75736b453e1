#pragma once

#include "pageencoding.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// A whole page file's bytes and the text the code box holds for them.
namespace PageBytes {

struct Page {
    QString text;
    PageEncoding encoding;
};

// The page's encoding is found as a browser finds it: a byte-order mark first, then a
// declaration in the first 1024 bytes. A page with neither is UTF-8 when its bytes are valid
// UTF-8 holding at least one character beyond ASCII, and windows-1252 otherwise.
PageEncoding encodingOf(QByteArrayView bytes);

// The encoding a document's text is written in: the one the written page will be read in, so that
// the file always says what the box holds. A byte-order mark keeps the document's; otherwise the
// declaration the text holds now names it, as the person who edits a declaration means; a text
// that declares nothing stays UTF-8 when it was (its bytes tell), and is windows-1252 otherwise.
PageEncoding encodingToWrite(QStringView text, const PageEncoding& document);

// The page in that encoding; the byte-order mark is not part of the text.
Page decode(QByteArrayView bytes);

// The text in the encoding, after its byte-order mark when it has one, and followed by its line
// end when the text does not already end with a line end: every page file ends with one, and a
// page that does is written exactly as it was read.
QByteArray encode(QStringView text, const PageEncoding& encoding);

}  // namespace PageBytes
