#include "core/workspace/textio.h"

#include "core/workspace/systemerror.h"

#include <QFileInfo>
#include <QSaveFile>
#include <cerrno>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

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

Expected<QStringList> readLines(const QString &path, int maxLines, int maxLineBytes)
{
    const QFileInfo info(path);
    if (info.isDir())
        return Status::failure(cannotOpenMessage(path, isFolderReason()));
    if (!info.exists())
        return Status::failure(cannotOpenMessage(path, QStringLiteral("Soubor neexistuje.")));
    // A pipe or a device named like a workspace file would block the program or never end.
    if (!info.isFile())
        return Status::failure(cannotOpenMessage(path, notRegularFileReason()));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Status::failure(cannotOpenMessage(path, fileErrorReason(file)));
    QByteArray bytes;
    if (maxLines <= 0) {
        bytes = file.readAll();
    } else {
        // Line by line, and never more than the limits: a huge file is refused after reading
        // at most maxLines * maxLineBytes bytes.
        int count = 0;
        while (!file.atEnd()) {
            const QByteArray line = file.readLine(qint64(maxLineBytes) + 3);
            if (line.isEmpty() && file.error() != QFileDevice::NoError)
                break;
            if (line.size() > maxLineBytes + 2 && !line.endsWith('\n')) {
                return Status::failure(cannotOpenMessage(
                    path, QStringLiteral("Soubor má řádek %1 delší než %2 znaků.").arg(QString::number(count + 1),
                                                                                          QString::number(maxLineBytes))));
            }
            if (++count > maxLines) {
                return Status::failure(cannotOpenMessage(
                    path, QStringLiteral("Soubor má víc než %1 řádků.").arg(QString::number(maxLines))));
            }
            bytes += line;
        }
    }
    if (file.error() != QFileDevice::NoError)
        return Status::failure(cannotOpenMessage(path, fileErrorReason(file)));
    QStringList lines = QString::fromUtf8(bytes).split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (QString &line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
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

Status LineWriter::checkStillNamed() const
{
    const QString path = m_file.fileName();
#ifdef Q_OS_UNIX
    // The open file must still have a name (a link count above 0) and `path` must name it.
    struct stat open = {};
    struct stat named = {};
    if (m_file.isOpen() && ::fstat(m_file.handle(), &open) == 0 && open.st_nlink > 0
        && ::stat(QFile::encodeName(path).constData(), &named) == 0 && named.st_dev == open.st_dev
        && named.st_ino == open.st_ino)
        return Status::success();
#else
    if (m_file.isOpen() && QFileInfo(path).isFile())
        return Status::success();
#endif
    return Status::failure(cannotWriteMessage(path,
        QStringLiteral("Soubor už na disku není: byl smazán, přesunut nebo nahrazen (i s pracovní složkou). "
                       "Hodnocení proto nebylo uloženo; test nelze na tomto místě dokončit.")));
}
