#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>

// What a file was like when the program last read or wrote it: its size, its time and a digest of
// its content, so that a change by another program shows even where it kept the size and time.
struct FileStamp {
    qint64 size = 0;
    QDateTime modified;
    QByteArray digest;

    bool operator==(const FileStamp&) const = default;

    // None when there is no such plain file or it cannot be read.
    static std::optional<FileStamp> of(const QString& path);
};
