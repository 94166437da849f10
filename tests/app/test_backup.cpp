// The backup window: the folder name fixed at opening, moving every result and questionnaire
// file, never overwriting an earlier backup, and stopping without touching anything.

#include "appfixture.h"
#include "core/workspace/questionnairefiles.h"
#include "diskfaults.h"
#include "platform/widgets/window.h"
#include "resultsfixture.h"
#include "support/control.h"
#include "ui/backupwindow.h"
#include "ui/questionnairecharts.h"
#include "ui/resultsviewer.h"
#include "ui/testlist.h"

#include <QBarSeries>
#include <QBarSet>
#include <QChartView>
#include <QDirIterator>
#include <QLabel>
#include <QPieSeries>
#include <QPushButton>
#include <QtTest>

// Drives the backup window through the real main window on a temporary workspace and judges the
// outcome by comparing file contents before and after. A test lays out files, takes a snapshot,
// starts the application, presses Button5 to open the window and then confirms or declines. The
// name below is what the window must show for the fixture's clock, so it doubles as the prefix
// that separates backed-up files from those left in the workspace. Disk failures are produced
// either by a folder placed under a file's name or by a DiskRefusal that must outlive the
// confirmation.
static const QString kFolder = QStringLiteral("zaloha_vysledku_07.03.2016 14-05");

// A completed session of participant `n`: result file, six chart images and the record.
static void writeListener(const TempWorkspace &ws, int n, char sex = 'm', const QString &age = "20")
{
    // The contents carry the participant and test numbers, so a file copied under the wrong name
    // shows up in a comparison: image 3 of participant 2 holds "image 2/3". These are plain bytes,
    // not real pictures.
    ws.write(QStringLiteral("test - %1.csv").arg(n), QStringLiteral("TEST 1 of %1\r\n").arg(n).toUtf8());
    for (int t = 1; t <= 6; ++t)
        ws.write(
            QStringLiteral("test - %1_%2.png").arg(n).arg(t), QStringLiteral("image %1/%2").arg(n).arg(t).toUtf8());
    QuestionnaireAnswers answers;
    // Exactly one of the two flags is set for 'm' or 'f'; another letter would leave both false
    // and the record without a sex.
    answers.male = sex == 'm';
    answers.female = sex == 'f';
    answers.age = age;
    answers.experienced = true;
    ws.writeLines(QStringLiteral("dotazniky/dotaznik - %1.txt").arg(n), questionnaireRecordLines(answers));
}

// Every file and folder under `folder` of the workspace: relative name -> bytes ("<dir>" for folders).
static QMap<QString, QByteArray> snapshot(const TempWorkspace &ws, const QString &folder = QString())
{
    QMap<QString, QByteArray> files;
    const QDir base(ws.path(folder));
    // Hidden entries are listed too, so a hidden leftover would make a comparison fail.
    // Subdirectories makes the walk reach the questionnaire folder and the backup folders.
    QDirIterator it(base.path(), QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        // next() has to come first, because fileInfo() below describes the entry it has just
        // stepped to.
        const QString path = it.next();
        const QString name = base.relativeFilePath(path);
        // The key is relative to the folder, while reading needs a name relative to the workspace,
        // so the folder is joined on again. Folders get a marker instead of bytes, which lets an
        // empty folder take part in comparisons.
        files[name] = it.fileInfo().isDir() ? QByteArray("<dir>") : ws.read(QDir(folder).filePath(name));
    }
    return files;
}

// The names of `files` that lie under `prefix` (a folder name with "/"), without the prefix.
static QMap<QString, QByteArray> under(const QMap<QString, QByteArray> &files, const QString &prefix)
{
    QMap<QString, QByteArray> result;
    for (auto it = files.cbegin(); it != files.cend(); ++it) {
        // The prefix must end with "/". Without it the first backup's name would also match files
        // in the folder with " (2)" added. The folder's own entry has no slash at its end and is
        // therefore left out.
        if (it.key().startsWith(prefix))
            result[it.key().mid(prefix.size())] = it.value();
    }
    return result;
}

