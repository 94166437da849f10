// What the listener played in a repetition (the play log's figures and the must-listen rule),
// the play log's lines, and the listening-aid settings file.

#include "core/session/aidsettings.h"
#include "core/session/listening.h"

#include <QtTest>

Q_DECLARE_METATYPE(std::vector<int>)

class TestListening : public QObject
{
    Q_OBJECT
private slots:
    void scriptedFigures_data();
    void scriptedFigures();
    void figuresLeaveTheCountRunning();
    void mustListen_data();
    void mustListen();
    void logLineText();
    void logKeepsLastLineOfEachPresentation();
    void aidSettings_data();
    void aidSettings();
};

// Lengths of the recordings: the reference 3 s, positions 1 … 4 1,5 s, position 5 could not be
// played (the alert), and a length the output cannot tell for position 3 in one case.
static qint64 lengthOf(int source, bool unknownThree)
{
    if (source == 0)
        return 3000;
    if (source == 3 && unknownThree)
        return -1;
    return source == 5 ? 0 : 1500;
}

// A script: "R@0 2@1000 C@2500" presses the reference at tick 0, position 2 at 1000, and
// confirms at 2500 (ticks in ms; "C" is the last step).
static PresentationPlays run(const QString &script, bool unknownThree = false, quint32 base = 0)
{
    ListeningTracker tracker;
    tracker.reset();
    for (const QString &step : script.split(' ')) {
        const QStringList parts = step.split('@');
        const quint32 tick = base + parts.at(1).toUInt();
        if (parts.at(0) == "C")
            return tracker.figuresAt(tick);
        const int source = parts.at(0) == "R" ? 0 : parts.at(0).toInt();
        tracker.played(source, tick, lengthOf(source, unknownThree));
    }
    qFatal("script without a confirmation");
}

void TestListening::scriptedFigures_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<bool>("unknownThree");
    QTest::addColumn<quint32>("base");
    // Presses and ms heard of reference, positions 1 … 5, then the time from the first sound.
    QTest::addColumn<QList<int>>("presses");
    QTest::addColumn<QList<qint64>>("heard");
    QTest::addColumn<qint64>("toConfirm");

    const QList<int> none { 0, 0, 0, 0, 0, 0 };
    QTest::newRow("nothing played") << "C@5000" << false << 0u << none << QList<qint64> { 0, 0, 0, 0, 0, 0 }
                                    << qint64(-1);
    QTest::newRow("reference heard to its end") << "R@1000 C@9000" << false << 0u << QList<int> { 1, 0, 0, 0, 0, 0 }
                                                << QList<qint64> { 3000, 0, 0, 0, 0, 0 } << qint64(8000);
    QTest::newRow("each replaced before its end")
        << "R@0 1@1000 R@1200 C@2000" << false << 0u << QList<int> { 2, 1, 0, 0, 0, 0 }
        << QList<qint64> { 1800, 200, 0, 0, 0, 0 } << qint64(2000);
    QTest::newRow("a position again after it ended")
        << "2@100 2@5100 C@5600" << false << 0u << QList<int> { 0, 0, 2, 0, 0, 0 }
        << QList<qint64> { 0, 0, 2000, 0, 0, 0 } << qint64(5500);
    QTest::newRow("an unplayable recording is pressed, never heard")
        << "5@0 4@700 C@3000" << false << 0u << QList<int> { 0, 0, 0, 0, 1, 1 }
        << QList<qint64> { 0, 0, 0, 0, 1500, 0 } << qint64(3000);
    QTest::newRow("unknown length: heard until the confirmation")
        << "3@0 C@4000" << true << 0u << QList<int> { 0, 0, 0, 1, 0, 0 } << QList<qint64> { 0, 0, 0, 4000, 0, 0 }
        << qint64(4000);
    QTest::newRow("the tick wraps within the repetition")
        << "R@0 1@2500 C@3000" << false << 4294966796u << QList<int> { 1, 1, 0, 0, 0, 0 }
        << QList<qint64> { 2500, 500, 0, 0, 0, 0 } << qint64(3000);
    QTest::newRow("all five and the reference")
        << "R@0 1@500 2@1000 3@1500 4@2000 5@2500 R@3000 C@10000" << false << 0u << QList<int> { 2, 1, 1, 1, 1, 1 }
        << QList<qint64> { 3500, 500, 500, 500, 500, 0 } << qint64(10000);
}

