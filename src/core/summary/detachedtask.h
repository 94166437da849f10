#pragma once
// Work on a thread of its own that no one ever waits for. The window thread starts it and may
// cancel it at any moment; a cancelled task delivers nothing more, and its thread is left to end
// by itself (a read stuck in a slow file system cannot hold up the window, its closing or the
// program's end). Results travel back only as calls queued to a receiver object on its own
// thread, and only while the task is neither cancelled nor its receiver gone.

#include <QObject>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

class DetachedTask : public std::enable_shared_from_this<DetachedTask>
{
public:
    // Starts `work` on a new, detached thread; `receiver` lives on the calling thread and
    // receives what the work posts. Call cancel() before the receiver is destroyed.
    static std::shared_ptr<DetachedTask> start(QObject *receiver, std::function<void(DetachedTask &task)> work);

    // Worker side: queues `call` to the receiver's thread. It runs there unless the task has been
    // cancelled by then.
    void post(std::function<void()> call);
    // Set once cancel() has been called; long work looks at it between steps.
    const std::atomic<bool> &cancelledFlag() const { return m_cancelled; }

    // Receiver side: nothing is delivered any more; the work is asked to stop.
    void cancel();

    // True once the work function has returned.
    bool isFinished() const;
    // Waits up to `timeoutMs` for the work to return (tests; the program never waits for it).
    bool waitFinished(int timeoutMs) const;

private:
    explicit DetachedTask(QObject *receiver)
        : m_receiver(receiver)
    { }

    std::atomic<bool> m_cancelled { false };
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_finishedChanged;
    QObject *m_receiver; // null once cancelled; guarded by m_mutex
    bool m_finished = false;
};
