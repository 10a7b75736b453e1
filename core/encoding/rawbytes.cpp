/*
 * Shows raw bytes by name, such as "xE9", either one byte alone or every raw byte within a text.
 */
#include "rawbytes.h"

namespace RawBytes {

QString name(unsigned char byte)
{
    return u'x' + QString::number(byte, 16).toUpper().rightJustified(2, u'0');
}

QString shown(QStringView text)
{
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (const int byte = byteAt(text, i); byte >= 0) {
            result += name(static_cast<unsigned char>(byte));
            // Skips the low surrogate, which byteAt read together with the high one.
            ++i;
        } else {
            result += text[i];
        }
    }
    return result;
}

}  // namespace RawBytes
