// Several booths on one workspace, started at the same millisecond: real processes (raceworker),
// each running a whole session through the program's own session code. Every run must give each
// booth its own participant number and leave every listener's result file complete, with that
// listener's own ratings, and no claim behind.
//
// RACE_ROUNDS sets the runs per process count (the suite runs a few; tools/run-race.sh runs 200),
// RACE_DIR the folder the workspaces are made in (a network file system, say), RACE_WORKER
// another copy of raceworker; the figures are printed at the end of each case.

#include "core/summary/study.h"
#include "core/workspace/filereader.h"
#include "core/workspace/participantclaim.h"
#include "core/workspace/workspace.h"
#include "expectedorders.h"
#include "fakeservices.h"

#include <QDateTime>
#include <QProcess>
#include <QtTest>
#include <algorithm>
#include <memory>
#include <set>

class TestParticipantRace : public QObject
{
    Q_OBJECT
private slots:
    void boothsNeverShareANumber_data();
    void boothsNeverShareANumber();
};

void TestParticipantRace::boothsNeverShareANumber_data()
{
    QTest::addColumn<int>("booths");
    QTest::addColumn<int>("resultsBefore"); // completed sessions in the root before the run
    QTest::newRow("two booths, empty workspace") << 2 << 0;
    QTest::newRow("four booths, empty workspace") << 4 << 0;
    QTest::newRow("four booths, three listeners before") << 4 << 3;
}

void TestParticipantRace::boothsNeverShareANumber()
{
    QFETCH(int, booths);
    QFETCH(int, resultsBefore);
    const int rounds = qEnvironmentVariableIsSet("RACE_ROUNDS") ? qEnvironmentVariableIntValue("RACE_ROUNDS") : 3;
    const QString parent = qEnvironmentVariable("RACE_DIR");
    int startSpreadMax = 0;
    int runsWithGaps = 0;
    int sameMillisecond = 0; // runs whose booths all started in one millisecond
    int contended = 0; // runs in which two booths counted the same number
    qint64 totalMs = 0;
    for (int round = 1; round <= rounds; ++round) {
        std::unique_ptr<QTemporaryDir> dir = parent.isEmpty()
            ? std::make_unique<QTemporaryDir>()
            : std::make_unique<QTemporaryDir>(QDir(parent).filePath(QStringLiteral("race-XXXXXX")));
        QVERIFY(dir->isValid());
        const QString root = dir->path();
        const Workspace workspace(root);
        QDir(root).mkpath(QStringLiteral("dotazniky"));
        QDir(root).mkpath(QStringLiteral("vzorky1"));
        QFile orders(workspace.path(names::orderFile()));
        QVERIFY(orders.open(QIODevice::WriteOnly));
        orders.write(expectedOrderFile(2, 7));
        orders.close();
        for (int p = 1; p <= resultsBefore; ++p) {
            QFile earlier(workspace.path(names::resultFile(p)));
            QVERIFY(earlier.open(QIODevice::WriteOnly));
        }

        // Far enough ahead that every process is up by then (RACE_DELAY_MS on a quiet machine).
        const int delayMs = qEnvironmentVariableIsSet("RACE_DELAY_MS") ? qEnvironmentVariableIntValue("RACE_DELAY_MS") : 1500;
        const qint64 startMs = QDateTime::currentMSecsSinceEpoch() + delayMs;
        std::vector<std::unique_ptr<QProcess>> processes;
        for (int b = 0; b < booths; ++b) {
            auto process = std::make_unique<QProcess>();
            process->start(qEnvironmentVariable("RACE_WORKER", QStringLiteral(RACE_WORKER)),
                { root, QString::number(startMs), QString::number(10 * (b + 1)) });
            processes.push_back(std::move(process));
        }
        std::set<int> numbers;
        std::vector<int> lateness;
        std::vector<int> counted; // the number each booth's count gave
        std::map<int, int> ratingOf; // participant -> the booth's rating
        for (int b = 0; b < booths; ++b) {
            QProcess &process = *processes[size_t(b)];
            process.waitForFinished(120000);
            QVERIFY2(process.state() == QProcess::NotRunning && process.error() != QProcess::FailedToStart,
                qPrintable(QStringLiteral("run %1, booth %2: %3 (state %4)")
                               .arg(round)
                               .arg(b + 1)
                               .arg(process.errorString())
                               .arg(int(process.state()))));
            const QString errors = QString::fromUtf8(process.readAllStandardError());
            QVERIFY2(process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0,
                qPrintable(QStringLiteral("run %1, booth %2: %3").arg(round).arg(b + 1).arg(errors)));
            const QStringList out = QString::fromUtf8(process.readAllStandardOutput()).split(' ');
            QCOMPARE(out.size(), 3);
            const int participant = out.at(0).toInt();
            QVERIFY2(numbers.insert(participant).second,
                qPrintable(QStringLiteral("run %1: participant %2 given twice").arg(round).arg(participant)));
            ratingOf[participant] = 10 * (b + 1);
            lateness.push_back(out.at(1).toInt());
            counted.push_back(out.at(2).trimmed().toInt());
        }
        totalMs += QDateTime::currentMSecsSinceEpoch() - startMs;
        const int spread
            = *std::max_element(lateness.begin(), lateness.end()) - *std::min_element(lateness.begin(), lateness.end());
        startSpreadMax = std::max(startSpreadMax, spread);
        if (spread == 0)
            ++sameMillisecond;
        if (std::set<int>(counted.begin(), counted.end()).size() < counted.size())
            ++contended;
        // The first booth to count sees only the earlier results, so the numbers begin right
        // after them. A booth that counts later sees the others' per-test files too and starts
        // higher, as a lone booth does after an interrupted session: a gap, never a clash.
        QCOMPARE(*numbers.begin(), resultsBefore + 1);
        if (*numbers.rbegin() > resultsBefore + booths)
            ++runsWithGaps;
        // Every listener's result file is complete and holds that listener's own ratings.
        for (const auto &[participant, rating] : ratingOf) {
            const Expected<QByteArray> bytes
                = readWorkspaceFile(workspace.path(names::resultFile(participant)), root, readlimits::kResultFileBytes);
            QVERIFY2(bytes, qPrintable(bytes.message()));
            const Expected<ListenerData> listener
                = parseResultFile(bytes.value(), QString(), participant, names::resultFile(participant));
            QVERIFY2(listener, qPrintable(listener.message()));
            QCOMPARE(listener->repetitions, 2);
            for (int test = 1; test <= 6; ++test) {
                for (int sample = 1; sample <= 5; ++sample)
                    QCOMPARE(listener->rating(test, 2, sample), rating);
            }
            QVERIFY(workspace.isFile(names::sessionRecord(participant)));
            QVERIFY(!QFileInfo::exists(workspace.path(names::participantClaim(participant))));
        }
        QCOMPARE(workspace.listFiles(QString(), QStringLiteral("*.csv")).size(), resultsBefore + booths);
    }
    qInfo("%d booths, %d runs: no number shared, every result file complete; all started in the same "
          "millisecond in %d runs (within %d ms at most); two booths counted the same number in %d runs; "
          "%d runs with a gap in the numbers; %.0f ms per run on average",
        booths, rounds, sameMillisecond, startSpreadMax, contended, runsWithGaps, double(totalMs) / rounds);
}

QTEST_GUILESS_MAIN(TestParticipantRace)
#include "test_participantrace.moc"
