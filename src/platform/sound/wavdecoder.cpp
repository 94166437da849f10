/*
 * Decodes a WAV recording, from a path or from bytes in memory, into one interleaved float buffer
 * of one or two channels. Both entry points wrap their source in an open QIODevice and pass it to
 * the same decoder, which lets libsndfile pull data through the small callbacks below. The header
 * is checked and the size limit applied before sample memory is allocated. Mono and stereo are
 * read straight into the result, while wider files go through a block buffer. Every failure
 * returns a message naming the source, never a partial recording.
 */
#include "platform/sound/wavdecoder.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sndfile.h>

namespace {

// libsndfile reads through a QIODevice: a QFile, so that file names with any characters open on
// every platform, or a QBuffer for bytes already in memory.
sf_count_t fileLength(void *user) { return static_cast<QIODevice *>(user)->size(); }

sf_count_t fileSeek(sf_count_t offset, int whence, void *user)
{
    auto *file = static_cast<QIODevice *>(user);
    qint64 target = offset;
    if (whence == SEEK_CUR)
        target += file->pos();
    else if (whence == SEEK_END)
        target += file->size();
    // SEEK_SET needs no case, as the offset is then already the target. A negative target is
    // refused before the device sees it.
    if (target < 0 || !file->seek(target))
        return -1;
    return file->pos();
}

sf_count_t fileRead(void *buffer, sf_count_t count, void *user)
{
    const qint64 read = static_cast<QIODevice *>(user)->read(static_cast<char *>(buffer), count);
    // QIODevice reports an error as -1; libsndfile expects a count, so an error looks like the end
    // of the data.
    return read < 0 ? 0 : read;
}

// Fills the write slot of the callback table; the handle is opened with SFM_READ, so nothing is
// written.
sf_count_t fileWrite(const void *, sf_count_t, void *) { return 0; }

sf_count_t fileTell(void *user) { return static_cast<QIODevice *>(user)->pos(); }

struct SndfileCloser
{
    void operator()(SNDFILE *handle) const { sf_close(handle); }
};

bool isWaveContainer(int format)
{
    // The format also carries the sample encoding and byte order; the mask leaves the container.
    // libsndfile opens other containers too, such as FLAC and AIFF, and these are turned away
    // here.
    switch (format & SF_FORMAT_TYPEMASK) {
    case SF_FORMAT_WAV:
    case SF_FORMAT_WAVEX:
    case SF_FORMAT_RF64:
    case SF_FORMAT_W64:
        return true;
    default:
        return false;
    }
}

Status failure(const QString &text, const QString &path)
{
    return Status::failure(text.arg(QDir::toNativeSeparators(path)));
}

// Decodes the open `file`; `path` names it in messages.
Expected<std::shared_ptr<const DecodedAudio>> decodeDevice(QIODevice &file, const QString &path, qint64 maxSamples)
{
    SF_VIRTUAL_IO io{fileLength, fileSeek, fileRead, fileWrite, fileTell};
    SF_INFO sfInfo{};
    // The callbacks receive `&file` as their user pointer, so the device must stay open for as
    // long as this handle lives.
    std::unique_ptr<SNDFILE, SndfileCloser> handle(sf_open_virtual(&io, SFM_READ, &sfInfo, &file));
    if (!handle || !isWaveContainer(sfInfo.format))
        return failure(QStringLiteral("Soubor %1 není zvuková nahrávka WAV nebo je poškozený."), path);
    if (sfInfo.channels < 1 || sfInfo.samplerate < 1 || sfInfo.frames < 0)
        return failure(QStringLiteral("Soubor %1 není zvuková nahrávka WAV nebo je poškozený."), path);

    auto audio = std::make_shared<DecodedAudio>();
    audio->sampleRate = sfInfo.samplerate;
    audio->fileChannels = sfInfo.channels;
    audio->channels = sfInfo.channels >= 2 ? 2 : 1;
    // Dividing the limit avoids overflow from multiplying a huge frame count. Only kept channels
    // count: the default limit of 268435456 samples allows 134217728 stereo frames, about 46
    // minutes at 48000 Hz.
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
                // With six channels, frame 2 starts at index 12, so samples 12 and 13 are kept.
                audio->samples.push_back(block[size_t(frame * fileChannels)]);
                audio->samples.push_back(block[size_t(frame * fileChannels + 1)]);
            }
            // A short block marks the end. A recording of exactly 8192 frames takes a third read,
            // which returns 0.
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