// Tells whether the three questionnaire charts hold no data: no slices in either pie and no values
// in the first bar set.
static bool isEmptySeries(const QuestionnaireCharts &charts)
{
    // The bar chart must still own a bar set when it is empty, since first() needs a non-empty
    // list; emptied means a set without values, not a chart without sets.
    return chartSeries<QPieSeries>(control<QChartView>(charts, "Chart1"), "Chart1PieSeries1")->count() == 0
        && chartSeries<QPieSeries>(control<QChartView>(charts, "Chart2"), "Chart2PieSeries1")->count() == 0
        && chartSeries<QBarSeries>(control<QChartView>(charts, "Chart3"), "Chart3BarSeries1")
               ->barSets()
               .first()
               ->count()
        == 0;
}

// Qt Test runs the private slots as separate tests and feeds nothingHappens from the slot with the
// same name plus _data. Each test builds its own AppFixture, so no workspace or message list
// carries over.
class TestBackup : public QObject
{
    Q_OBJECT
private slots:
    void twoListenersMovedWhole();
    void secondBackupInTheSameMinute();
    void onlyResultAndQuestionnaireFilesMove();
    void fileThatCannotBeCopiedStays();
    void sourceThatCannotBeDeletedStays();
    void folderThatCannotBeCreated();
    void nothingHappens_data();
    void nothingHappens();
    void runningSessionIsLeftAlone();
};

