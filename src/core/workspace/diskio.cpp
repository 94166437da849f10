#include "core/workspace/diskio.h"

#include <QFile>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace diskio {

namespace {

std::atomic<Faults *> g_faults { nullptr };

// The injected error for this operation, or 0; costs one load when no plan is installed.
int injected(Operation operation, const QString &path)
{
    Faults *faults = g_faults.load(std::memory_order_acquire);
    return faults ? faults->before(operation, path) : 0;
}

QByteArray native(const QString &path)
{
    return QFile::encodeName(path);
}

// The system call's result as 0 or errno, retrying an interrupted call.
template <class Call> int checked(Call call)
{
    for (;;) {
        if (call() == 0)
            return 0;
        if (errno != EINTR)
            return errno;
    }
}

} // namespace

void setFaults(Faults *faults)
{
    g_faults.store(faults, std::memory_order_release);
}

int openForWriting(const QString &path, int flags, int *fd)
{
    const QByteArray name = native(path);
    do {
        *fd = ::open(name.constData(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW | flags, 0666);
    } while (*fd < 0 && errno == EINTR);
    return *fd < 0 ? errno : 0;
}

int writeAll(int fd, const QString &path, const char *data, qint64 size)
{
    if (size <= 0)
        return 0;
    const int fault = injected(Operation::Write, path);
    const qint64 end = fault ? size / 2 : size;
    qint64 done = 0;
    while (done < end) {
        const ssize_t n = ::write(fd, data + done, size_t(end - done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (n == 0)
            return ENOSPC; // the system took nothing and gave no reason: nothing else fits
        done += n;
    }
    return fault;
}

int syncFile(int fd, const QString &path)
{
    if (const int fault = injected(Operation::Sync, path))
        return fault;
    return checked([fd] { return ::fsync(fd); });
}

int closeFile(int fd, const QString &path)
{
    const int fault = injected(Operation::Close, path);
    // The descriptor is released either way (a close is never retried: after EINTR the
    // descriptor may already belong to someone else).
    if (::close(fd) != 0 && errno != EINTR)
        return fault ? fault : errno;
    return fault;
}

int truncateTo(int fd, qint64 size)
{
    if (const int error = checked([fd, size] { return ::ftruncate(fd, off_t(size)); }))
        return error;
    return ::lseek(fd, off_t(size), SEEK_SET) < 0 ? errno : 0;
}

int rename(const QString &from, const QString &to, bool replace)
{
    if (const int fault = injected(Operation::Rename, to))
        return fault;
    const QByteArray source = native(from);
    const QByteArray target = native(to);
    if (replace)
        return checked([&] { return ::rename(source.constData(), target.constData()); });
    const int error = checked(
        [&] { return ::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE); });
    if (error != EINVAL && error != ENOSYS)
        return error;
    // A file system without the no-replace flag: a hard link never replaces its target, and the
    // old name goes only once the new one exists.
    if (const int linked = checked([&] { return ::link(source.constData(), target.constData()); }))
        return linked;
    return checked([&] { return ::unlink(source.constData()); });
}

int unlink(const QString &path)
{
    if (const int fault = injected(Operation::Unlink, path))
        return fault;
    const QByteArray name = native(path);
    return checked([&] { return ::unlink(name.constData()); });
}

int makeFolder(const QString &path)
{
    if (const int fault = injected(Operation::MakeFolder, path))
        return fault;
    const QByteArray name = native(path);
    return checked([&] { return ::mkdir(name.constData(), 0777); });
}

// Runs `call` on the folder at `path` opened for reading; 0 or errno.
template <class Call> int onFolder(const QString &path, Call call)
{
    const QByteArray name = native(path.isEmpty() ? QStringLiteral(".") : path);
    int fd = -1;
    do {
        fd = ::open(name.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return errno;
    const int error = checked([&] { return call(fd); });
    ::close(fd);
    return error;
}

int syncFolder(const QString &path)
{
    if (const int fault = injected(Operation::Sync, path))
        return fault;
    return onFolder(path, [](int fd) { return ::fsync(fd); });
}

int syncFileSystem(const QString &path)
{
    if (const int fault = injected(Operation::Sync, path))
        return fault;
#ifdef __linux__
    return onFolder(path, [](int fd) { return ::syncfs(fd); });
#else
    ::sync();
    return 0;
#endif
}

} // namespace diskio
