#pragma once
// The longest time the window thread's event loop stood still: a timer ticks every 10 ms on it,
// and each gap between two ticks is how long the thread was busy or blocked, less the time it
// could not run for reasons outside the program: the whole machine standing still (a loaded
// virtual machine deschedules every thread now and then) or the thread waiting for a core that
// other processes held (the kernel counts that wait per thread, in /proc/thread-self/schedstat).
// The larger of the two is taken off, not their sum, as they may overlap. A test that drives windows by direct calls names each
// step with setStage(), which also ends the gap: a call that keeps the thread for 150 ms shows as
// a 150 ms stand-still of that step.

#include "support/stallwatch.h"

#include <QByteArray>
#include <QObject>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>

inline qint64 steadyNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Nanoseconds the calling thread has spent runnable but waiting for a core; 0 where the kernel
// does not tell.
inline qint64 threadRunQueueWaitNs()
{
    qint64 waited = 0;
#ifdef Q_OS_LINUX
    if (FILE *file = std::fopen("/proc/thread-self/schedstat", "r")) {
        long long running = 0, waiting = 0;
        if (std::fscanf(file, "%lld %lld", &running, &waiting) == 2)
            waited = waiting;
        std::fclose(file);
    }
#endif
    return waited;
}

class WindowThreadWatchdog
{
public:
    WindowThreadWatchdog()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { tick(); });
        m_last = steadyNs();
        m_lastWait = threadRunQueueWaitNs();
        m_timer.start();
    }
    // The steps that follow belong to `stage` (the time since the last tick to the one before).
    void setStage(const QByteArray &stage)
    {
        tick();
        m_stage = stage;
    }
    // The test's own work (checking files it wrote, say) is not the program's: not watched.
    void pause()
    {
        tick();
        m_paused = true;
    }
    void resume()
    {
        m_last = steadyNs();
        m_lastWait = threadRunQueueWaitNs();
        m_paused = false;
    }
    double longestMs() const { return double(m_longestNs) / 1e6; }
    const char *longestStage() const { return m_longestStage.constData(); }

private:
    void tick()
    {
        if (m_paused)
            return;
        const qint64 now = steadyNs();
        const qint64 waited = threadRunQueueWaitNs();
        const qint64 blocked
            = (now - m_last) - std::max(m_machine.stalledNs(m_last, now), waited - m_lastWait);
        if (blocked > m_longestNs) {
            m_longestNs = blocked;
            m_longestStage = m_stage;
        }
        m_last = now;
        m_lastWait = waited;
    }

    StallWatch m_machine { 20 * 1000 * 1000, 1 };
    QTimer m_timer;
    qint64 m_last = 0;
    qint64 m_lastWait = 0;
    qint64 m_longestNs = 0;
    QByteArray m_stage = "start";
    QByteArray m_longestStage;
    bool m_paused = false;
};