void TestListening::scriptedFigures()
{
    QFETCH(QString, script);
    QFETCH(bool, unknownThree);
    QFETCH(quint32, base);
    QFETCH(QList<int>, presses);
    QFETCH(QList<qint64>, heard);
    QFETCH(qint64, toConfirm);
    const PresentationPlays plays = run(script, unknownThree, base);
    QCOMPARE(QList<int>(plays.presses.begin(), plays.presses.end()), presses);
    QCOMPARE(QList<qint64>(plays.heardMs.begin(), plays.heardMs.end()), heard);
    QCOMPARE(plays.firstSoundToConfirmMs, toConfirm);
    QVERIFY(!plays.loopOrSegmentUsed);
}

// A confirmation that could not be stored reads the figures without ending the count: the sound
// playing goes on being heard until the confirmation that is stored.
void TestListening::figuresLeaveTheCountRunning()
{
    ListeningTracker tracker;
    tracker.played(0, 0, -1);
    QCOMPARE(tracker.figuresAt(1000).heardMs[0], 1000);
    QCOMPARE(tracker.figuresAt(2500).heardMs[0], 2500);
    QCOMPARE(tracker.figuresAt(2500).presses[0], 1);
    tracker.reset();
    QCOMPARE(tracker.figuresAt(4000).heardMs[0], 0);
    QCOMPARE(tracker.figuresAt(4000).firstSoundToConfirmMs, -1);
}

void TestListening::mustListen_data()
{
    QTest::addColumn<QList<int>>("pressed"); // 0 reference, 1..5 positions
    QTest::addColumn<std::vector<int>>("unplayed");
    QTest::addColumn<QString>("description");

    QTest::newRow("nothing yet") << QList<int> {} << std::vector<int> { 1, 2, 3, 4, 5 }
                                 << "Nejprve si poslechněte vzorky 1, 2, 3, 4, 5.";
    QTest::newRow("the reference does not count") << QList<int> { 0, 0 } << std::vector<int> { 1, 2, 3, 4, 5 }
                                                  << "Nejprve si poslechněte vzorky 1, 2, 3, 4, 5.";
    QTest::newRow("two played, one twice") << QList<int> { 2, 0, 4, 2 } << std::vector<int> { 1, 3, 5 }
                                           << "Nejprve si poslechněte vzorky 1, 3, 5.";
    QTest::newRow("one left") << QList<int> { 5, 4, 3, 1 } << std::vector<int> { 2 }
                              << "Nejprve si poslechněte vzorek 2.";
    QTest::newRow("all five") << QList<int> { 5, 4, 3, 2, 1 } << std::vector<int> {} << "";
    QTest::newRow("an unplayable one counts as played") << QList<int> { 1, 2, 3, 4, 5, 0 } << std::vector<int> {}
                                                        << "";
}

void TestListening::mustListen()
{
    QFETCH(QList<int>, pressed);
    QFETCH(std::vector<int>, unplayed);
    QFETCH(QString, description);
    ListeningTracker tracker;
    quint32 tick = 0;
    for (const int source : pressed)
        tracker.played(source, tick += 100, source == 5 ? 0 : 1500);
    QCOMPARE(tracker.unplayedPositions(), unplayed);
    const ConfirmPermission permission = confirmPermission(tracker.unplayedPositions());
    QCOMPARE(permission.allowed, unplayed.empty());
    QCOMPARE(permission.description, description);
}

void TestListening::logLineText()
{
    PresentationPlays plays = run("R@0 1@1000 R@1200 5@1500 C@62345");
    plays.test = 3;
    plays.repetition = 12;
    plays.positionSamples = { "3", "1", "5", "2", "x;y" };
    QCOMPARE(playLogHeader(),
        QStringLiteral("test;opakovani;reference_prehrani;reference_s;pozice1_vzorek;pozice1_prehrani;pozice1_s;"
                       "pozice2_vzorek;pozice2_prehrani;pozice2_s;pozice3_vzorek;pozice3_prehrani;pozice3_s;"
                       "pozice4_vzorek;pozice4_prehrani;pozice4_s;pozice5_vzorek;pozice5_prehrani;pozice5_s;"
                       "prvni_zvuk_az_potvrzeni_s;smycka_nebo_usek"));
    // A text of the order file that is no sample number never reaches the log.
    const QString line = playLogLine(plays);
    QCOMPARE(line, QStringLiteral("3;12;2;1,300;3;1;0,200;1;0;0,000;5;0;0,000;2;0;0,000;;1;0,000;62,345;ne"));
    plays.positionSamples[4].clear();
    QCOMPARE(parsePlayLogLine(line), std::optional<PresentationPlays>(plays));
    PresentationPlays silent = run("C@10");
    silent.test = 1;
    silent.repetition = 1;
    const std::optional<PresentationPlays> silentRead = parsePlayLogLine(playLogLine(silent));
    QVERIFY(silentRead);
    QCOMPARE(silentRead->firstSoundToConfirmMs, -1);
    for (const char *bad : { "3;12;2;1.300;3;1;0,200;1;0;0,000;5;0;0,000;2;0;0,000;;1;0,000;62,345;ne",
             "7;12;2;1,300;3;1;0,200;1;0;0,000;5;0;0,000;2;0;0,000;;1;0,000;62,345;ne",
             "3;12;2;1,300;3;1;0,200;1;0;0,000;5;0;0,000;2;0;0,000;;1;0,000;62,345",
             "3;12;-2;1,300;3;1;0,200;1;0;0,000;5;0;0,000;2;0;0,000;;1;0,000;62,345;ne" })
        QVERIFY2(!parsePlayLogLine(QString::fromLatin1(bad)), bad);
}

