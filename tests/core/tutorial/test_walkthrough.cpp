// The walk-through sequencer on a fake clock: steps in order, each step's changes before its
// recording, the pauses between them, and a stop request that ends everything at once.

#include "fakesteptimer.h"
#include "core/tutorial/walkthrough.h"

#include <QtTest>

namespace {

// The pause after each recording, as the recordings were timed for.
const int kPauses[12] = { 3500, 5500, 6500, 5500, 5500, 8500, 10500, 11500, 8500, 8500, 5500, 5500 };

qint64 stepStart(int step)
{
    qint64 t = 0;
    for (int i = 0; i < step - 1; ++i)
        t += kPauses[i];
    return t;
}

// Records what the walk-through does, with the fake time of each call.
struct Recorder
{
    FakeStepTimer timer;
    QStringList events;
    std::function<void(const QString &)> hook; // called after each event is recorded
    tutorial::Walkthrough walkthrough { timer,
        [this](const tutorial::Step &step) { note(QStringLiteral("apply %1").arg(step.recording)); },
        [this](int recording) { note(QStringLiteral("play %1").arg(recording)); } };

    void note(const QString &what)
    {
        events << QStringLiteral("%1 @%2").arg(what).arg(timer.now);
        if (hook)
            hook(what);
    }
};

} // namespace

class TestWalkthrough : public QObject
{
    Q_OBJECT
private slots:
    void stepsInOrderWithTheirPauses();
    void stopEndsAtOnce_data();
    void stopEndsAtOnce();
    void restartBeginsAtStepOne();
    void aidsChangeOnlyTheLastStep_data();
    void aidsChangeOnlyTheLastStep();
    void qtTimerFiresOnceAndCancels();
};

void TestWalkthrough::stepsInOrderWithTheirPauses()
{
    Recorder r;
    r.walkthrough.start();
    QCOMPARE(r.events, QStringList({ "apply 1 @0", "play 1 @0" }));

    r.timer.advance(200000);
    QStringList expected;
    for (int n = 1; n <= 12; ++n)
        expected << QStringLiteral("apply %1 @%2").arg(n).arg(stepStart(n))
                 << QStringLiteral("play %1 @%2").arg(n).arg(stepStart(n));
    QCOMPARE(r.events, expected);
    QCOMPARE(r.timer.started, QList<int>(std::begin(kPauses), std::end(kPauses)));
    QCOMPARE(stepStart(13), qint64(85000));
    QVERIFY(!r.walkthrough.isRunning());
    QVERIFY(!r.timer.pending());

    // One millisecond before a step is due nothing happens; at the moment it is due it runs.
    Recorder early;
    early.walkthrough.start();
    early.timer.advanceTo(stepStart(7) - 1);
    QCOMPARE(early.walkthrough.currentStep(), 6);
    QCOMPARE(early.events.last(), QStringLiteral("play 6 @%1").arg(stepStart(6)));
    early.timer.advance(1);
    QCOMPARE(early.walkthrough.currentStep(), 7);
    QCOMPARE(early.events.last(), QStringLiteral("play 7 @%1").arg(stepStart(7)));
    // The last step keeps the walk-through running through its pause.
    early.timer.advanceTo(85000 - 1);
    QCOMPARE(early.walkthrough.currentStep(), 12);
    early.timer.advance(1);
    QVERIFY(!early.walkthrough.isRunning());
}

void TestWalkthrough::stopEndsAtOnce_data()
{
    // The stop request comes from the event named (inside that call), or at a fake time.
    QTest::addColumn<QString>("stopOn");
    QTest::addColumn<qint64>("stopAt");
    QTest::addColumn<QString>("lastEvent");
    QTest::newRow("pause of step 3") << QString() << stepStart(3) + 2000 << QStringLiteral("play 3");
    QTest::newRow("first moment of step 3") << QString() << stepStart(3) << QStringLiteral("play 3");
    QTest::newRow("inside the changes of step 5") << "apply 5" << qint64(-1) << QStringLiteral("apply 5");
    QTest::newRow("inside the recording of step 2") << "play 2" << qint64(-1) << QStringLiteral("play 2");
    QTest::newRow("pause of step 12") << QString() << stepStart(12) + 10 << QStringLiteral("play 12");
}

void TestWalkthrough::stopEndsAtOnce()
{
    QFETCH(QString, stopOn);
    QFETCH(qint64, stopAt);
    QFETCH(QString, lastEvent);
    Recorder r;
    r.hook = [&](const QString &what) {
        if (what == stopOn)
            r.walkthrough.stop();
    };
    r.walkthrough.start();
    if (stopAt >= 0) {
        r.timer.advanceTo(stopAt);
        r.walkthrough.stop();
    } else {
        r.timer.advance(200000); // the stop comes from inside a step
    }
    QVERIFY(!r.walkthrough.isRunning());
    QVERIFY(!r.timer.pending());
    const QStringList atStop = r.events;
    QVERIFY2(atStop.last().startsWith(lastEvent + " @"), qPrintable(atStop.last()));

    r.timer.advance(500000);
    QCOMPARE(r.events, atStop);
    r.walkthrough.stop(); // a second request is harmless
    QCOMPARE(r.events, atStop);
}

