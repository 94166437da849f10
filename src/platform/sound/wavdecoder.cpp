#include "platform/sound/wavdecoder.h"

#include "platform/sound/sndfileio.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sndfile.h>

namespace {

Status failure(const QString &text, const QString &path)
{
    return Status::failure(text.arg(QDir::toNativeSeparators(path)));
}

// Decodes the open `file`; `path` names it in messages.
Expected<std::shared_ptr<const DecodedAudio>> decodeDevice(QIODevice &file, const QString &path, qint64 maxSamples)
{
    SF_VIRTUAL_IO io = sndfileio::callbacks();
    SF_INFO sfInfo{};
    sndfileio::Handle handle(sf_open_virtual(&io, SFM_READ, &sfInfo, &file));
    if (!handle || !sndfileio::isWaveContainer(sfInfo.format))
        return failure(QStringLiteral("Soubor %1 není zvuková nahrávka WAV nebo je poškozený."), path);
    if (sfInfo.channels < 1 || sfInfo.samplerate < 1 || sfInfo.frames < 0)
        return failure(QStringLiteral("Soubor %1 není zvuková nahrávka WAV nebo je poškozený."), path);

    auto audio = std::make_shared<DecodedAudio>();
    audio->sampleRate = sfInfo.samplerate;
    audio->fileChannels = sfInfo.channels;
    audio->channels = sfInfo.channels >= 2 ? 2 : 1;
    if (sfInfo.frames > maxSamples / audio->channels)
        return failure(QStringLiteral("Nahrávka %1 je příliš dlouhá na přehrání z paměti."), path);

    // Integers become floats scaled to ±1.0; float files pass unchanged.
    sf_command(handle.get(), SFC_SET_NORM_FLOAT, nullptr, SF_TRUE);

    const qint64 expectedFrames = sfInfo.frames;
    if (sfInfo.channels <= 2) {
        audio->samples.resize(size_t(expectedFrames) * size_t(audio->channels));
        const sf_count_t got = sf_readf_float(handle.get(), audio->samples.data(), expectedFrames);
        if (got < 0 || sf_error(handle.get()) != SF_ERR_NO_ERROR)
            return failure(QStringLiteral("Nahrávku %1 nelze přečíst, soubor je poškozený."), path);
        // A header may promise more frames than the data chunk holds; keep what was there.
        audio->samples.resize(size_t(got) * size_t(audio->channels));
    } else {
        // Read in blocks and keep the first two channels of every frame.
        const int fileChannels = sfInfo.channels;
        const sf_count_t blockFrames = 4096;
        std::vector<float> block(size_t(blockFrames) * size_t(fileChannels));
        audio->samples.reserve(size_t(expectedFrames) * 2);
        for (;;) {
            const sf_count_t got = sf_readf_float(handle.get(), block.data(), blockFrames);
            if (got < 0 || sf_error(handle.get()) != SF_ERR_NO_ERROR)
                return failure(QStringLiteral("Nahrávku %1 nelze přečíst, soubor je poškozený."), path);
            for (sf_count_t frame = 0; frame < got; ++frame) {
                audio->samples.push_back(block[size_t(frame * fileChannels)]);
                audio->samples.push_back(block[size_t(frame * fileChannels + 1)]);
            }
            if (got < blockFrames)
                break;
        }
    }
    return std::shared_ptr<const DecodedAudio>(std::move(audio));
}

} // namespace

Expected<std::shared_ptr<const DecodedAudio>> decodeWav(const QString &path, qint64 maxSamples)
{
    const QFileInfo info(path);
    if (!info.exists())
        return failure(QStringLiteral("Zvukový soubor %1 neexistuje."), path);
    if (info.isDir())
        return failure(QStringLiteral("%1 je složka, ne zvukový soubor."), path);
    if (!info.isFile())
        return failure(QStringLiteral("%1 není běžný soubor."), path);

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Status::failure(QStringLiteral("Zvukový soubor %1 nelze otevřít: %2")
                                   .arg(QDir::toNativeSeparators(path), file.errorString()));
    return decodeDevice(file, path, maxSamples);
}

Expected<std::shared_ptr<const DecodedAudio>> decodeWavBytes(const QByteArray &bytes, const QString &name,
                                                             qint64 maxSamples)
{
    QBuffer buffer;
    // The data must be set before opening, because QBuffer ignores setData() while open.
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return decodeDevice(buffer, name, maxSamples);
}
