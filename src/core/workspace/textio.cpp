#include "core/workspace/textio.h"

#include "core/workspace/diskio.h"
#include "core/workspace/filereader.h"
#include "core/workspace/systemerror.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>

// The last line gets its CR LF too: "a" and "b" become six bytes, and an empty list gives none.
QByteArray encodeLines(const QStringList &lines)
{
    QByteArray bytes;
    for (const QString &line : lines) {
        bytes += line.toUtf8();
        bytes += "\r\n";
    }
    return bytes;
}

QString cannotOpenMessage(const QString &path, const QString &reason)
{
    // Path and reason are filled in by one arg() call, so a "%2" inside a file name is not
    // replaced by the reason.
    return QStringLiteral("Soubor „%1“ nelze otevřít.\r\n\r\n%2").arg(path, reason);
}

QString cannotCreateMessage(const QString &path, const QString &reason)
{
    return QStringLiteral("Soubor „%1“ nelze vytvořit.\r\n\r\n%2").arg(path, reason);
}

QString cannotWriteMessage(const QString &path, const QString &reason)
{
    return QStringLiteral("Do souboru „%1“ nelze zapisovat.\r\n\r\n%2").arg(path, reason);
}

QString cannotCreateFolderMessage(const QString &path, const QString &reason)
{
    return QStringLiteral("Složku „%1“ nelze vytvořit.\r\n\r\n%2").arg(path, reason);
}

static QString isFolderReason()
{
    return QStringLiteral("Na místě souboru je složka.");
}

static QString notRegularFileReason()
{
    return QStringLiteral("Nejde o obyčejný soubor.");
}


QString fileErrorReason(const QFileDevice &file)
{
    // Qt reports a system error with the system's text (qt_error_string); the common ones are
    // put into the user's words.
    return systemErrorReason(file.errorString());
}


Status checkNotLink(const QString &path)
{
    if (QFileInfo(path).isSymLink()) {
        return Status::failure(cannotCreateMessage(
            path, QStringLiteral("Na místě souboru je symbolický odkaz; program přes odkazy nezapisuje.")));
    }
    return Status::success();
}

namespace {

// Where a write through a temporary file failed: creating the temporary file, or later.
enum class Stage { Create, Write };

struct WriteFailure
{
    // Selects the "cannot create" or "cannot write" message in writeWholeFileInChunks;
    // copyFileSynced uses the reason alone.
    Stage stage = Stage::Write;
    QString reason; // empty: no failure
};

// A name beside `path` that no file has yet: "<name>.<six random letters>" (never "*.csv").
QString temporaryNameFor(const QString &path)
{
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QString name = path + QLatin1Char('.');
    // The - 1 leaves out the terminating zero of the array: bounded(62) yields 0 to 61, all valid
    // indexes.
    for (int i = 0; i < 6; ++i)
        name += QLatin1Char(letters[QRandomGenerator::global()->bounded(int(sizeof letters - 1))]);
    return name;
}

// Writes a file under the name `path` through a temporary file beside it: `fill` writes the
// bytes to the open descriptor and returns the reason of a failure (empty when done); then the
// temporary file is synced, closed, renamed to `path` (over an existing file only with
// `replace`) and the folder is synced. Every result is checked. Up to the rename a failure
// removes the temporary file and leaves `path` as it was.
WriteFailure writeThroughTemporary(const QString &path, bool replace,
    const std::function<QString(int fd, const QString &temporary)> &fill, int *renameError = nullptr)
{
    QString temporary;
    int fd = -1;
    int error = EEXIST;
    for (int attempt = 0; attempt < 100 && error == EEXIST; ++attempt) {
        temporary = temporaryNameFor(path);
        error = diskio::openForWriting(temporary, O_CREAT | O_EXCL, &fd);
    }
    if (error)
        return { Stage::Create, systemErrorReason(error) };

    auto fail = [&](const QString &reason) {
        if (fd >= 0)
            diskio::closeFile(fd, temporary); // already failing: this close's result adds nothing
        diskio::unlink(temporary);
        return WriteFailure { Stage::Write, reason };
    };
    if (QString reason = fill(fd, temporary); !reason.isEmpty())
        return fail(reason);
    // A replaced file keeps its permissions, as it would had it been written in place.
    struct stat old
    {
    };
    if (replace && ::stat(QFile::encodeName(path).constData(), &old) == 0 && ::fchmod(fd, old.st_mode & 07777) != 0)
        return fail(systemErrorReason(errno));
    if (int e = diskio::syncFile(fd, temporary))
        return fail(systemErrorReason(e));
    const int closed = diskio::closeFile(fd, temporary);
    fd = -1;
    if (closed)
        return fail(systemErrorReason(closed));
    if (int e = diskio::rename(temporary, path, replace)) {
        if (renameError)
            *renameError = e;
        return fail(systemErrorReason(e));
    }
    if (int e = diskio::syncFolder(QFileInfo(path).absolutePath()))
        return { Stage::Write, systemErrorReason(e) };
    return {};
}

} // namespace

