#include "core/summary/studyexporter.h"

StudyExporter::StudyExporter(QObject *parent)
    : QObject(parent)
{ }

StudyExporter::~StudyExporter()
{
    // exportStudy is not given the task's cancel flag, so this does not cut the writing short.
    if (m_task)
        m_task->cancel();
}

bool StudyExporter::wait(int timeoutMs)
{
    return !m_task || m_task->waitFinished(timeoutMs);
}

bool StudyExporter::start(const QString &root, const StudySummary &summary, const std::array<QImage, 6> &charts,
    const ScreeningExport &screening)
{
    if (m_running)
        return false;
    m_running = true;
    // The summary's lists are shared, not copied, and never changed afterwards; the images too.
    m_task = DetachedTask::start(this, [this, root, summary, charts, screening](DetachedTask &task) {
        const Status status
            = exportStudy(root, summary, [&charts](int test) { return charts[size_t(test - 1)]; }, &screening);
        task.post([this, status] {
            m_running = false;
            emit finished(status);
        });
    });
    return true;
}
