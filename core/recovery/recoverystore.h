#pragma once

#include "recoverycopy.h"

#include <QLockFile>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

// The recovery copies in one folder: each running program keeps at most one, named by an id of
// its own and held by a lock file while the program runs, so that another program can tell the
// copy of a program that is gone from one that is still in use. Beside them lies the last copy
// set aside. Not for use by two threads at once.
class RecoveryStore {
public:
    // A left copy that this program holds the lock of, so that no other program takes it.
    struct Claim {
        QString id;
        RecoveryCopy copy;
        std::unique_ptr<QLockFile> lock;
    };

    explicit RecoveryStore(const QString& folder);
    // The lock is given up and the copy stays for the next start.
    ~RecoveryStore();
    RecoveryStore(const RecoveryStore&) = delete;
    RecoveryStore& operator=(const RecoveryStore&) = delete;

    // "recovery" in the user's data folder.
    static QString userFolder();
    QString folder() const { return path; }
    QString setAsidePath() const;
    // This program's copy; empty before it has kept one or adopted a claim.
    QString copyPath() const;

    // Writes this program's copy atomically, taking its lock first; the system's reason when it
    // cannot.
    std::optional<QString> keep(const RecoveryCopy& copy);
    // Removes this program's copy and gives up its lock: there is nothing left to keep.
    void discard();

    // The newest copy whose program no longer runs. Files that are no usable copy are left where
    // they are, and a line saying so is added to notes for each.
    std::optional<Claim> claimLeftCopy(QStringList& notes);
    // The claimed copy becomes this program's own, kept up to date from now on.
    void adopt(Claim claim);
    // The claimed copy becomes the one set aside, in place of the one set aside before.
    std::optional<QString> setAside(Claim claim);

private:
    QString copyPath(const QString& id) const;
    QString lockPath(const QString& id) const;

    const QString path;
    QString id;
    std::unique_ptr<QLockFile> lock;
};
