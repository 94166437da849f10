/*
 * Decoded recordings live in one hash keyed by cleaned path and are handed out as shared pointers.
 * A lookup first takes the file's stamp; if it differs from the stored one, the entry is discarded
 * and the file decoded again. A single request decodes on the calling thread and stores its result
 * unmarked, while a preload decodes its missing files in parallel and marks its whole list. Both
 * then trim the unmarked entries, judging age by a counter that rises with each hit and each
 * insert.
 */
#include "platform/sound/recordingcache.h"

#include "platform/sound/wavdecoder.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <optional>
#include <thread>
#include <vector>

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
        // The stale entry goes at once, so if the decoding that follows fails, no outdated audio
        // stays behind.
        m_entries.erase(it);
        return {};
    }
    it->lastUse = ++m_useCounter;
    return it->audio;
}

void RecordingCache::keep(const QString &path, const FileStamp &stamp, std::shared_ptr<const DecodedAudio> audio,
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
    auto decoded = decodeWav(path);
    if (!decoded)
        return {};
    keep(path, stamp, decoded.value(), false);
    dropOldRecordings();
    return decoded.value();
}

void RecordingCache::preload(const QStringList &paths)
{
    struct Job
    {
        QString path;
        FileStamp stamp;
        std::optional<Expected<std::shared_ptr<const DecodedAudio>>> decoded;
    };
    QSet<QString> wanted;
    std::vector<Job> jobs;
    for (const QString &given : paths) {
        const QString path = QDir::cleanPath(given);
        if (wanted.contains(path))
            continue;
        wanted.insert(path);
        const FileStamp stamp = stampOf(path);
        // A recording that is still current needs no job; its mark is set in the loop near the
        // end, even if it was first stored by recording().
        if (stamp.isFile && !cached(path, stamp))
            jobs.push_back(Job{path, stamp, std::nullopt});
        else if (!stamp.isFile)
            m_entries.remove(path);
    }

    // The recordings are independent: decode them on all cores. Each job is written by one
    // thread only and read after the join.
    std::atomic<size_t> next{0};
    // The atomic counter gives each index to one thread: with 3 jobs and 2 threads, 0, 1 and 2 are
    // each claimed once, and a thread stops when it draws 3 or more. The vector must not grow
    // while the threads run.
    auto work = [&jobs, &next] {
        for (size_t i = next++; i < jobs.size(); i = next++)
            jobs[i].decoded = decodeWav(jobs[i].path);
    };
    std::vector<std::thread> helpers;
    // The calling thread is one of these, so 3 jobs on 8 cores start 2 helpers, and no jobs start
    // none.
    const size_t threads = std::min<size_t>(jobs.size(), size_t(std::max(1, QThread::idealThreadCount())));
    for (size_t t = 1; t < threads; ++t)
        helpers.emplace_back(work);
    work();
    for (std::thread &helper : helpers)
        helper.join();

    for (Job &job : jobs) {
        if (job.decoded && job.decoded->ok())
            keep(job.path, job.stamp, job.decoded->value(), true);
        else
            m_entries.remove(job.path);
    }
    // Entries of an earlier preload that are not in this list lose their mark here and compete for
    // the places of the extra recordings.
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it)
        it->preloaded = wanted.contains(it.key());
    dropOldRecordings();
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