// Uses the session's own completion to produce the files, then builds the expected backup from the
// earlier snapshot, so the move is checked byte for byte.
void TestBackup::twoListenersMovedWhole()
{
    AppFixture app;
    const TempWorkspace &ws = app.ws;
    ws.makePreparedSets();
    ws.write("vzorky1/data", "opakovani testu:\r\n1\r\n");
    Windows &forms = app.start();
    // Two listeners completed for real: result files and chart images as completion writes them.
    for (int n = 1; n <= 2; ++n) {
        fillSession(app.session, n, 2);
        // The second listener gets different answers so that the summary has two ages and one
        // person on each side of both counts.
        if (n == 2)
            app.session.answers = QuestionnaireAnswers { true, false, "25", true, false };
        // The record must be written after the answers are changed, or the file and the session
        // would disagree about listener 2.
        ws.writeLines(names::questionnaireRecord(n), questionnaireRecordLines(app.session.answers));
        writePerTestFiles(ws, n, 2);
        showModal(forms.testList.get());
        app.application->session().complete();
        QVERIFY2(app.messages.all.isEmpty(), qPrintable(app.messages.all.join('\n')));
        QVERIFY(ws.exists(names::chartImage(n, 6)));
    }
    // Completion leaves the results viewer open, so it is put away before the main window is used
    // again.
    forms.resultsViewer->hide();
    // Taken only after both completions, when the result files and chart images have their final
    // bytes.
    const QMap<QString, QByteArray> before = snapshot(ws);

    control<QPushButton>(forms.mainWindow, "Button5")->click();
    BackupWindow &form = *forms.backupWindow;
    QVERIFY(form.isVisible());
    QCOMPARE(form.windowModality(), Qt::ApplicationModal);
    QCOMPARE(form.size(), QSize(307, 145));
    QCOMPARE(control<QLabel>(form, "Label1")->text(), QStringLiteral("Složka pro zálohování:"));
    QCOMPARE(control<QLabel>(form, "Label2")->text(), kFolder);
    QCOMPARE(control<QPushButton>(form, "Button1")->text(), QStringLiteral("Zálohovat"));
    QCOMPARE(control<QPushButton>(form, "Button2")->text(), QStringLiteral("Nezálohovat"));

    // Confirmed minutes later, the backup still uses the time of opening.
    app.clock.time = app.clock.time.addSecs(180);
    QVERIFY(app.confirmBackup());

    QCOMPARE(app.messages.all, QStringList { "Zálohování bylo dokončeno." });
    QVERIFY(!form.isVisible());
    // The backup contains chart pictures, yet the charts window must stay hidden and must not keep
    // the data they were drawn from.
    QVERIFY(!forms.questionnaireCharts->isVisible());
    QVERIFY(isEmptySeries(*forms.questionnaireCharts));

    const QMap<QString, QByteArray> after = snapshot(ws);
    QMap<QString, QByteArray> expected;
    // Each listener contributes eight files: one result, six images and one record. With the
    // folder entry and the summary added below, the expected map has 18 entries.
    for (int n = 1; n <= 2; ++n) {
        const QString result = QStringLiteral("test - %1.csv").arg(n);
        expected[result] = before[result];
        for (int t = 1; t <= 6; ++t) {
            const QString image = QStringLiteral("test - %1_%2.png").arg(n).arg(t);
            expected[image] = before[image];
        }
        const QString record = QStringLiteral("dotazniky/dotaznik - %1.txt").arg(n);
        expected[record] = before[record];
    }
    expected["dotazniky"] = "<dir>";
    // Listener 2 is the man of 25 with experience, so the other half of each count, including age
    // 23, comes from the answers fillSession gave listener 1.
    expected["dotazniky/dotazniky.csv"] = "vek,pocet_testovanych,\r\n23,1\r\n25,1\r\n,,\r\n"
                                          "pocet_muzu,pocet_zen,,rsp. se zkusenostmi,rsp. bez zkusenosti\r\n"
                                          "1,1,,1,1\r\n";
    QMap<QString, QByteArray> backedUp = under(after, kFolder + "/");
    for (const char *image :
        { "dotazniky/pohlavi.png", "dotazniky/zkusenosti.png", "dotazniky/vekove_rozlozeni.png" }) {
        // The pictures have no fixed bytes to compare, so it is enough that they decode. A missing
        // one yields empty data and a width of 0, which fails as well. They are then taken out so
        // the exact comparison below can work.
        QVERIFY2(QImage::fromData(backedUp.value(image)).width() > 0, image);
        backedUp.remove(image);
    }
    // Comparing whole maps also catches a file that should not be in the backup.
    QCOMPARE(backedUp, expected);

    // The workspace keeps the test sets and an empty questionnaire folder.
    QMap<QString, QByteArray> left = after;
    for (const QString &name : after.keys()) {
        // No slash here, unlike in under(), so that the entry of the backup folder itself is
        // removed as well.
        if (name.startsWith(kFolder))
            left.remove(name);
    }
    QMap<QString, QByteArray> kept;
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        // The folder name is matched exactly: "dotazniky" stays, but an entry such as
        // "dotazniky/dotaznik - 1.txt" left behind would make the comparison fail.
        if (it.key().startsWith("vzorky") || it.key() == "dotazniky")
            kept[it.key()] = it.value();
    }
    QCOMPARE(left, kept);
    // With the results and records moved away, numbering starts from 1 again.
    QCOMPARE(app.workspace->nextParticipantNumber(), 1);
}

