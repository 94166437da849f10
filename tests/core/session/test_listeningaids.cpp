// The listening aids' logic: the segment's bounds under the keys and the mouse, the text a
// screen reader reads of it, where the sound playing is (same-moment switches, loops, segments,
// recordings of different length), and the play log's figures of a sound continued with another
// segment or loop.

#include "core/session/listening.h"
#include "core/session/playposition.h"
#include "core/session/segment.h"

#include <QRegularExpression>
#include <QtTest>

class TestListeningAids : public QObject
{
    Q_OBJECT
private slots:
    void segmentSteps_data();
    void segmentSteps();
    void ticksOutliveTheSegment();
    void playPosition_data();
    void playPosition();
    void continuedSoundKeepsCounting();
};

// Steps on a segment, separated by blanks: "L3000" the recording's length, "[1000" and "]2500"
// the keys at a position, "\" clear, "D1000:2000" a drag from 1000 to 2000, "K" ticks "Ponechat
// úsek", "N" the next repetition, "T3000" a new test of that length.
static ListeningSegment segmentAfter(const QString &steps)
{
    ListeningSegment segment;
    for (const QString &step : steps.split(' ', Qt::SkipEmptyParts)) {
        const QChar kind = step.at(0);
        const QString rest = step.mid(1);
        if (kind == 'L')
            segment.setRecordingLength(rest.toLongLong());
        else if (kind == '[')
            segment.setStart(rest.toLongLong());
        else if (kind == ']')
            segment.setEnd(rest.toLongLong());
        else if (kind == '\\')
            segment.clear();
        else if (kind == 'D')
            segment.setSpan(rest.section(':', 0, 0).toLongLong(), rest.section(':', 1, 1).toLongLong());
        else if (kind == 'K')
            segment.setKeep(true);
        else if (kind == 'N')
            segment.nextRepetition();
        else if (kind == 'T')
            segment.newTest(rest.toLongLong());
        else
            qFatal("unknown segment step %s", qPrintable(step));
    }
    return segment;
}

void TestListeningAids::segmentSteps_data()
{
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QString>("spoken"); // also the bounds: spokenText() shows them to the ms
    const QString none = QStringLiteral("Úsek není vybrán");
    const struct
    {
        const char *name, *steps, *spoken;
    } rows[] = {
        { "nothing set", "L3000", nullptr },
        { "[ alone: to the recording's end", "L3000 [1250", "Úsek od 1,250 s do 3,000 s" },
        { "] alone: from the recording's start", "L3000 ]3750", "Úsek od 0,000 s do 3,000 s" },
        { "[ then ]", "L5000 [1250 ]3750", "Úsek od 1,250 s do 3,750 s" },
        { "] then [", "L5000 ]3750 [1250", "Úsek od 1,250 s do 3,750 s" },
        { "] before the start: the start gives way", "L3000 [1000 ]800", "Úsek od 0,300 s do 0,800 s" },
        { "[ past the end: the end gives way", "L3000 [1000 ]1800 [2000", "Úsek od 2,000 s do 2,500 s" },
        { "[ too near the end: the start gives way", "L5000 [1000 ]2500 [2300", "Úsek od 2,300 s do 2,800 s" },
        { "[ near the recording's end", "L3000 [2900", "Úsek od 2,500 s do 3,000 s" },
        { "] near the recording's start", "L3000 ]200", "Úsek od 0,000 s do 0,500 s" },
        { "positions outside the recording", "L3000 [-100 ]5000", "Úsek od 0,000 s do 3,000 s" },
        { "exactly the minimum", "L3000 [1000 ]1500", "Úsek od 1,000 s do 1,500 s" },
        { "cleared", "L3000 [1000 ]2000 \\", nullptr },
        { "cleared then set again", "L3000 [1000 \\ ]2000", "Úsek od 0,000 s do 2,000 s" },
        { "drag to the right", "L3000 D1000:2000", "Úsek od 1,000 s do 2,000 s" },
        { "drag to the left", "L3000 D2000:1000", "Úsek od 1,000 s do 2,000 s" },
        { "short drag to the right: the anchor gives way", "L3000 D1000:1200", "Úsek od 0,700 s do 1,200 s" },
        { "short drag to the left: the anchor gives way", "L3000 D1000:900", "Úsek od 0,900 s do 1,400 s" },
        { "drag at the recording's start", "L3000 D100:0", "Úsek od 0,000 s do 0,500 s" },
        { "drag past the recording's end", "L3000 D2900:3400", "Úsek od 2,500 s do 3,000 s" },
        { "a drag replaces the segment", "L3000 [200 ]2800 D1000:2000", "Úsek od 1,000 s do 2,000 s" },
        { "recording shorter than the minimum", "L400 [100 ]300 D0:400", nullptr },
        { "length not known yet", "[100 ]2000 D0:1000", nullptr },
        { "long recording", "L600000 [61005 ]125500", "Úsek od 61,005 s do 125,500 s" },
        { "shorter recording: the end moves in", "L3000 [1000 ]2500 L2000", "Úsek od 1,000 s do 2,000 s" },
        { "shorter recording: the start gives way", "L3000 [2000 ]2800 L2200", "Úsek od 1,700 s do 2,200 s" },
        { "too short a recording: cleared", "L3000 [1000 L300", nullptr },
        { "next repetition clears", "L3000 [1000 ]2000 N", nullptr },
        { "next repetition keeps it when ticked", "L3000 K [1000 ]2000 N", "Úsek od 1,000 s do 2,000 s" },
        { "a new test clears it even when ticked", "L3000 K [1000 ]2000 T4000", nullptr },
        { "a new test takes its own length", "L3000 T4000 [3800", "Úsek od 3,500 s do 4,000 s" },
    };
    for (const auto &row : rows)
        QTest::newRow(row.name) << row.steps << (row.spoken ? QString::fromUtf8(row.spoken) : none);
}

