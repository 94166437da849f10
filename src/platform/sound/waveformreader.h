#pragma once
// WaveformSource that reads the recording itself, block by block with libsndfile on a thread of
// its own, so that the window thread never waits for it and a long recording is never held in
// memory. It reads the file apart from the player's decoded copy: the outline is ready whether or
// not the player has decoded the recording yet, and neither waits for the other.

#include "platform/sound/waveformsource.h"

#include <QObject>
#include <QThreadPool>

#include <atomic>

class WaveformReader : public QObject, public WaveformSource
{
    Q_OBJECT
public:
    explicit WaveformReader(QObject *parent = nullptr);
    // Waits for a read in progress (a fraction of a second at most); its outline is dropped.
    ~WaveformReader() override;

    void requestWaveform(const QString &path, int columns, Ready ready) override;
    void cancelWaveform() override;

    // Reads the outline where it is called (the reading thread's work; tests and the benchmark
    // call it directly). A file that is missing, not a WAV recording or damaged: an empty outline.
    static Waveform readWaveform(const QString &path, int columns);

private:
    QThreadPool m_pool;
    // Counts requests and cancellations: an outline is handed over only while its request is
    // the newest.
    std::atomic<unsigned> m_generation {0};
};
