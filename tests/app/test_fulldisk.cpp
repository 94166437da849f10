// Every writer of the program on a real file system filled to its last byte: the write is
// refused with the system's reason in the user's words, and the file it would have replaced
// (orders, questionnaire record, summary, the per-test files holding the ratings) stays whole.

#include "appfixture.h"
#include "core/backup/backup.h"
#include "core/preparation/ordergeneration.h"
#include "core/questionnaire/statistics.h"
#include "core/session/sessionlogic.h"
#include "core/summary/studyexport.h"
#include "core/workspace/ratingfile.h"
#include "core/workspace/sessionstate.h"
#include "core/workspace/textio.h"
#include "platform/chartimage.h"
#include "resultsfixture.h"
#include "support/control.h"
#include "tinydisk.h"
#include "ui/mainwindow.h"
#include "ui/questionnairecharts.h"
#include "ui/questionnaireform.h"
#include "ui/ratingscreen.h"
#include "ui/resultsviewer.h"
#include "ui/testlist.h"

#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

// Mounts a small file system over a temporary workspace, stores what is at stake while there is
// still room, takes the remaining space (or remounts the disk read-only) and then lets one of the
// program's writers try. The order is essential: setup done after the fill would itself be
// refused, and the test would prove nothing about the writer. Afterwards the tests look for the
// reason in the returned status, the backup report or the recorded error messages, and where an
// older file was at stake they compare its bytes. A machine that cannot mount the disk skips the
// test instead of failing it.
static const QString kFullDisk = QStringLiteral("Na disku není místo.");

// The program on a workspace that is a tiny file system of its own.
struct DiskApp : AppFixture
{
    // As a member of the derived struct the disk is destroyed before the AppFixture part, so the
    // workspace it was mounted on still exists at that moment.
    TinyDisk disk;
    // Empty when the mount succeeded. The constructor cannot skip a test itself, so it leaves the
    // reason here for MOUNT_OR_SKIP.
    QString mountProblem;
    explicit DiskApp(const char *size = "64k") { mountProblem = disk.mount(ws.root(), size); }
};

// A macro because QSKIP returns from the function it is expanded in. Inside a helper function it
// would leave the helper, and the test would go on without its disk.
#define MOUNT_OR_SKIP(app)                                                                                             \
    if (!(app).mountProblem.isEmpty())                                                                                 \
        QSKIP(qPrintable((app).mountProblem));

// Belongs after the last setup write and before the call under test. Any result of fill() other
// than 0 ends the test there, since QCOMPARE returns from the test function.
#define FILL_OR_FAIL(app) QCOMPARE((app).disk.fill(), qint64(0))

// Qt Test calls a slot ending in _data first, to build the table of rows, then the slot of the
// same name once per row. Every test builds a DiskApp of its own, so none inherits a disk that
// another one filled.
class TestFullDisk : public QObject
{
    Q_OBJECT
private slots:
    void wholeFileWriterKeepsTheOldFile_data();
    void wholeFileWriterKeepsTheOldFile();
    void chunkedWriterKeepsTheOldFile();
    void preparationKeepsTheOrders();
    void questionnaireSaveIsRefused();
    void statisticsKeepTheSummary();
    void completionKeepsTheRatings();
    void rowAcrossTheLastByteNamesTheReason();
    void backupCopyNamesTheReason();
    void readOnlyDiskNamesTheReason_data();
    void readOnlyDiskNamesTheReason();
};

// Both rows expect the same outcome; the flag just selects which writer is tried on the existing
// file.
void TestFullDisk::wholeFileWriterKeepsTheOldFile_data()
{
    QTest::addColumn<bool>("image");
    QTest::newRow("text") << false;
    QTest::newRow("PNG image") << true;
}

