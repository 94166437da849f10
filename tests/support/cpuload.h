#pragma once
// Busy threads at normal priority on every core, for as long as it lives: the load under which the
// sound tests and the sound benchmark must hold.

#include <QThread>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

class CpuLoad
{
public:
    CpuLoad()
    {
        for (int i = 0; i < std::max(1, QThread::idealThreadCount()); ++i)
            m_threads.emplace_back([this] {
                volatile quint64 spin = 0;
                while (!m_stop.load(std::memory_order_relaxed))
                    spin = spin + 1;
            });
    }
    ~CpuLoad()
    {
        m_stop = true;
        for (std::thread &thread : m_threads)
            thread.join();
    }
    CpuLoad(const CpuLoad &) = delete;
    CpuLoad &operator=(const CpuLoad &) = delete;

private:
    std::atomic<bool> m_stop{false};
    std::vector<std::thread> m_threads;
};
