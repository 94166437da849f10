// The sound output as the session record gets it: the default sink, its rate and its volume read
// from a private sound server (tools/with-sound-server.sh: PulseAudio or PipeWire, null sink
// "test"), and an absent server answered within the limit with a reason.

#include "platform/sound/serveroutputinfo.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QtTest>

namespace {

bool pactl(const QStringList &arguments)
{
    QProcess process;
    process.start(QStringLiteral("pactl"), arguments);
    return process.waitForFinished(10000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

} // namespace

class TestOutputInfo : public QObject
{
    Q_OBJECT
private slots:
    void readsTheDefaultSinkAndItsVolume_data();
    void readsTheDefaultSinkAndItsVolume();
    void anAbsentServerIsAnsweredWithAReason();
};

void TestOutputInfo::readsTheDefaultSinkAndItsVolume_data()
{
    QTest::addColumn<QString>("set");
    QTest::addColumn<double>("db");
    QTest::newRow("full volume") << "100%" << 0.0;
    QTest::newRow("-6 dB") << "-6dB" << -6.0;
    QTest::newRow("-20,5 dB") << "-20.5dB" << -20.5;
}

void TestOutputInfo::readsTheDefaultSinkAndItsVolume()
{
    QFETCH(QString, set);
    QFETCH(double, db);
    QVERIFY2(qEnvironmentVariableIsSet("PULSE_SERVER"), "run through tools/with-sound-server.sh");
    QVERIFY(pactl({ QStringLiteral("set-sink-volume"), QStringLiteral("@DEFAULT_SINK@"), set }));
    const SoundOutputDescription output = ServerOutputInfo(nullptr).describeOutput();
    QVERIFY2(output.note.isEmpty(), qPrintable(output.note));
    QCOMPARE(output.sink, QStringLiteral("test"));
    QCOMPARE(output.sampleRate, qEnvironmentVariable("SOUND_SERVER") == QLatin1String("pipewire") ? 48000 : 44100);
    QVERIFY(output.volumeDb.has_value());
    // The server stores volumes in steps of 1/65536 of the cube root: well within 0,05 dB.
    QVERIFY2(qAbs(*output.volumeDb - db) < 0.05, qPrintable(QString::number(*output.volumeDb)));
    QVERIFY(output.route.isEmpty()); // no player, no route
    QVERIFY(pactl({ QStringLiteral("set-sink-volume"), QStringLiteral("@DEFAULT_SINK@"), QStringLiteral("100%") }));
}

void TestOutputInfo::anAbsentServerIsAnsweredWithAReason()
{
    const QByteArray server = qgetenv("PULSE_SERVER");
    qputenv("PULSE_SERVER", "unix:/nonexistent/pulse.sock");
    QElapsedTimer elapsed;
    elapsed.start();
    const SoundOutputDescription output = queryDefaultSink(500);
    const qint64 took = elapsed.elapsed();
    qputenv("PULSE_SERVER", server);
    QVERIFY(!output.volumeDb.has_value());
    QVERIFY(output.sink.isEmpty());
    QVERIFY2(output.note.startsWith(QStringLiteral("Hlasitost výstupu nelze zjistit")), qPrintable(output.note));
    QVERIFY2(took < 5000, qPrintable(QString::number(took)));
}

QTEST_GUILESS_MAIN(TestOutputInfo)
#include "test_outputinfo.moc"
