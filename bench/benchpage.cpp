/*
 * Builds benchmark pages of an exact byte size from a head and numbered lines, in windows-1252 or
 * UTF-8, and makes a temporary program folder holding copies of files installed beside the
 * program.
 */
#include "benchpage.h"

#include "cp1252codec.h"
#include "pagecodec.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

namespace BenchPage {

namespace {

// The page of the given size, its lines written into bytes by encode.
QByteArray page(qsizetype size, const QString& head, const QString& words, QByteArray (*encode)(const QString&))
{
    const QByteArray tail = "</BODY>\r\n</HTML>";
    QByteArray page;
    page.reserve(size);
    page += encode(head);
    for (int n = 1;; ++n) {
        QString line;
        // Every twentieth line is a table with a euro sign; the others are paragraphs carrying the
        // words.
        if (n % 20 == 0) {
            line = QStringLiteral("<TABLE BORDER=1><TR><TD>Cell %1</TD><TD>\u20AC %2</TD></TR></TABLE>\r\n")
                       .arg(n)
                       .arg(n * 7);
        } else {
            line = QStringLiteral("<P>Paragraph %1: %2 and \u201Cquoted\u201D text, <B>bold</B>, <I>italic</I> and a "
                                  "<A HREF=\"#p%1\">link</A>.</P>\r\n")
                       .arg(n)
                       .arg(words);
        }
        const QByteArray bytes = encode(line);
        // The loop stops at the first line that would leave no room for the tail, so before
        // padding the page never passes size.
        if (page.size() + bytes.size() + tail.size() > size)
            break;
        page += bytes;
    }
    // Blanks at the end of the last line make up the exact size.
    page += QByteArray(qMax<qsizetype>(0, size - page.size() - tail.size()), ' ');
    page += tail;
    // When the head and tail alone are longer than size, the padding is zero and the cut keeps
    // only the first size bytes, which may drop part of the tail.
    page.truncate(size);
    return page;
}

}  // namespace

QByteArray bytes(qsizetype size)
{
    // A windows-1252 codec is made anew for each line encoded.
    return page(size,
                QStringLiteral("<HTML>\r\n<HEAD><TITLE>Benchmark page</TITLE></HEAD>\r\n"
                               "<BODY BGCOLOR=\"#FFFFFF\">\r\n"),
                QStringLiteral("caf\u00E9"),
                [](const QString& text) { return PageCodec(QStringLiteral("windows-1252")).encode(text); });
}

QByteArray utf8Bytes(qsizetype size)
{
    return page(size,
                QStringLiteral("<HTML>\r\n<HEAD><META CHARSET=\"utf-8\"><TITLE>Benchmark page</TITLE></HEAD>\r\n"
                               "<BODY BGCOLOR=\"#FFFFFF\">\r\n"),
                QStringLiteral("caf\u00E9, za\u017C\u00F3\u0142\u0107, \u4E2D\u6587"),
                [](const QString& text) { return text.toUtf8(); });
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
