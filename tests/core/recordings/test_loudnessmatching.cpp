// Matching the samples' loudness with a fake meter: which gains are planned and which refused
// (at the true-peak limit), the originals kept before any recording changes, and a full disk or
// a folder that cannot be made at every step of the way, after which each recording is either the
// original or its matched version.

#include "core/recordings/loudnessmatching.h"
#include "diskfaults.h"
#include "fakemeter.h"
#include "fakeservices.h"

#include <QtTest>

#include <cerrno>

namespace {

const QDateTime kNow(QDate(2016, 3, 7), QTime(14, 5));

CheckedRecording recording(int test, int slot, double loudness, double truePeak)
{
    CheckedRecording r;
    r.test = test;
    r.slot = slot;
    r.fileName = slotText(slot) + QStringLiteral(".wav");
    r.relativePath = QStringLiteral("vzorky%1/%2").arg(test).arg(r.fileName);
    RecordingFigures figures = FakeMeter(QString()).standard;
    figures.loudness = loudness;
    figures.truePeak = truePeak;
    r.figures = figures;
    return r;
}

// Three sets of a reference and two samples each, written as small files; vzorky2/vzorek_2 is
// 6 LU louder than its reference and vzorky3/vzorek_1 4 LU quieter.
struct MatchingWorkspace
{
    TempWorkspace ws;
    FakeMeter meter { ws.root() };
    QHash<QString, QByteArray> originals;

    MatchingWorkspace()
    {
        for (int set = 1; set <= 3; ++set) {
            for (const char *name : { "reference.wav", "vzorek_1.wav", "vzorek_2.wav" }) {
                const QString relative = QStringLiteral("vzorky%1/%2").arg(set).arg(QLatin1String(name));
                const QByteArray bytes = "RIFF " + relative.toUtf8();
                ws.write(relative, bytes);
                originals.insert(relative, bytes);
            }
        }
        RecordingFigures louder = meter.standard;
        louder.loudness = -17.0;
        louder.truePeak = -3.0;
        meter.figures.insert("vzorky2/vzorek_2.wav", louder);
        RecordingFigures quieter = meter.standard;
        quieter.loudness = -27.0;
        quieter.truePeak = -10.0;
        meter.figures.insert("vzorky3/vzorek_1.wav", quieter);
    }
    QVector<PlannedGain> plan() const
    {
        return planMatching(checkRecordings(ws.root(), meter, CheckLimits()), 0).accepted();
    }
    // Each recording is its original or the fake meter's matched version of it.
    void verifyWholeRecordings(const QStringList &matched) const
    {
        for (auto it = originals.begin(); it != originals.end(); ++it) {
            const QByteArray now = ws.read(it.key());
            if (matched.contains(it.key()))
                QVERIFY2(now.startsWith(it.value() + "+gain "), qPrintable(it.key()));
            else
                QVERIFY2(now == it.value(), qPrintable(it.key()));
        }
        // No temporary file is left beside them.
        for (int set = 1; set <= 3; ++set)
            QCOMPARE(QDir(ws.path(QStringLiteral("vzorky%1").arg(set))).entryList(QDir::Files | QDir::Hidden).size(), 3);
    }
};

} // namespace

class TestLoudnessMatching : public QObject
{
    Q_OBJECT

private slots:
    void gainsAndRefusals_data();
    void gainsAndRefusals();
    void scopeAndNotes();
    void originalsFirstThenReplaced();
    void fullDiskAtEveryStep();
    void folderThatCannotBeMade();
};

void TestLoudnessMatching::gainsAndRefusals_data()
{
    QTest::addColumn<double>("loudness");
    QTest::addColumn<double>("truePeak");
    QTest::addColumn<bool>("planned");
    QTest::addColumn<double>("gain");
    QTest::addColumn<bool>("refused");
    // The reference reads -23,0 LUFS.
    QTest::newRow("6 LU louder") << -17.0 << -3.0 << true << -6.0 << false;
    QTest::newRow("4 LU quieter, peak to -1,0") << -27.0 << -5.0 << true << 4.0 << false;
    QTest::newRow("4 LU quieter, peak to -0,9") << -27.0 << -4.9 << true << 4.0 << true;
    QTest::newRow("4 LU quieter, peak to +1,0") << -27.0 << -3.0 << true << 4.0 << true;
    QTest::newRow("0,06 LU quieter") << -23.06 << -6.0 << true << 0.06 << false;
    QTest::newRow("0,04 LU quieter: matched already") << -23.04 << -6.0 << false << 0.0 << false;
}