void TestListeningAids::segmentSteps()
{
    QFETCH(QString, steps);
    QFETCH(QString, spoken);
    const ListeningSegment segment = segmentAfter(steps);
    QCOMPARE(segment.spokenText(), spoken);
    if (segment.isSet()) {
        QVERIFY(segment.endMs() - segment.startMs() >= ListeningSegment::kMinimumMs);
        QVERIFY(segment.startMs() >= 0);
        QVERIFY(segment.endMs() <= segment.recordingLengthMs());
    }
}

// Loop and "Ponechat úsek" are the listener's ways of listening: a new repetition or test clears
// the segment but leaves them; a new listener starts with everything off.
void TestListeningAids::ticksOutliveTheSegment()
{
    ListeningSegment segment;
    segment.setRecordingLength(3000);
    QVERIFY(segment.setLoop(true));
    QVERIFY(!segment.setLoop(true));
    segment.setKeep(true);
    QVERIFY(segment.setStart(1000));
    QVERIFY(!segment.setStart(1000)); // the same again changes nothing
    segment.newTest(5000);
    QVERIFY(!segment.isSet());
    QVERIFY(segment.loop());
    QVERIFY(segment.keep());
    QVERIFY(segment.setStart(1000));
    segment.setKeep(false);
    QVERIFY(segment.nextRepetition());
    QVERIFY(!segment.nextRepetition());
    QVERIFY(segment.loop());
    segment.reset();
    QVERIFY(!segment.loop());
    QVERIFY(!segment.keep());
    QCOMPARE(segment.recordingLengthMs(), qint64(-1));
}

// A script of sounds and probes, separated by blanks:
//   s3000@0            a 3000 ms recording started at tick 0 from the segment's start
//   m1500[1000-2000]o@700  a 1500 ms recording at the same moment, segment 1000-2000, loop
//   x@1200             the alert stops the sound
//   ?1000=1005         the position at tick 1000 is 1005 (-1: nothing plays)
//   l1000=3000         the line stands at 3000 at tick 1000
//   r1000=2000         the sound plays 2000 ms more from tick 1000 (-1: without an end)
// Ticks are taken modulo 2^32.
static QString runPositions(const QString &script)
{
    static const QRegularExpression startStep(QStringLiteral(R"(^([sm])(-?\d+)(?:\[(\d+)-(\d+)\])?(o)?@(\d+)$)"));
    static const QRegularExpression stopStep(QStringLiteral(R"(^x@(\d+)$)"));
    static const QRegularExpression probe(QStringLiteral(R"(^([?lr])(\d+)=(-?\d+)$)"));
    PlayPosition position;
    for (const QString &step : script.split(' ', Qt::SkipEmptyParts)) {
        if (const QRegularExpressionMatch m = startStep.match(step); m.hasMatch()) {
            Playback playback;
            playback.segmentStartMs = m.captured(3).toLongLong();
            playback.segmentEndMs = m.captured(4).toLongLong();
            playback.loop = !m.captured(5).isEmpty();
            playback.start = m.captured(1) == "m" ? Playback::Start::SameMoment : Playback::Start::SegmentStart;
            position.start(quint32(m.captured(6).toULongLong()), m.captured(2).toLongLong(), playback);
        } else if (const QRegularExpressionMatch m = stopStep.match(step); m.hasMatch()) {
            position.stop(quint32(m.captured(1).toULongLong()));
        } else if (const QRegularExpressionMatch m = probe.match(step); m.hasMatch()) {
            const quint32 tick = quint32(m.captured(2).toULongLong());
            const QString kind = m.captured(1);
            const qint64 got = kind == "?" ? position.positionAt(tick)
                : kind == "l"              ? position.lineAt(tick)
                                           : position.remainingAt(tick);
            if (got != m.captured(3).toLongLong())
                return QStringLiteral("%1 gave %2").arg(step).arg(got);
        } else {
            return QStringLiteral("bad step %1").arg(step);
        }
    }
    return QStringLiteral("ok");
}