// A confirmation repeated after its rating row failed, or a test started again, writes the
// line of a presentation again: the last one stands, at the place of the first.
void TestListening::logKeepsLastLineOfEachPresentation()
{
    auto line = [](int test, int repetition, const char *script) {
        PresentationPlays plays = run(QString::fromLatin1(script));
        plays.test = test;
        plays.repetition = repetition;
        plays.positionSamples = { "1", "2", "3", "4", "5" };
        return playLogLine(plays);
    };
    const QStringList lines { playLogHeader(), line(1, 1, "R@0 C@100"), line(1, 2, "C@5"), "garbage",
        line(1, 1, "R@0 1@10 C@200"), line(2, 1, "C@7") };
    const QVector<PresentationPlays> read = parsePlayLog(encodeLines(lines));
    QCOMPARE(read.size(), 3);
    QCOMPARE(read[0].repetition, 1);
    QCOMPARE(read[0].presses[1], 1);
    QCOMPARE(read[0].firstSoundToConfirmMs, 200);
    QCOMPARE(read[1].repetition, 2);
    QCOMPARE(read[2].test, 2);
    QVERIFY(parsePlayLog(encodeLines(lines.mid(1))).isEmpty()); // no header: not a play log
}

void TestListening::aidSettings_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<bool>("aids");
    QTest::addColumn<bool>("mustListen");
    QTest::addColumn<bool>("problem");
    QTest::newRow("both off") << QStringList { "pomucky_poslechu;ne", "povinny_poslech;ne" } << false << false << false;
    QTest::newRow("must-listen alone") << QStringList { "pomucky_poslechu;ne", "povinny_poslech;ano" } << false << true
                                       << false;
    QTest::newRow("both on, reordered") << QStringList { "povinny_poslech;ano", "pomucky_poslechu;ano" } << true
                                        << true << false;
    QTest::newRow("empty file") << QStringList {} << false << false << false;
    QTest::newRow("a word not known turns both off")
        << QStringList { "pomucky_poslechu;ano", "povinny_poslech;jo" } << false << false << true;
    QTest::newRow("an unknown key turns both off") << QStringList { "pomucky_poslechu;ano", "smycka;ano" } << false
                                                   << false << true;
}

void TestListening::aidSettings()
{
    QFETCH(QStringList, lines);
    QFETCH(bool, aids);
    QFETCH(bool, mustListen);
    QFETCH(bool, problem);
    const ListeningAidSettingsRead read = parseListeningAidSettings(lines);
    QCOMPARE(read.settings.aids, aids);
    QCOMPARE(read.settings.mustListen, mustListen);
    QCOMPARE(!read.problem.isEmpty(), problem);
    if (!problem)
        QCOMPARE(parseListeningAidSettings(listeningAidSettingsLines(read.settings)).settings, read.settings);

    // Written and read back through studie/.
    QTemporaryDir root;
    QCOMPARE(readListeningAidSettings(root.path()).settings, ListeningAidSettings());
    ListeningAidSettings written;
    written.aids = aids;
    written.mustListen = !mustListen;
    QVERIFY(writeListeningAidSettings(root.path(), written));
    QVERIFY(QFileInfo::exists(root.path() + "/studie/pomucky_poslechu.txt"));
    QCOMPARE(readListeningAidSettings(root.path()).settings, written);
}

QTEST_MAIN(TestListening)
#include "test_listening.moc"
