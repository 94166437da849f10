// The session record "test - P.json": its fields written and read back, the study fingerprint
// (what changes it and what does not), the previous session's record and the volume notice.

#include "core/workspace/sessionrecord.h"
#include "core/workspace/workspace.h"
#include "fakeservices.h"

#include <QtTest>
#include <utime.h>

namespace {

SessionRecord sampleRecord()
{
    SessionRecord record;
    record.participant = 7;
    record.programVersion = QStringLiteral("2.0.6");
    record.host = QStringLiteral("stanice1");
    record.start = QDateTime(QDate(2016, 3, 7), QTime(14, 5, 1, 250), Qt::OffsetFromUTC, 3600);
    record.end = QDateTime(QDate(2016, 3, 7), QTime(14, 55), Qt::OffsetFromUTC, 3600);
    record.output.route = QStringLiteral("PipeWire");
    record.output.sink = QStringLiteral("alsa_output.usb-Sluchatka");
    record.output.sampleRate = 48000;
    record.output.volumeDb = -12.34;
    record.repetitions = 3;
    record.fingerprint = QString(64, QLatin1Char('a'));
    record.sampleRoles = true;
    return record;
}

// Six sets whose recordings differ in content, and an order file.
void makeStudy(const TempWorkspace &ws)
{
    for (int test = 1; test <= 6; ++test) {
        ws.write(names::reference(test), "ref" + QByteArray::number(test));
        for (int s = 1; s <= 5; ++s)
            ws.write(names::sample(test, QString::number(s)), "s" + QByteArray::number(test * 10 + s));
    }
    ws.write(names::orderFile(), "opakovani testu:\r\n1\r\n");
}

// Sets the file's time a minute on, as a later write would.
void touchLater(const QString &path)
{
    const qint64 seconds = QFileInfo(path).lastModified().toSecsSinceEpoch() + 60;
    const utimbuf times { time_t(seconds), time_t(seconds) };
    utime(QFile::encodeName(path).constData(), &times);
}

} // namespace

class TestSessionRecordFile : public QObject
{
    Q_OBJECT
private slots:
    void recordIsWrittenAndReadBack();
    void unknownVolumeAndRunningSession();
    void notARecordIsRefused_data();
    void notARecordIsRefused();
    void fingerprint_data();
    void fingerprint();
    void previousRecordIsTheNewestOfThisHost();
    void volumeNotice_data();
    void volumeNotice();
};

void TestSessionRecordFile::recordIsWrittenAndReadBack()
{
    const SessionRecord record = sampleRecord();
    const QByteArray bytes = sessionRecordBytes(record);
    QVERIFY(bytes.endsWith("}\r\n"));
    QVERIFY(!bytes.contains("\r\r") && bytes.count('\n') == bytes.count("\r\n"));
    for (const char *field : { "\"ucastnik\": 7", "\"verze_programu\": \"2.0.6\"", "\"stanice\": \"stanice1\"",
             "\"zacatek\": \"2016-03-07T14:05:01.250+01:00\"", "\"konec\": \"2016-03-07T14:55:00.000+01:00\"",
             "\"cesta\": \"PipeWire\"", "\"vystup\": \"alsa_output.usb-Sluchatka\"",
             "\"vzorkovaci_kmitocet_hz\": 48000", "\"hlasitost_db\": -12.34", "\"pocet_opakovani\": 3",
             "\"role_vzorku\": true" })
        QVERIFY2(bytes.contains(field), field);
    const Expected<SessionRecord> read = parseSessionRecord(bytes);
    QVERIFY2(read, qPrintable(read.message()));
    QCOMPARE(read->participant, 7);
    QCOMPARE(read->host, record.host);
    QCOMPARE(read->start, record.start);
    QCOMPARE(read->end, record.end);
    QCOMPARE(read->output.route, record.output.route);
    QCOMPARE(read->output.sink, record.output.sink);
    QCOMPARE(read->output.sampleRate, 48000);
    QCOMPARE(*read->output.volumeDb, -12.34);
    QCOMPARE(read->repetitions, 3);
    QCOMPARE(read->fingerprint, record.fingerprint);
    QVERIFY(read->sampleRoles);
}

void TestSessionRecordFile::unknownVolumeAndRunningSession()
{
    SessionRecord record = sampleRecord();
    record.output.volumeDb.reset();
    record.output.note = QStringLiteral("Hlasitost výstupu nelze zjistit.");
    record.end = QDateTime();
    const QByteArray bytes = sessionRecordBytes(record);
    QVERIFY(bytes.contains("\"hlasitost_db\": null"));
    QVERIFY(bytes.contains("\"konec\": \"\""));
    const Expected<SessionRecord> read = parseSessionRecord(bytes);
    QVERIFY(read);
    QVERIFY(!read->output.volumeDb);
    QVERIFY(!read->end.isValid());
    QCOMPARE(read->output.note, record.output.note);
}

void TestSessionRecordFile::notARecordIsRefused_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("not JSON") << QByteArray("test c.,vzorek 1\r\n");
    QTest::newRow("an array") << QByteArray("[1, 2]");
    QTest::newRow("another format") << QByteArray("{\"format\": 2, \"ucastnik\": 1, \"zacatek\": \"2016-03-07T14:05:00\"}");
    QTest::newRow("no participant") << QByteArray("{\"format\": 1, \"zacatek\": \"2016-03-07T14:05:00\"}");
    QTest::newRow("no start") << QByteArray("{\"format\": 1, \"ucastnik\": 3}");
    QTest::newRow("a fingerprint that is not one")
        << QByteArray("{\"format\": 1, \"ucastnik\": 3, \"zacatek\": \"2016-03-07T14:05:00\", \"otisk_studie\": \"abc\"}");
}

