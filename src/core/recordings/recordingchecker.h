#pragma once
// Runs the recording check (checkRecordings) and the loudness matching (applyMatching) on a
// thread of their own, so that the window stays responsive while the recordings are read and
// written; the meter measures several files at once there. One runs at a time.
// Progress and the result arrive as signals on the checker's own thread (the window's), queued;
// a newer start or a cancel makes an older check's result disappear. Nothing ever waits for the
// checking thread.

#include "core/recordings/loudnessmatching.h"
#include "core/recordings/recordingcheck.h"
#include "core/summary/detachedtask.h"

#include <QObject>
#include <memory>

class RecordingChecker : public QObject
{
    Q_OBJECT
public:
    explicit RecordingChecker(std::shared_ptr<const RecordingMeter> meter, QObject *parent = nullptr);
    ~RecordingChecker() override;

    // Starts checking the workspace at `root`; a check still running is cancelled first.
    void start(const QString &root, const CheckLimits &limits);
    // Starts applying `gains` below `root` (see applyMatching). A matching is never cancelled: its
    // thread writes to its end even when the checker is gone (its outcome then goes unreported).
    void startMatching(const QString &root, const QVector<PlannedGain> &gains, const QString &originalsBase);
    // Cancels a running check (a matching runs on, unreported).
    void cancel();
    bool isRunning() const { return m_running; }
    // For tests: waits up to `timeoutMs` until the newest check's thread has ended (its result may
    // still be queued). True when it has.
    bool wait(int timeoutMs = 60000);

signals:
    // Files measured so far of `total`, after each file.
    void progress(int done, int total);
    void finished(const RecordingCheck &check);
    void matchingFinished(const MatchOutcome &outcome);

private:
    std::shared_ptr<const RecordingMeter> m_meter;
    std::shared_ptr<DetachedTask> m_task;
    bool m_running = false;
};
