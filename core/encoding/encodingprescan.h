#pragma once

#include <QByteArrayView>
#include <QString>

#include <optional>

// The HTML standard's prescan of a page's first bytes for a META element that declares its
// encoding, or else an XML declaration that names one, read as a browser reads it before it
// parses the page.
namespace EncodingPrescan {

// How many bytes at the start of a page are looked at.
inline constexpr qsizetype length = 1024;

struct Declaration {
    QString encoding;      // the Encoding Standard's name of the declared encoding
    qsizetype labelStart;  // where the label that names it lies in the bytes
    qsizetype labelEnd;
};

// The first META declaration of a known encoding in the first 1024 bytes, else the encoding the
// XML declaration at the very start names. A declaration of UTF-16 means UTF-8, and a META one
// of x-user-defined windows-1252, as the standard says: an ASCII-compatible page cannot be in the
// encoding it declares then.
std::optional<Declaration> prescan(QByteArrayView bytes);

// Only the META declaration, or only the XML declaration's encoding, as prescan finds them; the
// META declaration also further than a browser looks, when told how far.
std::optional<Declaration> metaDeclaration(QByteArrayView bytes, qsizetype within = length);
std::optional<Declaration> xmlDeclaration(QByteArrayView bytes);

}  // namespace EncodingPrescan
