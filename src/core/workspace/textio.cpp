#include "core/workspace/textio.h"

#include "core/workspace/filereader.h"

#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>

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

static QString isFolderReason()
{
    return QStringLiteral("Na místě souboru je složka.");
}

QString fileErrorReason(const QFileDevice &file)
{
    // Qt reports a system error with the system's text (qt_error_string); the common ones are
    // put into the user's words.
    struct Known
    {
        int code;
        const char *czech;
    };
    static const Known known[] = {
        {ENOSPC, "Na disku není místo."},
#ifdef EDQUOT
        {EDQUOT, "Na disku není místo (vyčerpaná kvóta)."},
#endif
        {EACCES, "Chybí oprávnění."},
        {EPERM, "Chybí oprávnění."},
#ifdef EROFS
        {EROFS, "Disk je jen pro čtení."},
#endif
        {ENOENT, "Soubor nebo složka neexistuje."},
    };
    const QString text = file.errorString();
    for (const Known &entry : known) {
        if (text == qt_error_string(entry.code))
            return QString::fromUtf8(entry.czech);
    }
    return text;
}

Status checkNotLink(const QString &path)
{
    if (QFileInfo(path).isSymLink()) {
        return Status::failure(cannotCreateMessage(
            path, QStringLiteral("Na místě souboru je symbolický odkaz; program přes odkazy nezapisuje.")));
    }
    return Status::success();
}

Status writeWholeFileInChunks(const QString &path, const std::function<bool(QByteArray &)> &nextChunk)
{
    if (Status status = checkNotLink(path); !status)
        return status;
    if (QFileInfo(path).isDir())
        return Status::failure(cannotCreateMessage(path, isFolderReason()));
    QSaveFile file(path);
    // Unbuffered, and checked after every chunk: a buffered write that fails only when the buffer
    // is emptied is not always reported by commit() (a full disk then left an empty file in place
    // of the good one), so every byte must be accepted by the system before the commit.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return Status::failure(cannotCreateMessage(path, fileErrorReason(file)));
    QByteArray chunk;
    while (nextChunk(chunk)) {
        if (file.write(chunk) != chunk.size() || !file.flush() || file.error() != QFileDevice::NoError) {
            QString reason = fileErrorReason(file);
            if (file.error() == QFileDevice::NoError)
                reason = QStringLiteral("Na disku není místo."); // the system took only part of the bytes
            file.cancelWriting(); // the temporary file is removed; the old file stays
            return Status::failure(cannotWriteMessage(path, reason));
        }
        chunk.clear();
    }
    if (!file.commit())
        return Status::failure(cannotWriteMessage(path, fileErrorReason(file)));
    return Status::success();
}

Status writeWholeFileBytes(const QString &path, const QByteArray &bytes)
{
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

bool fileHolds(const QString &path, const QByteArray &bytes)
{
    const QFileInfo info(path);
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
        const char *contentEnd = lineEnd > p && lineEnd[-1] == '\r' ? lineEnd - 1 : lineEnd;
        if (contentEnd - p > limits.maxLineBytes) {
            return Status::failure(cannotOpenMessage(
                path, lineTooLongReason(int(lines.size()) + 1, limits.maxLineBytes, p, contentEnd - p)));
        }
        if (limits.maxLines > 0 && lines.size() >= limits.maxLines) {
            return Status::failure(cannotOpenMessage(
                path, QStringLiteral("Soubor má víc než %1 řádků.").arg(QString::number(limits.maxLines))));
        }
        lines << QString::fromUtf8(p, contentEnd - p);
        p = newline ? newline + 1 : end;
    }
    return lines;
}

Status LineWriter::create(const QString &path)
{
    close();
    if (Status status = checkNotLink(path); !status)
        return status;
    if (QFileInfo(path).isDir())
        return Status::failure(cannotCreateMessage(path, isFolderReason()));
    m_file.setFileName(path);
    // Unbuffered: each line goes to the system as it is written, and a line that failed is not
    // kept in a buffer that the next line would push out in front of itself.
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        return Status::failure(cannotCreateMessage(path, fileErrorReason(m_file)));
    return Status::success();
}

Status LineWriter::writeLine(const QString &line)
{
    if (!m_file.isOpen())
        return Status::failure(cannotWriteMessage(m_file.fileName(), QStringLiteral("Soubor není otevřený.")));
    const QByteArray bytes = line.toUtf8() + "\r\n";
    const qint64 end = m_file.pos();
    const qint64 written = m_file.write(bytes);
    if (written != bytes.size() || !m_file.flush()) {
        // A write that the system took only in part (the disk filled up within the line) carries
        // no error of its own; writing the rest brings out the system's reason.
        if (written >= 0 && written < bytes.size() && m_file.error() == QFileDevice::NoError)
            m_file.write(bytes.mid(written));
        const QString reason = m_file.error() == QFileDevice::NoError ? QStringLiteral("Na disku není místo.")
                                                                      : fileErrorReason(m_file);
        // A failed line leaves no fragment: the file is cut back to its last whole line, so the
        // same line can be written again later (a confirmation repeated after a full disk).
        m_file.resize(end);
        m_file.seek(end);
        return Status::failure(cannotWriteMessage(m_file.fileName(), reason));
    }
    return Status::success();
}

void LineWriter::close()
{
    if (m_file.isOpen())
        m_file.close();
}
