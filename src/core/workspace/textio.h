#pragma once
// Every text file of the workspace is written here: UTF-8 without BOM, CR LF after every line,
// bytes in binary mode whatever the platform.

#include "core/workspace/result.h"

#include <QFile>
#include <QStringList>
#include <functional>

// The bytes of `lines`, each followed by CR LF.
QByteArray encodeLines(const QStringList &lines);

// Writes a whole file (text or image bytes) atomically: the bytes go to a temporary file beside
// `path`, are flushed and checked, and only then replace the old file; any failure (a full disk
// included) cancels the write, so the old file stays intact. A `path` that is a folder or a
// symbolic link is refused: the program never writes through a link.
Status writeWholeFileBytes(const QString &path, const QByteArray &bytes);
// The same for bytes produced chunk by chunk (a file too large to hold in memory at once):
// `nextChunk` fills its argument and returns false when there is no more.
Status writeWholeFileInChunks(const QString &path, const std::function<bool(QByteArray &)> &nextChunk);
// The same for lines of text, each followed by CR LF.
Status writeWholeFile(const QString &path, const QStringList &lines);

// True when the file at `path` is a regular file holding exactly `bytes` (a written file read
// back before anything that depends on it is deleted).
bool fileHolds(const QString &path, const QByteArray &bytes);

// Refuses a name that exists as a symbolic link (dangling or not): files the program creates
// must not lead out of the workspace. The message names the file.
Status checkNotLink(const QString &path);

// What a reader accepts of a file (see filereader.h for the limits of each kind): a file larger
// than `maxBytes` or with a line longer than `maxLineBytes` is refused, and so is one of more
// than `maxLines` lines when that is above 0.
struct LineLimits
{
    qint64 maxBytes = 0;
    int maxLineBytes = 0;
    int maxLines = 0;
};

// Reads a text file into lines without their line ends (CR LF or LF). A final line end does
// not produce an extra empty line. The file is opened as WorkspaceFile opens it (a regular file
// only, inside `root` when that is given, never larger than the limit), so a pipe or device
// never blocks and a huge file is refused unread. Fails with a Czech message naming the file.
Expected<QStringList> readLines(const QString &path, const LineLimits &limits, const QString &root = QString());

// The reason of a failed file operation as the user should read it: Czech for the common system
// errors (a full disk: "Na disku není místo."), otherwise the system's own text.
QString fileErrorReason(const QFileDevice &file);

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