// Runs two backups without moving the clock and checks that the second goes to a folder of its own
// while the first keeps its exact contents.
void TestBackup::secondBackupInTheSameMinute()
{
    AppFixture app;
    const TempWorkspace &ws = app.ws;
    ws.mkdir("dotazniky");
    writeListener(ws, 1);
    Windows &forms = app.start();
    control<QPushButton>(forms.mainWindow, "Button5")->click();
    QVERIFY(app.confirmBackup());
    const QMap<QString, QByteArray> firstBackup = under(snapshot(ws), kFolder + "/");
    // Guards the later comparison, which would prove nothing if the first backup were empty.
    QVERIFY(firstBackup.contains("test - 1.csv"));

    // A new listener gets number 1 again; the backup of the same minute must not replace the first.
    writeListener(ws, 1, 'f', "30");
    // Replaces the text writeListener has just written, which would equal the first backup's file
    // and hide an overwrite.
    ws.write("test - 1.csv", "new results");
    // The list keeps growing over the test, and the check below expects just the second backup's
    // message.
    app.messages.clear();
    control<QPushButton>(forms.mainWindow, "Button5")->click();
    // The free name is already on show when the window opens, before anything is confirmed.
    QCOMPARE(control<QLabel>(forms.backupWindow, "Label2")->text(), kFolder + " (2)");
    QVERIFY(app.confirmBackup());

    QCOMPARE(app.messages.all, QStringList { "Zálohování bylo dokončeno." });
    const QMap<QString, QByteArray> after = snapshot(ws);
    QCOMPARE(under(after, kFolder + "/"), firstBackup);
    const QMap<QString, QByteArray> second = under(after, kFolder + " (2)/");
    QCOMPARE(second.value("test - 1.csv"), QByteArray("new results"));
    QVERIFY(second.contains("test - 1_6.png"));
    QVERIFY(second.contains("dotazniky/dotaznik - 1.txt"));
    // The new listener's age, 30, with a count of one. The leading line break ties the match to
    // the start of a row.
    QVERIFY(second.value("dotazniky/dotazniky.csv").contains("\n30,1\r\n"));
    QVERIFY(!ws.exists("test - 1.csv"));
}

// Surrounds two completed participants with files that nearly match the names of a backup and
// checks both sides: the completed ones go, the rest stay with their bytes intact.
void TestBackup::onlyResultAndQuestionnaireFilesMove()
{
    AppFixture app;
    const TempWorkspace &ws = app.ws;
    ws.mkdir("dotazniky");
    // Numbers 2 and 5 completed (no 1: never reused numbers leave gaps); 3 is in its third test
    // (or was left there): its record and two per-test files stay with it.
    writeListener(ws, 2);
    writeListener(ws, 5, 'f', "44");
    ws.write("test - 3a.csv", "row\r\n");
    ws.write("test - 3b.csv", "row\r\n");
    ws.writeLines("dotazniky/dotaznik - 3.txt",
        questionnaireRecordLines(QuestionnaireAnswers { false, true, "31", false, true }));
    // Near misses on purpose: a number with a leading zero, a seventh image where a participant
    // has six, a result name with an extra ending, and foreign files in both folders.
    const QStringList others { "test - 3a.csv", "test - 3b.csv", "dotazniky/dotaznik - 3.txt", "notes.csv",
        "test - 02.csv", "test - 2_7.png", "test - 2.csv.bak", "zatrzitko.png", "dotazniky/poznamky.txt",
        "dotazniky/stare.csv" };
    for (const QString &name : others) {
        // Participant 3's files already have contents from above and must keep them. The others
        // get their own name as text, so no two are alike.
        if (!ws.exists(name))
            ws.write(name, name.toUtf8());
    }
    // Taken before the start, so the comparison covers start-up as well as the backup.
    const QMap<QString, QByteArray> before = snapshot(ws);
    Windows &forms = app.start();
    control<QPushButton>(forms.mainWindow, "Button5")->click();
    QVERIFY(app.confirmBackup());

    QCOMPARE(app.messages.informed.size(), 1);
    // Equality with the full list means that no error or other message was shown besides this one.
    QCOMPARE(app.messages.all, app.messages.informed);
    QVERIFY2(app.messages.informed.first().startsWith("Zálohování bylo dokončeno.\r\n\r\n")
            && app.messages.informed.first().contains(QStringLiteral("(účastník 3)")),
        qPrintable(app.messages.informed.first()));
    const QMap<QString, QByteArray> after = snapshot(ws);
    // A file that has vanished gives an empty value here, and since none of these files is empty
    // it would fail too.
    for (const QString &name : others)
        QVERIFY2(after.value(name) == before.value(name), qPrintable(name + " did not stay as it was"));
    const QMap<QString, QByteArray> backedUp = under(after, kFolder + "/");
    for (const QString &name : { "test - 2.csv", "test - 2_1.png", "test - 5.csv", "test - 5_6.png",
             "dotazniky/dotaznik - 2.txt", "dotazniky/dotaznik - 5.txt" }) {
        QVERIFY2(backedUp.value(name) == before.value(name), qPrintable(name + " not backed up"));
        QVERIFY2(!after.contains(name), qPrintable(name + " still in the workspace"));
    }
    // Counts all three records: participant 2 is a man with experience, 5 a woman with experience
    // and 3 a woman without, giving 1 and 2, then 2 and 1. The unfinished participant is counted
    // although the record stays in the workspace.
    QVERIFY(backedUp.value("dotazniky/dotazniky.csv").endsWith("1,2,,2,1\r\n"));
    for (const QString &name : others)
        QVERIFY2(!backedUp.contains(name), qPrintable(name + " was moved"));
}

