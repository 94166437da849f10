#pragma once
// A real, tiny file system for tests of a full disk: a 64 KiB tmpfs mounted on an (empty) folder
// and, on request, filled to its last byte. Mounting needs Linux and the right to mount (root in
// the test machines); where either is missing, mount() returns the reason and the test skips.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#ifdef Q_OS_LINUX
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>
#endif

class TinyDisk
{
public:
    TinyDisk() = default;
    TinyDisk(const TinyDisk &) = delete;
    TinyDisk &operator=(const TinyDisk &) = delete;
    ~TinyDisk() { unmount(); }

    // Mounts a file system of `size` ("64k", "1m") on `folder`. Returns an empty text on
    // success, else why not.
    QString mount(const QString &folder, const char *size = "64k")
    {
#ifdef Q_OS_LINUX
        const QByteArray target = QDir(folder).absolutePath().toLocal8Bit();
        const QByteArray options = QByteArray("size=") + size;
        if (::mount("tmpfs", target.constData(), "tmpfs", 0, options.constData()) != 0)
            return QStringLiteral("tmpfs nelze připojit: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        m_target = target;
        return QString();
#else
        Q_UNUSED(folder);
        Q_UNUSED(size);
        return QStringLiteral("připojení tmpfs je jen v Linuxu");
#endif
    }

    // Fills the file system to the last byte with a file named `name` in the mounted folder and
    // returns the number of bytes still free (0 when it worked).
    qint64 fill(const QString &name = QStringLiteral(".zaplneni"))
    {
#ifdef Q_OS_LINUX
        const QByteArray path = m_target + '/' + QFile::encodeName(name);
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        if (fd < 0)
            return -1;
        const QByteArray block(4096, 'x');
        while (::write(fd, block.constData(), block.size()) > 0) { }
        while (::write(fd, "x", 1) > 0) { }
        ::close(fd);
        return freeBytes();
#else
        Q_UNUSED(name);
        return -1;
#endif
    }

    // Makes the mounted file system read-only (as a disk the system remounted after errors).
    // Returns an empty text on success, else why not.
    QString remountReadOnly()
    {
#ifdef Q_OS_LINUX
        if (::mount("tmpfs", m_target.constData(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr) != 0)
            return QStringLiteral("tmpfs nelze připojit jen pro čtení: %1")
                .arg(QString::fromLocal8Bit(std::strerror(errno)));
        return QString();
#else
        return QStringLiteral("připojení tmpfs je jen v Linuxu");
#endif
    }

    qint64 freeBytes() const
    {
#ifdef Q_OS_LINUX
        struct statvfs info {};
        if (::statvfs(m_target.constData(), &info) != 0)
            return -1;
        return qint64(info.f_bavail) * qint64(info.f_frsize);
#else
        return -1;
#endif
    }

    void unmount()
    {
#ifdef Q_OS_LINUX
        if (!m_target.isEmpty())
            ::umount2(m_target.constData(), MNT_DETACH);
#endif
        m_target.clear();
    }

private:
    QByteArray m_target;
};
