#pragma once

#include <QByteArray>
#include <QList>
#include <QStringView>

// A text in UTF-8 for a parser that reads bytes, and the way back from its byte offsets to the
// text's own UTF-16 offsets. A lone surrogate becomes U+FFFD, three bytes for its one unit.
class Utf8Text {
public:
    explicit Utf8Text(QStringView text);

    const QByteArray& bytes() const { return utf8; }
    // The offset in the text of the character that holds the byte.
    qsizetype offsetOf(qsizetype byte) const;

private:
    QStringView text;
    QByteArray utf8;
    // A unit of the text at least every 64 units, and where it starts in the bytes.
    struct Mark {
        qsizetype unit;
        qsizetype byte;
    };
    QList<Mark> marks;
};
