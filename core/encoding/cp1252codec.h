#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringView>

// Windows-1252, which pages without a byte-order mark or a declared encoding are read and written
// in. The five bytes that code page leaves undefined map to the control characters of the same
// number, so every byte value reads in and writes back unchanged.
namespace Cp1252Codec {

QString decode(QByteArrayView bytes);

// Writes the bytes of the text's characters to out, up to the first character the code page has
// no byte for, and says how many it wrote. Most pages hold only such characters, so this is the
// whole of their encoding.
qsizetype encodeUntilUnencodable(QStringView text, char* out);

}  // namespace Cp1252Codec
