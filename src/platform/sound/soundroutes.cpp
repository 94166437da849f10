/*
 * The result is an ordered list of routes, each a name with a probe that takes a time limit and
 * reports how its server answered. A probe that succeeds also returns a factory holding what it
 * has just opened, so that choosing the route does not connect a second time. The native routes
 * are compiled in by their macros, and the Qt sink is always added last.
 */
#include "platform/sound/soundroutes.h"

#include "platform/sound/qtsinkoutput.h"
#ifdef HAVE_PIPEWIRE
#include "platform/sound/pipewireoutput.h"
#endif
#ifdef HAVE_PULSEAUDIO
#include "platform/sound/pulseoutput.h"
#include "platform/sound/pulsestream.h"
#endif

namespace {

// A probe's result whose factory hands over the output (or connection) the probe already made.
template <typename Made, typename Open> ProbeResult answered(std::unique_ptr<Made> made, Open open)
{
    // The shared holder keeps the lambda copyable, which a captured unique_ptr would not. All
    // copies share one object: the first call moves it out, later calls return null, and if none
    // is made it is destroyed with the last copy.
    auto holder = std::make_shared<std::unique_ptr<Made>>(std::move(made));
    return ProbeResult { ServerAnswer::Answered,
        [holder, open]() -> std::unique_ptr<AudioOutput> { return *holder ? open(std::move(*holder)) : nullptr; } };
}

} // namespace

std::vector<SoundRoute> soundRoutes(bool qtSinkOnly)
{
    std::vector<SoundRoute> routes;
#ifdef HAVE_PIPEWIRE
    if (!qtSinkOnly)
        routes.push_back({ QStringLiteral("PipeWire"), [](int limitMs) {
                              ServerAnswer answer = ServerAnswer::Absent;
                              auto output = PipeWireOutput::connect(limitMs, answer);
                              if (!output)
                                  return ProbeResult { answer, {} };
                              return answered(std::move(output), [](std::unique_ptr<PipeWireOutput> made) {
                                  return std::unique_ptr<AudioOutput>(std::move(made));
                              });
                          } });
#endif
#ifdef HAVE_PULSEAUDIO
    // Only PulseAudio itself is written to directly; a compatible server (PipeWire's, without its
    // own library here) is played through Qt's sink.
    routes.push_back({ QStringLiteral("PulseAudio"), [qtSinkOnly](int limitMs) {
                          bool refused = false;
                          auto connection = PulseConnection::connect(limitMs, &refused);
                          // Without a connection, the flag decides: a refusal counts as no server,
                          // anything else as a server that stays silent.
                          if (!connection)
                              return ProbeResult { refused ? ServerAnswer::Absent : ServerAnswer::Silent, {} };
                          // Answered with an empty factory: the server responds, but this route
                          // offers no output for it. The connection made for the question is
                          // destroyed on return.
                          if (qtSinkOnly || connection->serverName() != QLatin1String("pulseaudio"))
                              return ProbeResult { ServerAnswer::Answered, {} };
                          return answered(std::move(connection), [](std::unique_ptr<PulseConnection> made) {
                              return std::unique_ptr<AudioOutput>(std::make_unique<PulseOutput>(std::move(made)));
                          });
                      } });
#endif
    // The limit is ignored because open() takes only a buffer length, which must not be confused
    // with it; keepsLimit is therefore cleared below.
    SoundRoute qtSink { QStringLiteral("Qt sink"), [](int) {
                           auto sink = QtSinkOutput::open();
                           if (!sink)
                               return ProbeResult { ServerAnswer::Absent, {} };
                           return answered(std::move(sink), [](std::unique_ptr<QtSinkOutput> made) {
                               return std::unique_ptr<AudioOutput>(std::move(made));
                           });
                       } };
    qtSink.keepsLimit = false;
    routes.push_back(std::move(qtSink));
    return routes;
}
