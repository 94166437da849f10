#include "platform/sound/recordingcache.h"

#include "platform/sound/wavdecoder.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <system_error>
#include <thread>

namespace {

std::shared_future<RecordingCache::Decoded> ready(RecordingCache::Decoded decoded)
{
    std::promise<RecordingCache::Decoded> promise;
    promise.set_value(std::move(decoded));
    return promise.get_future().share();
}

} // namespace

// The recordings of one preload, decoded by threads that take the next file until none is left.
// The jobs are not touched after the threads start, except through their promises.
struct RecordingCache::Decoding
{
    struct Job
    {
        QString path;
        std::promise<Decoded> result;
    };

    std::vector<Job> jobs;
    std::atomic<size_t> next{0};
    std::atomic<size_t> threadsRunning{0};
    std::vector<std::thread> threads;

    void start()
    {
        // A core is left to the window thread, which shows the screen meanwhile.
        const size_t count = std::min(jobs.size(), size_t(std::max(1, QThread::idealThreadCount() - 1)));
        threadsRunning = count;
        for (size_t t = 0; t < count; ++t) {
            try {
                threads.emplace_back([this] { work(); });
            } catch (const std::system_error &) {
                // No more threads to be had: the caller takes that thread's share.
                work();
            }
        }
    }
    bool finished() const { return threadsRunning == 0; }

    ~Decoding()
    {
        for (std::thread &thread : threads)
            thread.join();
    }

private:
    void work()
    {
        for (size_t i = next++; i < jobs.size(); i = next++)
            jobs[i].result.set_value(decodeWav(jobs[i].path));
        --threadsRunning;
    }
};

RecordingCache::RecordingCache() = default;
RecordingCache::~RecordingCache() = default;

RecordingCache::FileStamp RecordingCache::stampOf(const QString &path)
{
    const QFileInfo info(path);
    FileStamp stamp;
    stamp.isFile = info.isFile();
    if (stamp.isFile) {
        stamp.size = info.size();
        stamp.modified = info.lastModified();
        stamp.changed = info.metadataChangeTime();
    }
    return stamp;
}

std::shared_ptr<const DecodedAudio> RecordingCache::cached(const QString &path, const FileStamp &stamp)
{
    auto it = m_entries.find(path);
    if (it == m_entries.end())
        return {};
    if (!stamp.isFile || !(it->stamp == stamp)) {
        m_entries.erase(it);
        return {};
    }
    const Decoded &decoded = it->audio.get(); // waits while its preload still decodes it
    if (!decoded) {
        m_entries.erase(it);
        return {};
    }
    it->lastUse = ++m_useCounter;
    return decoded.value();
}

void RecordingCache::keep(const QString &path, const FileStamp &stamp, std::shared_future<Decoded> audio,
                          bool preloaded)
{
    Entry entry;
    entry.stamp = stamp;
    entry.audio = std::move(audio);
    entry.preloaded = preloaded;
    entry.lastUse = ++m_useCounter;
    m_entries.insert(path, entry);
}

std::shared_ptr<const DecodedAudio> RecordingCache::recording(const QString &given)
{
    const QString path = QDir::cleanPath(given);
    // The stamp is taken before decoding: a file that changes meanwhile gets decoded again next time.
    const FileStamp stamp = stampOf(path);
    if (!stamp.isFile) {
        m_entries.remove(path);
        return {};
    }
    if (auto audio = cached(path, stamp))
        return audio;
    Decoded decoded = decodeWav(path);
    if (!decoded)
        return {};
    std::shared_ptr<const DecodedAudio> audio = decoded.value();
    keep(path, stamp, ready(std::move(decoded)), false);
    dropOldRecordings();
    return audio;
}

std::vector<std::shared_future<RecordingCache::Decoded>> RecordingCache::preload(const QStringList &paths)
{
    joinFinishedDecodings();
    auto decoding = std::make_unique<Decoding>();
    std::vector<std::shared_future<Decoded>> decodings;
    QSet<QString> wanted;
    for (const QString &given : paths) {
        const QString path = QDir::cleanPath(given);
        if (wanted.contains(path))
            continue;
        wanted.insert(path);
        // As in recording(): the stamp is taken before decoding.
        const FileStamp stamp = stampOf(path);
        if (!stamp.isFile) {
            m_entries.remove(path);
            continue;
        }
        auto it = m_entries.find(path);
        if (it != m_entries.end() && it->stamp == stamp) {
            it->lastUse = ++m_useCounter;
            decodings.push_back(it->audio);
            continue;
        }
        decoding->jobs.push_back(Decoding::Job{path, {}});
        decodings.push_back(decoding->jobs.back().result.get_future().share());
        keep(path, stamp, decodings.back(), true);
    }
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it)
        it->preloaded = wanted.contains(it.key());
    dropOldRecordings();
    if (!decoding->jobs.empty()) {
        decoding->start();
        m_decodings.push_back(std::move(decoding));
    }
    return decodings;
}

void RecordingCache::joinFinishedDecodings()
{
    m_decodings.erase(std::remove_if(m_decodings.begin(), m_decodings.end(),
                                     [](const std::unique_ptr<Decoding> &decoding) { return decoding->finished(); }),
                      m_decodings.end());
}

void RecordingCache::dropOldRecordings()
{
    std::vector<quint64> extraUses;
    for (const Entry &entry : std::as_const(m_entries))
        if (!entry.preloaded)
            extraUses.push_back(entry.lastUse);
    if (extraUses.size() <= size_t(kExtraRecordings))
        return;
    std::sort(extraUses.begin(), extraUses.end(), std::greater<>());
    // Use numbers are unique, so exactly kExtraRecordings unmarked entries remain. With uses 3, 5,
    // 6, 8, 9, 11, 12, 14 and 15, the eighth newest is 5 and only the entry with 3 is erased.
    const quint64 oldestKept = extraUses[kExtraRecordings - 1];
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        if (!it->preloaded && it->lastUse < oldestKept)
            it = m_entries.erase(it);
        else
            ++it;
    }
}
