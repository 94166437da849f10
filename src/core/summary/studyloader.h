#pragma once
// Reads the study on a thread of its own, so that the window stays responsive while thousands of
// result files are read. Progress and the result arrive as signals on the loader's own thread
// (the window's), queued; a newer start or a cancel makes an older read's result disappear.
// Nothing here ever waits for a reading thread: a cancelled read that is stuck in a slow file
// system is left to end by itself, and its result is dropped.

#include "core/summary/detachedtask.h"
#include "core/summary/study.h"

#include <QObject>
#include <memory>

// With more candidate files than this the window shows a progress bar while reading.
constexpr int kStudyProgressThreshold = 200;

class StudyLoader : public QObject
{
    Q_OBJECT
public:
    explicit StudyLoader(QObject *parent = nullptr);
    // Cancels a running read without waiting for it; nothing is emitted afterwards.
    ~StudyLoader() override;

    // Starts reading `root` (see readStudy). A read still running is cancelled first; only the
    // newest read ever emits finished().
    void start(const QString &root, bool includeBackups);
    // Cancels the running read: it emits nothing more.
    void cancel();
    // For tests: waits up to `timeoutMs` until the newest read's thread has ended (its result
    // may still be queued). True when it has.
    bool wait(int timeoutMs = 60000);

signals:
    // Files done so far of `total`; emitted at most about 200 times per read, and always for the
    // last file.
    void progress(int done, int total);
    void finished(const StudySummary &summary);

private:
    std::shared_ptr<DetachedTask> m_task;
};