void TestWalkthrough::restartBeginsAtStepOne()
{
    Recorder r;
    // A timeout that was already on its way when the stop came must not act either.
    r.timer.keepsCancelledWakeUp = true;
    r.walkthrough.start();
    r.timer.advanceTo(stepStart(6) + 100);
    r.walkthrough.stop();
    QVERIFY(r.timer.pending());
    r.events.clear();
    r.timer.advance(20000); // the stale wake-up fires into a stopped walk-through
    QCOMPARE(r.events, QStringList());
    QVERIFY(!r.walkthrough.isRunning());

    r.walkthrough.start();
    const qint64 t0 = r.timer.now;
    QCOMPARE(r.events, QStringList({ QStringLiteral("apply 1 @%1").arg(t0), QStringLiteral("play 1 @%1").arg(t0) }));
    QCOMPARE(r.walkthrough.currentStep(), 1);
    r.timer.advance(3500);
    QCOMPARE(r.walkthrough.currentStep(), 2);
    QCOMPARE(r.events.last(), QStringLiteral("play 2 @%1").arg(t0 + 3500));
}

void TestWalkthrough::aidsChangeOnlyTheLastStep_data()
{
    QTest::addColumn<bool>("withAids");
    QTest::addColumn<bool>("recording13Exists");
    QTest::addColumn<int>("lastRecording");
    QTest::addColumn<int>("lastPause");
    QTest::newRow("aids off") << false << true << 12 << 5500;
    QTest::newRow("aids on") << true << true << 13 << tutorial::kAidsPauseMs;
    QTest::newRow("aids on, a workspace without 13.wav") << true << false << 12 << tutorial::kAidsPauseMs;
}

// With the aids on, the last step speaks of them; every other step, and every change a step
// makes, stays as without them. A workspace without that recording still hears the farewell.
void TestWalkthrough::aidsChangeOnlyTheLastStep()
{
    QFETCH(bool, withAids);
    QFETCH(bool, recording13Exists);
    QFETCH(int, lastRecording);
    QFETCH(int, lastPause);
    FakeStepTimer timer;
    QList<int> played;
    QList<int> asked;
    tutorial::Walkthrough walkthrough(
        timer, [](const tutorial::Step &) { }, [&](int recording) { played << recording; },
        [&](int recording) {
            asked << recording;
            return recording != 13 || recording13Exists;
        });
    walkthrough.start(withAids);
    timer.advance(200000);
    QList<int> expected;
    for (int n = 1; n <= 11; ++n)
        expected << n;
    expected << lastRecording;
    QCOMPARE(played, expected);
    QCOMPARE(timer.started.last(), lastPause);
    QCOMPARE(timer.started.mid(0, 11), QList<int>(std::begin(kPauses), std::begin(kPauses) + 11));
    // Only a step with a fallback asks whether its recording is there.
    QCOMPARE(asked, withAids ? QList<int> { 13 } : QList<int> {});

    const std::vector<tutorial::Step> &plain = tutorial::steps(false);
    const std::vector<tutorial::Step> &aids = tutorial::steps(true);
    QCOMPARE(aids.size(), plain.size());
    for (size_t i = 0; i < plain.size(); ++i) {
        QCOMPARE(aids[i].fonts.size(), plain[i].fonts.size());
        QCOMPARE(aids[i].sliderPositions, plain[i].sliderPositions);
        QCOMPARE(aids[i].selectionEnd, plain[i].selectionEnd);
        QCOMPARE(aids[i].confirmCaption, plain[i].confirmCaption);
        if (i + 1 < plain.size())
            QCOMPARE(aids[i].recording, plain[i].recording);
    }
}

void TestWalkthrough::qtTimerFiresOnceAndCancels()
{
    tutorial::QtStepTimer timer;
    int fired = 0;
    timer.start(10, [&] { ++fired; });
    QTRY_COMPARE_WITH_TIMEOUT(fired, 1, 2000);
    QTest::qWait(50);
    QCOMPARE(fired, 1);

    // A later start replaces the pending wake-up; a cancel drops it.
    int first = 0, second = 0;
    timer.start(10, [&] { ++first; });
    timer.start(20, [&] { ++second; });
    QTRY_COMPARE_WITH_TIMEOUT(second, 1, 2000);
    QCOMPARE(first, 0);
    timer.start(10, [&] { ++first; });
    timer.cancel();
    QTest::qWait(60);
    QCOMPARE(first, 0);

    // The wake-up may start the next one from inside itself, as each step does.
    int chain = 0;
    std::function<void()> next = [&] {
        if (++chain < 3)
            timer.start(5, next);
    };
    timer.start(5, next);
    QTRY_COMPARE_WITH_TIMEOUT(chain, 3, 2000);
}

QTEST_GUILESS_MAIN(TestWalkthrough)
#include "test_walkthrough.moc"