Status writeWholeFileInChunks(const QString &path, const std::function<bool(QByteArray &)> &nextChunk)
{
    if (Status status = checkNotLink(path); !status)
        return status;
    // Checked up front; otherwise a folder in the way would show only at the rename, after all the
    // chunks had been produced and written.
    if (QFileInfo(path).isDir())
        return Status::failure(cannotCreateMessage(path, isFolderReason()));
    const WriteFailure failure = writeThroughTemporary(path, true, [&nextChunk](int fd, const QString &temporary) {
        QByteArray chunk;
        while (nextChunk(chunk)) {
            if (int e = diskio::writeAll(fd, temporary, chunk.constData(), chunk.size()))
                return systemErrorReason(e);
            // Emptied so that a producer which appends to its argument does not send the previous
            // bytes again.
            chunk.clear();
        }
        return QString();
    });
    if (failure.reason.isEmpty())
        return Status::success();
    return Status::failure(failure.stage == Stage::Create ? cannotCreateMessage(path, failure.reason)
                                                          : cannotWriteMessage(path, failure.reason));
}

Status writeWholeFileBytes(const QString &path, const QByteArray &bytes)
{
    // Hands the array over as a single chunk on the first call; the second call returns false and
    // ends the loop.
    bool pending = true;
    return writeWholeFileInChunks(path, [&bytes, &pending](QByteArray &chunk) {
        if (!pending)
            return false;
        chunk = bytes;
        pending = false;
        return true;
    });
}

Status writeWholeFile(const QString &path, const QStringList &lines)
{
    return writeWholeFileBytes(path, encodeLines(lines));
}

QString existingFileMessage(const QString &path)
{
    return QStringLiteral("Soubor „%1“ už existuje; patří jinému sezení nebo jiné stanici a program ho "
                          "nepřepíše. Nic se nezměnilo ani neztratilo.\r\n\r\nSpusťte akci znovu; program "
                          "zvolí jiný název.")
        .arg(path);
}

Status createWholeFileBytes(const QString &path, const QByteArray &bytes)
{
    if (Status status = checkNotLink(path); !status)
        return status;
    if (QFileInfo::exists(path))
        return Status::failure(existingFileMessage(path));
    int renameError = 0;
    const WriteFailure failure = writeThroughTemporary(path, false, [&](int fd, const QString &temporary) {
        if (int e = diskio::writeAll(fd, temporary, bytes.constData(), bytes.size()))
            return systemErrorReason(e);
        return QString();
    }, &renameError);
    if (failure.reason.isEmpty())
        return Status::success();
    if (renameError == EEXIST)
        return Status::failure(existingFileMessage(path));
    return Status::failure(failure.stage == Stage::Create ? cannotCreateMessage(path, failure.reason)
                                                          : cannotWriteMessage(path, failure.reason));
}

bool fileHolds(const QString &path, const QByteArray &bytes)
{
    const QFileInfo info(path);
    // isFile() follows links, hence the separate link test. A different size settles the answer
    // without reading the file.
    if (!info.isFile() || info.isSymLink() || info.size() != bytes.size())
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    return file.readAll() == bytes && file.error() == QFileDevice::NoError;
}

