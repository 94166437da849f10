#include "platform/recordings/loudnessmeter.h"

#include "platform/sound/sndfileio.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <ebur128.h>
#include <sndfile.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace {

constexpr sf_count_t kBlockFrames = 8192;
// -60 dBFS: the first sample above it ends the leading silence.
const double kSilenceLevel = std::pow(10.0, -60.0 / 20.0);

struct Ebur128Closer
{
    void operator()(ebur128_state *state) const { ebur128_destroy(&state); }
};
using Ebur128 = std::unique_ptr<ebur128_state, Ebur128Closer>;

// Bits of an integer PCM sample, 0 for anything else.
int pcmBits(int format)
{
    switch (format & SF_FORMAT_SUBMASK) {
    case SF_FORMAT_PCM_S8:
    case SF_FORMAT_PCM_U8:
        return 8;
    case SF_FORMAT_PCM_16:
        return 16;
    case SF_FORMAT_PCM_24:
        return 24;
    case SF_FORMAT_PCM_32:
        return 32;
    default:
        return 0;
    }
}

QString shown(const QString &path) { return QDir::toNativeSeparators(path); }

Status damaged(const QString &path)
{
    return Status::failure(QStringLiteral("Soubor %1 není zvuková nahrávka WAV nebo je poškozený.").arg(shown(path)));
}

// An open recording: the file or the bytes it is read from, and libsndfile's handle on it.
struct OpenRecording
{
    QFile file;
    QBuffer buffer;
    SF_VIRTUAL_IO io = sndfileio::callbacks();
    SF_INFO info {};
    sndfileio::Handle handle;
};

// The rates and channel counts measured: what recordings have, and what keeps libebur128's
// buffers (a few hundred milliseconds of every channel) small.
constexpr int kMinRate = 1000;
constexpr int kMaxRate = 384000;
constexpr int kMaxChannels = 32;

// Opens libsndfile on `device` (open for reading); `path` names it in messages.
Status openOn(QIODevice &device, const QString &path, OpenRecording &recording)
{
    recording.handle.reset(sf_open_virtual(&recording.io, SFM_READ, &recording.info, &device));
    if (!recording.handle || !sndfileio::isWaveContainer(recording.info.format) || recording.info.channels < 1
        || recording.info.samplerate < 1 || recording.info.frames < 0)
        return damaged(path);
    if (recording.info.samplerate < kMinRate || recording.info.samplerate > kMaxRate
        || recording.info.channels > kMaxChannels)
        return Status::failure(QStringLiteral("Nahrávka %1 má nepodporovaný formát: %2 Hz, kanálů: %3.")
                                   .arg(shown(path))
                                   .arg(recording.info.samplerate)
                                   .arg(recording.info.channels));
    return Status::success();
}

// Opens the regular file at `path` for reading; fails with a Czech message naming it.
Status openRecording(const QString &path, OpenRecording &recording)
{
    const QFileInfo info(path);
    if (!info.exists())
        return Status::failure(QStringLiteral("Nahrávka %1 neexistuje.").arg(shown(path)));
    if (!info.isFile() || info.isSymLink())
        return Status::failure(QStringLiteral("%1 není běžný soubor.").arg(shown(path)));
    recording.file.setFileName(path);
    if (!recording.file.open(QIODevice::ReadOnly))
        return Status::failure(
            QStringLiteral("Nahrávku %1 nelze otevřít: %2").arg(shown(path), recording.file.errorString()));
    return openOn(recording.file, path, recording);
}

Status openBytes(const QByteArray &bytes, const QString &name, OpenRecording &recording)
{
    recording.buffer.setData(bytes);
    recording.buffer.open(QIODevice::ReadOnly);
    return openOn(recording.buffer, name, recording);
}

double decibels(double linear) { return linear > 0 ? 20.0 * std::log10(linear) : -std::numeric_limits<double>::infinity(); }

// The largest true peak of all channels, in dBTP.
double truePeakOf(ebur128_state *state, int channels)
{
    double peak = 0;
    for (int c = 0; c < channels; ++c) {
        double channelPeak = 0;
        if (ebur128_true_peak(state, unsigned(c), &channelPeak) == EBUR128_SUCCESS)
            peak = std::max(peak, channelPeak);
    }
    return decibels(peak);
}

} // namespace

LoudnessOfSamples measureSamples(const float *samples, qint64 frames, int channels, int sampleRate)
{
    LoudnessOfSamples result { -std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity() };
    Ebur128 state(ebur128_init(unsigned(channels), unsigned(sampleRate), EBUR128_MODE_I | EBUR128_MODE_TRUE_PEAK));
    if (!state || ebur128_add_frames_float(state.get(), samples, size_t(frames)) != EBUR128_SUCCESS)
        return result;
    ebur128_loudness_global(state.get(), &result.loudness);
    result.truePeak = truePeakOf(state.get(), channels);
    return result;
}

