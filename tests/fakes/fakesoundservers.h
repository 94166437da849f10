#pragma once
// Sound servers without a server: routes for OutputChooser whose probes answer as told after a
// given time on a fake clock, and an output that records what it is asked to play.

#include "platform/sound/outputchooser.h"
#include "platform/sound/wavdecoder.h"

#include <QMetaType>
#include <QStringList>
#include <memory>
#include <vector>

class FakeAudioOutput : public AudioOutput
{
public:
    FakeAudioOutput(Kind kind, int *alive)
        : m_kind(kind)
        , m_alive(alive)
    {
        ++*m_alive;
    }
    ~FakeAudioOutput() override { --*m_alive; }

    Kind kind() const override { return m_kind; }
    bool play(const std::shared_ptr<const DecodedAudio> &audio, const Playback &playback = Playback{}) override
    {
        (void)playback;
        played.push_back(audio);
        return playable;
    }
    void pump() override { }
    bool busy() const override { return false; }
    bool healthy() const override { return isHealthy; }

    std::vector<std::shared_ptr<const DecodedAudio>> played;
    bool playable = true;
    bool isHealthy = true;

private:
    Kind m_kind;
    int *m_alive;
};

// How one fake server answers a probe: what, and how long after being asked (ms on the fake
// clock). `writtenTo` false: it answers, but its route does not write to it (PulseAudio's protocol
// spoken by another server).
struct FakeServer
{
    ServerAnswer answer = ServerAnswer::Absent;
    qint64 afterMs = 0;
    bool writtenTo = true;

    static FakeServer answers(qint64 afterMs = 5) { return { ServerAnswer::Answered, afterMs, true }; }
    static FakeServer absent() { return { ServerAnswer::Absent, 1, true }; }
    // Listens but says nothing: the probe gives up at its limit.
    static FakeServer silent(qint64 limitMs = 1000) { return { ServerAnswer::Silent, limitMs, true }; }
    static FakeServer foreign() { return { ServerAnswer::Answered, 5, false }; }
};
Q_DECLARE_METATYPE(FakeServer)

class FakeSoundServers
{
public:
    qint64 now = 0; // the fake clock, ms
    QStringList asked; // routes asked, in order
    QList<int> limits; // the limit each was given
    int aliveOutputs = 0; // fake outputs that exist now
    FakeAudioOutput *lastOutput = nullptr;

    OutputChooser::Clock clock()
    {
        return [this] { return now; };
    }

    // A route named `name` whose server answers as `server` says; an output it opens is of `kind`.
    // Like the real probes, it opens its connection (here: the output) before it returns.
    SoundRoute route(const QString &name, AudioOutput::Kind kind, FakeServer server, bool keepsLimit = true)
    {
        SoundRoute route { name, [this, name, kind, server](int limitMs) {
                              asked << name;
                              limits << limitMs;
                              now += server.afterMs;
                              if (server.answer != ServerAnswer::Answered || !server.writtenTo)
                                  return ProbeResult { server.answer, {} };
                              auto made = std::make_shared<std::unique_ptr<FakeAudioOutput>>(
                                  std::make_unique<FakeAudioOutput>(kind, &aliveOutputs));
                              return ProbeResult { ServerAnswer::Answered,
                                  [this, made]() -> std::unique_ptr<AudioOutput> {
                                      lastOutput = made->get();
                                      return std::move(*made);
                                  } };
                          } };
        route.keepsLimit = keepsLimit;
        return route;
    }

    // The program's three routes in its order, the servers answering as given.
    std::vector<SoundRoute> routes(FakeServer pipeWire, FakeServer pulseAudio, FakeServer qtSink)
    {
        return { route(QStringLiteral("PipeWire"), AudioOutput::Kind::PipeWire, pipeWire),
            route(QStringLiteral("PulseAudio"), AudioOutput::Kind::PulseAudio, pulseAudio),
            route(QStringLiteral("Qt sink"), AudioOutput::Kind::QtSink, qtSink, false) };
    }
};
