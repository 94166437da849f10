#pragma once
// The decoded recordings of the current test set, kept so that a click only starts output.
// Window thread only.

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>

struct DecodedAudio;

class RecordingCache
{
public:
    // Recordings played without being preloaded (the tutorial's) are kept up to this number.
    static constexpr int kExtraRecordings = 8;

    // The decoded recording at `path` (cleaned), from the cache when the file is unchanged,
    // otherwise decoded now and kept. Null when it is missing or cannot be decoded.
    std::shared_ptr<const DecodedAudio> recording(const QString &path);
    // Decodes the files (on all cores) and keeps them; recordings preloaded before and not in this
    // list are dropped. Files that cannot be decoded are skipped.
    void preload(const QStringList &paths);

private:
    // What identifies the content of a file without reading it. A file replaced under the same
    // name (also by a rename, which keeps size and modification time) gets a new status-change time.
    struct FileStamp
    {
        bool isFile = false;
        qint64 size = -1;
        QDateTime modified;
        QDateTime changed;
        bool operator==(const FileStamp &other) const
        {
            return isFile == other.isFile && size == other.size && modified == other.modified
                   && changed == other.changed;
        }
    };
    static FileStamp stampOf(const QString &path);

    struct Entry
    {
        FileStamp stamp;
        std::shared_ptr<const DecodedAudio> audio;
        bool preloaded = false;
        quint64 lastUse = 0;
    };

    // The cached recording for `path` if `stamp` still matches, else null.
    std::shared_ptr<const DecodedAudio> cached(const QString &path, const FileStamp &stamp);
    void keep(const QString &path, const FileStamp &stamp, std::shared_ptr<const DecodedAudio> audio, bool preloaded);
    void dropOldRecordings();

    QHash<QString, Entry> m_entries;
    quint64 m_useCounter = 0;
};
