/*
 * Takes dates from the adjustable local wall clock, but ticks from the steady clock, which never
 * steps back.
 */
#include "platform/clock.h"

#include <chrono>

QDateTime SystemClock::now() const
{
    return QDateTime::currentDateTime();
}

quint32 SystemClock::tickMs() const
{
    const auto sinceStart = std::chrono::steady_clock::now().time_since_epoch();
    // The cast keeps the low 32 bits: 4294967297 ms gives 1.
    return static_cast<quint32>(std::chrono::duration_cast<std::chrono::milliseconds>(sinceStart).count());
}
