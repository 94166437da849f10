// The listening session as files: what starting a test again keeps, how kept attempts count
// for the participant number, and what a failed step leaves.

#include "core/session/sessionlogic.h"
#include "core/workspace/orderfile.h"
#include "core/workspace/ratingfile.h"
#include "core/workspace/sessionstate.h"
#include "core/workspace/workspace.h"
#include "fakeservices.h"

#include <QDirIterator>
#include <QTemporaryDir>
#include <QtTest>

class TestSessionLogic : public QObject
{
    Q_OBJECT
private slots:
    void restartKeepsTheAbandonedAttempt();
    void keptAttemptsTakeTheirNumber_data();
    void keptAttemptsTakeTheirNumber();
    void failedStepChangesNothing_data();
    void failedStepChangesNothing();
    void danglingLinkRefusedBeforeTheSession_data();
    void danglingLinkRefusedBeforeTheSession();
    void sliderPositionsAreStoredInSampleOrder();
    void positionOffTheScaleIsRefused_data();
    void positionOffTheScaleIsRefused();
    void confirmationIntoAVanishedFileIsRefused_data();
    void confirmationIntoAVanishedFileIsRefused();
};

// The sliders' positions of every confirmation (tenths, presentation order) and how they are stored.
static const std::array<int, 5> kSliders { 20, 10, 10, 10, 10 };
static const std::array<QString, 5> kRatings { "2,0", "1,0", "1,0", "1,0", "1,0" };

// Confirms `count` repetitions of the running test; returns the rows written.
static QStringList confirmRows(const Workspace &workspace, SessionState &state, int count)
{
    QStringList rows;
    for (int i = 0; i < count; ++i) {
        const std::array<QString, 5> samples = currentPositionSamples(state);
        rows << ratingRow(state.currentRepetition, samples, kRatings);
        if (!confirmRepetition(workspace, state, samples, kSliders))
            return {};
    }
    return rows;
}

void TestSessionLogic::restartKeepsTheAbandonedAttempt()
{
    TempWorkspace ws;
    ws.mkdir("dotazniky");
    ws.writeLines("vzorky1/data", orderFileLines({ { 1, 2, 3, 4, 5 }, { 3, 1, 5, 2, 4 }, { 5, 4, 3, 2, 1 } }));
    const Workspace workspace(ws.root());
    SessionState state;
    QVERIFY(beginSession(workspace, state).ok());
    QVERIFY(beginTest(workspace, state, 1).ok());
    const QStringList first = confirmRows(workspace, state, 2);
    QCOMPARE(first.size(), 2);

    // Started again (the screen was closed after two confirmations): the two rows are kept.
    QVERIFY(beginTest(workspace, state, 1).ok());
    QCOMPARE(ws.read("test - 1a - přerušeno 1.txt"), encodeLines(QStringList { ratingFileHeader() } + first));
    QCOMPARE(ws.read("test - 1a.csv"), encodeLines({ ratingFileHeader() }));
    QCOMPARE(state.currentRepetition, 1);

    // A second abandoned attempt takes the next free number.
    const QStringList second = confirmRows(workspace, state, 1);
    QVERIFY(beginTest(workspace, state, 1).ok());
    QCOMPARE(ws.read("test - 1a - přerušeno 2.txt"), encodeLines(QStringList { ratingFileHeader() } + second));
    QCOMPARE(ws.read("test - 1a - přerušeno 1.txt"), encodeLines(QStringList { ratingFileHeader() } + first));

    // A start that confirmed nothing leaves nothing to keep.
    QVERIFY(beginTest(workspace, state, 1).ok());
    QVERIFY(!ws.exists("test - 1a - přerušeno 3.txt"));

    // The new attempt alone makes the test's file.
    const QStringList last = confirmRows(workspace, state, 3);
    QCOMPARE(last.size(), 3);
    QVERIFY(state.testDone[0]);
    QCOMPARE(ws.read("test - 1a.csv"), encodeLines(QStringList { ratingFileHeader() } + last));
}

void TestSessionLogic::keptAttemptsTakeTheirNumber_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<int>("participant");
    QTest::newRow("only a kept attempt of 1") << QStringList { "test - 1a - přerušeno 1.txt" } << 2;
    QTest::newRow("a result and a kept attempt of the next number")
        << QStringList { "test - 1.csv", "test - 2c - přerušeno 3.txt" } << 3;
    QTest::newRow("another participant's attempt does not count")
        << QStringList { "test - 12a - přerušeno 1.txt" } << 1;
}

void TestSessionLogic::keptAttemptsTakeTheirNumber()
{
    QFETCH(QStringList, files);
    QFETCH(int, participant);
    TempWorkspace ws;
    for (const QString &file : files)
        ws.write(file, "x");
    QCOMPARE(Workspace(ws.root()).nextParticipantNumber(), participant);
}

// Every file under the workspace root with its bytes.
static QMap<QString, QByteArray> filesOf(const TempWorkspace &ws)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(ws.root(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString relative = QDir(ws.root()).relativeFilePath(it.next());
        files[relative] = ws.read(relative);
    }
    return files;
}

