#pragma once
// Reading a workspace file safely. Every reader of the program opens its files here: only a
// regular file (a symbolic link is resolved first, and must lead to a file inside the workspace),
// never larger than a limit that no file the program writes ever reaches, so that a pipe, a
// device, a link to /dev/zero or a gigabyte of zeros named like a workspace file is refused
// at once with a short Czech reason instead of blocking the program or filling its memory.
// The limits of every file kind stand here, in one place.

#include "core/workspace/result.h"

#include <QByteArray>
#include <QString>
#include <atomic>

namespace readlimits {
// The result file "test - P.csv": 7 N + 41 lines of at most a few hundred bytes (N <= 2000),
// well below 1 MB; the age text is the listener's own and may be longer, still far below a line.
constexpr qint64 kResultFileBytes = qint64(64) << 20;
constexpr int kResultFileLineBytes = 64 << 10;
// The per-test rating file "test - Pa.csv": a header and N rows of about 40 bytes.
constexpr qint64 kRatingFileBytes = qint64(16) << 20;
constexpr int kRatingFileLineBytes = 4 << 10;
// The questionnaire record "dotaznik - P.txt": ten short lines.
constexpr qint64 kQuestionnaireFileBytes = qint64(1) << 20;
constexpr int kQuestionnaireFileLineBytes = 64 << 10;
// The order file vzorky1/data: 2 + 6 N lines of at most 16 bytes; a line of 1024 bytes or a
// 16 MB file is not an order file.
constexpr qint64 kOrderFileBytes = qint64(16) << 20;
constexpr int kOrderFileLineBytes = 1024;
// The study settings of studie/ (sample roles, the screening threshold, hand decisions): a few
// dozen short lines, or one per listener with a typed reason.
constexpr qint64 kStudySettingsBytes = qint64(8) << 20;
constexpr int kStudySettingsLineBytes = 16 << 10;
// At most this many characters of an offending line are quoted in a message.
constexpr int kQuotedLineChars = 80;
} // namespace readlimits

// The identity of an opened file: the same file reached by two names (a link, a linked folder)
// has the same identity.
struct FileIdentity
{
    quint64 device = 0;
    quint64 inode = 0;
    bool operator==(const FileIdentity &other) const { return device == other.device && inode == other.inode; }
    bool operator<(const FileIdentity &other) const
    {
        return device != other.device ? device < other.device : inode < other.inode;
    }
};

// An opened regular file of the workspace.
class WorkspaceFile
{
public:
    WorkspaceFile() = default;
    WorkspaceFile(const WorkspaceFile &) = delete;
    WorkspaceFile &operator=(const WorkspaceFile &) = delete;
    ~WorkspaceFile();

    // Opens `path` for reading. Refused with a short Czech reason (without the path): a missing
    // file, a dangling link, a folder, anything but a regular file (checked on the opened file,
    // so a pipe swapped in at the last moment is refused too, and opening never waits for a
    // pipe's writer), a file that a link leads to outside `root` (when `root` is not empty), and
    // a file larger than `maxBytes`.
    Status open(const QString &path, const QString &root, qint64 maxBytes);
    FileIdentity identity() const { return m_identity; }
    qint64 size() const { return m_size; }

    // Reads the whole file, at most `maxBytes` (from open()); a file that has grown beyond them
    // since is refused. Between chunks of 1 MB `cancelled` is looked at; when it is set the
    // read stops with a failure.
    Expected<QByteArray> readAll(const std::atomic<bool> *cancelled = nullptr);

    // Reads the first `bytes` bytes at most (fewer when the file is shorter).
    Expected<QByteArray> readFirst(qint64 bytes);

    void close();

private:
    Expected<QByteArray> readUpTo(qint64 limit, bool refuseLonger, const std::atomic<bool> *cancelled);

    int m_fd = -1; // the opened file (systems with file descriptors)
    QString m_path; // the resolved name (other systems, opened when read)
    qint64 m_maxBytes = 0;
    qint64 m_size = 0;
    FileIdentity m_identity;
};

// Opens and reads a whole file as above; the failure is the short reason.
Expected<QByteArray> readWorkspaceFile(
    const QString &path, const QString &root, qint64 maxBytes, const std::atomic<bool> *cancelled = nullptr);

// At most readlimits::kQuotedLineChars characters of a line's bytes for a message, with "…"
// where the line goes on. Bytes that are not UTF-8 show as replacement characters.
QString quotedLine(const char *bytes, qsizetype size);
inline QString quotedLine(const QByteArray &bytes)
{
    return quotedLine(bytes.constData(), bytes.size());
}

// The reason of a file whose line `lineNumber` (1-based) is longer than `maxBytes`, quoting
// its beginning.
QString lineTooLongReason(int lineNumber, int maxBytes, const char *line, qsizetype size);
