#pragma once
// Local time and the millisecond tick counter, injectable so that tests fix the backup folder
// name and the random seed.

#include <QDateTime>

class Clock
{
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;
    // Milliseconds since an arbitrary fixed point (system start), wrapping at 2^32.
    virtual quint32 tickMs() const = 0;
};

class SystemClock : public Clock
{
public:
    QDateTime now() const override;
    quint32 tickMs() const override;
};
