#include "core/tutorial/walkthrough.h"

#include <QTimer>

namespace tutorial {

const std::vector<Step> &steps(bool withAids)
{
    if (withAids) {
        static const std::vector<Step> aidsTable = [] {
            std::vector<Step> s = steps(false);
            Step &last = s.back();
            last.fallbackRecording = last.recording;
            last.recording = kAidsRecording;
            last.pauseMs = kAidsPauseMs;
            return s;
        }();
        return aidsTable;
    }
    static const std::vector<Step> table = [] {
        std::vector<Step> s(12);
        const int pauses[12] = { 3500, 5500, 6500, 5500, 5500, 8500, 10500, 11500, 8500, 8500, 5500, 5500 };
        for (int i = 0; i < 12; ++i) {
            s[i].recording = i + 1;
            s[i].pauseMs = pauses[i];
        }
        // Step 1 only speaks. 2: the reference button.
        s[1].fonts = { { Target::ReferenceButton, 15, true } };
        // 3: the sample buttons.
        s[2].fonts = { { Target::ReferenceButton, 10, false }, { Target::SampleButtons, 15, true } };
        s[3].fonts = { { Target::SampleButtons, 10, false } };
        // 5: the whole scale marked on every slider, and the sliders spread over it.
        s[4].selectionEnd = 50;
        s[4].sliderPositions = std::array<int, 5> { 10, 20, 30, 40, 50 };
        // 6: the value boxes under the sliders.
        s[5].fonts = { { Target::ValueBoxes, 12, true } };
        // 7: the sliders back; the page counter.
        s[6].selectionEnd = 0;
        s[6].sliderPositions = std::array<int, 5> { 10, 10, 10, 10, 10 };
        s[6].fonts = { { Target::ValueBoxes, 10, false }, { Target::PageLabel, 15, true } };
        // 8 to 10: the confirm button and its caption on the last page.
        s[7].fonts = { { Target::PageLabel, 10, false }, { Target::ConfirmButton, 15, true } };
        s[8].fonts = { { Target::ConfirmButton, 12, true } };
        s[8].confirmCaption = QStringLiteral("Uložit a ukončit");
        s[9].fonts = { { Target::ConfirmButton, 10, false } };
        s[9].confirmCaption = QStringLiteral("Další test");
        // 11 and 12 only speak.
        return s;
    }();
    return table;
}

QtStepTimer::QtStepTimer()
    : m_timer(new QTimer)
{
    m_timer->setSingleShot(true);
    QObject::connect(m_timer, &QTimer::timeout, [this] {
        // Take the callback first: it may start the next wake-up.
        std::function<void()> due = std::move(m_due);
        m_due = nullptr;
        if (due)
            due();
    });
}

QtStepTimer::~QtStepTimer()
{
    delete m_timer;
}

void QtStepTimer::start(int ms, std::function<void()> due)
{
    m_due = std::move(due);
    m_timer->start(ms);
}

void QtStepTimer::cancel()
{
    m_timer->stop();
    m_due = nullptr;
}

Walkthrough::Walkthrough(StepTimer &timer, ApplyChanges apply, PlayRecording play, RecordingExists exists)
    : m_timer(&timer)
    , m_apply(std::move(apply))
    , m_play(std::move(play))
    , m_exists(std::move(exists))
{ }

void Walkthrough::setTimer(StepTimer &timer)
{
    stop();
    m_timer = &timer;
}

void Walkthrough::start(bool withAids)
{
    stop();
    m_withAids = withAids;
    runStep(1);
}

void Walkthrough::stop()
{
    ++m_generation;
    m_step = 0;
    m_timer->cancel();
}

void Walkthrough::runStep(int number)
{
    const std::vector<Step> &table = steps(m_withAids);
    if (number > int(table.size())) {
        m_step = 0;
        return;
    }
    const Step &step = table[number - 1];
    const unsigned generation = ++m_generation;
    m_step = number;
    // Each call below may end up in stop() (a nested handler); the generation tells.
    m_apply(step);
    if (generation != m_generation)
        return;
    const bool useFallback = step.fallbackRecording != 0 && m_exists && !m_exists(step.recording);
    m_play(useFallback ? step.fallbackRecording : step.recording);
    if (generation != m_generation)
        return;
    m_timer->start(step.pauseMs, [this, generation, number] {
        if (generation == m_generation)
            runStep(number + 1);
    });
}

} // namespace tutorial