// What a session start, a test start and the last confirmation promise when they fail: the
// state as it was, no file of theirs left behind, and the same step possible again once the
// obstacle is gone (a confirmation then stored exactly once).
void TestSessionLogic::failedStepChangesNothing_data()
{
    QTest::addColumn<QString>("step");     // "session", "test 2" or "last confirmation"
    QTest::addColumn<QString>("obstacle"); // what stands in the way: "dir:" a folder, "file:" a file of one byte
    QTest::addColumn<QString>("named");    // the message names this

    QTest::newRow("session start, order file damaged") << "session" << "file:vzorky1/data" << "data";
    QTest::newRow("session start, questionnaire folder is a file") << "session" << "file:dotazniky" << "dotazniky";
    QTest::newRow("test start, its file is a folder") << "test 2" << "dir:test - 1b.csv" << "test - 1b.csv";
    QTest::newRow("last confirmation, next test's file is a folder")
        << "last confirmation" << "dir:test - 1b.csv" << "test - 1b.csv";
}

void TestSessionLogic::failedStepChangesNothing()
{
    QFETCH(QString, step);
    QFETCH(QString, obstacle);
    QFETCH(QString, named);

    // Participant 1 is in test 1 of two repetitions: one confirmed, or both for "test 2".
    TempWorkspace ws;
    ws.writeLines("vzorky1/data", orderFileLines({{1, 2, 3, 4, 5}, {3, 1, 5, 2, 4}}));
    const Workspace workspace(ws.root());
    SessionState state;
    QVERIFY(beginSession(workspace, state).ok());
    QVERIFY(beginTest(workspace, state, 1).ok());
    const int confirmed = step == "test 2" ? 2 : 1;
    QCOMPARE(confirmRows(workspace, state, confirmed).size(), confirmed);

    const QString target = obstacle.section(':', 1);
    const QByteArray original = ws.read(target);
    QFile::remove(ws.path(target));
    QDir(ws.path(target)).removeRecursively();
    if (obstacle.startsWith("dir:"))
        ws.mkdir(target);
    else
        ws.write(target, "x");

    const int participant = state.participantNumber;
    const int test = state.currentTest;
    const int repetition = state.currentRepetition;
    const std::array<bool, 6> done = state.testDone;
    const QString record = state.questionnaireRecord;
    const QMap<QString, QByteArray> before = filesOf(ws);

    auto run = [&]() -> Status {
        if (step == "session")
            return beginSession(workspace, state);
        if (step == "test 2")
            return beginTest(workspace, state, 2);
        return confirmRepetition(workspace, state, currentPositionSamples(state), kSliders).status();
    };
    const Status failed = run();
    QVERIFY(!failed.ok());
    QCOMPARE(failed.problem().kind, Problem::Kind::Failure);
    QVERIFY2(failed.message().contains(named), qPrintable(failed.message()));
    QCOMPARE(state.participantNumber, participant);
    QCOMPARE(state.currentTest, test);
    QCOMPARE(state.currentRepetition, repetition);
    QCOMPARE(state.testDone, done);
    QCOMPARE(state.questionnaireRecord, record);
    QCOMPARE(filesOf(ws), before);

    QFile::remove(ws.path(target));
    QDir(ws.path(target)).removeRecursively();
    if (!original.isEmpty())
        ws.write(target, original);
    const Status again = run();
    QVERIFY2(again.ok(), qPrintable(again.message()));
    if (step == "test 2")
        QCOMPARE(state.currentTest, 2);
    if (step == "last confirmation") {
        QVERIFY(state.testDone[0]);
        QCOMPARE(ws.read("test - 1a.csv").count("\r\n"), 3); // the header and two rows
    }
}

// A dangling link at a name the session will write counts as no file for the participant
// number, but the program never writes through it: the session is refused at once, with the
// link named, instead of failing at completion after every test has been rated.
void TestSessionLogic::danglingLinkRefusedBeforeTheSession_data()
{
    QTest::addColumn<QString>("link");
    QTest::newRow("result file") << "test - 1.csv";
    QTest::newRow("per-test file of test 4") << "test - 1d.csv";
    QTest::newRow("chart image of test 6") << "test - 1_6.png";
}

void TestSessionLogic::danglingLinkRefusedBeforeTheSession()
{
    QFETCH(QString, link);
    TempWorkspace ws;
    ws.mkdir("dotazniky");
    ws.writeLines("vzorky1/data", orderFileLines({ { 1, 2, 3, 4, 5 } }));
    QVERIFY(QFile::link(ws.path("nikde/nic.csv"), ws.path(link)));
    const Workspace workspace(ws.root());
    const QMap<QString, QByteArray> before = filesOf(ws);
    SessionState state;
    const Status started = beginSession(workspace, state);
    QVERIFY(!started.ok());
    QVERIFY2(started.message().contains(link) && started.message().contains(QStringLiteral("symbolický odkaz")),
        qPrintable(started.message()));
    QCOMPARE(state.participantNumber, 0);
    QCOMPARE(filesOf(ws), before);
    QVERIFY(QFileInfo(ws.path(link)).isSymLink());
}

