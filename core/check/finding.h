#pragma once

#include <QString>

// One thing wrong with a page, at its place in the text.
struct Finding {
    enum class Severity { Error, Warning };
    Severity severity = Severity::Error;
    qsizetype offset = 0;  // in the UTF-16 units of the text
    int line = 1;          // counted from 1 as the code box counts: CR LF, CR and LF each end a line
    int column = 1;        // counted from 1 in characters, a tab and a character beyond U+FFFF one each
    QString text;
};
