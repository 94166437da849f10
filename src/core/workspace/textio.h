#pragma once
// Every text file of the workspace is written here: UTF-8 without BOM, CR LF after every line,
// bytes in binary mode whatever the platform.

#include "core/workspace/result.h"
#include "core/workspace/systemerror.h"

#include <QFile>
#include <QStringList>
#include <functional>

// The bytes of `lines`, each followed by CR LF.
QByteArray encodeLines(const QStringList &lines);

// Writes a whole file (text or image bytes) atomically and durably: the bytes go to a temporary
// file beside `path`, which is synced (fsync, result checked) and closed, then renamed over the
// old file, and the folder is synced so that the new name survives a power cut. Success means
// the new file is on the disk. Any failure (a full disk included) is returned with the system's
// reason in Czech; up to the rename the old file stays intact and the temporary file is removed,
// after it (the folder's sync failed) the new file is whole in place but not known to be on the
// disk, and the failure is still reported. A `path` that is a folder or a symbolic link is
// refused: the program never writes through a link.
Status writeWholeFileBytes(const QString &path, const QByteArray &bytes);
// The same for bytes produced chunk by chunk (a file too large to hold in memory at once):
// `nextChunk` fills its argument and returns false when there is no more.
Status writeWholeFileInChunks(const QString &path, const std::function<bool(QByteArray &)> &nextChunk);
// The same for lines of text, each followed by CR LF.
Status writeWholeFile(const QString &path, const QStringList &lines);
// Creates the new file `path` whole, as writeWholeFileBytes writes, but never over an existing
// name: the temporary file is renamed without replacing, so of two programs creating the same
// name at the same moment one succeeds and the other fails with the clash message (existingFile
// Message) and leaves nothing behind. Used for every file a session creates.
Status createWholeFileBytes(const QString &path, const QByteArray &bytes);
// The message of a create that met an existing file of that name: nothing was overwritten.
QString existingFileMessage(const QString &path);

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
QString cannotCreateFolderMessage(const QString &path, const QString &reason);

// Creates the folder `path` and any missing folders above it, each synced into its parent so
// that it survives a power cut. An existing folder is fine; a file in its place is refused. The
// message names the folder and gives the reason.
Status makeFolders(const QString &path);

// The following return the reason of a failure in the user's words (for a message that names
// the files itself), or an empty text when the operation is done and on the disk.
//
// Renames `from` to `to` in the same file system, never over an existing name, and syncs the
// folder of `to` (and of `from` when it differs).
QString renameFileSynced(const QString &from, const QString &to);
// Copies the regular file `source` to the new name `destination` through a temporary file that
// is synced and renamed, never over an existing name, then syncs the destination's folder. On
// failure nothing is left at `destination`.
QString copyFileSynced(const QString &source, const QString &destination);
// Copies the regular file `source` to the new name `destination` (created exclusively, written
// and closed with every result checked) without syncing it: for a temporary folder whose files
// are all put on the disk at once (diskio::syncFileSystem) before it is renamed into place. On
// failure nothing is left at `destination`.
QString copyFileUnsynced(const QString &source, const QString &destination);
// Removes the file `path` (a link itself, never its target).
QString removeFile(const QString &path);
// makeFolders, with the reason alone.
QString makeFoldersSynced(const QString &path);

// A text file kept open for appending lines. Every line is synced to the disk (fsync, result
// checked) before writeLine reports success, so no confirmed line is lost if the program ends
// unexpectedly or the power fails.
class LineWriter
{
public:
    LineWriter() = default;
    LineWriter(const LineWriter &) = delete;
    LineWriter &operator=(const LineWriter &) = delete;
    ~LineWriter() { close(); }

    // Creates the file, leaves it open and empty, and syncs its folder so that the name survives
    // a power cut. The create is exclusive (O_EXCL): an existing file of that name is never
    // opened, the failure is existingFileMessage and alreadyExisted() is true. A failure after
    // the file was opened leaves it open (isOpen()), so that the caller can remove what it
    // created.
    Status create(const QString &path);
    // The last create() failed because the name existed.
    bool alreadyExisted() const { return m_existed; }
    // Appends one line plus CR LF and syncs the file. Fails if the file is not open, or the write
    // or the sync fails; a failed line leaves nothing of itself in the file, so it can be written
    // again.
    Status writeLine(const QString &line);
    // Closes the file. Every line written was already synced, so a failing close loses none of
    // them; it is reported for callers that want to know.
    Status close();
    // Success while the file's name still leads to the open file. When the file, or a folder
    // above it (the whole workspace), was deleted, moved or replaced, lines written now would
    // go nowhere the program or the operator will ever read: a failure names the file.
    Status checkStillNamed() const;
    bool isOpen() const { return m_fd >= 0; }
    QString path() const { return m_path; }

private:
    int m_fd = -1;
    qint64 m_size = 0; // bytes of whole, synced lines
    bool m_fragment = false; // a failed line could not be cut off yet
    bool m_existed = false;
    QString m_path;
};
