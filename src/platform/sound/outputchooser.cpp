/*
 * Walks the routes in order, timing each probe with the injected clock, and stops at the first
 * output opened or the first silent server.
 */
#include "platform/sound/outputchooser.h"

#include <chrono>

qint64 OutputChooser::steadyMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

OutputChooser::OutputChooser(std::vector<SoundRoute> routes, Clock clock, int limitMs)
    : m_routes(std::move(routes))
    , m_clock(std::move(clock))
    , m_limitMs(limitMs)
{ }

OutputChooser::Choice OutputChooser::choose() const
{
    Choice choice;
    for (const SoundRoute &route : m_routes) {
        const qint64 start = m_clock();
        ProbeResult result = route.probe(m_limitMs);
        // With a limit of 1000, an answer after exactly 1000 ms still counts; after 1001 it
        // becomes Silent and its openOutput is dropped uncalled.
        if (route.keepsLimit && result.answer == ServerAnswer::Answered && m_clock() - start > m_limitMs)
            result = ProbeResult { ServerAnswer::Silent, {} }; // a server this slow is not relied on
        if (result.answer == ServerAnswer::Silent) {
            choice.serverSilent = true;
            return choice;
        }
        // Calling an empty std::function throws, so openOutput is tested before the call below.
        if (result.answer == ServerAnswer::Absent || !result.openOutput)
            continue;
        choice.output = result.openOutput();
        if (choice.output)
            return choice;
    }
    // An empty route list also ends here, with a null output and serverSilent false.
    return choice;
}