// The workspace (or the running test's file) vanishes while a test is rated: the next
// confirmation is refused with the file named, not written into a file nobody will read.
// The positions come in presentation order and are stored as ratings in sample order: in a
// repetition presenting 3, 1, 5, 2, 4, the slider at position 1 rates sample 3.
void TestSessionLogic::sliderPositionsAreStoredInSampleOrder()
{
    TempWorkspace ws;
    ws.writeLines("vzorky1/data", orderFileLines({ { 3, 1, 5, 2, 4 } }));
    const Workspace workspace(ws.root());
    SessionState state;
    QVERIFY(beginSession(workspace, state).ok());
    QVERIFY(beginTest(workspace, state, 1).ok());
    const Expected<Confirmation> confirmed
        = confirmRepetition(workspace, state, currentPositionSamples(state), { 10, 23, 37, 41, 50 });
    QVERIFY(confirmed.ok());
    QCOMPARE(confirmed.value(), Confirmation::TestCompleted);
    const QList<QByteArray> lines = ws.read("test - 1a.csv").split('\n');
    QCOMPARE(lines.value(1), QByteArray("1,\"2,3\",\"4,1\",\"1,0\",\"5,0\",\"3,7\",\r"));
}

void TestSessionLogic::positionOffTheScaleIsRefused_data()
{
    QTest::addColumn<int>("position");
    QTest::newRow("below the bottom") << 9;
    QTest::newRow("above the top") << 51;
    QTest::newRow("negative") << -10;
}

// A slider position off 1,0 … 5,0 never reaches the file: the confirmation is refused with a
// reason, and the repetition can be confirmed again.
void TestSessionLogic::positionOffTheScaleIsRefused()
{
    QFETCH(int, position);
    TempWorkspace ws;
    ws.writeLines("vzorky1/data", orderFileLines({ { 1, 2, 3, 4, 5 }, { 5, 4, 3, 2, 1 } }));
    const Workspace workspace(ws.root());
    SessionState state;
    QVERIFY(beginSession(workspace, state).ok());
    QVERIFY(beginTest(workspace, state, 1).ok());
    const QByteArray before = ws.read("test - 1a.csv");
    const Expected<Confirmation> refused
        = confirmRepetition(workspace, state, currentPositionSamples(state), { 30, position, 30, 30, 30 });
    QVERIFY(!refused.ok());
    QVERIFY2(refused.message().contains(QStringLiteral("mimo stupnici")), qPrintable(refused.message()));
    QCOMPARE(state.currentRepetition, 1);
    QCOMPARE(ws.read("test - 1a.csv"), before);
    QVERIFY(confirmRepetition(workspace, state, currentPositionSamples(state), kSliders).ok());
    QCOMPARE(state.currentRepetition, 2);
}

void TestSessionLogic::confirmationIntoAVanishedFileIsRefused_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("workspace deleted") << "workspace deleted";
    QTest::newRow("per-test file deleted") << "file deleted";
    QTest::newRow("per-test file replaced by a copy") << "file replaced";
    QTest::newRow("workspace moved away") << "workspace moved";
}

void TestSessionLogic::confirmationIntoAVanishedFileIsRefused()
{
    QFETCH(QString, change);
    TempWorkspace ws;
    QTemporaryDir elsewhere;
    ws.writeLines("vzorky1/data", orderFileLines({ { 1, 2, 3, 4, 5 }, { 3, 1, 5, 2, 4 }, { 5, 4, 3, 2, 1 } }));
    const Workspace workspace(ws.root());
    SessionState state;
    QVERIFY(beginSession(workspace, state).ok());
    QVERIFY(beginTest(workspace, state, 1).ok());
    QCOMPARE(confirmRows(workspace, state, 1).size(), 1);

    const QString file = ws.path("test - 1a.csv");
    if (change == "workspace deleted") {
        QVERIFY(QDir(ws.root()).removeRecursively());
    } else if (change == "file deleted") {
        QVERIFY(QFile::remove(file));
    } else if (change == "file replaced") {
        const QByteArray bytes = ws.read("test - 1a.csv");
        QVERIFY(QFile::remove(file));
        ws.write("test - 1a.csv", bytes);
    } else {
        QVERIFY(QDir().rename(ws.root(), elsewhere.filePath("presunuto")));
    }

    const Expected<Confirmation> confirmed
        = confirmRepetition(workspace, state, currentPositionSamples(state), kSliders);
    QVERIFY(!confirmed.ok());
    QVERIFY2(confirmed.message().contains("test - 1a.csv"), qPrintable(confirmed.message()));
    QCOMPARE(state.currentRepetition, 2);
    if (change == "file replaced")
        QCOMPARE(ws.read("test - 1a.csv").count("\r\n"), 2); // the header and the first row only
}

QTEST_GUILESS_MAIN(TestSessionLogic)
#include "test_sessionlogic.moc"
