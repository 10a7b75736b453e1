#pragma once

#include "pageencoding.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <optional>

// A whole page file's bytes and the text the code box holds for them.
namespace PageBytes {

struct Page {
    QString text;
    PageEncoding encoding;
};

// Whether the bytes read as UTF-8 and hold a character beyond ASCII: then they are UTF-8, whatever
// they declare.
bool isUtf8BeyondAscii(QByteArrayView bytes);

// The page's encoding is found as a browser finds it: a byte-order mark first, then a
// declaration in the first 1024 bytes (EncodingPrescan). A page with neither is UTF-8 when its
// bytes are valid UTF-8 holding at least one character beyond ASCII, else in the encoding its
// bytes are recognised in (EncodingDetection), and windows-1252 when the detector is unsure.
PageEncoding encodingOf(QByteArrayView bytes);

// The name of that encoding, as a browser engine is told it with the page: the pane then shows the
// characters the code box shows.
QByteArray charsetName(QByteArrayView bytes);

// The encoding a document's text is written in: the document's own, unless the text now declares
// another where a browser looks for it, as the person who edits a declaration means. A byte-order
// mark keeps the document's. A declaration moved out of the browser's sight, or deleted, changes
// nothing in the bytes.
PageEncoding encodingToWrite(QStringView text, const PageEncoding& document);

// The page in that encoding; the byte-order mark is not part of the text.
Page decode(QByteArrayView bytes);

// The text in the encoding, after its byte-order mark when it has one: a page read from disk is
// written exactly as it was read. A new page's file (PageEncoding::finalLineEnd) ends with its
// line end, also when the text does not.
QByteArray encode(QStringView text, const PageEncoding& encoding);

// Whether the page file declares its encoding only past the bytes a browser looks at.
bool declaresOutOfSight(QByteArrayView bytes);

// The encoding a browser reads the page file in when a browser would show other characters than
// it was written with (its declaration lies out of sight, or is gone); nothing otherwise.
std::optional<QString> readElsewhere(QByteArrayView bytes, const PageEncoding& written);

}  // namespace PageBytes
