/*
 * Returns the fixed HTML the program inserts. The link, mail link, image, table and script texts
 * each carry an empty attribute value before a ">", the kind of slot AttributeSlots looks for.
 */
#include "pagetexts.h"

namespace PageTexts {

QString lineBreak()
{
    // Built from code points 13 and 10: carriage return, then line feed.
    return QString(QChar(13)) + QChar(10);
}

QString fixedSnippet(Snippet snippet)
{
    switch (snippet) {
    case Snippet::Link: return QStringLiteral("<A HREF =></A>");
    case Snippet::MailtoLink: return QStringLiteral("<A HREF = Mailto:></A>");
    case Snippet::Image: return QStringLiteral("<IMG SRC =>");
    case Snippet::Center: return QStringLiteral("<CENTER></CENTER>");
    case Snippet::Bold: return QStringLiteral("<B></B>");
    case Snippet::Italic: return QStringLiteral("<I></I>");
    case Snippet::LineBreak: return QStringLiteral("<BR>");
    case Snippet::Underline: return QStringLiteral("<U></U>");
    case Snippet::Paragraph: return QStringLiteral("<P>");
    case Snippet::TableCell: return QStringLiteral("<TD></TD>");
    case Snippet::TableRow: return QStringLiteral("<TR></TR>");
    }
    // Reached only for a value outside the enumerators, which gets an empty snippet.
    return {};
}

QString heading(std::optional<int> level)
{
    // Level 2 gives "<H2></H2>"; no level gives "<H></H>".
    const QString digits = level ? QString::number(*level) : QString();
    return QStringLiteral("<H") + digits + QStringLiteral("></H") + digits + QStringLiteral(">");
}

QString newPage()
{
    const QString crlf = lineBreak();
    // An empty line separates the body tags, and no line break follows the closing HTML tag.
    return QStringLiteral("<HTML>") + crlf
        + QStringLiteral("<!--This Page Was Created By Ostrakite 1.0 By Brindlecot.-->") + crlf
        + QStringLiteral("<TITLE></TITLE>") + crlf
        + QStringLiteral("<BODY>") + crlf + crlf
        + QStringLiteral("</BODY>") + crlf
        + QStringLiteral("</HTML>");
}

QString tableSkeleton()
{
    const QString crlf = lineBreak();
    // An empty line is left between the opening and closing tags.
    return QStringLiteral("<TABLE BORDER = >") + crlf + crlf + QStringLiteral("</TABLE>");
}

QString scriptSkeleton()
{
    const QString crlf = lineBreak();
    return QStringLiteral("<SCRIPT LANGUAGE=>") + crlf + crlf + QStringLiteral("</SCRIPT>");
}

}  // namespace PageTexts
