#pragma once

#include <QString>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <memory>
#include <optional>

// A 1 MiB tmpfs for the fault tests, mounted at mountPoint in a mount namespace of the process's
// own, so that it goes away with the process however that ends. Only root may mount: the test
// program calls this before it leaves root, and hands the file system to the user it continues as.
// False where mounting is not allowed.
bool mountSmallDisk(const char* mountPoint, unsigned owner);

// A disk that is full for the pages written into folder().
//
// SmallFileSystem is the real thing: the small tmpfs above, filled until only a few kilobytes are
// left. Where no file system could be mounted (a test not started as root), FileSizeLimit stands
// in for it: RLIMIT_FSIZE caps the size of every file the process writes, and with SIGXFSZ ignored
// write() then fails with EFBIG at the cap, as it fails with ENOSPC on a full disk.
class FullDisk {
public:
    enum class Kind { SmallFileSystem, FileSizeLimit };
    static constexpr qint64 room = 16 * 1024;  // what can still be written once it is full

    explicit FullDisk(Kind kind);
    ~FullDisk();
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

    // Why the disk cannot be had here; nothing when it can.
    std::optional<QString> unavailable() const;
    QString folder() const { return pages; }
    // Leaves only `room` bytes to write: the free space, or the size a file may grow to.
    void fill();
    // The system's words for a write that meets the full disk, as the toolkit gives them.
    QString reason() const;

private:
    Kind kind;
    std::unique_ptr<QTemporaryDir> scratch;
    QString pages;
    QString filler;
    std::optional<rlimit> savedLimit;
};

const char* nameOf(FullDisk::Kind kind);