namespace {

// The figures of the open `recording`; `path` names it in messages.
Expected<RecordingFigures> measureOpen(OpenRecording &recording, const QString &path)
{
    const SF_INFO &info = recording.info;

    RecordingFigures figures;
    figures.sampleRate = info.samplerate;
    figures.channels = info.channels;
    const int subtype = info.format & SF_FORMAT_SUBMASK;
    figures.bitDepth = pcmBits(info.format);
    if (subtype == SF_FORMAT_FLOAT || subtype == SF_FORMAT_DOUBLE) {
        figures.bitDepth = subtype == SF_FORMAT_FLOAT ? 32 : 64;
        figures.floatingPoint = true;
    }

    Ebur128 state(ebur128_init(unsigned(info.channels), unsigned(info.samplerate),
                               EBUR128_MODE_I | EBUR128_MODE_TRUE_PEAK));
    if (!state)
        return damaged(path);
    std::vector<float> block(size_t(kBlockFrames) * size_t(info.channels));
    qint64 frames = 0;
    qint64 firstSound = -1;
    for (;;) {
        const sf_count_t got = sf_readf_float(recording.handle.get(), block.data(), kBlockFrames);
        if (got <= 0)
            break;
        if (firstSound < 0) {
            const size_t values = size_t(got) * size_t(info.channels);
            for (size_t i = 0; i < values; ++i) {
                if (std::fabs(block[i]) > kSilenceLevel) {
                    firstSound = frames + qint64(i / size_t(info.channels));
                    break;
                }
            }
        }
        if (ebur128_add_frames_float(state.get(), block.data(), size_t(got)) != EBUR128_SUCCESS)
            return damaged(path);
        frames += got;
    }
    if (sf_error(recording.handle.get()) != SF_ERR_NO_ERROR || frames < info.frames)
        return Status::failure(QStringLiteral("Nahrávku %1 nelze přečíst, soubor je poškozený.").arg(shown(path)));

    figures.frames = frames;
    figures.seconds = double(frames) / info.samplerate;
    figures.leadingSilence = double(firstSound < 0 ? frames : firstSound) / info.samplerate;
    ebur128_loudness_global(state.get(), &figures.loudness);
    figures.truePeak = truePeakOf(state.get(), info.channels);
    return figures;
}

// The open `recording` written anew with `gainDb`; `path` names it in messages.
Expected<QByteArray> gainOpen(OpenRecording &recording, const QString &path, double gainDb)
{
    const SF_INFO &info = recording.info;
    const double gain = std::pow(10.0, gainDb / 20.0);

    QBuffer output;
    output.open(QIODevice::ReadWrite);
    SF_VIRTUAL_IO io = sndfileio::callbacks();
    SF_INFO outInfo {};
    outInfo.samplerate = info.samplerate;
    outInfo.channels = info.channels;
    outInfo.format = info.format;
    sndfileio::Handle writer(sf_open_virtual(&io, SFM_WRITE, &outInfo, &output));
    if (!writer)
        return Status::failure(QStringLiteral("Nahrávku %1 nelze zapsat v jejím formátu: %2")
                                   .arg(shown(path), QString::fromLocal8Bit(sf_strerror(nullptr))));
    const Status clips = Status::failure(
        QStringLiteral("Nahrávka %1 by se zesílením o %2 dB přebudila, proto se nemění.")
            .arg(shown(path), QString::number(gainDb, 'f', 1).replace(QLatin1Char('.'), QLatin1Char(','))));

    const size_t values = size_t(kBlockFrames) * size_t(info.channels);
    qint64 frames = 0;
    if (const int bits = pcmBits(info.format)) {
        // sf_readf_int gives every sample left-aligned in 32 bits; scale it in its own bit depth.
        const int shift = 32 - bits;
        const double lowest = -std::ldexp(1.0, bits - 1);
        const double highest = std::ldexp(1.0, bits - 1) - 1;
        std::vector<int> block(values);
        for (;;) {
            const sf_count_t got = sf_readf_int(recording.handle.get(), block.data(), kBlockFrames);
            if (got <= 0)
                break;
            for (size_t i = 0; i < size_t(got) * size_t(info.channels); ++i) {
                const double scaled = std::nearbyint(double(block[i] >> shift) * gain);
                if (scaled < lowest || scaled > highest)
                    return clips;
                block[i] = int(qint64(scaled) * (qint64(1) << shift));
            }
            if (sf_writef_int(writer.get(), block.data(), got) != got)
                return Status::failure(QStringLiteral("Nahrávku %1 nelze zapsat v jejím formátu.").arg(shown(path)));
            frames += got;
        }
    } else {
        std::vector<double> block(values);
        for (;;) {
            const sf_count_t got = sf_readf_double(recording.handle.get(), block.data(), kBlockFrames);
            if (got <= 0)
                break;
            for (size_t i = 0; i < size_t(got) * size_t(info.channels); ++i) {
                block[i] *= gain;
                if (std::fabs(block[i]) > 1.0)
                    return clips;
            }
            if (sf_writef_double(writer.get(), block.data(), got) != got)
                return Status::failure(QStringLiteral("Nahrávku %1 nelze zapsat v jejím formátu.").arg(shown(path)));
            frames += got;
        }
    }
    if (sf_error(recording.handle.get()) != SF_ERR_NO_ERROR || frames < info.frames)
        return Status::failure(QStringLiteral("Nahrávku %1 nelze přečíst, soubor je poškozený.").arg(shown(path)));
    writer.reset(); // writes the header's final sizes
    return output.data();
}

} // namespace

Expected<RecordingFigures> LoudnessMeter::measure(const QString &path) const
{
    OpenRecording recording;
    if (const Status opened = openRecording(path, recording); !opened)
        return opened;
    return measureOpen(recording, path);
}

Expected<QByteArray> LoudnessMeter::withGain(const QString &path, double gainDb) const
{
    OpenRecording recording;
    if (const Status opened = openRecording(path, recording); !opened)
        return opened;
    return gainOpen(recording, path, gainDb);
}

Expected<RecordingFigures> LoudnessMeter::measureBytes(const QByteArray &bytes, const QString &name) const
{
    OpenRecording recording;
    if (const Status opened = openBytes(bytes, name, recording); !opened)
        return opened;
    return measureOpen(recording, name);
}

Expected<QByteArray> LoudnessMeter::withGainBytes(const QByteArray &bytes, const QString &name, double gainDb) const
{
    OpenRecording recording;
    if (const Status opened = openBytes(bytes, name, recording); !opened)
        return opened;
    return gainOpen(recording, name, gainDb);
}
