#pragma once

#include <QByteArrayView>
#include <QString>

// Windows-1252, which pages without a byte-order mark or a declared encoding are read and written
// in. The five bytes that code page leaves undefined map to the control characters of the same
// number, so every byte value reads in and writes back unchanged.
namespace Cp1252Codec {

QString decode(QByteArrayView bytes);

// The byte for a character, or -1 when the code page has none.
int byteFor(char16_t character);

}  // namespace Cp1252Codec
