#pragma once
// An outline source that keeps each request until the test delivers it, as the real one does when
// its work off the window thread is done.

#include "platform/sound/waveformsource.h"

#include <QStringList>
#include <functional>

class FakeWaveforms : public WaveformSource
{
public:
    void requestWaveform(const QString &path, int columns, Ready ready) override
    {
        requests << path;
        lastColumns = columns;
        if (onRequest)
            onRequest();
        m_path = path;
        m_ready = std::move(ready);
    }
    void cancelWaveform() override { m_ready = nullptr; }
    bool pending() const { return bool(m_ready); }
    // Answers the pending request with `outline` (as the window thread would); false when none.
    bool deliver(const Waveform &outline)
    {
        if (!m_ready)
            return false;
        Ready ready = std::move(m_ready);
        m_ready = nullptr;
        ready(m_path, outline);
        return true;
    }
    QStringList requests;
    int lastColumns = 0;
    std::function<void()> onRequest; // called as each request comes

private:
    QString m_path;
    Ready m_ready;
};
