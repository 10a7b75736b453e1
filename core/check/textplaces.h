#pragma once

#include <QList>
#include <QStringView>

// Lines and columns of a text as the code box counts them: CR LF, a lone CR and a lone LF each end
// a line, and every character is one column, a tab and a character beyond U+FFFF included.
class TextPlaces {
public:
    explicit TextPlaces(QStringView text);

    struct Place {
        int line;
        int column;
    };
    Place placeOf(qsizetype offset) const;
    // The offset of a line and column; past the end of its line, the line's end.
    qsizetype offsetOf(int line, int column) const;

private:
    // The characters before an offset: the UTF-16 units less one for each surrogate pair begun, so
    // that an offset inside a pair counts as the pair's start.
    qsizetype charactersBefore(qsizetype offset) const { return offset - pairStartsBefore[offset]; }

    QStringView text;
    QList<qsizetype> lineStarts;
    QList<qsizetype> pairStartsBefore;
};
