#include "app/listeningaidsflow.h"

#include "core/session/listening.h"
#include "platform/clock.h"
#include "platform/sound/sound.h"
#include "platform/sound/soundmixer.h"
#include "platform/sound/waveformsource.h"
#include "ui/ratingcontrols.h"

#include <QTimer>

// The play position line follows the sound at this pace while one plays.
static const int kPositionLineMs = 40;
static_assert(kSwitchFadeMs == SoundMixer::fadeMs, "the play position follows the mixer's fade-out");

ListeningAidsFlow::ListeningAidsFlow(SoundOutput &sound, const Clock &clock, RatingWindow &screen,
    WaveformSource *waveforms, ListeningTracker &listening)
    : m_sound(sound)
    , m_clock(clock)
    , m_screen(screen)
    , m_waveforms(waveforms)
    , m_listening(listening)
    , m_positionTimer(std::make_unique<QTimer>())
{
    m_positionTimer->setInterval(kPositionLineMs);
    QObject::connect(m_positionTimer.get(), &QTimer::timeout, [this] { showPlayPositionNow(); });
}

ListeningAidsFlow::~ListeningAidsFlow()
{
    // An outline still being made must not reach a flow that is gone.
    if (m_waveforms)
        m_waveforms->cancelWaveform();
}

void ListeningAidsFlow::openTest(bool on, const QString &referencePath)
{
    m_on = on;
    m_referencePath = referencePath;
    m_positionTimer->stop();
    m_position.reset();
    m_source = -1;
    m_screen.showListeningAids(on);
    if (!on) {
        if (m_waveforms)
            m_waveforms->cancelWaveform();
        return;
    }
    m_segment.newTest(-1); // the length comes with the outline or the first sound
    m_screen.showSegment(m_segment);
    m_screen.showPlayPosition(0);
    if (m_waveforms) {
        m_waveforms->requestWaveform(referencePath, RatingWindow::waveformColumns(),
            [this](const QString &, const Waveform &outline) {
                if (!outline.isEmpty())
                    learnReferenceLength(outline.durationMs());
                m_screen.showWaveform(outline);
            });
    }
}

Playback ListeningAidsFlow::playback(Playback::Start start) const
{
    Playback playback;
    playback.start = start;
    playback.segmentStartMs = m_segment.startMs();
    playback.segmentEndMs = m_segment.endMs();
    playback.loop = m_segment.loop();
    return playback;
}

void ListeningAidsFlow::play(int source, const QString &path)
{
    const quint32 tick = m_clock.tickMs();
    // Only a sound of this test continues at the same moment; out of silence the segment's start.
    const Playback how
        = playback(m_position.playingAt(tick) ? Playback::Start::SameMoment : Playback::Start::SegmentStart);
    m_sound.playWavAt(path, how);
    // Asked after the sound was started: the output may have to finish decoding to tell.
    const qint64 length = m_sound.durationMs(path);
    m_position.start(tick, length, how);
    if (source == PresentationPlays::kReference && length > 0)
        learnReferenceLength(length);
    m_listening.played(source, tick, m_position.remainingAt(tick));
    if (how.loop || how.hasSegment())
        m_listening.loopOrSegmentUsed();
    m_source = source;
    m_path = path;
    m_lengthMs = length;
    showPlayPositionNow();
}

void ListeningAidsFlow::alerted()
{
    if (!m_on)
        return;
    m_position.stop(m_clock.tickMs());
    m_source = -1;
}

void ListeningAidsFlow::nextRepetition()
{
    if (m_on && m_segment.nextRepetition())
        changed(false);
}

void ListeningAidsFlow::leaveTest()
{
    if (!m_on)
        return;
    const quint32 tick = m_clock.tickMs();
    m_positionTimer->stop();
    if (m_source < 0 || !m_segment.loop() || !m_position.playingAt(tick))
        return;
    Playback how = playback(Playback::Start::SameMoment);
    how.loop = false;
    m_sound.playWavAt(m_path, how);
    m_position.start(tick, m_lengthMs, how);
}

void ListeningAidsFlow::changed(bool byListener)
{
    m_screen.showSegment(m_segment);
    const quint32 tick = m_clock.tickMs();
    if (m_source < 0 || !m_position.playingAt(tick))
        return;
    const Playback how = playback(Playback::Start::SameMoment);
    m_sound.playWavAt(m_path, how);
    m_position.start(tick, m_lengthMs, how);
    m_listening.continued(tick, m_position.remainingAt(tick));
    if (byListener)
        m_listening.loopOrSegmentUsed();
    showPlayPositionNow();
}

void ListeningAidsFlow::learnReferenceLength(qint64 lengthMs)
{
    if (m_segment.recordingLengthMs() >= 0)
        return;
    m_segment.setRecordingLength(lengthMs);
    m_screen.showRecordingLength(lengthMs);
}

void ListeningAidsFlow::knowReferenceLength()
{
    if (m_segment.recordingLengthMs() >= 0)
        return;
    const qint64 length = m_sound.durationMs(m_referencePath);
    if (length >= 0) // else the output cannot tell: no segment until the outline comes
        learnReferenceLength(length);
}

void ListeningAidsFlow::changeSegment(const std::function<bool(ListeningSegment &, qint64)> &change)
{
    if (!m_on)
        return;
    knowReferenceLength();
    if (change(m_segment, m_position.lineAt(m_clock.tickMs())))
        changed(true);
}

void ListeningAidsFlow::setSegmentStart()
{
    changeSegment([](ListeningSegment &segment, qint64 lineMs) { return segment.setStart(lineMs); });
}

void ListeningAidsFlow::setSegmentEnd()
{
    changeSegment([](ListeningSegment &segment, qint64 lineMs) { return segment.setEnd(lineMs); });
}

void ListeningAidsFlow::clearSegment()
{
    changeSegment([](ListeningSegment &segment, qint64) { return segment.clear(); });
}

void ListeningAidsFlow::dragSegment(qint64 fromMs, qint64 toMs)
{
    changeSegment([=](ListeningSegment &segment, qint64) { return segment.setSpan(fromMs, toMs); });
}

void ListeningAidsFlow::setLoop(bool on)
{
    if (!m_on)
        return;
    if (m_segment.setLoop(on))
        changed(true);
    else
        m_screen.showSegment(m_segment);
}

void ListeningAidsFlow::setKeepSegment(bool on)
{
    if (!m_on)
        return;
    m_segment.setKeep(on);
    m_screen.showSegment(m_segment);
}

void ListeningAidsFlow::showPlayPositionNow()
{
    if (!m_on) {
        m_positionTimer->stop();
        return;
    }
    const quint32 tick = m_clock.tickMs();
    m_screen.showPlayPosition(m_position.lineAt(tick));
    if (!m_position.playingAt(tick))
        m_positionTimer->stop();
    else if (!m_positionTimer->isActive())
        m_positionTimer->start();
}

bool ListeningAidsFlow::playPositionTimerRunning() const
{
    return m_positionTimer->isActive();
}
