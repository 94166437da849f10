#pragma once
// Figures every benchmark prints: this thread's CPU time, the median of the runs, and the
// process's peak resident memory.

#include <QByteArray>
#include <QFile>
#include <algorithm>
#include <ctime>
#include <vector>

// CPU time of this thread in ms: the share of the wall time that other processes on a busy
// machine do not inflate.
inline double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

inline double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Peak resident memory of this process in MB, from /proc/self/status (Linux); -1 elsewhere.
inline double peakMegabytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return -1;
}
