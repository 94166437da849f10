/*
 * Opens a workspace file after checking first its name and then the opened file, and reads it in
 * chunks under a byte limit. open() has to succeed before a read: it stores the limit, the size,
 * the identity and either a descriptor or, without Unix descriptors, the resolved name. Both
 * public readers pass through readUpTo(), which works from that state, and readWorkspaceFile()
 * runs the whole sequence for one file. The remaining helpers word the reasons, including the
 * quoted beginning of an overlong line.
 */
#include "core/workspace/filereader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

QString folderReason()
{
    return QStringLiteral("Na místě souboru je složka.");
}

QString notRegularReason()
{
    return QStringLiteral("Nejde o obyčejný soubor (je to například roura nebo zařízení).");
}

QString tooLargeReason(qint64 maxBytes)
{
    // The shift gives whole megabytes, rounded down: 16777216 bytes show as 16.
    return QStringLiteral("Soubor je větší než %1 MB; tak velký soubor program nezapisuje.")
        .arg(QString::number(maxBytes >> 20));
}

// True when `canonical` lies inside the folder `root` (both without links).
bool isInside(const QString &canonical, const QString &root)
{
    // The canonical path of a root that does not exist is empty, and then nothing counts as inside
    // it.
    const QString canonicalRoot = QFileInfo(root).canonicalFilePath();
    if (canonicalRoot.isEmpty())
        return false;
    // The closing slash ends the prefix at a folder boundary; without it the root /data/ws would
    // also accept /data/ws2/x. The root "/" already has its slash, and a second one would match no
    // path.
    const QString prefix = canonicalRoot.endsWith(QLatin1Char('/')) ? canonicalRoot : canonicalRoot + QLatin1Char('/');
    return canonical.startsWith(prefix);
}

constexpr qint64 kChunkBytes = qint64(1) << 20;

} // namespace

WorkspaceFile::~WorkspaceFile()
{
    close();
}

void WorkspaceFile::close()
{
#ifdef Q_OS_UNIX
    if (m_fd >= 0)
        ::close(m_fd);
#endif
    m_fd = -1;
}

Status WorkspaceFile::open(const QString &path, const QString &root, qint64 maxBytes)
{
    // A reused object releases its earlier descriptor first, so on Unix a failed open() leaves it
    // closed and later reads are refused.
    close();
    m_maxBytes = maxBytes;
    const QFileInfo info(path);
    // exists() follows links, so a link whose target is missing answers false; it is tested before
    // the plain missing file to get its own reason.
    if (info.isSymLink() && !info.exists())
        return Status::failure(QStringLiteral("Je to symbolický odkaz, který nikam nevede."));
    if (!info.exists())
        return Status::failure(QStringLiteral("Soubor neexistuje."));
    if (info.isDir())
        return Status::failure(folderReason());
    // The file the name leads to, with every link resolved; it is what is checked and opened.
    const QString canonical = info.canonicalFilePath();
    if (canonical.isEmpty())
        return Status::failure(QStringLiteral("Soubor neexistuje."));
    if (!root.isEmpty() && !isInside(canonical, root))
        return Status::failure(QStringLiteral("Symbolický odkaz vede mimo pracovní složku."));
#ifdef Q_OS_UNIX
    // Non-blocking, so that opening a pipe never waits for its writer; without following a link
    // that may have been put in place of the resolved name since.
    const QByteArray encoded = QFile::encodeName(canonical);
    const int fd = ::open(encoded.constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        // errno is copied before anything else, because later calls may overwrite it.
        const int error = errno;
        // The resolved name had no link left in it, so ELOOP means that its last part has become
        // one since.
        if (error == ELOOP)
            return Status::failure(QStringLiteral("Soubor se při otevírání změnil v symbolický odkaz."));
        if (error == EACCES || error == EPERM)
            return Status::failure(QStringLiteral("Chybí oprávnění."));
        return Status::failure(QString::fromLocal8Bit(strerror(error)));
    }
    struct stat status
    {
    };
    // fstat() asks about the descriptor and not the name, so type, size and identity belong to the
    // very file that is read later, even if the name is replaced meanwhile.
    if (::fstat(fd, &status) != 0) {
        const int error = errno;
        ::close(fd);
        return Status::failure(QString::fromLocal8Bit(strerror(error)));
    }
    if (!S_ISREG(status.st_mode)) {
        ::close(fd);
        return Status::failure(S_ISDIR(status.st_mode) ? folderReason() : notRegularReason());
    }
    if (status.st_size > maxBytes) {
        ::close(fd);
        return Status::failure(tooLargeReason(maxBytes));
    }
    // Reads of a regular file never wait on a pipe: blocking mode back, for plain reads.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // From here close() and the destructor own the descriptor; the failures after ::open() had to
    // close it themselves.
    m_fd = fd;
    m_size = status.st_size;
    // An inode number is unique only within its file system, hence the pair with the device.
    m_identity = { quint64(status.st_dev), quint64(status.st_ino) };
    return Status::success();
#else
    const QFileInfo target(canonical);
    if (!target.isFile())
        return Status::failure(notRegularReason());
    if (target.size() > maxBytes)
        return Status::failure(tooLargeReason(maxBytes));
    m_size = target.size();
    // The identity is a hash of the resolved name here, on which two symbolic links to the same
    // file agree.
    m_identity = { 0, quint64(qHash(canonical)) };
    m_path = canonical;
    return Status::success();
#endif
}

