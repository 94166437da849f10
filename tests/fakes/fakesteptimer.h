#pragma once
// A step timer on a fake clock: time moves only when the test says so.

#include "core/tutorial/walkthrough.h"

#include <QList>

class FakeStepTimer : public tutorial::StepTimer
{
public:
    void start(int ms, std::function<void()> due) override
    {
        m_dueAt = now + ms;
        m_due = std::move(due);
        started << ms;
    }
    void cancel() override
    {
        if (!keepsCancelledWakeUp)
            m_due = nullptr;
    }

    bool pending() const { return bool(m_due); }

    // Moves the clock on by `ms`, firing every wake-up that falls due on the way, in time order.
    void advance(qint64 ms)
    {
        const qint64 end = now + ms;
        while (m_due && m_dueAt <= end) {
            now = m_dueAt;
            std::function<void()> due = std::move(m_due);
            m_due = nullptr;
            due();
        }
        now = end;
    }
    // Moves the clock to the absolute time `t` (never backwards).
    void advanceTo(qint64 t) { advance(qMax<qint64>(0, t - now)); }

    qint64 now = 0;
    QList<int> started; // the intervals asked for, in order
    // Simulates a timeout already queued when cancel() came: the wake-up still fires.
    bool keepsCancelledWakeUp = false;

private:
    qint64 m_dueAt = 0;
    std::function<void()> m_due;
};
