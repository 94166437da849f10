#pragma once
// The open streams of an output, one per sound format, ordered by use: the one used last is the
// current one (at the end), the one unused longest is at the front. Opening a stream costs the
// server a moment to link it (heard as a cut start), so streams are kept open, silent, up to a
// limit (MaxStreams); beyond it the stream unused longest is closed, unless it still sounds.
//
// Holds no server state itself: what "still sounds" and "close" mean is the output's (a PipeWire
// stream's real-time flag, a Qt sink's queue). Not thread-safe: the player's control thread only.

#include <algorithm>
#include <memory>
#include <vector>

template <typename Stream, int MaxStreams> class StreamPool
{
public:
    using Streams = std::vector<std::unique_ptr<Stream>>;

    // The stream played last; null when none is open.
    Stream *current() const { return m_streams.empty() ? nullptr : m_streams.back().get(); }
    int size() const { return int(m_streams.size()); }
    bool full() const { return size() >= MaxStreams; }
    // The streams, the one unused longest first.
    const Streams &streams() const { return m_streams; }

    // The first stream for which `matches(stream)` holds; null when there is none.
    template <typename Matches> Stream *find(Matches matches) const
    {
        for (const auto &stream : m_streams)
            if (matches(*stream))
                return stream.get();
        return nullptr;
    }

    // The stream for which `matches` holds, else a new one from `open()` (a null result: none can
    // be opened, and null is returned). A new stream joins as the one unused longest, so that it
    // becomes current only when it is played; before it joins a full pool, the streams unused
    // longest for which `idle(stream)` holds are handed to `close(std::unique_ptr<Stream>)` until
    // there is room. Streams that still sound are never closed: the pool then grows past its limit.
    template <typename Matches, typename Open, typename Idle, typename Close>
    Stream *obtain(Matches matches, Open open, Idle idle, Close close)
    {
        if (Stream *found = find(matches))
            return found;
        std::unique_ptr<Stream> stream = open();
        if (!stream)
            return nullptr;
        closeIf([&](const Stream &s) { return full() && idle(s); }, close);
        m_streams.insert(m_streams.begin(), std::move(stream));
        return m_streams.front().get();
    }

    // `stream` (one of the pool's) becomes the current one.
    void makeCurrent(const Stream *stream)
    {
        auto it
            = std::find_if(m_streams.begin(), m_streams.end(), [stream](const auto &s) { return s.get() == stream; });
        if (it != m_streams.end())
            std::rotate(it, it + 1, m_streams.end());
    }

    // Hands every stream for which `leaves(stream)` holds to `close`, keeping the others' order.
    template <typename Leaves, typename Close> void closeIf(Leaves leaves, Close close)
    {
        for (auto it = m_streams.begin(); it != m_streams.end();) {
            if (leaves(**it)) {
                std::unique_ptr<Stream> old = std::move(*it);
                it = m_streams.erase(it);
                close(std::move(old));
            } else {
                ++it;
            }
        }
    }

    // Removes every stream, the current one first, handing each to `close`.
    template <typename Close> void closeAll(Close close)
    {
        while (!m_streams.empty()) {
            std::unique_ptr<Stream> old = std::move(m_streams.back());
            m_streams.pop_back();
            close(std::move(old));
        }
    }

private:
    Streams m_streams;
};