Expected<QStringList> readLines(const QString &path, const LineLimits &limits, const QString &root)
{
    Expected<QByteArray> read = readWorkspaceFile(path, root, limits.maxBytes);
    if (!read)
        return Status::failure(cannotOpenMessage(path, read.message()));
    const QByteArray &bytes = read.value();
    QStringList lines;
    const char *p = bytes.constData();
    const char *end = p + bytes.size();
    while (p < end) {
        const char *newline = static_cast<const char *>(memchr(p, '\n', size_t(end - p)));
        const char *lineEnd = newline ? newline : end;
        // The lineEnd > p test keeps the look back inside the current line when it is empty. One
        // CR at most is removed, also from a last line that has no LF.
        const char *contentEnd = lineEnd > p && lineEnd[-1] == '\r' ? lineEnd - 1 : lineEnd;
        // The length is counted in bytes without the line end, before decoding, so a two-byte
        // letter counts as two.
        if (contentEnd - p > limits.maxLineBytes) {
            return Status::failure(cannotOpenMessage(
                path, lineTooLongReason(int(lines.size()) + 1, limits.maxLineBytes, p, contentEnd - p)));
        }
        // Tested before the line is added: with maxLines 3, the third line is accepted and a
        // fourth refuses the whole file.
        if (limits.maxLines > 0 && lines.size() >= limits.maxLines) {
            return Status::failure(cannotOpenMessage(
                path, QStringLiteral("Soubor má víc než %1 řádků.").arg(QString::number(limits.maxLines))));
        }
        lines << QString::fromUtf8(p, contentEnd - p);
        p = newline ? newline + 1 : end;
    }
    return lines;
}

// Writes every byte of the open `input` to `fd` (the file `path`); the reason of a failure, or
// an empty text.
static QString copyBytes(QFile &input, int fd, const QString &path)
{
    for (;;) {
        const QByteArray chunk = input.read(1 << 20);
        if (chunk.isEmpty()) {
            return input.error() == QFileDevice::NoError
                ? QString()
                : QStringLiteral("Soubor nelze přečíst: %1").arg(fileErrorReason(input));
        }
        if (int e = diskio::writeAll(fd, path, chunk.constData(), chunk.size()))
            return systemErrorReason(e);
    }
}

// Opens the regular file `source` for a copy; the reason when it cannot be.
static QString openCopySource(QFile &input)
{
    const QFileInfo info(input.fileName());
    if (!info.isFile() || info.isSymLink())
        return notRegularFileReason();
    return input.open(QIODevice::ReadOnly) ? QString() : fileErrorReason(input);
}

QString copyFileSynced(const QString &source, const QString &destination)
{
    QFile input(source);
    if (const QString reason = openCopySource(input); !reason.isEmpty())
        return reason;
    return writeThroughTemporary(destination, false, [&input](int fd, const QString &temporary) {
        return copyBytes(input, fd, temporary);
    }).reason;
}

QString copyFileUnsynced(const QString &source, const QString &destination)
{
    QFile input(source);
    if (const QString reason = openCopySource(input); !reason.isEmpty())
        return reason;
    int fd = -1;
    if (int e = diskio::openForWriting(destination, O_CREAT | O_EXCL, &fd))
        return systemErrorReason(e);
    QString reason = copyBytes(input, fd, destination);
    const int closed = diskio::closeFile(fd, destination);
    if (reason.isEmpty() && closed)
        reason = systemErrorReason(closed);
    if (!reason.isEmpty())
        diskio::unlink(destination);
    return reason;
}

QString renameFileSynced(const QString &from, const QString &to)
{
    if (int e = diskio::rename(from, to, false))
        return systemErrorReason(e);
    const QString fromFolder = QFileInfo(from).absolutePath();
    const QString toFolder = QFileInfo(to).absolutePath();
    // From here on the file already stands under `to`, even if a reason is returned. The folder
    // gaining the name is synced first, so the removal is not forced to disk ahead of the new
    // entry.
    if (int e = diskio::syncFolder(toFolder))
        return systemErrorReason(e);
    if (fromFolder != toFolder) {
        if (int e = diskio::syncFolder(fromFolder))
            return systemErrorReason(e);
    }
    return QString();
}

QString removeFile(const QString &path)
{
    if (int e = diskio::unlink(path))
        return systemErrorReason(e);
    return QString();
}

