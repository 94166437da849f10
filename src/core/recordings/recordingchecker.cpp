#include "core/recordings/recordingchecker.h"

RecordingChecker::RecordingChecker(std::shared_ptr<const RecordingMeter> meter, QObject *parent)
    : QObject(parent)
    , m_meter(std::move(meter))
{ }

RecordingChecker::~RecordingChecker()
{
    cancel();
}

void RecordingChecker::cancel()
{
    if (m_task)
        m_task->cancel();
    m_running = false;
}

bool RecordingChecker::wait(int timeoutMs)
{
    return !m_task || m_task->waitFinished(timeoutMs);
}

void RecordingChecker::start(const QString &root, const CheckLimits &limits)
{
    cancel();
    m_running = true;
    // The thread holds the meter, so that it may outlive the checker.
    m_task = DetachedTask::start(this, [this, root, limits, meter = m_meter](DetachedTask &task) {
        // `this` is used only inside calls posted to this object: they run on its thread and only
        // while it lives and the check is not cancelled.
        const RecordingCheck check = checkRecordings(
            root, *meter, limits,
            [this, &task](int done, int total) { task.post([this, done, total] { emit progress(done, total); }); },
            &task.cancelledFlag());
        if (check.cancelled)
            return;
        task.post([this, check] {
            m_running = false;
            emit finished(check);
        });
    });
}

void RecordingChecker::startMatching(const QString &root, const QVector<PlannedGain> &gains,
                                     const QString &originalsBase)
{
    cancel();
    m_running = true;
    m_task = DetachedTask::start(this, [this, root, gains, originalsBase, meter = m_meter](DetachedTask &task) {
        const MatchOutcome outcome = applyMatching(root, gains, *meter, originalsBase);
        task.post([this, outcome] {
            m_running = false;
            emit matchingFinished(outcome);
        });
    });
}
