#pragma once
// The spoken walk-through of the tutorial: twelve steps, each of which changes a few controls
// of the practice screen, starts its recording zvuk_napoveda/<n>.wav and then waits a fixed
// pause. With the listening aids on, the last step's recording is 13.wav, which also says how
// the segment keys and the loop are used. The steps are data; the sequencer runs them on a timer (never a busy loop), so the
// window stays live between steps, and a stop request ends the walk-through at once: no step
// after it changes anything or plays anything.

#include <QString>
#include <array>
#include <functional>
#include <optional>
#include <vector>

class QTimer;

namespace tutorial {

// The groups of controls a step can highlight.
enum class Target {
    ReferenceButton, // Button1
    SampleButtons, // Button2 … Button6
    ValueBoxes, // Edit1 … Edit5
    PageLabel, // Label4
    ConfirmButton, // Button7
};

// A font in points; `bold` false means regular (no style at all).
struct FontChange
{
    Target target;
    int points;
    bool bold;
};

struct Step
{
    int recording = 0; // n = 1 … 13: the recording zvuk_napoveda/<n>.wav
    // Played instead when `recording` is not in the workspace (0: none): a workspace made before
    // the aids' recording 13 existed still has a spoken last step.
    int fallbackRecording = 0;
    int pauseMs = 0; // the wait after the recording starts, before the next step
    std::vector<FontChange> fonts;
    // Applied in this order: selection end of every slider, then the slider positions.
    std::optional<int> selectionEnd;
    std::optional<std::array<int, 5>> sliderPositions; // TrackBar1 … TrackBar5
    std::optional<QString> confirmCaption; // Button7
};

// The twelve steps in order; `withAids`: the last one speaks recording 13 (the aids' keys and the
// loop on the test's rating screen, then the farewell of recording 12) over a longer pause. The
// practice screen itself has no aids.
const std::vector<Step> &steps(bool withAids = false);
// The recording the aids' last step speaks, and its pause.
constexpr int kAidsRecording = 13;
constexpr int kAidsPauseMs = 16000;

// A one-shot wake-up. Tests drive the walk-through with a fake one that advances time at will.
class StepTimer
{
public:
    virtual ~StepTimer() = default;
    // Calls `due` once, `ms` milliseconds from now, from the event loop; replaces a pending one.
    virtual void start(int ms, std::function<void()> due) = 0;
    // Drops the pending wake-up, if any: its `due` is never called.
    virtual void cancel() = 0;
};

// StepTimer on a single-shot QTimer of the user-interface thread.
class QtStepTimer : public StepTimer
{
public:
    QtStepTimer();
    ~QtStepTimer() override;
    void start(int ms, std::function<void()> due) override;
    void cancel() override;

private:
    QTimer *m_timer;
    std::function<void()> m_due;
};

class Walkthrough
{
public:
    using ApplyChanges = std::function<void(const Step &)>;
    using PlayRecording = std::function<void(int recording)>;
    using RecordingExists = std::function<bool(int recording)>;

    // `apply` makes a step's changes on the screen, `play` starts recording n; both are called
    // only while the walk-through runs. `exists` tells whether recording n is in the workspace,
    // for a step with a fallback; without it every recording is taken to exist. The timer is not
    // owned.
    Walkthrough(StepTimer &timer, ApplyChanges apply, PlayRecording play, RecordingExists exists = {});

    // Replaces the timer; a running walk-through is stopped first.
    void setTimer(StepTimer &timer);

    // Starts from step 1 at once (a running walk-through is stopped first). Step n applies its
    // changes, then starts its recording, then waits its pause; after the pause of step 12 the
    // walk-through has ended. `withAids`: the steps of steps(true).
    void start(bool withAids = false);
    // The stop request: the pending pause is dropped and no later step runs. Harmless when the
    // walk-through does not run. Also takes effect when called from inside `apply` or `play`.
    void stop();

    bool isRunning() const { return m_step != 0; }
    // The step whose pause is running (1 … 12), 0 when the walk-through does not run.
    int currentStep() const { return m_step; }

private:
    void runStep(int number);

    StepTimer *m_timer;
    ApplyChanges m_apply;
    PlayRecording m_play;
    RecordingExists m_exists;
    bool m_withAids = false;
    int m_step = 0;
    // Counts starts and stops, so a wake-up from an earlier run can never act on a later one.
    unsigned m_generation = 0;
};

} // namespace tutorial
