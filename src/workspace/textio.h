#pragma once
// Every text file of the workspace is written here: UTF-8 without BOM, CR LF after every line,
// bytes in binary mode whatever the platform.

#include "workspace/result.h"

#include <QFile>
#include <QStringList>

// The bytes of `lines`, each followed by CR LF.
QByteArray encodeLines(const QStringList &lines);

// Writes a whole file atomically: the old file stays intact unless the new one is complete.
Status writeWholeFile(const QString &path, const QStringList &lines);

// Reads a text file into lines without their line ends (CR LF or LF). A final line end does
// not produce an extra empty line. Fails with a Czech message naming the file.
Expected<QStringList> readLines(const QString &path);

// Czech messages of the general error box; `path` is shown as given.
QString cannotOpenMessage(const QString &path, const QString &reason);
QString cannotCreateMessage(const QString &path, const QString &reason);
QString cannotWriteMessage(const QString &path, const QString &reason);

// A text file kept open for appending lines, flushed to the operating system after every line
// so that no confirmed line is lost if the program ends unexpectedly.
class LineWriter
{
public:
    LineWriter() = default;
    LineWriter(const LineWriter &) = delete;
    LineWriter &operator=(const LineWriter &) = delete;
    ~LineWriter() { close(); }

    // Creates (replaces) the file and leaves it open, empty.
    Status create(const QString &path);
    // Appends one line plus CR LF and flushes. Fails if the file is not open or the write fails;
    // a failed line leaves nothing of itself in the file, so it can be written again.
    Status writeLine(const QString &line);
    void close();
    bool isOpen() const { return m_file.isOpen(); }
    QString path() const { return m_file.fileName(); }

private:
    QFile m_file;
};
