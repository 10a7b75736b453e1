#include "recoverystore.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUuid>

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

QString RecoveryStore::setAsidePath() const
{
    return QDir(path).filePath(QStringLiteral("set-aside"));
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
    QDir().mkpath(path);
    QSaveFile file(copyPath(id));
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    // The lock comes before the copy, so that no other program ever sees the copy unlocked.
    if (!lock && !(lock = lockOf(lockPath(id)))) {
        file.cancelWriting();
        return QStringLiteral("The lock file %1 cannot be made.").arg(QDir::toNativeSeparators(lockPath(id)));
    }
    const QByteArray bytes = copy.toFile();
    if (file.write(bytes) != bytes.size() || !file.commit())
        return file.errorString();
    return std::nullopt;
}

void RecoveryStore::discard()
{
    if (id.isEmpty())
        return;
    // The lock goes after the copy: a program with nothing to keep leaves nothing behind.
    QFile::remove(copyPath(id));
    lock.reset();
}

std::optional<RecoveryStore::Claim> RecoveryStore::claimLeftCopy(QStringList& notes)
{
    const QFileInfoList files = QDir(path).entryInfoList({QLatin1Char('*') + copySuffix}, QDir::Files, QDir::Time);
    for (const QFileInfo& file : files) {
        const QString leftId = file.completeBaseName();
        if (leftId == id)
            continue;
        std::unique_ptr<QLockFile> leftLock = lockOf(lockPath(leftId));
        if (!leftLock)
            continue;
        QFile left(file.filePath());
        // Its program may have removed it since the folder was listed.
        if (!left.exists())
            continue;
        const QString name = QDir::toNativeSeparators(file.filePath());
        if (!left.open(QIODevice::ReadOnly)) {
            notes << QStringLiteral("The recovery copy %1 cannot be read: %2").arg(name, left.errorString());
            continue;
        }
        const auto read = RecoveryCopy::fromFile(left.readAll());
        if (const auto* fault = std::get_if<RecoveryCopy::Fault>(&read)) {
            notes << QStringLiteral("The recovery copy %1 %2; it is left as it is.").arg(name, RecoveryCopy::describe(*fault));
            continue;
        }
        return Claim{leftId, std::get<RecoveryCopy>(read), std::move(leftLock)};
    }
    return std::nullopt;
}

void RecoveryStore::adopt(Claim claim)
{
    discard();
    id = claim.id;
    lock = std::move(claim.lock);
}

std::optional<QString> RecoveryStore::setAside(Claim claim)
{
    QFile::remove(setAsidePath());
    QFile copy(copyPath(claim.id));
    if (!copy.rename(setAsidePath()))
        return copy.errorString();
    return std::nullopt;
}
