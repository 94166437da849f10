// The session record through the real windows: written at "Test" with the output's volume, written
// again at "Ukončit" with the end and the route, and the operator told once, before the
// questionnaire, when the volume differs from the previous session's on this machine.

#include "sessionfixture.h"
#include "support/control.h"

#include <QtTest>

namespace {

// A record of an earlier session on `host` with the output at `volume` dB.
void earlierRecord(SessionApp &app, int participant, const QString &host, double volume)
{
    SessionRecord record;
    record.participant = participant;
    record.host = host;
    record.start = app.clock.time.addSecs(-3600);
    record.output.sink = QStringLiteral("test");
    record.output.volumeDb = volume;
    app.ws.write(names::sessionRecord(participant), sessionRecordBytes(record));
    app.ws.write(names::resultFile(participant), "x");
}

} // namespace

class TestSessionRecordFlow : public QObject
{
    Q_OBJECT
private slots:
    void recordWrittenAtStartAndCompletion();
    void volumeChangeIsToldOnceBeforeTheQuestionnaire_data();
    void volumeChangeIsToldOnceBeforeTheQuestionnaire();
};

void TestSessionRecordFlow::recordWrittenAtStartAndCompletion()
{
    SessionApp app(ordersOf(1));
    app.outputInfo.description.route.clear(); // nothing played yet at the start
    app.pressTest();
    QVERIFY2(app.messages.all.isEmpty(), qPrintable(app.messages.all.join('|')));
    Expected<SessionRecord> started = parseSessionRecord(app.ws.read("test - 1.json"));
    QVERIFY2(started, qPrintable(started.message()));
    QCOMPARE(started->participant, 1);
    QCOMPARE(started->host, QStringLiteral("stanice1"));
    QCOMPARE(started->start, app.clock.time);
    QVERIFY(!started->end.isValid());
    QCOMPARE(started->output.sink, QStringLiteral("test"));
    QCOMPARE(started->output.sampleRate, 44100);
    QCOMPARE(*started->output.volumeDb, -6.0);
    QCOMPARE(started->repetitions, 1);
    QCOMPARE(started->fingerprint, studyFingerprint(*app.workspace)->hex);
    QCOMPARE(started->programVersion, QStringLiteral(PROGRAM_VERSION));
    // The claim is held while the session runs.
    QVERIFY(app.ws.exists(names::participantClaim(1)));

    app.answerQuestionnaire();
    for (int test = 1; test <= 6; ++test) {
        app.runTest(test);
        app.pause();
    }
    app.outputInfo.description.route = QStringLiteral("PipeWire");
    app.clock.time = app.clock.time.addSecs(1800);
    control<QPushButton>(&app.testList(), "BitBtn7")->click();
    QVERIFY(app.ws.exists("test - 1.csv"));
    Expected<SessionRecord> ended = parseSessionRecord(app.ws.read("test - 1.json"));
    QVERIFY(ended);
    QCOMPARE(ended->end, app.clock.time);
    QCOMPARE(ended->start, started->start);
    QCOMPARE(ended->output.route, QStringLiteral("PipeWire"));
    QCOMPARE(*ended->output.volumeDb, -6.0); // the volume of the start
    QVERIFY(!app.ws.exists(names::participantClaim(1)));
}

void TestSessionRecordFlow::volumeChangeIsToldOnceBeforeTheQuestionnaire_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<double>("previous");
    QTest::addColumn<bool>("told");
    QTest::newRow("this booth, same volume") << "stanice1" << -6.0 << false;
    QTest::newRow("this booth, 0,5 dB apart") << "stanice1" << -6.5 << false;
    QTest::newRow("this booth, 4 dB louder before") << "stanice1" << -2.0 << true;
    QTest::newRow("another booth, 4 dB louder") << "stanice2" << -2.0 << false;
}

void TestSessionRecordFlow::volumeChangeIsToldOnceBeforeTheQuestionnaire()
{
    QFETCH(QString, host);
    QFETCH(double, previous);
    QFETCH(bool, told);
    SessionApp app(ordersOf(1));
    earlierRecord(app, 1, host, previous);
    app.pressTest();
    QCOMPARE(app.session.participantNumber, 2);
    QCOMPARE(app.messages.informed.size(), told ? 1 : 0);
    QVERIFY(app.messages.errors.isEmpty());
    if (told) {
        const QString notice = app.messages.informed.first();
        QVERIFY2(notice.startsWith(QStringLiteral("Hlasitost výstupu se změnila")), qPrintable(notice));
        QVERIFY2(notice.contains(QStringLiteral("-2,0 dB")) && notice.contains(QStringLiteral("-6,0 dB")),
            qPrintable(notice));
    }
    QVERIFY(app.questionnaire().isVisible());
    QCOMPARE(app.outputInfo.asked, 1); // read once at the start
}

QTEST_MAIN(TestSessionRecordFlow)
#include "test_sessionrecordflow.moc"
