#include "core/summary/detachedtask.h"

#include <QMetaObject>
#include <chrono>
#include <thread>

std::shared_ptr<DetachedTask> DetachedTask::start(QObject *receiver, std::function<void(DetachedTask &task)> work)
{
    std::shared_ptr<DetachedTask> task(new DetachedTask(receiver));
    // The thread holds the task (not the receiver), so it may outlive both the receiver and the
    // one who started it.
    std::thread([task, work = std::move(work)] {
        work(*task);
        std::lock_guard<std::mutex> lock(task->m_mutex);
        task->m_finished = true;
        task->m_finishedChanged.notify_all();
    }).detach();
    return task;
}

void DetachedTask::post(std::function<void()> call)
{
    // Under the lock, so that cancel() on the receiver's thread either comes first (nothing is
    // queued) or after (the queued call sees the flag; a receiver destroyed meanwhile takes its
    // queued calls with it).
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_receiver || m_cancelled.load())
        return;
    QMetaObject::invokeMethod(
        m_receiver,
        [self = shared_from_this(), call = std::move(call)] {
            if (!self->m_cancelled.load())
                call();
        },
        Qt::QueuedConnection);
}

void DetachedTask::cancel()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_cancelled = true;
    m_receiver = nullptr;
}

bool DetachedTask::isFinished() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_finished;
}

bool DetachedTask::waitFinished(int timeoutMs) const
{
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_finishedChanged.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return m_finished; });
}