void TestSessionRecordFile::notARecordIsRefused()
{
    QFETCH(QByteArray, bytes);
    const Expected<SessionRecord> read = parseSessionRecord(bytes);
    QVERIFY(!read);
    QVERIFY(read.message().startsWith(QStringLiteral("Záznam sezení")));
}

void TestSessionRecordFile::fingerprint_data()
{
    QTest::addColumn<QString>("change"); // what is done to the study after the first fingerprint
    QTest::addColumn<bool>("changes");
    QTest::newRow("nothing") << "" << false;
    QTest::newRow("a recording's content, same size") << "vzorky4/vzorek_2.wav" << true;
    QTest::newRow("the order file") << "vzorky1/data" << true;
    QTest::newRow("sample roles added") << "studie/role_vzorku.csv" << true;
    QTest::newRow("an unassigned recording beside them") << "vzorky2/take9.wav" << false;
    QTest::newRow("a result file") << "test - 1.csv" << false;
}

void TestSessionRecordFile::fingerprint()
{
    QFETCH(QString, change);
    QFETCH(bool, changes);
    TempWorkspace ws;
    makeStudy(ws);
    const Workspace workspace(ws.root());
    const Expected<StudyFingerprint> before = studyFingerprint(workspace);
    QVERIFY2(before, qPrintable(before.message()));
    QCOMPARE(before->hex.size(), 64);
    QVERIFY(!before->sampleRoles);
    // Another workspace with the same bytes has the same fingerprint.
    TempWorkspace copy;
    makeStudy(copy);
    QCOMPARE(studyFingerprint(Workspace(copy.root()))->hex, before->hex);
    if (!change.isEmpty()) {
        const QByteArray old = ws.read(change);
        QByteArray changed = old.isEmpty() ? QByteArray("1;reference\r\n") : old;
        if (!old.isEmpty())
            changed[0] = char(changed[0] + 1);
        ws.write(change, changed);
        touchLater(ws.path(change));
    }
    const Expected<StudyFingerprint> after = studyFingerprint(workspace);
    QVERIFY(after);
    QCOMPARE(after->hex != before->hex, changes);
    QCOMPARE(after->sampleRoles, change.startsWith("studie"));
}

void TestSessionRecordFile::previousRecordIsTheNewestOfThisHost()
{
    TempWorkspace ws;
    const Workspace workspace(ws.root());
    auto put = [&](const QString &name, int participant, const QString &host, int minute, double volume) {
        SessionRecord record = sampleRecord();
        record.participant = participant;
        record.host = host;
        record.start = QDateTime(QDate(2016, 3, 7), QTime(10, minute));
        record.output.volumeDb = volume;
        ws.write(name, sessionRecordBytes(record));
    };
    QVERIFY(!previousSessionRecord(workspace, QStringLiteral("stanice1"), 9));
    put("zaloha_vysledku_06.03.2016 10-00/test - 1.json", 1, "stanice1", 10, -1);
    put("test - 2.json", 2, "stanice1", 20, -2);
    put("test - 3.json", 3, "stanice2", 30, -3); // another booth's, newer
    put("test - 4.json", 4, "stanice1", 40, -4); // the session starting now
    put("test - 5.txt", 5, "stanice1", 50, -5);  // not a record's name
    const std::optional<SessionRecord> previous = previousSessionRecord(workspace, QStringLiteral("stanice1"), 4);
    QVERIFY(previous);
    QCOMPARE(previous->participant, 2);
    QCOMPARE(*previous->output.volumeDb, -2.0);
    // After a backup the newest is found in the backup folder.
    QVERIFY(QFile::remove(ws.path("test - 2.json")));
    QCOMPARE(previousSessionRecord(workspace, QStringLiteral("stanice1"), 4)->participant, 1);
}

void TestSessionRecordFile::volumeNotice_data()
{
    QTest::addColumn<double>("previous"); // NaN: not known
    QTest::addColumn<double>("current");
    QTest::addColumn<bool>("told");
    const double unknown = qQNaN();
    QTest::newRow("same") << -10.0 << -10.0 << false;
    QTest::newRow("0,5 dB up") << -10.0 << -9.5 << false;
    QTest::newRow("0,5 dB down") << -10.0 << -10.5 << false;
    QTest::newRow("0,51 dB up") << -10.0 << -9.49 << true;
    QTest::newRow("6 dB down") << -10.0 << -16.0 << true;
    QTest::newRow("previous not known") << unknown << -16.0 << false;
    QTest::newRow("current not known") << -10.0 << unknown << false;
}

void TestSessionRecordFile::volumeNotice()
{
    QFETCH(double, previous);
    QFETCH(double, current);
    QFETCH(bool, told);
    SessionRecord before = sampleRecord();
    SessionRecord now = sampleRecord();
    before.participant = 3;
    before.output.volumeDb = qIsNaN(previous) ? std::nullopt : std::optional<double>(previous);
    now.output.volumeDb = qIsNaN(current) ? std::nullopt : std::optional<double>(current);
    const QString notice = volumeChangeNotice(before, now);
    QCOMPARE(!notice.isEmpty(), told);
    if (told) {
        QVERIFY2(notice.startsWith(QStringLiteral("Hlasitost výstupu se změnila")), qPrintable(notice));
        QVERIFY(notice.contains(volumeText(previous)) && notice.contains(volumeText(current)));
        QVERIFY(notice.contains(QStringLiteral("účastník 3")));
    }
}

QTEST_GUILESS_MAIN(TestSessionRecordFile)
#include "test_sessionrecordfile.moc"
