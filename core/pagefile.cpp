#include "pagefile.h"

#include "cp1252codec.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>

namespace PageFile {
namespace {

ReadResult failed(const QString& path, const QString& reason)
{
    return {ReadResult::Status::Failed, {}, {path, reason}};
}

ReadResult tooLarge()
{
    return {ReadResult::Status::TooLarge, {}, {}};
}

QString inFolder(const QString& folder, const QString& name)
{
    return QDir::toNativeSeparators(QDir(folder).filePath(name));
}

}  // namespace

ReadResult read(const QString& path)
{
    if (QFileInfo(path).isDir())
        return failed(path, QString::fromLocal8Bit(std::strerror(EISDIR)));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return failed(path, file.errorString());
    if (file.size() > sizeLimit)
        return tooLarge();
    // Reading one byte past the limit tells a file that grew since it was measured.
    QByteArray bytes;
    while (bytes.size() <= sizeLimit) {
        const QByteArray chunk = file.read(sizeLimit + 1 - bytes.size());
        if (file.error() != QFileDevice::NoError)
            return failed(path, file.errorString());
        if (chunk.isEmpty())
            break;
        bytes += chunk;
    }
    if (bytes.size() > sizeLimit)
        return tooLarge();
    return {ReadResult::Status::Read, Cp1252Codec::decode(bytes), {}};
}

std::optional<Failure> write(const QString& path, const QString& text)
{
    QSaveFile file(path);
    // A writable page in a folder that is not writable can still be saved, though not atomically.
    file.setDirectWriteFallback(true);
    if (!file.open(QIODevice::WriteOnly))
        return Failure{path, file.errorString()};
    const QByteArray bytes = Cp1252Codec::encode(text) + "\r\n";
    // Flushed before the commit: when the fallback writes in place, commit() reports success even
    // if the last bytes could not be written (a full disk).
    if (file.write(bytes) != bytes.size() || !file.flush() || !file.commit())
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
