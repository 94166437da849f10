/*
 * Converts between lists of lines and UTF-8 bytes, and turns file errors into messages that carry
 * the path and a reason. A whole file is built aside and swapped in on commit, while LineWriter
 * keeps one file open and adds to its end, so create has to succeed before writeLine can.
 */
#include "workspace/textio.h"

#include <QFileInfo>
#include <QSaveFile>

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

Status writeWholeFile(const QString &path, const QStringList &lines)
{
    if (QFileInfo(path).isDir())
        return Status::failure(cannotCreateMessage(path, isFolderReason()));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return Status::failure(cannotCreateMessage(path, file.errorString()));
    const QByteArray bytes = encodeLines(lines);
    if (file.write(bytes) != bytes.size()) {
        // The reason is taken first, because cancelWriting replaces the error with its own.
        const QString reason = file.errorString();
        file.cancelWriting();
        return Status::failure(cannotWriteMessage(path, reason));
    }
    // Only commit puts the new content in place of the old; a write error that shows up late is
    // reported here.
    if (!file.commit())
        return Status::failure(cannotWriteMessage(path, file.errorString()));
    return Status::success();
}

Expected<QStringList> readLines(const QString &path)
{
    const QFileInfo info(path);
    if (info.isDir())
        return Status::failure(cannotOpenMessage(path, isFolderReason()));
    if (!info.exists())
        return Status::failure(cannotOpenMessage(path, QStringLiteral("Soubor neexistuje.")));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Status::failure(cannotOpenMessage(path, file.errorString()));
    const QByteArray bytes = file.readAll();
    // readAll has no failure result of its own, so a read that broke off shows only in error().
    if (file.error() != QFileDevice::NoError)
        return Status::failure(cannotOpenMessage(path, file.errorString()));
    // "a\r\nb\r\n" splits into "a\r", "b\r" and an empty piece, which is dropped. An empty file
    // gives one empty piece and so no lines.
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
    // A writer can be reused: an earlier file is closed first, since an open QFile takes neither a
    // new name nor a second open.
    close();
    if (QFileInfo(path).isDir())
        return Status::failure(cannotCreateMessage(path, isFolderReason()));
    m_file.setFileName(path);
    // Unbuffered: each line goes to the system as it is written, and a line that failed is not
    // kept in a buffer that the next line would push out in front of itself.
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        return Status::failure(cannotCreateMessage(path, m_file.errorString()));
    return Status::success();
}

Status LineWriter::writeLine(const QString &line)
{
    if (!m_file.isOpen())
        return Status::failure(cannotWriteMessage(m_file.fileName(), QStringLiteral("Soubor není otevřený.")));
    const QByteArray bytes = line.toUtf8() + "\r\n";
    // Lines are only ever appended, so this is the end of the last whole line and the length to
    // cut back to on failure.
    const qint64 end = m_file.pos();
    if (m_file.write(bytes) != bytes.size() || !m_file.flush()) {
        // Copied before resize and seek, which can change the error text.
        const QString reason = m_file.errorString();
        // A failed line leaves no fragment: the file is cut back to its last whole line, so the
        // same line can be written again later (a confirmation repeated after a full disk).
        m_file.resize(end);
        // The next write has to start at the cut; a position beyond it would leave a gap of zero
        // bytes.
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