// Checks that one failed copy is reported by name and does not hold up the other files, whether
// they come before or after it.
void TestBackup::fileThatCannotBeCopiedStays()
{
    AppFixture app;
    const TempWorkspace &ws = app.ws;
    ws.mkdir("dotazniky");
    writeListener(ws, 1);
    writeListener(ws, 2);
    // Something that is not a file sits under the name of a chart image: it cannot be copied.
    QFile::remove(ws.path("test - 2_3.png"));
    // Writing to a path below that name turns it into a folder, which is why the file had to be
    // removed first.
    ws.write("test - 2_3.png/inside.txt", "kept");
    Windows &forms = app.start();
    control<QPushButton>(forms.mainWindow, "Button5")->click();
    QVERIFY(app.confirmBackup());

    QCOMPARE(app.messages.informed, QStringList());
    // A partial failure gives a single error in place of the completion message, not one message
    // per file.
    QCOMPARE(app.messages.errors.size(), 1);
    const QString message = app.messages.errors.first();
    QVERIFY2(message.contains("test - 2_3.png") && message.contains(kFolder), qPrintable(message));
    QCOMPARE(message.count(".png:") + message.count(".csv:") + message.count(".txt:"), 1); // only that one is listed
    QCOMPARE(ws.read("test - 2_3.png/inside.txt"), QByteArray("kept"));
    const QMap<QString, QByteArray> backedUp = under(snapshot(ws), kFolder + "/");
    QVERIFY(backedUp.contains("test - 2.csv"));
    // Image 4 follows the one that failed, so the backup went on past it.
    QVERIFY(backedUp.contains("test - 2_4.png"));
    QVERIFY(!backedUp.contains("test - 2_3.png"));
    QVERIFY(!ws.exists("test - 2.csv"));
    // The window closes even though a file was left behind.
    QVERIFY(!forms.backupWindow->isVisible());
}

// The copy succeeds and the removal fails, so the image ends up in both places and is still
// reported as an error.
void TestBackup::sourceThatCannotBeDeletedStays()
{
    AppFixture app;
    const TempWorkspace &ws = app.ws;
    ws.mkdir("dotazniky");
    writeListener(ws, 1);
    writeListener(ws, 2);
    // The disk refuses to remove that one file, as for an immutable file.
    DiskRefusal locked({ diskio::Operation::Unlink }, "test - 1_5.png", EPERM);
    Windows &forms = app.start();
    control<QPushButton>(forms.mainWindow, "Button5")->click();
    QVERIFY(app.confirmBackup());

    // Shows that the removal was really tried and refused, so the checks below are about that
    // failure.
    QVERIFY(locked.refused() > 0);
    QCOMPARE(app.messages.informed, QStringList());
    QCOMPARE(app.messages.errors.size(), 1);
    QVERIFY2(app.messages.errors.first().contains("test - 1_5.png"), qPrintable(app.messages.errors.first()));
    QCOMPARE(ws.read("test - 1_5.png"), QByteArray("image 1/5"));
    // The copy is complete; only the original could not be removed.
    QCOMPARE(ws.read(kFolder + "/test - 1_5.png"), QByteArray("image 1/5"));
    QVERIFY(!ws.exists("test - 1.csv"));
    // Image 6 comes after the locked one and must still be moved.
    QVERIFY(!ws.exists("test - 1_6.png"));
}

