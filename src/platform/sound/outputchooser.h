#pragma once
// Which sound server the player writes to: the servers are asked in a fixed order of preference
// (the program's: PipeWire natively, then PulseAudio directly, then Qt's audio sink), each for at
// most kProbeLimitMs, and the first that answers and is written to directly gets the output.
// Knows no server itself: each route is a probe handed in (soundroutes.h makes the real ones), so
// the order and the limits are tested with fake servers and a fake clock.
//
// Runs on the player's control thread, never the window's: a probe waits for its server.

#include "platform/sound/audiooutput.h"

#include <QString>
#include <functional>
#include <memory>
#include <vector>

// What asking one server found.
struct ProbeResult
{
    ServerAnswer answer = ServerAnswer::Absent;
    // With Answered: opens the output on the connection the probe made. Empty when the server
    // answers but this route does not write to it (PulseAudio's protocol spoken by another
    // server): the next route is tried.
    std::function<std::unique_ptr<AudioOutput>()> openOutput;
};

struct SoundRoute
{
    QString name;
    // Asks the server; returns once it has answered or `limitMs` have passed (then Silent).
    std::function<ProbeResult(int limitMs)> probe;
    // False for a route whose library takes no time limit (Qt's audio layer, which has its own):
    // its answer is taken whenever it comes.
    bool keepsLimit = true;
};

class OutputChooser
{
public:
    // How long one server may take to answer.
    static constexpr int kProbeLimitMs = 1000;

    // A monotonic clock in milliseconds.
    using Clock = std::function<qint64()>;
    static qint64 steadyMs();

    explicit OutputChooser(std::vector<SoundRoute> routes, Clock clock = steadyMs, int limitMs = kProbeLimitMs);

    struct Choice
    {
        std::unique_ptr<AudioOutput> output; // null: no output now
        // Null because a server listens but did not answer within its limit (frozen, swapping):
        // the next routes are not tried (they would reach the same stuck server, or hand it to
        // Qt's audio layer, which waits half a minute), and the next sound asks again.
        bool serverSilent = false;
    };

    // Asks the routes in order, each with the limit. Absent: the next one. Silent, or an answer
    // that came after the limit by the clock (a route that keeps the limit but overran it): no
    // output now, the next routes are not asked. Answered: its output, or the next route where it is not written to
    // directly or its output cannot be opened. Every route absent: no output and serverSilent false (there is no sound
    // output on this machine at all).
    Choice choose() const;

    int limitMs() const { return m_limitMs; }

private:
    std::vector<SoundRoute> m_routes;
    Clock m_clock;
    int m_limitMs;
};