void TestLoudnessMatching::gainsAndRefusals()
{
    QFETCH(double, loudness);
    QFETCH(double, truePeak);
    QFETCH(bool, planned);
    QFETCH(double, gain);
    QFETCH(bool, refused);
    RecordingCheck check;
    check.recordings << recording(1, 0, -23.0, -6.0) << recording(1, 1, loudness, truePeak);
    const MatchPlan plan = planMatching(check, 1);
    QVERIFY(plan.notes.isEmpty());
    QCOMPARE(plan.gains.size(), planned ? 1 : 0);
    if (!planned)
        return;
    QVERIFY(std::fabs(plan.gains[0].gainDb - gain) < 1e-9);
    QCOMPARE(!plan.gains[0].refusal.isEmpty(), refused);
    QCOMPARE(plan.accepted().size(), refused ? 0 : 1);
    QCOMPARE(plan.testsWithRefusals(), refused ? QVector<int> { 1 } : QVector<int> {});
    if (refused)
        QVERIFY2(plan.refusalsOf(1).value(0).startsWith(QStringLiteral("vzorek_1.wav: zesílení o +4,0 dB by zvedlo true peak na ")),
                 qPrintable(plan.refusalsOf(1).value(0)));
}

void TestLoudnessMatching::scopeAndNotes()
{
    RecordingCheck check;
    check.recordings << recording(1, 0, -23.0, -6.0) << recording(1, 1, -20.0, -6.0)
                     << recording(2, 1, -20.0, -6.0) // test 2 has no reference
                     << recording(3, 0, -23.0, -6.0) << recording(3, kUnassignedSlot, -30.0, -6.0)
                     << recording(3, 2, -26.0, -3.0);
    const MatchPlan all = planMatching(check, 0);
    QStringList planned;
    for (const PlannedGain &gain : all.gains)
        planned << gain.relativePath;
    // The unassigned recording is never changed.
    QCOMPARE(planned, (QStringList { "vzorky1/vzorek_1.wav", "vzorky3/vzorek_2.wav" }));
    QCOMPARE(all.notes, QStringList { "Test 2 nelze vyrovnat: nemá referenci." });
    QCOMPARE(all.testsWithRefusals(), QVector<int> { 3 });

    MatchPlan third = planMatching(check, 3);
    QCOMPARE(third.gains.size(), 1);
    QVERIFY(third.notes.isEmpty());
    third.dropTest(3);
    QVERIFY(third.gains.isEmpty());
}