Expected<QByteArray> WorkspaceFile::readAll(const std::atomic<bool> *cancelled)
{
    return readUpTo(m_maxBytes, true, cancelled);
}

Expected<QByteArray> WorkspaceFile::readFirst(qint64 bytes)
{
    // A request above the limit given to open() is cut to it; a longer file is no failure here,
    // its rest just stays unread.
    return readUpTo(qMin(bytes, m_maxBytes), false, nullptr);
}

Expected<QByteArray> WorkspaceFile::readUpTo(qint64 limit, bool refuseLonger, const std::atomic<bool> *cancelled)
{
    QFile file;
#ifdef Q_OS_UNIX
    if (m_fd < 0)
        return Status::failure(QStringLiteral("Soubor není otevřený."));
    // The QFile only borrows the descriptor: with DontCloseHandle its end leaves m_fd open for
    // close().
    if (!file.open(m_fd, QIODevice::ReadOnly | QIODevice::Unbuffered, QFileDevice::DontCloseHandle))
        return Status::failure(file.errorString());
#else
    file.setFileName(m_path);
    if (!file.open(QIODevice::ReadOnly))
        return Status::failure(file.errorString());
#endif
    QByteArray bytes;
    const qint64 ask = refuseLonger ? limit + 1 : limit;
    // The size from open() only sets the first reservation; the loop below goes on until a read
    // returns 0 or `ask` is reached.
    bytes.reserve(qsizetype(qMin(m_size, ask)));
    // With `refuseLonger` one byte more than the limit is asked for: a file that grew beyond it
    // is refused.
    while (bytes.size() < ask) {
        if (cancelled && cancelled->load())
            return Status::failure(QStringLiteral("Čtení bylo zrušeno."));
        const qint64 want = qMin(kChunkBytes, ask - bytes.size());
        const qsizetype before = bytes.size();
        // The buffer grows by a full chunk and is then cut back to what arrived: a read that gets
        // 100 bytes leaves 100 more, not 1 MB.
        bytes.resize(before + qsizetype(want));
        const qint64 got = file.read(bytes.data() + before, want);
        if (got < 0)
            return Status::failure(file.errorString());
        bytes.resize(before + qsizetype(got));
        // Only a read of 0 bytes is the end of the file; a short one just leads to the next round.
        if (got == 0)
            break;
    }
    if (refuseLonger && bytes.size() > limit)
        return Status::failure(tooLargeReason(limit));
    return bytes;
}

Expected<QByteArray> readWorkspaceFile(
    const QString &path, const QString &root, qint64 maxBytes, const std::atomic<bool> *cancelled)
{
    WorkspaceFile file;
    if (Status status = file.open(path, root, maxBytes); !status)
        return status;
    // `file` is a local object, so its destructor closes the descriptor whether the read succeeds
    // or fails.
    return file.readAll(cancelled);
}

QString quotedLine(const char *bytes, qsizetype size)
{
    const int maxChars = readlimits::kQuotedLineChars;
    // A UTF-8 character has at most four bytes: this many bytes give the characters needed.
    const qsizetype taken = qMin(size, qsizetype(maxChars) * 4);
    // With 80 characters wanted, 320 bytes are decoded. A character split at their end shows as a
    // replacement character, but lies beyond the 80 that are kept.
    QString text = QString::fromUtf8(bytes, taken);
    if (text.size() > maxChars || taken < size) {
        text.truncate(maxChars);
        text += QStringLiteral("…");
    }
    return text;
}

QString lineTooLongReason(int lineNumber, int maxBytes, const char *line, qsizetype size)
{
    // One arg() call inserts all three texts in a single pass, so a "%1" within the quoted line
    // stays as it is.
    return QStringLiteral("Řádek %1 je delší než %2 bajtů (začíná „%3“).")
        .arg(QString::number(lineNumber), QString::number(maxBytes), quotedLine(line, size));
}
