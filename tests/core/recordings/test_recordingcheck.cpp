// The recording check's logic with a fake meter: each mark exactly at its limit (as the figures
// are shown), the listing of the six set folders, and the report with its folder.

#include "core/recordings/recordingcheck.h"
#include "diskfaults.h"
#include "fakemeter.h"
#include "fakeservices.h"

#include <QtTest>

#include <cerrno>

using Marks = QVector<MarkKind>;
Q_DECLARE_METATYPE(Marks)

namespace {

RecordingFigures standardFigures()
{
    return FakeMeter(QString()).standard;
}

// One test: its reference and vzorek_1, both with the standard figures.
RecordingCheck pairCheck()
{
    RecordingCheck check;
    for (int slot : { 0, 1 }) {
        CheckedRecording recording;
        recording.test = 1;
        recording.slot = slot;
        recording.fileName = slotText(slot) + QStringLiteral(".wav");
        recording.relativePath = QStringLiteral("vzorky1/") + recording.fileName;
        recording.figures = standardFigures();
        check.recordings.append(recording);
    }
    return check;
}

QVector<MarkKind> kinds(const CheckedRecording &recording)
{
    QVector<MarkKind> result;
    for (const RecordingMark &mark : recording.marks)
        result << mark.kind;
    return result;
}

} // namespace

class TestRecordingCheck : public QObject
{
    Q_OBJECT

private slots:
    void marksAtTheirLimits_data();
    void marksAtTheirLimits();
    void reasonsInWords();
    void listsEverySetFolder();
    void reportInItsOwnFolder();
    void reportOnAFullDiskKeepsTheOldOne();
};

void TestRecordingCheck::marksAtTheirLimits_data()
{
    QTest::addColumn<QString>("field");   // which figure of vzorek_1 (or of the reference: "ref…") changes
    QTest::addColumn<double>("value");
    QTest::addColumn<QVector<MarkKind>>("sampleMarks");
    QTest::addColumn<QVector<MarkKind>>("referenceMarks");
    const Marks none;
    // Loudness of the reference is -23,0 LUFS; the tolerance 1,0 LU.
    QTest::newRow("loudness +1,0 LU") << "loudness" << -22.0 << none << none;
    QTest::newRow("loudness +1,04 LU shows 1,0") << "loudness" << -21.96 << none << none;
    QTest::newRow("loudness +1,06 LU shows 1,1") << "loudness" << -21.94 << Marks { MarkKind::Loudness } << none;
    QTest::newRow("loudness -1,0 LU") << "loudness" << -24.0 << none << none;
    QTest::newRow("loudness -1,1 LU") << "loudness" << -24.1 << Marks { MarkKind::Loudness } << none;
    QTest::newRow("tolerance 0,5: +0,5 LU") << "tolerance 0.5" << -22.5 << none << none;
    QTest::newRow("tolerance 0,5: +0,6 LU") << "tolerance 0.5" << -22.4 << Marks { MarkKind::Loudness } << none;
    QTest::newRow("true peak -1,0 dBTP") << "truePeak" << -1.0 << none << none;
    QTest::newRow("true peak -0,96 shows -1,0") << "truePeak" << -0.96 << none << none;
    QTest::newRow("true peak -0,9 dBTP") << "truePeak" << -0.9 << Marks { MarkKind::TruePeak } << none;
    QTest::newRow("reference's true peak -0,9") << "refTruePeak" << -0.9 << none << Marks { MarkKind::TruePeak };
    QTest::newRow("44,1 kHz against 48 kHz") << "sampleRate" << 44100.0 << Marks { MarkKind::SampleRate } << none;
    QTest::newRow("mono against stereo") << "channels" << 1.0 << Marks { MarkKind::Channels } << none;
    QTest::newRow("0,50 s longer") << "seconds" << 10.5 << none << none;
    QTest::newRow("0,51 s longer") << "seconds" << 10.51 << Marks { MarkKind::Duration } << none;
    QTest::newRow("0,50 s shorter") << "seconds" << 9.5 << none << none;
    QTest::newRow("0,51 s shorter") << "seconds" << 9.49 << Marks { MarkKind::Duration } << none;
    QTest::newRow("50 ms of silence") << "leadingSilence" << 0.050 << none << none;
    QTest::newRow("50,4 ms shows 50") << "leadingSilence" << 0.0504 << none << none;
    QTest::newRow("51 ms of silence") << "leadingSilence" << 0.051 << Marks { MarkKind::LeadingSilence } << none;
    QTest::newRow("reference's 51 ms") << "refLeadingSilence" << 0.051 << none << Marks { MarkKind::LeadingSilence };
    QTest::newRow("silent sample") << "loudness" << -qInf() << Marks { MarkKind::Loudness } << none;
}

