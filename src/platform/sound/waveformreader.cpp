#include "platform/sound/waveformreader.h"

#include "platform/sound/sndfileio.h"

#include <QFile>

#include <sndfile.h>

#include <vector>

WaveformReader::WaveformReader(QObject *parent)
    : QObject(parent)
{
    m_pool.setMaxThreadCount(1);
    m_pool.setExpiryTimeout(5000);
}

WaveformReader::~WaveformReader()
{
    ++m_generation;
    m_pool.waitForDone();
}

void WaveformReader::requestWaveform(const QString &path, int columns, Ready ready)
{
    const unsigned generation = ++m_generation;
    // An older read still running is not waited for: its outline is dropped when it comes.
    m_pool.start([this, path, columns, generation, ready = std::move(ready)] {
        if (m_generation != generation)
            return;
        Waveform outline = readWaveform(path, columns);
        QMetaObject::invokeMethod(
            this,
            [this, path, generation, ready, outline = std::move(outline)] {
                if (m_generation == generation)
                    ready(path, outline);
            },
            Qt::QueuedConnection);
    });
}

void WaveformReader::cancelWaveform()
{
    ++m_generation;
}

Waveform WaveformReader::readWaveform(const QString &path, int columns)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    SF_VIRTUAL_IO io = sndfileio::callbacks();
    SF_INFO info {};
    sndfileio::Handle handle(sf_open_virtual(&io, SFM_READ, &info, &file));
    if (!handle || !sndfileio::isWaveContainer(info.format) || info.channels < 1 || info.samplerate < 1
        || info.frames <= 0)
        return {};
    sf_command(handle.get(), SFC_SET_NORM_FLOAT, nullptr, SF_TRUE);
    // The channels the player plays: the first two.
    const int played = info.channels >= 2 ? 2 : 1;
    WaveformBuilder builder(info.frames, info.samplerate, columns);
    constexpr sf_count_t blockFrames = 16384;
    std::vector<float> block(size_t(blockFrames) * size_t(info.channels));
    for (;;) {
        const sf_count_t got = sf_readf_float(handle.get(), block.data(), blockFrames);
        if (got < 0 || sf_error(handle.get()) != SF_ERR_NO_ERROR)
            return {};
        builder.add(block.data(), got, info.channels, played);
        if (got < blockFrames)
            break;
    }
    return builder.finish();
}
