#pragma once

#include <QString>
#include <QStringView>

#include <optional>

enum class LineEnd { CrLf, Lf, Cr };

// How a page is stored: its encoding, whether it starts with a byte-order mark, the line end it
// uses, and whether its file ends with a line end the text does not hold. It belongs to the
// document, so that the page is written back as it was read.
struct PageEncoding {
    QString name = QStringLiteral("windows-1252");  // as the Encoding Standard names it
    bool byteOrderMark = false;
    LineEnd lineEnd = LineEnd::CrLf;
    // Only a new page's file ends with its line end after the text; a page read from disk holds
    // every byte of its file in its text.
    bool finalLineEnd = false;

    // A new page: windows-1252, CR LF, and a final line end.
    static PageEncoding newPage();

    bool operator==(const PageEncoding&) const = default;

    QString lineEndText() const;
    // UTF-8 and UTF-16 hold every character; the other encodings hold some.
    bool holdsEveryCharacter() const;

    // One line of text, such as "UTF-8 BOM LF" or "windows-1252 CRLF FINAL" for a new page, and
    // back again; nothing for a text that names no encoding this program reads.
    QString toText() const;
    static std::optional<PageEncoding> fromText(QStringView text);
};

// The first line end in the text: CR LF, LF or CR; CR LF for a text without one.
LineEnd firstLineEnd(QStringView text);

// Whether the text ends with CR LF, LF or CR.
bool endsWithLineEnd(QStringView text);
