#pragma once

#include "pageencoding.h"

#include <QByteArray>
#include <QString>
#include <optional>

// The files the program reads and writes: pages, the preview copy, and the pages beside the program.
namespace PageFile {

// The most bytes a page may hold to be opened.
inline constexpr qint64 sizeLimit = 50000;
// The most bytes a page may hold to be checked from the command line, where no code box holds it.
inline constexpr qint64 checkSizeLimit = 10 * 1024 * 1024;

struct Failure {
    QString path;
    QString reason;  // the system's words
};

struct ReadResult {
    enum class Status { Read, TooLarge, Failed };
    Status status = Status::Failed;
    QString text;           // the whole file, when read
    PageEncoding encoding;  // how it was stored, when read
    Failure failure;        // when failed
    QByteArray bytes;       // the file as it was read, which text and encoding give back
};

// The whole file as text, in the encoding a browser finds for it (PageBytes::decode). A file over
// the limit is refused, also when it grows after it was measured.
ReadResult read(const QString& path, qint64 limit = sizeLimit);

// The text in the encoding, ending with a line end (PageBytes::encode), replacing the file.
std::optional<Failure> write(const QString& path, const QString& text, const PageEncoding& encoding = {});

// The bytes, replacing the file atomically; nothing on success. A writable page in a folder that
// cannot be written is written over in place instead, once there is room for it.
std::optional<Failure> writeBytes(const QString& path, const QByteArray& bytes);

QString previewCopyPath(const QString& applicationFolder);
// Where Open and View Below Without Saving Changes write the preview copy: in the application folder
// when it can be written there, otherwise (an installed program) in the user's application data
// folder, made when missing. When neither can be written, the copy stays named in the application
// folder, so that writing it fails with the system's reason.
QString previewCopyTarget(const QString& applicationFolder);
QString startPagePath(const QString& applicationFolder);
QString tutorialPagePath(const QString& applicationFolder);

}  // namespace PageFile