void TestRecordingCheck::marksAtTheirLimits()
{
    QFETCH(QString, field);
    QFETCH(double, value);
    QFETCH(QVector<MarkKind>, sampleMarks);
    QFETCH(QVector<MarkKind>, referenceMarks);
    RecordingCheck check = pairCheck();
    RecordingFigures &reference = *check.recordings[0].figures;
    RecordingFigures &sample = *check.recordings[1].figures;
    if (field == "loudness") {
        sample.loudness = value;
    } else if (field == "tolerance 0.5") {
        check.limits.loudnessToleranceLu = 0.5;
        sample.loudness = value;
    } else if (field == "truePeak") {
        sample.truePeak = value;
    } else if (field == "refTruePeak") {
        reference.truePeak = value;
    } else if (field == "sampleRate") {
        sample.sampleRate = int(value);
    } else if (field == "channels") {
        sample.channels = int(value);
    } else if (field == "seconds") {
        sample.seconds = value;
    } else if (field == "leadingSilence") {
        sample.leadingSilence = value;
    } else if (field == "refLeadingSilence") {
        reference.leadingSilence = value;
    } else {
        QFAIL("unknown field");
    }
    markRecordings(check);
    QCOMPARE(kinds(check.recordings[1]), sampleMarks);
    QCOMPARE(kinds(check.recordings[0]), referenceMarks);
}

void TestRecordingCheck::reasonsInWords()
{
    RecordingCheck check = pairCheck();
    RecordingFigures &sample = *check.recordings[1].figures;
    sample.loudness = -20.6;
    sample.truePeak = -0.4;
    sample.sampleRate = 44100;
    sample.seconds = 9.2;
    sample.leadingSilence = 0.12;
    markRecordings(check);
    const QStringList row = checkTableRows(check).at(1);
    QCOMPARE(row.mid(0, 12),
             (QStringList { "1", "vzorek_1", "vzorek_1.wav", "-20,6", "+2,4", "-0,4", "44100", "2", "16 bit", "9,20",
                            "-0,80", "120" }));
    QCOMPARE(row.at(12),
             QStringLiteral("true peak -0,4 dBTP je nad -1,0 dBTP: hrozí zkreslení; ticho na začátku 120 ms (nejvýše 50 ms); "
                            "o 2,4 LU hlasitější než reference (tolerance 1,0 LU); "
                            "vzorkovací kmitočet 44\u00a0100 Hz, reference 48\u00a0000 Hz: přepnutí mezi nimi vyžaduje pauzu; "
                            "délka se liší od reference o -0,80 s (nejvýše 0,50 s)"));
    // The reference row has no differences.
    QCOMPARE(checkTableRows(check).at(0).at(4), QString());
    QCOMPARE(checkTableRows(check).at(0).at(12), QString());
}

