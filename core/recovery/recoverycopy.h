#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <variant>

// What is needed to put a document with unsaved changes back as it was, and the file it is kept
// in: a line that names the format, a line of JSON with the document's state, the length and
// checksum of the text, then the text itself. The length and checksum tell a truncated or damaged
// file from a whole one.
struct RecoveryCopy {
    // What the page's file was like when it was last read or saved, so that a save after a restore
    // still sees a change another program made to it meanwhile.
    struct FileStamp {
        qint64 size = 0;
        qint64 modified = 0;  // milliseconds since 1970, UTC
        QByteArray sha256;    // of the file's content, 32 bytes

        friend bool operator==(const FileStamp&, const FileStamp&) = default;
    };

    QString path;        // the page's file; empty for a page that has none yet
    bool isNew = false;  // made by New rather than read from a file
    QString encoding;    // the page's encoding, in the text form the document gives it
    QByteArray text;     // the code box's text in UTF-8, exactly as the box holds it
    qint64 caret = 0;    // in bytes of text
    qint64 firstLine = 0;  // the first line the box showed, from 0
    // None for a page without a file, and in the copies of earlier versions, which kept none.
    std::optional<FileStamp> stamp = std::nullopt;

    friend bool operator==(const RecoveryCopy&, const RecoveryCopy&) = default;

    QByteArray toFile() const;

    // Why a file is not a recovery copy that can be used.
    enum class Fault { Empty, Foreign, Truncated, Damaged };
    static std::variant<RecoveryCopy, Fault> fromFile(const QByteArray& file);
    // A few words for a message: "is empty", "is not a recovery copy", ...
    static QString describe(Fault fault);
};