// Without a target folder nothing may leave the workspace, and the one error must name the files
// that stayed.
void TestBackup::folderThatCannotBeCreated()
{
    AppFixture app;
    const TempWorkspace &ws = app.ws;
    ws.mkdir("dotazniky");
    writeListener(ws, 1);
    // The disk refuses to make the backup folder, as in an immutable workspace.
    DiskRefusal locked({ diskio::Operation::MakeFolder }, kFolder, EPERM);
    const QMap<QString, QByteArray> before = snapshot(ws);
    Windows &forms = app.start();
    control<QPushButton>(forms.mainWindow, "Button5")->click();
    QVERIFY(app.confirmBackup());

    QVERIFY(locked.refused() > 0);
    QCOMPARE(app.messages.informed, QStringList());
    QCOMPARE(app.messages.errors.size(), 1);
    const QString message = app.messages.errors.first();
    QVERIFY2(message.contains(kFolder) && message.contains("test - 1.csv") && message.contains("dotaznik - 1.txt"),
        qPrintable(message));
    QVERIFY(!ws.exists(kFolder));
    // Every result stays; the questionnaire folder only has its summary and images refreshed.
    const QMap<QString, QByteArray> after = snapshot(ws);
    // Walks the earlier snapshot only, so new files are allowed here, while a lost or changed one
    // fails.
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        QVERIFY2(after.value(it.key()) == it.value(), qPrintable(it.key()));
}

// The fixture column picks the files nothingHappens lays out. An empty errorNames means that no
// error is expected.
void TestBackup::nothingHappens_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<bool>("confirm"); // "Zálohovat", or else "Nezálohovat"
    QTest::addColumn<QStringList>("informed");
    QTest::addColumn<QString>("errorNames");
    QTest::addColumn<bool>("staysOpen");

    // Ratings and a record exist but no finished result, so there is nothing to back up and the
    // window stays open.
    QTest::newRow("no result file, only an unfinished session")
        << "unfinished" << true << QStringList { "Žádná data k záloze." } << "" << true;
    // Results do exist here, but the summary has no records to draw on, which leads to a different
    // message.
    QTest::newRow("results without questionnaire records")
        << "norecords" << true << QStringList { "Žádná data k zobrazení." } << "" << true;
    QTest::newRow("damaged record") << "damaged" << true << QStringList {} << "dotaznik - 2.txt" << true;
    // Everything is ready for a backup, so only the refusal itself keeps the files in place. This
    // is the one row in which the window closes.
    QTest::newRow("Nezálohovat") << "complete" << false << QStringList {} << "" << false;
}

