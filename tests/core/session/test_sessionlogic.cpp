// The listening session as files: what starting a test again keeps, and how kept attempts
// count for the participant number.

#include "fakeservices.h"
#include "core/session/sessionlogic.h"
#include "core/workspace/orderfile.h"
#include "core/workspace/ratingfile.h"
#include "core/workspace/sessionstate.h"
#include "core/workspace/workspace.h"

#include <QtTest>

class TestSessionLogic : public QObject
{
    Q_OBJECT
private slots:
    void restartKeepsTheAbandonedAttempt();
    void keptAttemptsTakeTheirNumber_data();
    void keptAttemptsTakeTheirNumber();
};

static const std::array<QString, 5> kRatings { "2,0", "1,0", "1,0", "1,0", "1,0" };

// Confirms `count` repetitions of the running test; returns the rows written.
static QStringList confirmRows(const Workspace &workspace, SessionState &state, int count)
{
    QStringList rows;
    for (int i = 0; i < count; ++i) {
        const std::array<QString, 5> samples = currentPositionSamples(state);
        rows << ratingRow(state.currentRepetition, samples, kRatings);
        if (!confirmRepetition(workspace, state, samples, kRatings))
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

QTEST_MAIN(TestSessionLogic)
#include "test_sessionlogic.moc"
