#pragma once

#include <QString>

// The two large pages that faults_saver saves by turns, each line naming its page and its
// number, so that a file holding parts of both, or a part of one, is told apart from either whole.
inline QString saverText(int which, int lines)
{
    QString text;
    text.reserve(lines * 40);
    for (int line = 0; line < lines; ++line)
        text += QStringLiteral("<P>page %1, line %2</P>\r\n").arg(which).arg(line, 8, 10, QLatin1Char('0'));
    return text;
}

inline constexpr int saverLines = 150000;  // about 4 MB
