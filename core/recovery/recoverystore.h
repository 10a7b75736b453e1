#pragma once

#include "recoverycopy.h"

#include <QLockFile>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

// The recovery copies in one folder: each running program keeps at most one, named by an id of
// its own and held by a lock file while the program runs, so that another program can tell the
// copy of a program that is gone from one that is still in use. Copies that are declined or
// cannot be used are set aside in a folder beside them, each under a name of its own. Not for use
// by two threads at once.
class RecoveryStore {
public:
    // A left copy that this program holds the lock of, so that no other program takes it.
    struct Claim {
        QString id;
        RecoveryCopy copy;
        std::unique_ptr<QLockFile> lock;
    };
    // A file that is no copy that can be restored, and where it is now.
    struct Unusable {
        QString file;
        QString fault;  // a few words: "is damaged", "cannot be read: Permission denied", ...
        QString keptAs;
    };
    struct LeftCopies {
        std::optional<Claim> claim;
        std::vector<Unusable> unusable;
    };

    explicit RecoveryStore(const QString& folder);
    // The lock is given up and the copy stays for the next start.
    ~RecoveryStore();
    RecoveryStore(const RecoveryStore&) = delete;
    RecoveryStore& operator=(const RecoveryStore&) = delete;

    // "recovery" in the user's data folder.
    static QString userFolder();
    QString folder() const { return path; }
    // The folder of the copies set aside, "aside" in the recovery folder.
    QString asideFolder() const;
    // This program's copy; empty before it has kept one or adopted a claim.
    QString copyPath() const;

    // Writes this program's copy atomically, taking its lock first; the reason when it cannot,
    // naming a folder that cannot be made and what stands in its way.
    std::optional<QString> keep(const RecoveryCopy& copy);
    // Removes this program's copy and gives up its lock: there is nothing left to keep. The
    // system's reason when the copy stays.
    std::optional<QString> discard();

    // The newest copy whose program no longer runs. Files that are no usable copy are set aside,
    // their bytes as they were, and listed.
    LeftCopies claimLeftCopy();
    // The claimed copy becomes this program's own, kept up to date from now on.
    void adopt(Claim claim);
    // The claimed copy is set aside, beside any set aside before; the reason when it stays.
    std::optional<QString> setAside(Claim claim);

private:
    QString copyPath(const QString& id) const;
    QString lockPath(const QString& id) const;
    // Moves the file into the aside folder under the name, or one made from it while that is
    // taken, so that nothing there is ever replaced; the reason when it stays where it is.
    std::optional<QString> moveAside(const QString& file, const QString& name, QString& movedTo);

    const QString path;
    QString id;
    std::unique_ptr<QLockFile> lock;
};
