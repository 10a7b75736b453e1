#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <optional>

// Pages are 8-bit files in windows-1252. The five bytes that code page leaves undefined map to
// the control characters of the same number, so every byte value reads in and writes back unchanged.
namespace Cp1252Codec {

struct Unencodable {
    qsizetype index;      // in UTF-16 code units
    char32_t codePoint;
    qsizetype line;       // counted from 1; CR LF, CR and LF each end a line
};

QString decode(const QByteArray& bytes);

// Characters the code page cannot hold are written as HTML numeric character references.
QByteArray encode(QStringView text);

std::optional<Unencodable> firstUnencodable(QStringView text);

}  // namespace Cp1252Codec
