/*
 * Sets up a disk that runs out of room for the fault tests, in one of two ways. mountSmallDisk
 * mounts a 1 MiB tmpfs as root and records where it is. A SmallFileSystem disk then makes its
 * temporary folder on that tmpfs, while a FileSizeLimit disk uses an ordinary temporary folder.
 * fill is called once the test has written its old pages, and the destructor undoes it.
 */
#include "fulldisk.h"

#include <QDir>
#include <QFile>

#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <string>
#include <sched.h>
#include <unistd.h>

namespace {

// Set only after a successful mount; while it is null, SmallFileSystem disks leave scratch empty
// and so report themselves unavailable.
const char* mountedAt = nullptr;

}  // namespace

bool mountSmallDisk(const char* mountPoint, unsigned owner)
{
    if (geteuid() != 0)
        return false;
    // Private, so that the mount is not passed on to the rest of the machine.
    if (::mkdir(mountPoint, 0755) != 0 && errno != EEXIST)
        return false;
    if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return false;
    const std::string options = "size=1m,mode=0755,uid=" + std::to_string(owner) + ",gid=" + std::to_string(owner);
    if (::mount("ostrakite-small-disk", mountPoint, "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0)
        return false;
    mountedAt = mountPoint;
    return true;
}

const char* nameOf(FullDisk::Kind kind)
{
    return kind == FullDisk::Kind::SmallFileSystem ? "SmallFileSystem" : "FileSizeLimit";
}

FullDisk::FullDisk(Kind kind)
    : kind(kind)
{
    if (kind == Kind::SmallFileSystem) {
        if (!mountedAt)
            return;
        scratch = std::make_unique<QTemporaryDir>(QFile::decodeName(mountedAt) + QStringLiteral("/test-XXXXXX"));
        pages = scratch->filePath(QStringLiteral("pages"));
        filler = scratch->filePath(QStringLiteral("filler"));
    } else {
        scratch = std::make_unique<QTemporaryDir>();
        pages = scratch->filePath(QStringLiteral("pages"));
    }
    QDir().mkpath(pages);
}

FullDisk::~FullDisk()
{
    if (savedLimit) {
        ::setrlimit(RLIMIT_FSIZE, &*savedLimit);
        std::signal(SIGXFSZ, SIG_DFL);
    }
    if (!filler.isEmpty())
        QFile::remove(filler);
}

std::optional<QString> FullDisk::unavailable() const
{
    if (!scratch || !scratch->isValid())
        return QStringLiteral("no file system of the test's own could be mounted here (that takes root and the "
                              "right to mount); the file size limit stands in for a full disk");
    return std::nullopt;
}

void FullDisk::fill()
{
    if (kind == Kind::FileSizeLimit) {
        rlimit limit{};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        savedLimit = limit;
        std::signal(SIGXFSZ, SIG_IGN);
        // Only the soft limit drops to room; the hard limit stays, so the destructor can raise the
        // soft limit back.
        limit.rlim_cur = room;
        ::setrlimit(RLIMIT_FSIZE, &limit);
        return;
    }
    // Written until nothing more fits, then cut back to leave the room.
    QFile file(filler);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return;
    const QByteArray block(4096, 'f');
    // Unbuffered, so the loop stops at the first write that is short or fails, when the tmpfs is
    // full.
    while (file.write(block) == block.size()) {
    }
    struct statvfs disk {};
    ::statvfs(QFile::encodeName(filler).constData(), &disk);
    // For example, with 2048 bytes still free, room - free is 14336, so the filler shrinks by that
    // much and 16384 bytes become free; the result is clamped at zero.
    const qint64 free = qint64(disk.f_bavail) * qint64(disk.f_frsize);
    file.resize(std::max<qint64>(0, file.size() - (room - free)));
}

QString FullDisk::reason() const
{
    // Each kind gives its own error: ENOSPC when the tmpfs is full, EFBIG when a file reaches the
    // size cap.
    return qt_error_string(kind == Kind::SmallFileSystem ? ENOSPC : EFBIG);
}
