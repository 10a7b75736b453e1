/*
 * Keeps what the program knows of the code box's page. The three factories set the starting
 * states, saved records each write, and changedOnDisk and isOwnFile ask the file system on each
 * call.
 */
#include "document.h"

#include "caption.h"

#include <QDir>
#include <QFileInfo>

Document Document::made(const QString& text)
{
    Document document;
    document.madeByNew = true;
    document.savedText = text;
    return document;
}

Document Document::read(const QString& path, const QString& text, const PageEncoding& encoding,
                        const std::optional<FileStamp>& stamp)
{
    Document document;
    document.file = path;
    document.storedAs = encoding;
    document.savedText = text;
    document.stamp = stamp;
    return document;
}

Document Document::restored(const std::optional<QString>& path, bool isNew, const PageEncoding& encoding,
                            const std::optional<FileStamp>& stamp)
{
    Document document;
    document.file = path;
    document.madeByNew = isNew;
    document.storedAs = encoding;
    // With no saved text held, isSaved is false for every text until the next save.
    document.savedText.reset();
    document.stamp = stamp;
    return document;
}

QString Document::caption() const
{
    if (file)
        return Caption::forPath(*file);
    // With no file, New gives the untitled caption and the default state gives the bare one.
    return madeByNew ? Caption::untitled() : Caption::bare();
}

QString Document::name() const
{
    return file ? QDir::toNativeSeparators(*file) : QStringLiteral("Untitled");
}

bool Document::isSaved(const QString& text) const
{
    return savedText == text;
}

void Document::saved(const QString& path, const QString& text, const PageEncoding& encoding,
                     const std::optional<FileStamp>& newStamp)
{
    // Saving under another file counts as naming the page anew, so the pane shows it again.
    if (!isOwnFile(path))
        shown = false;
    file = path;
    storedAs = encoding;
    savedText = text;
    stamp = newStamp;
}

bool Document::isOwnFile(const QString& path) const
{
    if (!file)
        return false;
    if (*file == path)
        return true;
    const QString own = QFileInfo(*file).canonicalFilePath();
    // A missing file has an empty canonical path, so the test on own keeps a missing page file
    // from matching anything.
    return !own.isEmpty() && own == QFileInfo(path).canonicalFilePath();
}

bool Document::changedOnDisk() const
{
    if (!file || !stamp || !QFileInfo::exists(*file))
        return false;
    // The content is read only when the size and the time cannot tell.
    const QFileInfo now(*file);
    // Short-circuiting means the file is hashed only when its size and its time both match the
    // stamp.
    return now.size() != stamp->size || now.lastModified() != stamp->modified || FileStamp::of(*file) != stamp;
}

bool Document::showAgain()
{
    // Returns the old flag and sets it to true, so the first call after opening gives false.
    return std::exchange(shown, true);
}
