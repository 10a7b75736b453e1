#include "recoverystore.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUuid>

#include <filesystem>

namespace {

const QString copySuffix = QStringLiteral(".recovery");

// A lock is held for as long as its program runs, however long that is: only a lock whose
// program is gone counts as left behind, never one that is merely old.
std::unique_ptr<QLockFile> lockOf(const QString& path)
{
    auto lock = std::make_unique<QLockFile>(path);
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0))
        return nullptr;
    return lock;
}

QString native(const std::filesystem::path& path)
{
    return QDir::toNativeSeparators(QFile::decodeName(QByteArray::fromStdString(path.string())));
}

// Makes the folder and those above it. The reason names the folder, and the file that stands
// where a folder is needed, or the folder that lets none be made in it: the system's words for a
// folder missing from a read-only place would only say that it is missing.
std::optional<QString> makeFolder(const QString& folder)
{
    const std::filesystem::path wanted = QFile::encodeName(folder).toStdString();
    std::error_code error;
    if (std::filesystem::is_directory(wanted, error))
        return std::nullopt;
    std::filesystem::path existing = wanted;
    while (existing.has_relative_path() && !std::filesystem::exists(std::filesystem::symlink_status(existing, error)))
        existing = existing.parent_path();
    if (!std::filesystem::is_directory(existing, error))
        return QStringLiteral("The folder %1 cannot be made: %2 is a file, where a folder is needed.")
            .arg(native(wanted), native(existing));
    std::filesystem::create_directories(wanted, error);
    if (error)
        return QStringLiteral("The folder %1 cannot be made in %2: %3")
            .arg(native(wanted), native(existing), QString::fromLocal8Bit(error.message()));
    return std::nullopt;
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

}  // namespace

RecoveryStore::RecoveryStore(const QString& folder)
    : path(folder)
{
}

RecoveryStore::~RecoveryStore() = default;

QString RecoveryStore::userFolder()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).filePath(QStringLiteral("recovery"));
}

QString RecoveryStore::asideFolder() const
{
    return QDir(path).filePath(QStringLiteral("aside"));
}

QString RecoveryStore::copyPath() const
{
    return id.isEmpty() ? QString() : copyPath(id);
}

QString RecoveryStore::copyPath(const QString& copyId) const
{
    return QDir(path).filePath(copyId + copySuffix);
}

QString RecoveryStore::lockPath(const QString& copyId) const
{
    return QDir(path).filePath(copyId + QStringLiteral(".lock"));
}

std::optional<QString> RecoveryStore::keep(const RecoveryCopy& copy)
{
    if (id.isEmpty())
        id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    if (const auto failure = makeFolder(path))
        return failure;
    QSaveFile file(copyPath(id));
    if (!file.open(QIODevice::WriteOnly))
        return QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(file.fileName()), file.errorString());
    // The lock comes before the copy, so that no other program ever sees the copy unlocked.
    if (!lock && !(lock = lockOf(lockPath(id)))) {
        file.cancelWriting();
        return QStringLiteral("The lock file %1 cannot be made.").arg(QDir::toNativeSeparators(lockPath(id)));
    }
    if (!writeAll(file, copy.toFile()) || !file.commit())
        return QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(file.fileName()), file.errorString());
    return std::nullopt;
}

std::optional<QString> RecoveryStore::discard()
{
    if (id.isEmpty())
        return std::nullopt;
    QFile copy(copyPath(id));
    if (copy.exists() && !copy.remove())
        return QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(copy.fileName()), copy.errorString());
    // The lock goes after the copy: a program with nothing to keep leaves nothing behind.
    lock.reset();
    return std::nullopt;
}

RecoveryStore::LeftCopies RecoveryStore::claimLeftCopy()
{
    LeftCopies left;
    const QFileInfoList files = QDir(path).entryInfoList({QLatin1Char('*') + copySuffix}, QDir::Files, QDir::Time);
    for (const QFileInfo& file : files) {
        const QString leftId = file.completeBaseName();
        if (leftId == id)
            continue;
        std::unique_ptr<QLockFile> leftLock = lockOf(lockPath(leftId));
        if (!leftLock)
            continue;
        QFile copy(file.filePath());
        // Its program may have removed it since the folder was listed.
        if (!copy.exists())
            continue;
        QString fault;
        if (!copy.open(QIODevice::ReadOnly)) {
            fault = QStringLiteral("cannot be read: %1").arg(copy.errorString());
        } else {
            auto read = RecoveryCopy::fromFile(copy.readAll());
            if (auto* whole = std::get_if<RecoveryCopy>(&read)) {
                left.claim = Claim{leftId, std::move(*whole), std::move(leftLock)};
                break;
            }
            fault = RecoveryCopy::describe(std::get<RecoveryCopy::Fault>(read));
        }
        copy.close();
        // Set aside, so that it is named once and not again at every start.
        QString keptAs = file.filePath();
        moveAside(file.filePath(), file.fileName(), keptAs);
        left.unusable.push_back({file.filePath(), fault, keptAs});
    }
    return left;
}

void RecoveryStore::adopt(Claim claim)
{
    discard();
    id = claim.id;
    lock = std::move(claim.lock);
}

std::optional<QString> RecoveryStore::setAside(Claim claim)
{
    const QString name = QStringLiteral("%1 %2%3")
                             .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH.mm.ss")),
                                  claim.id.left(8), copySuffix);
    QString movedTo;
    return moveAside(copyPath(claim.id), name, movedTo);
}

std::optional<QString> RecoveryStore::moveAside(const QString& file, const QString& name, QString& movedTo)
{
    if (const auto failure = makeFolder(asideFolder()))
        return failure;
    const QDir aside(asideFolder());
    const QString base = name.endsWith(copySuffix) ? name.chopped(copySuffix.size()) : name;
    const QString suffix = name.endsWith(copySuffix) ? copySuffix : QString();
    QFile moved(file);
    for (int number = 1; number < 1000; ++number) {
        const QString target =
            aside.filePath(number == 1 ? name : QStringLiteral("%1 (%2)%3").arg(base).arg(number).arg(suffix));
        // A rename never replaces a file that is there.
        if (QFileInfo::exists(target))
            continue;
        if (moved.rename(target)) {
            movedTo = target;
            return std::nullopt;
        }
        if (!QFileInfo::exists(target))
            return QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(file), moved.errorString());
    }
    return QStringLiteral("%1: every name for it in %2 is taken").arg(QDir::toNativeSeparators(file),
                                                                       QDir::toNativeSeparators(asideFolder()));
}
