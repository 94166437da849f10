#pragma once
// libsndfile reading and writing through a QIODevice: a QFile opened by Qt (so that file names
// with any characters open on every platform), or a QBuffer for the bytes of a recording in
// memory. Pass the device as the user data of sf_open_virtual. Also the handle that closes
// itself and the containers the program takes for WAV recordings.

#include <QIODevice>

#include <sndfile.h>

#include <memory>

namespace sndfileio {

inline sf_count_t length(void *user) { return static_cast<QIODevice *>(user)->size(); }

inline sf_count_t seek(sf_count_t offset, int whence, void *user)
{
    auto *device = static_cast<QIODevice *>(user);
    qint64 target = offset;
    if (whence == SEEK_CUR)
        target += device->pos();
    else if (whence == SEEK_END)
        target += device->size();
    if (target < 0 || !device->seek(target))
        return -1;
    return device->pos();
}

inline sf_count_t read(void *buffer, sf_count_t count, void *user)
{
    const qint64 got = static_cast<QIODevice *>(user)->read(static_cast<char *>(buffer), count);
    return got < 0 ? 0 : got;
}

// Writes go to the device; a device opened for reading only takes none.
inline sf_count_t write(const void *buffer, sf_count_t count, void *user)
{
    const qint64 written = static_cast<QIODevice *>(user)->write(static_cast<const char *>(buffer), count);
    return written < 0 ? 0 : written;
}

inline sf_count_t tell(void *user) { return static_cast<QIODevice *>(user)->pos(); }

inline SF_VIRTUAL_IO callbacks() { return SF_VIRTUAL_IO { length, seek, read, write, tell }; }

struct Closer
{
    void operator()(SNDFILE *handle) const { sf_close(handle); }
};
using Handle = std::unique_ptr<SNDFILE, Closer>;

// RIFF WAVE (also WAVE_FORMAT_EXTENSIBLE), RF64 and Wave64.
inline bool isWaveContainer(int format)
{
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

} // namespace sndfileio
