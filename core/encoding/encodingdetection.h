#pragma once

#include <QByteArrayView>
#include <QString>

#include <optional>

// Recognises the encoding of a page that declares none from its bytes, as browsers do for such
// pages, by uchardet's statistics of the world's legacy encodings.
namespace EncodingDetection {

// The Encoding Standard's name of the encoding the bytes are in, or nothing when the detector is
// unsure: it names no encoding or one this program does not read, the page holds too few bytes
// beyond ASCII to tell, or in the encoding it names they would not read as text.
std::optional<QString> detect(QByteArrayView bytes);

}  // namespace EncodingDetection
