#include "core/summary/studyloader.h"

StudyLoader::StudyLoader(QObject *parent)
    : QObject(parent)
{ }

StudyLoader::~StudyLoader()
{
    cancel();
}

void StudyLoader::cancel()
{
    if (m_task)
        m_task->cancel();
}

bool StudyLoader::wait(int timeoutMs)
{
    return !m_task || m_task->waitFinished(timeoutMs);
}

void StudyLoader::start(const QString &root, bool includeBackups)
{
    cancel();
    m_task = DetachedTask::start(this, [this, root, includeBackups](DetachedTask &task) {
        // `this` is used only inside calls posted to this object: they run on its thread and
        // only while it lives and the read is not cancelled.
        int lastShown = -1;
        const auto report = [&](int done, int total) {
            if (task.cancelledFlag().load())
                return false;
            const int step = qMax(1, (total + 199) / 200);
            if (done == total || done / step != lastShown) {
                lastShown = done / step;
                task.post([this, done, total] { emit progress(done, total); });
            }
            return true;
        };
        StudySummary summary = readStudy(root, includeBackups, report, &task.cancelledFlag());
        if (summary.cancelled)
            return;
        task.post([this, summary = std::move(summary)] { emit finished(summary); });
    });
}