void TestListeningAids::playPosition_data()
{
    QTest::addColumn<QString>("script");
    const struct
    {
        const char *name, *script;
    } rows[] = {
        { "nothing played yet", "?0=-1 l500=0 r0=0" },
        { "whole recording from silence", "s3000@1000 ?1000=0 ?2500=1500 ?3999=2999 ?4000=-1 l5000=3000 r1500=2500" },
        // The replaced sound fades out for 5 ms; the new one goes on from where the old one is
        // at the fade's end, so the position runs on without a jump.
        { "same moment runs on through the switch", "s3000@0 m3000@1000 ?1000=1005 ?1005=1005 ?2000=2000 ?2999=2999 "
                                                      "?3000=-1 r1000=2000" },
        { "switches back and forth keep the time", "s3000@0 m3000@1000 m3000@1500 m3000@2000 ?2500=2500" },
        { "same moment from silence: the segment's start", "s3000@0 m3000[1000-2000]@5000 ?5000=1000" },
        { "same moment after the old one ended", "s1000@0 m3000@1500 ?1500=0" },
        { "past the end of the shorter one: its beginning", "s3000@0 m1500@2000 ?2005=0 ?2505=500 ?3504=1499 ?3505=-1" },
        { "shorter to longer keeps the moment", "s1500@0 m3000@1000 ?1505=1505 ?2500=2500" },
        { "same moment outside the new segment: its start", "s3000@0 m3000[2000-2500]@500 ?505=2000 ?1004=2499 "
                                                             "?1005=-1 l1100=2500" },
        { "same moment inside the segment", "s3000[1000-2500]@0 m3000[1000-2500]@600 ?605=1605" },
        { "segment start replaces the moment", "s3000@0 s3000[1000-2000]@700 ?705=1000 ?1704=1999 ?1705=-1" },
        { "a segment without a loop stops at its end", "s3000[1000-2000]@0 ?999=1999 ?1000=-1 l1200=2000 r500=500" },
        { "a loop runs round the segment", "s3000[1000-2000]o@0 ?0=1000 ?999=1999 ?1000=1000 ?2500=1500 r2500=-1 "
                                           "?100000=1000" },
        { "a loop of the whole recording", "s3000o@0 ?3000=0 ?7500=1500" },
        { "same moment across a loop's join", "s3000[1000-2000]o@0 m3000[1000-2000]o@997 ?1002=1002 ?1500=1500 "
                                               "?2002=1002" },
        { "the loop switched off plays to the end", "s3000[1000-2000]o@0 m3000[1000-2000]@1500 ?1505=1505 ?1999=1999 "
                                                    "?2000=-1" },
        { "a segment past the recording's end ends there", "s1500[1000-4000]o@0 ?200=1200 ?600=1100" },
        { "a segment beyond the recording: it plays whole", "s1000[2000-3000]@0 ?0=0 ?999=999 ?1000=-1 r0=1000" },
        { "a looped segment beyond the recording loops it whole", "s1000[2000-3000]o@0 ?1500=500 r0=-1" },
        { "the alert stops the sound", "s3000@0 x@1200 ?1300=-1 l1300=1200 m3000@2000 ?2000=0" },
        { "unknown length plays on", "s-1@0 ?100000=100000 r0=-1" },
        { "unknown length in a segment", "s-1[1000-2000]@0 ?500=1500 ?1000=-1" },
        { "an unplayable recording", "s0@0 ?0=-1 r0=0" },
        { "the tick wraps", "s3000@4294967000 ?4294967295=295 ?200=496" },
        { "time left includes the fade-out before it", "s3000@0 m3000[0-2000]@1000 r1000=1000 r1005=995" },
    };
    for (const auto &row : rows)
        QTest::newRow(row.name) << QString::fromUtf8(row.script);
}

void TestListeningAids::playPosition()
{
    QFETCH(QString, script);
    QCOMPARE(runPositions(script), QStringLiteral("ok"));
}

// A sound started again with a loop is heard on until the next press; the press count stays.
void TestListeningAids::continuedSoundKeepsCounting()
{
    ListeningTracker tracker;
    tracker.played(0, 0, 3000);
    tracker.continued(1000, -1); // a loop from here: no end
    tracker.loopOrSegmentUsed();
    PresentationPlays plays = tracker.figuresAt(9000);
    QCOMPARE(plays.presses[0], 1);
    QCOMPARE(plays.heardMs[0], qint64(9000));
    QVERIFY(plays.loopOrSegmentUsed);
    tracker.continued(9000, 500); // the loop off, 500 ms left
    tracker.played(1, 12000, 1500);
    plays = tracker.figuresAt(12500);
    QCOMPARE(plays.heardMs[0], qint64(9500));
    QCOMPARE(plays.heardMs[1], qint64(500));
    tracker.reset();
    QVERIFY(!tracker.figuresAt(13000).loopOrSegmentUsed);
    tracker.continued(13000, -1); // nothing plays: nothing to continue
    QCOMPARE(tracker.figuresAt(20000).heardMs[0], qint64(0));
}

QTEST_APPLESS_MAIN(TestListeningAids)
#include "test_listeningaids.moc"