void TestLoudnessMatching::originalsFirstThenReplaced()
{
    MatchingWorkspace fixture;
    const QVector<PlannedGain> gains = fixture.plan();
    QCOMPARE(gains.size(), 2);
    const MatchOutcome outcome = applyMatching(fixture.ws.root(), gains, fixture.meter, originalsFolderBase(kNow));
    QVERIFY2(outcome.status.ok(), qPrintable(outcome.status.message()));
    QCOMPARE(outcome.originalsFolder, QStringLiteral("puvodni_nahravky_07.03.2016 14-05"));
    QCOMPARE(outcome.matched, (QStringList { "vzorky2/vzorek_2.wav", "vzorky3/vzorek_1.wav" }));
    QCOMPARE(fixture.ws.read("vzorky2/vzorek_2.wav"), fixture.originals["vzorky2/vzorek_2.wav"] + "+gain -6.00");
    QCOMPARE(fixture.ws.read("vzorky3/vzorek_1.wav"), fixture.originals["vzorky3/vzorek_1.wav"] + "+gain 4.00");
    QCOMPARE(fixture.ws.read("puvodni_nahravky_07.03.2016 14-05/vzorky2/vzorek_2.wav"),
             fixture.originals["vzorky2/vzorek_2.wav"]);
    QCOMPARE(fixture.ws.read("puvodni_nahravky_07.03.2016 14-05/vzorky3/vzorek_1.wav"),
             fixture.originals["vzorky3/vzorek_1.wav"]);
    QCOMPARE(QDir(fixture.ws.path("puvodni_nahravky_07.03.2016 14-05")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             (QStringList { "vzorky2", "vzorky3" }));
    fixture.verifyWholeRecordings({ "vzorky2/vzorek_2.wav", "vzorky3/vzorek_1.wav" });

    // A second matching in the same minute keeps the first originals and takes a folder of its own.
    const MatchOutcome again = applyMatching(fixture.ws.root(), gains, fixture.meter, originalsFolderBase(kNow));
    QCOMPARE(again.originalsFolder, QStringLiteral("puvodni_nahravky_07.03.2016 14-05 (2)"));
    QCOMPARE(fixture.ws.read("puvodni_nahravky_07.03.2016 14-05/vzorky2/vzorek_2.wav"),
             fixture.originals["vzorky2/vzorek_2.wav"]);
}

void TestLoudnessMatching::fullDiskAtEveryStep()
{
    // A run without faults: how many calls it makes, and the first that touches a set folder
    // (every call before it makes the folder of the originals or copies into it).
    int operations = 0;
    int firstReplacement = 0;
    {
        MatchingWorkspace fixture;
        const QVector<PlannedGain> gains = fixture.plan();
        DiskFaultPlan count;
        QVERIFY(applyMatching(fixture.ws.root(), gains, fixture.meter, originalsFolderBase(kNow)).status.ok());
        operations = count.count();
        const QVector<DiskCall> calls = count.calls();
        for (int i = 0; i < calls.size() && !firstReplacement; ++i) {
            if (QDir(fixture.ws.root()).relativeFilePath(calls[i].path).startsWith(QStringLiteral("vzorky")))
                firstReplacement = i + 1;
        }
    }
    QVERIFY(firstReplacement > 10);
    QVERIFY(operations > firstReplacement);
    for (int failAt = 1; failAt <= operations; ++failAt) {
        MatchingWorkspace fixture;
        const QVector<PlannedGain> gains = fixture.plan();
        MatchOutcome outcome;
        {
            DiskFaultPlan plan(failAt, ENOSPC);
            outcome = applyMatching(fixture.ws.root(), gains, fixture.meter, originalsFolderBase(kNow));
            QVERIFY(plan.failed().has_value());
        }
        const QString where = QStringLiteral("failing call %1 of %2").arg(failAt).arg(operations);
        QVERIFY2(!outcome.status.ok(), qPrintable(where));
        QVERIFY2(outcome.status.message().contains(expectedReason(ENOSPC)), qPrintable(where + outcome.status.message()));
        QStringList matched;
        for (const QString &path : outcome.matched)
            matched << QDir::fromNativeSeparators(path);
        if (failAt < firstReplacement) {
            // A full disk while the originals are copied changes no recording, and says so.
            QVERIFY2(matched.isEmpty(), qPrintable(where));
            QVERIFY2(outcome.status.message().endsWith(QStringLiteral("Žádná nahrávka se nezměnila.")), qPrintable(where));
            QVERIFY2(!QFileInfo::exists(fixture.ws.path("puvodni_nahravky_07.03.2016 14-05")), qPrintable(where));
        } else {
            // Each file written so far is whole; so is the original of every file that changed.
            for (const QString &path : matched)
                QCOMPARE(fixture.ws.read("puvodni_nahravky_07.03.2016 14-05/" + path), fixture.originals[path]);
        }
        // A recording whose replacement failed only at its folder's sync is whole in place.
        QStringList whole = matched;
        for (const QString &path : { QStringLiteral("vzorky2/vzorek_2.wav"), QStringLiteral("vzorky3/vzorek_1.wav") }) {
            if (!whole.contains(path) && fixture.ws.read(path) != fixture.originals[path])
                whole << path;
        }
        fixture.verifyWholeRecordings(whole);
    }
}

void TestLoudnessMatching::folderThatCannotBeMade()
{
    MatchingWorkspace fixture;
    const QVector<PlannedGain> gains = fixture.plan();
    MatchOutcome outcome;
    {
        DiskRefusal refusal({ diskio::Operation::MakeFolder }, QStringLiteral("puvodni_nahravky_07.03.2016 14-05"), EACCES);
        outcome = applyMatching(fixture.ws.root(), gains, fixture.meter, originalsFolderBase(kNow));
        QVERIFY(refusal.refused() > 0);
    }
    QVERIFY(!outcome.status.ok());
    QVERIFY2(outcome.status.message().startsWith(
                 QStringLiteral("Původní nahrávky nelze uložit do složky puvodni_nahravky_07.03.2016 14-05: ")),
             qPrintable(outcome.status.message()));
    QVERIFY(outcome.status.message().endsWith(QStringLiteral("Žádná nahrávka se nezměnila.")));
    QVERIFY(outcome.matched.isEmpty());
    fixture.verifyWholeRecordings({});
}

QTEST_GUILESS_MAIN(TestLoudnessMatching)
#include "test_loudnessmatching.moc"
