// The order in which the player tries the sound servers and the time it gives each, with fake
// servers on a fake clock: no server runs and no test waits.

#include "fakesoundservers.h"
#include "platform/sound/outputchooser.h"

#include <QtTest>

class TestOutputChooser : public QObject
{
    Q_OBJECT
private slots:
    void followsTheOrderOfPreference_data();
    void followsTheOrderOfPreference();
};

void TestOutputChooser::followsTheOrderOfPreference_data()
{
    QTest::addColumn<FakeServer>("pipeWire");
    QTest::addColumn<FakeServer>("pulseAudio");
    QTest::addColumn<FakeServer>("qtSink");
    QTest::addColumn<QString>("chosen"); // empty: no output now
    QTest::addColumn<bool>("serverSilent");
    QTest::addColumn<QStringList>("asked");

    const FakeServer answers = FakeServer::answers();
    const FakeServer absent = FakeServer::absent();
    const FakeServer silent = FakeServer::silent();
    const QString pw = QStringLiteral("PipeWire"), pa = QStringLiteral("PulseAudio"), qt = QStringLiteral("Qt sink");

    QTest::newRow("PipeWire answers") << answers << answers << answers << pw << false << QStringList { pw };
    QTest::newRow("PipeWire answers at its limit")
        << FakeServer::answers(1000) << answers << answers << pw << false << QStringList { pw };
    QTest::newRow("PipeWire silent: nothing else is asked")
        << silent << answers << answers << QString() << true << QStringList { pw };
    QTest::newRow("PipeWire answers late")
        << FakeServer::answers(1001) << answers << answers << QString() << true << QStringList { pw };
    QTest::newRow("no PipeWire, PulseAudio answers")
        << absent << answers << answers << pa << false << QStringList { pw, pa };
    QTest::newRow("no PipeWire, PulseAudio silent")
        << absent << silent << answers << QString() << true << QStringList { pw, pa };
    QTest::newRow("no PipeWire, PulseAudio answers late")
        << absent << FakeServer::answers(1500) << answers << QString() << true << QStringList { pw, pa };
    QTest::newRow("PulseAudio's protocol from another server: Qt sink")
        << absent << FakeServer::foreign() << answers << qt << false << QStringList { pw, pa, qt };
    QTest::newRow("no server library answers: Qt sink")
        << absent << absent << answers << qt << false << QStringList { pw, pa, qt };
    // Qt's audio layer takes no limit of ours; whatever it answers, when it answers, is used.
    QTest::newRow("Qt sink answers slowly")
        << absent << absent << FakeServer::answers(4000) << qt << false << QStringList { pw, pa, qt };
    QTest::newRow("no output at all") << absent << absent << absent << QString() << false << QStringList { pw, pa, qt };
}

void TestOutputChooser::followsTheOrderOfPreference()
{
    QFETCH(FakeServer, pipeWire);
    QFETCH(FakeServer, pulseAudio);
    QFETCH(FakeServer, qtSink);
    QFETCH(QString, chosen);
    QFETCH(bool, serverSilent);
    QFETCH(QStringList, asked);

    FakeSoundServers servers;
    const OutputChooser chooser(servers.routes(pipeWire, pulseAudio, qtSink), servers.clock());
    OutputChooser::Choice choice = chooser.choose();

    QCOMPARE(servers.asked, asked);
    // Every server gets one second, and only one.
    QCOMPARE(servers.limits, QList<int>(asked.size(), 1000));
    QCOMPARE(choice.serverSilent, serverSilent);
    const QString kind = choice.output ? audioOutputName(choice.output->kind()) : QString();
    QCOMPARE(kind, chosen);
    // What a probe connected to and was not chosen is closed at once.
    QCOMPARE(servers.aliveOutputs, choice.output ? 1 : 0);
    if (choice.output)
        QCOMPARE(choice.output.get(), static_cast<AudioOutput *>(servers.lastOutput));
}

QTEST_GUILESS_MAIN(TestOutputChooser)
#include "test_outputchooser.moc"
