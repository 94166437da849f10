#pragma once
// Reads the study on a thread of its own, so that the window stays responsive while thousands of
// result files are read. Progress and the result arrive as signals on the loader's own thread
// (the window's), queued; a newer start or a cancel makes an older read's result disappear.

#include "core/summary/study.h"

#include <QObject>
#include <atomic>
#include <memory>
#include <thread>

// With more candidate files than this the window shows a progress bar while reading.
constexpr int kStudyProgressThreshold = 200;

class StudyLoader : public QObject
{
    Q_OBJECT
public:
    explicit StudyLoader(QObject *parent = nullptr);
    // Stops a running read and waits for its thread; nothing is emitted afterwards.
    ~StudyLoader() override;

    // Starts reading `root` (see readStudy). A read still running is cancelled first; only the
    // newest read ever emits finished().
    void start(const QString &root, bool includeBackups);
    // Cancels the running read: it emits nothing more.
    void cancel();
    // Waits until the reading thread has ended (the result may still be queued).
    void wait();

signals:
    // Files done so far of `total`; emitted at most about 200 times per read, and always for the
    // last file.
    void progress(int done, int total);
    void finished(const StudySummary &summary);

private:
    std::thread m_thread;
    std::shared_ptr<std::atomic<bool>> m_cancelled;
    quint64 m_generation = 0;
};
