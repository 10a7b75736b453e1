#include "benchpage.h"

#include "cp1252codec.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

namespace BenchPage {

QByteArray bytes(qsizetype size)
{
    const QByteArray head = "<HTML>\r\n<HEAD><TITLE>Benchmark page</TITLE></HEAD>\r\n<BODY BGCOLOR=\"#FFFFFF\">\r\n";
    const QByteArray tail = "</BODY>\r\n</HTML>";
    QByteArray page;
    page.reserve(size);
    page += head;
    for (int n = 1;; ++n) {
        QByteArray line;
        if (n % 20 == 0) {
            line = "<TABLE BORDER=1><TR><TD>Cell " + QByteArray::number(n) + "</TD><TD>\x80 " +
                   QByteArray::number(n * 7) + "</TD></TR></TABLE>\r\n";
        } else {
            line = "<P>Paragraph " + QByteArray::number(n) +
                   ": caf\xE9 and \x93quoted\x94 text, <B>bold</B>, <I>italic</I> and a "
                   "<A HREF=\"#p" + QByteArray::number(n) + "\">link</A>.</P>\r\n";
        }
        if (page.size() + line.size() + tail.size() > size)
            break;
        page += line;
    }
    // Blanks at the end of the last line make up the exact size.
    page += QByteArray(qMax<qsizetype>(0, size - page.size() - tail.size()), ' ');
    page += tail;
    page.truncate(size);
    return page;
}

QString text(qsizetype size)
{
    return Cp1252Codec::decode(bytes(size));
}

}  // namespace BenchPage

BenchFolder::BenchFolder()
{
    const QDir installed(QCoreApplication::applicationDirPath());
    for (const char* name : {"startpage.htm", "tutorial.htm", "logo.png", "ostrakite.png"})
        QFile::copy(installed.filePath(QString::fromLatin1(name)), dir.filePath(QString::fromLatin1(name)));
}
