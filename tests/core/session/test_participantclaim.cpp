// The participant number's claim: the lone-booth rule, claims of other sessions (live or left by
// a killed program), take-over with its log line, release, and every session file created
// exclusively so that a clash stops with a message and changes nothing.

#include "core/session/sessionlogic.h"
#include "core/workspace/participantclaim.h"
#include "core/workspace/sessionstate.h"
#include "core/workspace/textio.h"
#include "core/workspace/workspace.h"
#include "diskfaults.h"
#include "expectedorders.h"
#include "fakeservices.h"

#include <QtTest>
#include <utime.h>

namespace {

// A claim of `participant` by `host`/`pid`, made `ageHours` before fixedProcess()'s time; an
// empty host writes an empty file (a claim caught while it is being written).
void writeClaim(const TempWorkspace &ws, int participant, const QString &host, qint64 pid, int ageHours)
{
    const QDateTime time = fixedProcess().now.addSecs(-3600 * ageHours);
    const QString name = names::participantClaim(participant);
    ws.write(name, host.isEmpty() ? QByteArray() : claimBytes({ true, host, pid, time }));
    const qint64 seconds = time.toSecsSinceEpoch();
    const utimbuf times { time_t(seconds), time_t(seconds) };
    utime(QFile::encodeName(ws.path(name)).constData(), &times);
}

void prepareOrders(const TempWorkspace &ws)
{
    ws.mkdir(QStringLiteral("dotazniky"));
    ws.write(names::orderFile(), expectedOrderFile(1, 1));
}

} // namespace

class TestParticipantClaim : public QObject
{
    Q_OBJECT
private slots:
    void claimedNumber_data();
    void claimedNumber();
    void releaseRemovesOnlyItsOwnClaim();
    void sessionStartTakesOverAStaleClaimWithALogLine();
    void failedStartReleasesTheNumber();
    void clashStopsAndChangesNothing_data();
    void clashStopsAndChangesNothing();
    void clashAtTheLastMomentLeavesNothing();
};

void TestParticipantClaim::claimedNumber_data()
{
    QTest::addColumn<QStringList>("files");
    // Claims as "P host pid ageHours" (host "-": an empty file).
    QTest::addColumn<QStringList>("claims");
    QTest::addColumn<int>("expected");
    QTest::addColumn<bool>("takenOver");

    const QStringList none;
    QTest::newRow("empty workspace") << none << none << 1 << false;
    QTest::newRow("csv count plus one") << QStringList { "test - 1.csv", "test - 2.csv", "notes.csv" } << none << 4
                                        << false;
    QTest::newRow("a live claim of this host") << none << QStringList { "1 stanice1 4242 0" } << 2 << false;
    QTest::newRow("this host, no such process") << none << QStringList { "1 stanice1 999 0" } << 1 << true;
    QTest::newRow("another host, an hour old") << none << QStringList { "1 stanice2 999 1" } << 2 << false;
    QTest::newRow("another host, 23 hours old") << none << QStringList { "1 stanice2 999 23" } << 2 << false;
    QTest::newRow("another host, 25 hours old") << none << QStringList { "1 stanice2 999 25" } << 1 << true;
    QTest::newRow("a claim being written") << none << QStringList { "1 - 0 0" } << 2 << false;
    QTest::newRow("an empty claim a day old") << none << QStringList { "1 - 0 25" } << 1 << true;
    QTest::newRow("claims in a row, one stale")
        << QStringList { "notes.csv" } << QStringList { "2 stanice1 4242 0", "3 stanice1 999 0" } << 3 << true;
    QTest::newRow("a number with a session record only") << none << none << 1 << false;
    QTest::newRow("files and claims move the number on")
        << QStringList { "test - 1.csv", "test - 2.json", "dotazniky/dotaznik - 3.txt" }
        << QStringList { "4 stanice3 1 2" } << 5 << false;
}

void TestParticipantClaim::claimedNumber()
{
    QFETCH(QStringList, files);
    QFETCH(QStringList, claims);
    QFETCH(int, expected);
    QFETCH(bool, takenOver);
    TempWorkspace ws;
    ws.mkdir(QStringLiteral("dotazniky"));
    for (const QString &file : files)
        ws.write(file, "x");
    for (const QString &claim : claims) {
        const QStringList parts = claim.split(' ');
        writeClaim(ws, parts[0].toInt(), parts[1] == "-" ? QString() : parts[1], parts[2].toLongLong(),
            parts[3].toInt());
    }
    const Workspace workspace(ws.root());
    const Expected<std::unique_ptr<ParticipantClaim>> claimed = ParticipantClaim::claimNext(workspace, fixedProcess());
    QVERIFY2(claimed, qPrintable(claimed.message()));
    QCOMPARE(claimed.value()->participant(), expected);
    const ClaimOwner owner = parseClaim(ws.read(names::participantClaim(expected)));
    QVERIFY(owner.valid);
    QCOMPARE(owner.host, QStringLiteral("stanice1"));
    QCOMPARE(owner.pid, 4242);
    // A take-over is never silent: one line naming the number and the old owner.
    const QByteArray log = ws.read(names::claimLog());
    QCOMPARE(log.count('\n'), takenOver ? 1 : 0);
    if (takenOver)
        QVERIFY2(log.contains(QStringLiteral("číslo účastníka %1").arg(expected).toUtf8()), log.constData());
    // Nothing else was left beside the claims: no renamed stale claim, no temporary file.
    const QStringList left = QDir(ws.path("dotazniky")).entryList(QDir::Files | QDir::Hidden);
    for (const QString &name : left)
        QVERIFY2(name.startsWith(".zabrano - ") && !name.contains("prevzato") || name == "protokol_stanic.txt"
                || name.startsWith("dotaznik - "),
            qPrintable(name));
}

