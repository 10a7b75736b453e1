#include "pagefile.h"

#include "pagebytes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace PageFile {
namespace {

ReadResult failed(const QString& path, const QString& reason)
{
    return {ReadResult::Status::Failed, {}, {}, {path, reason}, {}};
}

ReadResult tooLarge()
{
    return {ReadResult::Status::TooLarge, {}, {}, {}, {}};
}

QString inFolder(const QString& folder, const QString& name)
{
    return QDir::toNativeSeparators(QDir(folder).filePath(name));
}

// A short write is tried again, so that a disk that fills up midway fails with the system's
// reason instead of stopping with none.
bool writeAll(QFileDevice& file, const QByteArray& bytes)
{
    for (qsizetype done = 0; done < bytes.size();) {
        const qint64 written = file.write(bytes.constData() + done, bytes.size() - done);
        if (written <= 0)
            return false;
        done += written;
    }
    return true;
}

// A writable page in a folder that cannot be written can only be written over where it lies,
// which is not atomic. The room a longer page needs is taken first, by writing its end past the
// old end, so that a full disk fails before any byte of the old page is touched.
std::optional<Failure> writeInPlace(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // Opened for reading too, as opening for writing only would empty the file.
    if (!file.open(QIODevice::ReadWrite | QIODevice::Unbuffered))
        return Failure{path, file.errorString()};
    // A device or a pipe holds no page to keep; the bytes are only handed to it.
    if (file.isSequential())
        return writeAll(file, bytes) ? std::nullopt : std::optional(Failure{path, file.errorString()});
    const qint64 oldSize = file.size();
    if (bytes.size() > oldSize && (!file.seek(oldSize) || !writeAll(file, bytes.mid(oldSize)))) {
        const Failure failure{path, file.errorString()};
        file.resize(oldSize);
        return failure;
    }
    if (!file.seek(0) || !writeAll(file, bytes) || !file.resize(bytes.size()))
        return Failure{path, file.errorString()};
    return std::nullopt;
}

}  // namespace

ReadResult read(const QString& path, qint64 limit)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return failed(path, file.errorString());
    if (file.size() > limit)
        return tooLarge();
    // Reading one byte past the limit tells a file that grew since it was measured.
    QByteArray bytes;
    while (bytes.size() <= limit) {
        const QByteArray chunk = file.read(limit + 1 - bytes.size());
        if (file.error() != QFileDevice::NoError)
            return failed(path, file.errorString());
        if (chunk.isEmpty())
            break;
        bytes += chunk;
    }
    if (bytes.size() > limit)
        return tooLarge();
    PageBytes::Page page = PageBytes::decode(bytes);
    return {ReadResult::Status::Read, std::move(page.text), page.encoding, {}, std::move(bytes)};
}

std::optional<Failure> write(const QString& path, const QString& text, const PageEncoding& encoding)
{
    return writeBytes(path, PageBytes::encode(text, encoding));
}

std::optional<Failure> writeBytes(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        // No new file can be made beside the page, but the page itself may still be written.
        const QFileInfo page(path);
        if (page.exists() && !page.isDir() && page.isWritable())
            return writeInPlace(path, bytes);
        return Failure{path, file.errorString()};
    }
    if (!writeAll(file, bytes) || !file.commit())
        return Failure{path, file.errorString()};
    return std::nullopt;
}

QString previewCopyPath(const QString& applicationFolder)
{
    return inFolder(applicationFolder, QStringLiteral("ostrakitetemp.htm"));
}

QString previewCopyTarget(const QString& applicationFolder)
{
    const QString inProgramFolder = previewCopyPath(applicationFolder);
    // A writable copy left in a read-only folder can still be replaced, as a page can.
    if (QFileInfo(applicationFolder).isWritable() || QFileInfo(inProgramFolder).isWritable())
        return inProgramFolder;
    const QString dataFolder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (dataFolder.isEmpty() || !QDir().mkpath(dataFolder) || !QFileInfo(dataFolder).isWritable())
        return inProgramFolder;
    return previewCopyPath(dataFolder);
}

QString startPagePath(const QString& applicationFolder)
{
    return inFolder(applicationFolder, QStringLiteral("startpage.htm"));
}

QString tutorialPagePath(const QString& applicationFolder)
{
    return inFolder(applicationFolder, QStringLiteral("tutorial.htm"));
}

}  // namespace PageFile
