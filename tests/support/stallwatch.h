#pragma once
// Notes when the machine stands still, for as long as it lives: a real-time thread that sleeps
// 1 ms at a time and records every wake-up later than a given limit. On a loaded virtual machine
// threads are descheduled now and then (for up to 100 ms); a sound stream whose callback wakes
// that late misses its cycle, whatever the program does. The sound tests use it to tell such
// moments from faults, the sound benchmark to print how often they happened beside its dropouts.

#include <QtGlobal>

#ifdef Q_OS_LINUX
#include <pthread.h>
#include <sched.h>
#endif

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

class StallWatch
{
public:
    // `lateNs`: a wake-up later than this is a stall. `fifoPriority`: the thread's SCHED_FIFO
    // priority (where allowed; else it runs at normal priority and realTime() says so).
    StallWatch(qint64 lateNs, int fifoPriority)
        : m_lateNs(lateNs)
    {
        m_thread = std::thread([this, fifoPriority] {
#ifdef Q_OS_LINUX
            sched_param param {};
            param.sched_priority = fifoPriority;
            m_realTime = pthread_setschedparam(pthread_self(), SCHED_FIFO, &param) == 0;
#else
            Q_UNUSED(fifoPriority);
#endif
            auto expected = std::chrono::steady_clock::now();
            while (!m_stop.load(std::memory_order_relaxed)) {
                expected += std::chrono::milliseconds(1);
                std::this_thread::sleep_until(expected);
                const auto now = std::chrono::steady_clock::now();
                const qint64 lateNs = nanoseconds(now) - nanoseconds(expected);
                {
                    std::lock_guard<std::mutex> lock(m_mutex);
                    ++m_wakeUps;
                    m_latestNs = std::max(m_latestNs, lateNs);
                    if (lateNs > m_lateNs)
                        m_stalls.emplace_back(nanoseconds(expected), nanoseconds(now));
                }
                expected = std::max(expected, now); // after a stall, go on from now
            }
        });
    }
    ~StallWatch()
    {
        stop();
    }
    StallWatch(const StallWatch &) = delete;
    StallWatch &operator=(const StallWatch &) = delete;

    void stop()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
    }

    // The machine stood still at some moment between the steady-clock times `from` and `to` (ns).
    bool during(qint64 from, qint64 to) const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return std::any_of(m_stalls.begin(), m_stalls.end(),
            [&](const auto &stall) { return stall.second >= from && stall.first <= to; });
    }

    // How long the machine stood still between the steady-clock times `from` and `to` (ns), and
    // in how many stalls: the stalls' overlap with that span, summed.
    struct Stillness
    {
        qint64 ns = 0;
        int stalls = 0;
    };
    Stillness stillness(qint64 from, qint64 to) const
    {
        Stillness still;
        std::lock_guard<std::mutex> lock(m_mutex);
        for (const auto &stall : m_stalls) {
            const qint64 overlap = std::min(stall.second, to) - std::max(stall.first, from);
            if (overlap > 0) {
                still.ns += overlap;
                ++still.stalls;
            }
        }
        return still;
    }

    // The machine stood still within `marginMs` of the steady-clock time `ns`.
    bool near(qint64 ns, qint64 marginMs) const
    {
        const qint64 margin = marginMs * 1000000;
        std::lock_guard<std::mutex> lock(m_mutex);
        return std::any_of(m_stalls.begin(), m_stalls.end(),
            [&](const auto &stall) { return ns >= stall.first - margin && ns <= stall.second + margin; });
    }

    // How long the machine stood still, in total, between the steady-clock times `from` and `to`
    // (ns): the overlap of every stall with that span.
    qint64 stalledNs(qint64 from, qint64 to) const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        qint64 total = 0;
        for (const auto &stall : m_stalls)
            total += std::max<qint64>(0, std::min(stall.second, to) - std::max(stall.first, from));
        return total;
    }

    // The counts so far: wake-ups, stalls among them, and the latest wake-up's lateness.
    int wakeUps() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_wakeUps;
    }
    int stalls() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return int(m_stalls.size());
    }
    double latestMs() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return double(m_latestNs) / 1e6;
    }
    // Whether the thread got its real-time priority (valid once it has woken once).
    bool realTime() const
    {
        return m_realTime.load();
    }

private:
    static qint64 nanoseconds(std::chrono::steady_clock::time_point t)
    {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(t.time_since_epoch()).count();
    }

    const qint64 m_lateNs;
    std::atomic<bool> m_stop { false };
    std::atomic<bool> m_realTime { false };
    mutable std::mutex m_mutex;
    int m_wakeUps = 0;
    qint64 m_latestNs = 0;
    std::vector<std::pair<qint64, qint64>> m_stalls; // from the wake-up due to the real one, ns
    std::thread m_thread; // last: it starts once everything it touches exists
};
