#pragma once
// The system calls behind every writer of the workspace. Each returns 0 or the system's error
// number (errno), so that the writers check every step and can name the reason. These are POSIX
// calls on purpose: Qt has no checked sync of a file or of a folder (QSaveFile::commit in Qt 6.4
// ignores the result of its sync), and a file that must survive a power cut needs both.
//
// Tests can make any write, sync, close, rename, unlink or mkdir fail through a fault plan
// (setFaults). Without one, each call costs a single atomic load more than the system call.

#include <QString>

namespace diskio {

enum class Operation { Write, Sync, Close, Rename, Unlink, MakeFolder };

// A test's fault plan: asked before each operation with the path it concerns (for a rename, the
// new name; for a folder sync, the folder). A non-zero answer is an errno value with which that
// operation fails. A failing write first writes half of its bytes, as a disk that fills up in
// the middle of a write does; the other operations fail without touching the disk.
class Faults
{
public:
    virtual ~Faults() = default;
    virtual int before(Operation operation, const QString &path) = 0;
};

// Installs `faults` for every later call (nullptr: none). Only tests call this; the plan must
// outlive its installation.
void setFaults(Faults *faults);

// Opens `path` for writing with O_WRONLY | O_CLOEXEC | O_NOFOLLOW and `flags` (O_CREAT, O_EXCL,
// O_TRUNC), mode 0666 before the umask; *fd is the descriptor, or -1 on failure.
int openForWriting(const QString &path, int flags, int *fd);
// Writes all `size` bytes at the descriptor's position, continuing after short writes; a short
// write followed by a failure (a disk filling up) returns that failure's errno.
int writeAll(int fd, const QString &path, const char *data, qint64 size);
// fsync: the file's bytes and size are on the disk when this returns 0.
int syncFile(int fd, const QString &path);
int closeFile(int fd, const QString &path);
// Cuts the file to `size` bytes and moves the descriptor's position there.
int truncateTo(int fd, qint64 size);
// Renames `from` to `to`. With `replace` false an existing `to` (a file, a folder or a link) is
// never replaced: the call fails with EEXIST.
int rename(const QString &from, const QString &to, bool replace);
int unlink(const QString &path);
// Creates one folder (mode 0777 before the umask); its parent must exist.
int makeFolder(const QString &path);
// fsync of a folder: names created, renamed or removed in it are on the disk when this returns 0.
int syncFolder(const QString &path);
// Everything written to the file system that holds `path` (syncfs on Linux, sync elsewhere) is
// on the disk when this returns 0: one call instead of a sync per file, for many new files that
// become visible together by one rename afterwards.
int syncFileSystem(const QString &path);

} // namespace diskio