void TestRecordingCheck::listsEverySetFolder()
{
    TempWorkspace ws;
    ws.write("vzorky1/vzorek_2.wav", "x");
    ws.write("vzorky1/reference.wav", "x");
    ws.write("vzorky1/vzorek_1.wav", "x");
    ws.write("vzorky1/TAKE9.WAV", "x");
    ws.write("vzorky1/poznamky.txt", "x");
    ws.write("vzorky1/data", "x");
    ws.mkdir("vzorky1/slozka.wav");
    // vzorky2 is missing; vzorky3 has no reference; vzorky4 has an unreadable sample.
    ws.write("vzorky3/vzorek_1.wav", "x");
    ws.write("vzorky4/reference.wav", "x");
    ws.write("vzorky4/vzorek_5.wav", "x");
    FakeMeter meter(ws.root());
    meter.unreadable.insert("vzorky4/vzorek_5.wav", "Soubor je poškozený.");

    QList<int> done;
    const RecordingCheck check = checkRecordings(ws.root(), meter, CheckLimits(), [&](int filesDone, int total) {
        QCOMPARE(total, 7);
        done << filesDone;
    });
    QCOMPARE(done, (QList<int> { 0, 1, 2, 3, 4, 5, 6, 7 }));
    QCOMPARE(meter.measured(), 7);
    QVERIFY(check.threads >= 1);
    QStringList listed;
    for (const CheckedRecording &recording : check.recordings)
        listed << recording.relativePath;
    QCOMPARE(listed,
             (QStringList { "vzorky1/reference.wav", "vzorky1/vzorek_1.wav", "vzorky1/vzorek_2.wav",
                            "vzorky1/TAKE9.WAV", "vzorky3/vzorek_1.wav", "vzorky4/reference.wav",
                            "vzorky4/vzorek_5.wav" }));
    QCOMPARE(check.recordings[3].slot, kUnassignedSlot);
    QCOMPARE(kinds(check.recordings[3]), (QVector<MarkKind> { MarkKind::Unassigned }));
    QCOMPARE(check.recordings[3].loudnessDifference, std::optional<double>(0.0));
    QCOMPARE(kinds(check.recordings[4]), (QVector<MarkKind> { MarkKind::NoReference }));
    QCOMPARE(check.recordings[6].marks.value(0).reason, QStringLiteral("nahrávku nelze přečíst: Soubor je poškozený."));
    QCOMPARE(check.markedCount(), 3);
}

void TestRecordingCheck::reportInItsOwnFolder()
{
    TempWorkspace ws;
    RecordingCheck check = pairCheck();
    check.recordings[1].figures->loudness = -24.25;
    check.recordings[1].fileName = QStringLiteral("vzorek;1.wav");
    markRecordings(check);
    QVERIFY(saveCheckReport(ws.root(), check).ok());
    QVERIFY(QDir(ws.root()).entryList({ "*.csv" }, QDir::Files).isEmpty());
    const QByteArray expected =
        "Test;Vzorek;Soubor;Hlasitost (LUFS);Rozdíl (LU);True peak (dBTP);Kmitočet (Hz);Kanály;Formát;"
        "Délka (s);Rozdíl délky (s);Ticho na začátku (ms);Upozornění\r\n"
        "1;reference;reference.wav;-23,0;;-6,0;48000;2;16 bit;10,00;;0;\r\n"
        "1;vzorek_1;\"vzorek;1.wav\";-24,3;-1,3;-6,0;48000;2;16 bit;10,00;0,00;0;"
        "o 1,3 LU tišší než reference (tolerance 1,0 LU)\r\n";
    QCOMPARE(ws.read("kontrola_nahravek/kontrola_nahravek.csv"), expected);
    QCOMPARE(checkTableText(check).section('\n', 1, 1),
             QStringLiteral("1\treference\treference.wav\t-23,0\t\t-6,0\t48000\t2\t16 bit\t10,00\t\t0\t"));
}

void TestRecordingCheck::reportOnAFullDiskKeepsTheOldOne()
{
    TempWorkspace ws;
    ws.write("kontrola_nahravek/kontrola_nahravek.csv", "stara zprava\r\n");
    RecordingCheck check = pairCheck();
    markRecordings(check);
    Status status = Status::success();
    {
        DiskFaultPlan plan(1, ENOSPC);
        status = saveCheckReport(ws.root(), check);
        QVERIFY(plan.failed().has_value());
    }
    QVERIFY(!status.ok());
    QVERIFY2(status.message().contains(expectedReason(ENOSPC)), qPrintable(status.message()));
    QVERIFY(status.message().contains("kontrola_nahravek.csv"));
    QCOMPARE(ws.read("kontrola_nahravek/kontrola_nahravek.csv"), QByteArray("stara zprava\r\n"));
    QCOMPARE(QDir(ws.path("kontrola_nahravek")).entryList(QDir::Files | QDir::Hidden),
             QStringList { "kontrola_nahravek.csv" });
}

QTEST_GUILESS_MAIN(TestRecordingCheck)
#include "test_recordingcheck.moc"