void TestFullDisk::chunkedWriterKeepsTheOldFile()
{
    DiskApp app;
    MOUNT_OR_SKIP(app);
    const QByteArray old = "stary obsah\r\n";
    app.ws.write("soubor", old);
    FILL_OR_FAIL(app);
    int chunks = 3;
    // The counter is tested before it is decreased, so the values 3, 2 and 1 return true and 0
    // returns false: three chunks of 100 bytes are on offer, if the writer asks that often.
    const Status status = writeWholeFileInChunks(app.ws.path("soubor"), [&chunks](QByteArray &chunk) {
        chunk = QByteArray(100, 'x');
        return chunks-- > 0;
    });
    QVERIFY(!status.ok());
    QVERIFY2(status.message().contains(kFullDisk), qPrintable(status.message()));
    QCOMPARE(app.ws.read("soubor"), old);
}

void TestFullDisk::wholeFileWriterKeepsTheOldFile()
{
    QFETCH(bool, image);
    DiskApp app;
    MOUNT_OR_SKIP(app);
    const QByteArray old = "stary obsah\r\n";
    app.ws.write("soubor", old);
    FILL_OR_FAIL(app);

    Status status = Status::success();
    if (image) {
        QChart chart;
        // Without animation the chart can be drawn in its final state at once, with no event loop
        // running.
        chart.setAnimationOptions(QChart::NoAnimation);
        auto *set = new QBarSet(QString());
        *set << 1 << 2 << 3;
        auto *series = new QBarSeries;
        series->append(set);
        // The series already owns the set, and the chart now takes the series, so both are freed
        // when the chart leaves this block.
        chart.addSeries(series);
        status = saveChartPng(&chart, QSize(256, 432), app.ws.path("soubor"));
    } else {
        status = writeWholeFile(app.ws.path("soubor"), QStringList{"novy", "obsah"});
    }
    QVERIFY(!status.ok());
    QVERIFY2(status.message().contains(kFullDisk), qPrintable(status.message()));
    // The reason alone is not enough: the user must also learn which file was refused, by its full
    // path.
    QVERIFY(status.message().contains(app.ws.path("soubor")));
    QCOMPARE(app.ws.read("soubor"), old);
    // No temporary file is left behind on the full disk.
    QCOMPARE(QDir(app.ws.root()).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

void TestFullDisk::preparationKeepsTheOrders()
{
    DiskApp app;
    MOUNT_OR_SKIP(app);
    // Kept as encoded bytes, so that the last check notices a truncated file as well as a replaced
    // one.
    const QByteArray orders = encodeLines(orderFileLines({ { 1, 2, 3, 4, 5 }, { 2, 1, 3, 5, 4 } }));
    app.ws.write("vzorky1/data", orders);
    Workspace workspace(app.ws.root());
    FILL_OR_FAIL(app);

    const Status status = writeOrderFile(workspace, generateOrders(3, 1));
    QVERIFY(!status.ok());
    QVERIFY2(status.message().contains(kFullDisk), qPrintable(status.message()));
    QCOMPARE(app.ws.read("vzorky1/data"), orders);
}

void TestFullDisk::questionnaireSaveIsRefused()
{
    DiskApp app("1m"); // room for the 36 recordings of the prepared sets
    MOUNT_OR_SKIP(app);
    app.ws.makePreparedSets();
    app.ws.writeLines("vzorky1/data", orderFileLines({ { 1, 2, 3, 4, 5 } }));
    Windows &forms = app.start();
    // Starting the session creates the questionnaire record while there is room. What the full
    // disk refuses later is therefore the saving of the answers, not the creation of the file.
    control<QPushButton>(forms.mainWindow, "Button1")->click();
    QVERIFY(app.messages.all.isEmpty());
    QVERIFY(app.ws.exists("dotazniky/dotaznik - 1.txt"));
    FILL_OR_FAIL(app);

    control<QRadioButton>(forms.questionnaireForm, "RadioButton1")->click();
    control<QRadioButton>(forms.questionnaireForm, "RadioButton3")->click();
    control<QPushButton>(forms.questionnaireForm, "Button1")->click();
    // The count is checked first, and a mismatch ends the test, so first() below is not called on
    // an empty list.
    QCOMPARE(app.messages.errors.size(), 1);
    QVERIFY2(app.messages.errors.first().contains(kFullDisk), qPrintable(app.messages.errors.first()));
    QVERIFY(app.messages.errors.first().contains("dotaznik - 1.txt"));
    QVERIFY(!forms.testList->isVisible()); // the listener stays at the questionnaire
}

void TestFullDisk::statisticsKeepTheSummary()
{
    DiskApp app;
    MOUNT_OR_SKIP(app);
    // One answered record gives the evaluation something to summarise, so it gets as far as
    // replacing the old summary.
    app.ws.writeLines("dotazniky/dotaznik - 1.txt", questionnaireRecordLines(answersFrom("m,20,y")));
    const QByteArray summary = "stary souhrn\r\n";
    app.ws.write("dotazniky/dotazniky.csv", summary);
    Windows &forms = app.start();
    FILL_OR_FAIL(app);

    QVERIFY(!app.application->questionnaires().evaluate());
    QCOMPARE(app.messages.errors.size(), 1);
    QVERIFY2(app.messages.errors.first().contains(kFullDisk), qPrintable(app.messages.errors.first()));
    QCOMPARE(app.ws.read("dotazniky/dotazniky.csv"), summary);
    // The charts stay closed too, so a failed evaluation does not look like a finished one.
    QVERIFY(!forms.questionnaireCharts->isVisible());
}

void TestFullDisk::completionKeepsTheRatings()
{
    DiskApp app;
    MOUNT_OR_SKIP(app);
    writePerTestFiles(app.ws, 1, 2);
    QByteArray ratings[6];
    // The bytes are taken before the program starts, so the comparison at the end covers
    // everything start() and complete() do. Tests count from 1 and the array from 0.
    for (int test = 1; test <= 6; ++test)
        ratings[test - 1] = app.ws.read(names::perTestFile(1, test));
    Windows &forms = app.start();
    // Gets the same participant 1 and the same 2 as the files written above, so session and disk
    // agree.
    fillSession(app.session, 1, 2);
    FILL_OR_FAIL(app);

    // A successful completion removes the per-test files once the result file exists. Here the
    // result cannot be written, so they are the sole copy of the ratings and must survive.
    app.application->session().complete();
    QCOMPARE(app.messages.errors.size(), 1);
    QVERIFY2(app.messages.errors.first().contains(kFullDisk), qPrintable(app.messages.errors.first()));
    for (int test = 1; test <= 6; ++test)
        QCOMPARE(app.ws.read(names::perTestFile(1, test)), ratings[test - 1]);
    QVERIFY(!app.ws.exists("test - 1.csv"));
    QVERIFY(!app.ws.exists("test - 1_1.png"));
    QVERIFY(!forms.resultsViewer->isVisible());
}

void TestFullDisk::rowAcrossTheLastByteNamesTheReason()
{
    DiskApp app;
    MOUNT_OR_SKIP(app);
    const int repetitions = 300; // rows enough to cross the end of the file's last free page
    app.ws.writeLines("vzorky1/data", orderFileLines(QVector<PresentationOrder>(repetitions, { 1, 2, 3, 4, 5 })));
    app.ws.mkdir("dotazniky");
    Workspace workspace(app.ws.root());
    SessionState state;
    QVERIFY(beginSession(workspace, state).ok());
    QVERIFY(beginTest(workspace, state, 1).ok());
    // Filled after beginTest, when the per-test file is already in use. The rest of its last page
    // can still take some rows, so the refusal comes in the middle of the loop.
    FILL_OR_FAIL(app);

    const std::array<int, 5> sliders { 10, 10, 10, 10, 10 };
    const std::array<QString, 5> ratings { "1,0", "1,0", "1,0", "1,0", "1,0" };
    QStringList stored { ratingFileHeader() };
    QString failure;
    for (int r = 1; r <= repetitions && failure.isEmpty(); ++r) {
        // Built before confirming, because a successful confirmation moves the state on to the
        // next repetition and its samples.
        const QString row = ratingRow(r, currentPositionSamples(state), ratings);
        const Expected<Confirmation> confirmed = confirmRepetition(workspace, state, currentPositionSamples(state), sliders);
        if (confirmed)
            stored << row;
        else
            failure = confirmed.message();
    }
    // Guards the checks below: if all 300 rows had fitted, there would be no refusal to examine.
    QVERIFY2(!failure.isEmpty(), "the disk never filled up");
    QVERIFY2(failure.contains(kFullDisk), qPrintable(failure));
    QVERIFY(failure.contains(names::perTestFile(1, 1)));
    // The row that did not fit left nothing of itself; every confirmed row is whole.
    QCOMPARE(app.ws.read(names::perTestFile(1, 1)), encodeLines(stored));
    // The header counts as one line, so the size equals the number of the refused repetition. With
    // 40 rows confirmed the list holds 41 lines, and repetition 41 is still the current one and
    // can be confirmed again.
    QCOMPARE(state.currentRepetition, int(stored.size()));
}

// A copy into the backup that the full disk stops: the file stays, and the line for it gives the
// system's reason in Czech, not the toolkit's English text.
void TestFullDisk::backupCopyNamesTheReason()
{
    DiskApp app;
    MOUNT_OR_SKIP(app);
    const QByteArray result(4096, 'r');
    app.ws.write("test - 1.csv", result);
    const Workspace workspace(app.ws.root());
    FILL_OR_FAIL(app);

    const BackupReport report = runBackup(workspace, "zaloha", planBackup(workspace));
    // The folder is not what failed, so the report has to name the file that could not be copied.
    QCOMPARE(report.folderProblem, QString());
    QCOMPARE(report.stayed, QStringList { "test - 1.csv" });
    const QString message = incompleteBackupMessage(report);
    QVERIFY2(message.contains("test - 1.csv: ") && message.contains(kFullDisk), qPrintable(message));
    QVERIFY2(!message.contains("Unknown error") && !message.contains("Failure"), qPrintable(message));
    QCOMPARE(app.ws.read("test - 1.csv"), result);
    // No partial copy may remain, since it could be taken for a good backup.
    QVERIFY(!app.ws.exists("zaloha/test - 1.csv"));
}

// A disk that turned read-only: a folder that cannot be created is named with the reason.
void TestFullDisk::readOnlyDiskNamesTheReason_data()
{
    QTest::addColumn<QString>("writer");
    QTest::addColumn<QString>("folder");
    QTest::newRow("study export") << "export"
                                  << "souhrn_studie";
    QTest::newRow("backup") << "backup"
                            << "zaloha";
}

void TestFullDisk::readOnlyDiskNamesTheReason()
{
    QFETCH(QString, writer);
    QFETCH(QString, folder);
    DiskApp app;
    MOUNT_OR_SKIP(app);
    // Must be written before the remount; it also gives the backup something to copy.
    app.ws.write("test - 1.csv", "TEST 1\r\n");
    const QString problem = app.disk.remountReadOnly();
    if (!problem.isEmpty())
        QSKIP(qPrintable(problem));
    const Workspace workspace(app.ws.root());
    // For the backup the folder column is also the target that is passed in. The export chooses
    // its own folder, and the column just says which name to expect in the message.
    const QString message = writer == "export"
        ? exportStudy(app.ws.root(), StudySummary(), {}).message()
        : incompleteBackupMessage(runBackup(workspace, folder, planBackup(workspace)));
    QVERIFY2(
        message.contains(folder) && message.contains(QStringLiteral("Disk je jen pro čtení.")), qPrintable(message));
    QCOMPARE(app.ws.read("test - 1.csv"), QByteArray("TEST 1\r\n"));
}

QTEST_MAIN(TestFullDisk)
#include "test_fulldisk.moc"