void TestParticipantClaim::releaseRemovesOnlyItsOwnClaim()
{
    TempWorkspace ws;
    ws.mkdir(QStringLiteral("dotazniky"));
    const Workspace workspace(ws.root());
    {
        Expected<std::unique_ptr<ParticipantClaim>> first = ParticipantClaim::claimNext(workspace, fixedProcess());
        QVERIFY(first);
        QVERIFY(ws.exists(names::participantClaim(1)));
        // A second program of this machine meanwhile gets the next number (the first one runs).
        ClaimContext other = fixedProcess(QStringLiteral("stanice1"), 4243);
        other.processRuns = [](qint64 pid) { return pid == 4242 || pid == 4243; };
        Expected<std::unique_ptr<ParticipantClaim>> second = ParticipantClaim::claimNext(workspace, other);
        QVERIFY(second);
        QCOMPARE(second.value()->participant(), 2);
        first.value()->release();
        QVERIFY(!ws.exists(names::participantClaim(1)));
        // Claim 2 was taken over by another booth meanwhile: releasing it leaves the new owner's.
        writeClaim(ws, 2, QStringLiteral("stanice2"), 7, 0);
    } // the destructors release
    QVERIFY(ws.exists(names::participantClaim(2)));
    QCOMPARE(parseClaim(ws.read(names::participantClaim(2))).host, QStringLiteral("stanice2"));
}

void TestParticipantClaim::sessionStartTakesOverAStaleClaimWithALogLine()
{
    TempWorkspace ws;
    prepareOrders(ws);
    writeClaim(ws, 1, QStringLiteral("stanice1"), 999, 3); // this host, its process gone
    const Workspace workspace(ws.root());
    SessionState state;
    SessionStartInfo info;
    info.claim = fixedProcess();
    QVERIFY(beginSession(workspace, state, info));
    QCOMPARE(state.participantNumber, 1);
    const QString log = QString::fromUtf8(ws.read(names::claimLog()));
    QVERIFY2(log.contains("stanice1 (proces 4242): převzato opuštěné číslo účastníka 1 (stanice stanice1, proces 999"),
        qPrintable(log));
    QVERIFY(log.endsWith("\r\n"));
    QVERIFY(ws.exists(names::perTestFile(1, 1)));
    QVERIFY(ws.exists(names::sessionRecord(1)));
}

void TestParticipantClaim::failedStartReleasesTheNumber()
{
    TempWorkspace ws;
    prepareOrders(ws);
    const Workspace workspace(ws.root());
    SessionState state;
    SessionStartInfo info;
    info.claim = fixedProcess();
    // The session record, the last file of the start, cannot be put in place.
    DiskRefusal refusal({ diskio::Operation::Rename }, QStringLiteral("test - 1.json"), ENOSPC);
    const Status started = beginSession(workspace, state, info);
    QVERIFY(!started);
    QVERIFY2(started.message().contains("test - 1.json"), qPrintable(started.message()));
    QCOMPARE(state.participantNumber, 0);
    // Nothing of the start is left, the claim included: the next start gets the same number.
    QCOMPARE(QDir(ws.root()).entryList(QDir::Files | QDir::Hidden), QStringList());
    QCOMPARE(QDir(ws.path("dotazniky")).entryList(QDir::Files | QDir::Hidden), QStringList());
}

void TestParticipantClaim::clashStopsAndChangesNothing_data()
{
    QTest::addColumn<bool>("lineWriter"); // the per-test file's writer, else a whole file
    QTest::newRow("whole file") << false;
    QTest::newRow("line writer") << true;
}

void TestParticipantClaim::clashStopsAndChangesNothing()
{
    QFETCH(bool, lineWriter);
    TempWorkspace ws;
    ws.write("test - 1a.csv", "another session's ratings\r\n");
    const QString path = ws.path("test - 1a.csv");
    Status status = Status::success();
    LineWriter writer;
    if (lineWriter) {
        status = writer.create(path);
        QVERIFY(writer.alreadyExisted());
        QVERIFY(!writer.isOpen());
    } else {
        status = createWholeFileBytes(path, "mine\r\n");
    }
    QVERIFY(!status);
    QCOMPARE(status.message(), existingFileMessage(path));
    QCOMPARE(ws.read("test - 1a.csv"), QByteArray("another session's ratings\r\n"));
    QCOMPARE(QDir(ws.root()).entryList(QDir::Files | QDir::Hidden), QStringList { "test - 1a.csv" });
}

// Another program creates the name between the check and the rename: the rename never replaces.
class CreateBeforeRename : public diskio::Faults
{
public:
    explicit CreateBeforeRename(QString target) : m_target(std::move(target)) { diskio::setFaults(this); }
    ~CreateBeforeRename() override { diskio::setFaults(nullptr); }
    int before(diskio::Operation operation, const QString &path) override
    {
        if (operation == diskio::Operation::Rename && path == m_target) {
            QFile file(path);
            if (file.open(QIODevice::NewOnly))
                file.write("theirs");
        }
        return 0;
    }

private:
    QString m_target;
};

void TestParticipantClaim::clashAtTheLastMomentLeavesNothing()
{
    TempWorkspace ws;
    const QString path = ws.path("test - 1.json");
    Status status = Status::success();
    {
        CreateBeforeRename other(path);
        status = createWholeFileBytes(path, "mine");
    }
    QVERIFY(!status);
    QCOMPARE(status.message(), existingFileMessage(path));
    QCOMPARE(ws.read("test - 1.json"), QByteArray("theirs"));
    QCOMPARE(QDir(ws.root()).entryList(QDir::Files | QDir::Hidden), QStringList { "test - 1.json" });
}

QTEST_GUILESS_MAIN(TestParticipantClaim)
#include "test_participantclaim.moc"