// Lays out one of the four situations, answers the window and requires the workspace to be
// identical afterwards.
void TestBackup::nothingHappens()
{
    QFETCH(QString, fixture);
    QFETCH(bool, confirm);
    QFETCH(QStringList, informed);
    QFETCH(QString, errorNames);
    QFETCH(bool, staysOpen);
    AppFixture app;
    const TempWorkspace &ws = app.ws;
    ws.mkdir("dotazniky");
    if (fixture == "unfinished") {
        ws.write("test - 1a.csv", "row\r\n");
        ws.writeLines("dotazniky/dotaznik - 1.txt",
            questionnaireRecordLines(QuestionnaireAnswers { true, false, "20", true, false }));
    } else {
        writeListener(ws, 1);
        writeListener(ws, 2);
        if (fixture == "norecords") {
            QFile::remove(ws.path("dotazniky/dotaznik - 1.txt"));
            QFile::remove(ws.path("dotazniky/dotaznik - 2.txt"));
        } else if (fixture == "damaged") {
            // The record ends after its first answer, so the rest of the questionnaire is missing.
            ws.write("dotazniky/dotaznik - 2.txt", "-- muz --\r\nano\r\n");
        }
    }
    const QMap<QString, QByteArray> before = snapshot(ws);
    Windows &forms = app.start();
    control<QPushButton>(forms.mainWindow, "Button5")->click();
    if (confirm)
        QVERIFY(app.confirmBackup());
    else
        control<QPushButton>(forms.backupWindow, "Button2")->click();

    QCOMPARE(app.messages.informed, informed);
    QCOMPARE(app.messages.errors.size(), errorNames.isEmpty() ? 0 : 1);
    // The guard is needed because first() must not be called on an empty list.
    if (!errorNames.isEmpty())
        QVERIFY2(app.messages.errors.first().contains(errorNames), qPrintable(app.messages.errors.first()));
    QCOMPARE(forms.backupWindow->isVisible(), staysOpen);
    QVERIFY(!forms.questionnaireCharts->isVisible());
    // Full equality also rules out a new backup folder or a freshly written summary.
    QCOMPARE(snapshot(ws), before);
}

// Another booth backs up while participant 3's session runs here: the finished listeners move,
// every file of the running session stays as it is (its open questionnaire record included),
// and the completion message says so.
void TestBackup::runningSessionIsLeftAlone()
{
    AppFixture app;
    const TempWorkspace &ws = app.ws;
    ws.mkdir("dotazniky");
    writeListener(ws, 1);
    writeListener(ws, 2, 'f', "31");
    // Covers the kinds of file a running session can own, including a set-aside table whose name
    // has accented letters.
    const QStringList running { "test - 3a - přerušeno 1.txt", "test - 3a.csv", "test - 3b.csv",
        "dotazniky/dotaznik - 3.txt" };
    ws.write("test - 3a - přerušeno 1.txt", "test c.,vzorek 1\r\n1,\"2,0\"\r\n");
    ws.write("test - 3a.csv", "test c.,vzorek 1\r\n1,\"4,0\"\r\n2,\"3,5\"\r\n");
    // Only the heading row so far: a test that has started but holds no ratings must be kept too.
    ws.write("test - 3b.csv", "test c.,vzorek 1\r\n");
    ws.writeLines("dotazniky/dotaznik - 3.txt", questionnaireRecordLines(answersFrom("m,44,y")));
    const QMap<QString, QByteArray> before = snapshot(ws);
    Windows &forms = app.start();
    control<QPushButton>(forms.mainWindow, "Button5")->click();
    QVERIFY(app.confirmBackup());

    QVERIFY2(app.messages.errors.isEmpty(), qPrintable(app.messages.errors.join('\n')));
    QCOMPARE(app.messages.informed.size(), 1);
    const QString message = app.messages.informed.first();
    QVERIFY2(message.startsWith("Zálohování bylo dokončeno.") && message.contains(QStringLiteral("účastník 3)")),
        qPrintable(message));
    const QMap<QString, QByteArray> after = snapshot(ws);
    for (const QString &name : running)
        QCOMPARE(after.value(name), before.value(name));
    const QMap<QString, QByteArray> backedUp = under(after, kFolder + "/");
    for (const QString &name :
        { "test - 1.csv", "test - 2.csv", "dotazniky/dotaznik - 1.txt", "dotazniky/dotaznik - 2.txt" })
        QVERIFY2(backedUp.contains(name) && !ws.exists(name), qPrintable(name));
    // Together with the check above this excludes a mere copy: the session's files must be neither
    // changed nor duplicated in the backup.
    for (const QString &name : running)
        QVERIFY2(!backedUp.contains(name), qPrintable(name));
}

// Supplies main() and runs the slots. The moc include after it is needed because the Q_OBJECT
// class is declared in this source file.
QTEST_MAIN(TestBackup)
#include "test_backup.moc"
