#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <optional>

// Turns a page's bytes into the text that the code box holds, and back, in one encoding. The text
// and the bytes always agree: every byte the encoding does not read as a character, and every
// character that would not be written back as the same bytes, is kept as a raw byte (RawBytes),
// so that the bytes of an untouched page come back unchanged.
class PageCodec {
public:
    struct Unencodable {
        qsizetype index;  // in UTF-16 code units
        char32_t codePoint;
        qsizetype line;  // counted from 1; CR LF, CR and LF each end a line
        QString writtenAs;  // the escape that stands for it in the page
    };

    // The encoding by the Encoding Standard's name, one that EncodingLabels::isSupported.
    explicit PageCodec(const QString& encoding);

    QString decode(QByteArrayView bytes) const;

    // Characters the encoding cannot hold are written as the place they stand in needs them, so
    // that the page shows them: "&#N;" in markup and attribute values, "\uXXXX" in scripts (two
    // for a character beyond U+FFFF) and "\XXXXXX " in style sheets. Raw bytes are written as they are.
    QByteArray encode(QStringView text) const;

    std::optional<Unencodable> firstUnencodable(QStringView text) const;

private:
    QByteArray encode(QStringView text, std::optional<Unencodable>* first) const;
    QString decodeStretch(QByteArrayView bytes) const;
    std::optional<QString> decodeExactly(QByteArrayView bytes) const;
    std::optional<QByteArray> encodeExactly(QStringView text) const;

    QByteArray name;
    bool windows1252;
    // Qt converts UTF-8 and UTF-16 itself: a valid text is written exactly, and UTF-8 is read
    // exactly when no error is reported (its UTF-16 reports no odd byte at the end).
    bool unicode;
    bool utf8;
    // The bytes every character is made of a whole number of: two in UTF-16, one elsewhere.
    qsizetype unit;
};