QString makeFoldersSynced(const QString &path)
{
    const QFileInfo info(path);
    if (info.isDir())
        return QString();
    // exists() follows links and is false for a dangling one, so the link test is needed as well.
    if (info.exists() || info.isSymLink())
        return QStringLiteral("Na jejím místě je soubor.");
    const QString parent = info.absolutePath();
    // The root is its own parent; this stops the recursion there.
    if (parent == info.absoluteFilePath())
        return systemErrorReason(ENOENT);
    // Works from the top down: for /a/b/c with only /a present, b is made and /a synced before c
    // is made and b synced.
    if (QString above = makeFoldersSynced(parent); !above.isEmpty())
        return above;
    if (int e = diskio::makeFolder(path)) {
        if (e != EEXIST || !QFileInfo(path).isDir())
            return systemErrorReason(e);
        return QString(); // made meanwhile by someone else
    }
    if (int e = diskio::syncFolder(parent))
        return systemErrorReason(e);
    return QString();
}

Status makeFolders(const QString &path)
{
    if (const QString reason = makeFoldersSynced(path); !reason.isEmpty())
        return Status::failure(cannotCreateFolderMessage(path, reason));
    return Status::success();
}

Status LineWriter::create(const QString &path)
{
    close();
    m_path = path;
    m_size = 0;
    m_fragment = false;
    m_existed = false;
    if (Status status = checkNotLink(path); !status)
        return status;
    if (QFileInfo(path).isDir())
        return Status::failure(cannotCreateMessage(path, isFolderReason()));
    if (int e = diskio::openForWriting(path, O_CREAT | O_EXCL, &m_fd)) {
        if (e == EEXIST) {
            m_existed = true;
            return Status::failure(existingFileMessage(path));
        }
        return Status::failure(cannotCreateMessage(path, systemErrorReason(e)));
    }
    // The new name must survive a power cut as well as the lines in the file.
    if (int e = diskio::syncFolder(QFileInfo(path).absolutePath()))
        return Status::failure(cannotCreateMessage(path, systemErrorReason(e)));
    return Status::success();
}

Status LineWriter::writeLine(const QString &line)
{
    if (m_fd < 0)
        return Status::failure(cannotWriteMessage(m_path, QStringLiteral("Soubor není otevřený.")));
    // The last failed line could not be cut off, so that is tried again first; appending now would
    // join the new line to the remains.
    if (m_fragment) {
        if (int e = diskio::truncateTo(m_fd, m_size))
            return Status::failure(cannotWriteMessage(m_path, systemErrorReason(e)));
        m_fragment = false;
    }
    const QByteArray bytes = line.toUtf8() + "\r\n";
    int error = diskio::writeAll(m_fd, m_path, bytes.constData(), bytes.size());
    if (!error)
        error = diskio::syncFile(m_fd, m_path);
    if (error) {
        // A failed line leaves no fragment: the file is cut back to its last whole line, so the
        // same line can be written again later (a confirmation repeated after a full disk).
        m_fragment = diskio::truncateTo(m_fd, m_size) != 0;
        return Status::failure(cannotWriteMessage(m_path, systemErrorReason(error)));
    }
    // Advances only after a successful sync, which makes it the offset to cut back to: after lines
    // of 10 and 12 bytes, a failed third is cut at 22.
    m_size += bytes.size();
    return Status::success();
}

Status LineWriter::close()
{
    if (m_fd < 0)
        return Status::success();
    const int error = diskio::closeFile(m_fd, m_path);
    // Forgotten even when the close fails, so a later close(), such as the destructor's, does
    // nothing.
    m_fd = -1;
    if (error)
        return Status::failure(cannotWriteMessage(m_path, systemErrorReason(error)));
    return Status::success();
}

Status LineWriter::checkStillNamed() const
{
    // The open file must still have a name (a link count above 0) and `m_path` must name it.
    struct stat open = {};
    struct stat named = {};
    // Device and inode together identify a file, so a new file created under the same name does
    // not pass for the open one. A writer that is not open fails as well.
    if (m_fd >= 0 && ::fstat(m_fd, &open) == 0 && open.st_nlink > 0
        && ::stat(QFile::encodeName(m_path).constData(), &named) == 0 && named.st_dev == open.st_dev
        && named.st_ino == open.st_ino)
        return Status::success();
    return Status::failure(cannotWriteMessage(m_path,
        QStringLiteral("Soubor už na disku není: byl smazán, přesunut nebo nahrazen (i s pracovní složkou). "
                       "Hodnocení proto nebylo uloženo; test nelze na tomto místě dokončit.")));
}
