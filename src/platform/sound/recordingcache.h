#pragma once
// The decoded recordings of the current test set, kept so that a click only starts output.
// Window thread only; the decoding of a preload runs on threads of its own.

#include "core/workspace/result.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>

#include <future>
#include <memory>
#include <vector>

struct DecodedAudio;

class RecordingCache
{
public:
    using Decoded = Expected<std::shared_ptr<const DecodedAudio>>;

    // Recordings played without being preloaded (the tutorial's) are kept up to this number.
    static constexpr int kExtraRecordings = 8;

    RecordingCache();
    RecordingCache(const RecordingCache &) = delete;
    RecordingCache &operator=(const RecordingCache &) = delete;
    // Waits for the decoding still running.
    ~RecordingCache();

    // The decoded recording at `path` (cleaned), from the cache when the file is unchanged,
    // otherwise decoded now and kept. A recording whose preload is still being decoded is waited
    // for (that one alone). Null when it is missing or cannot be decoded.
    std::shared_ptr<const DecodedAudio> recording(const QString &path);
    // Starts decoding the files (on all cores but one, off the calling thread) and returns at
    // once; recordings preloaded before and not in this list are dropped. Returns the decoding of
    // every listed file that is there, in the order given: ready for those already cached. Files
    // that cannot be decoded are dropped once their decoding has failed.
    std::vector<std::shared_future<Decoded>> preload(const QStringList &paths);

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
        std::shared_future<Decoded> audio; // ready unless its preload is still decoding it
        bool preloaded = false;
        quint64 lastUse = 0;
    };
    struct Decoding; // the threads of one preload

    // The cached recording for `path` if `stamp` still matches (waited for when still being
    // decoded), else null.
    std::shared_ptr<const DecodedAudio> cached(const QString &path, const FileStamp &stamp);
    void keep(const QString &path, const FileStamp &stamp, std::shared_future<Decoded> audio, bool preloaded);
    void dropOldRecordings();
    // Joins the threads of preloads that have finished.
    void joinFinishedDecodings();

    QHash<QString, Entry> m_entries;
    quint64 m_useCounter = 0;
    std::vector<std::unique_ptr<Decoding>> m_decodings;
};
