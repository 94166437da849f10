// "Test" on the main window: what a session start creates and resets, and the inputs it refuses
// without leaving anything half done.

#include "sessionfixture.h"
#include "diskfaults.h"
#include "support/control.h"

#include <QtTest>
#include <cerrno>
#include <functional>
#include <optional>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

// Each test builds its own SessionApp, presses "Test" and then compares the session's fields, the
// files in the temporary workspace, the recorded messages and the state of the windows. Slots
// ending in _data fill a table, and Qt Test runs the slot of the same base name once per row, so
// no row sees another's files. The refusal tests change the workspace after start-up, expect
// exactly one error, and check that neither a rating file nor a questionnaire record came into
// being. The other tests follow a session that starts, up to a second session in the same windows.
// This constant is the content expected in a fresh first rating file.
static const QByteArray kHeader = "test c.,vzorek 1,vzorek 2,vzorek 3,vzorek 4,vzorek 5\r\n";

class TestSessionStart : public QObject
{
    Q_OBJECT
private slots:
    void emptyRootGivesParticipantOne_data();
    void emptyRootGivesParticipantOne();
    void numberSkipsFilesOfEarlierSessions();
    void badInput_data();
    void badInput();
    void secondSessionStartsClean();
    void orderFileChecked_data();
    void orderFileChecked();
    void linksAreNeverWrittenThrough_data();
    void linksAreNeverWrittenThrough();
};

void TestSessionStart::emptyRootGivesParticipantOne_data()
{
    QTest::addColumn<bool>("questionnaireFolder");
    QTest::newRow("with dotazniky") << true;
    QTest::newRow("dotazniky missing") << false;
}

void TestSessionStart::emptyRootGivesParticipantOne()
{
    // Both rows share all the expectations below, so a session start has to recreate the
    // questionnaire folder when it is gone.
    QFETCH(bool, questionnaireFolder);
    // N = 2, and lines after the last block that the session must not take.
    QStringList lines = orderFileLines(ordersOf(2, { { 4, 1, 5, 2, 3 } }));
    lines << " -- TEST 3 --"
          << "5"
          << "4";
    SessionApp app(lines);
    if (!questionnaireFolder)
        QVERIFY(QDir(app.ws.path("dotazniky")).removeRecursively());
    app.pressTest();

    QVERIFY2(app.messages.all.isEmpty(), qPrintable(app.messages.all.join('|')));
    QCOMPARE(app.session.participantNumber, 1);
    QCOMPARE(app.session.repetitionCount, 2);
    // Skips the two leading lines and takes 2 blocks of 6 lines, a separator and five samples
    // each. With 17 lines in the file, a session that read to the end would hold 15 entries here
    // instead of 12.
    QCOMPARE(app.session.orderList, lines.mid(2, 12));
    QCOMPARE(app.session.currentRepetition, 1);
    QCOMPARE(app.ws.read("test - 1a.csv"), kHeader);
    QVERIFY(app.session.testRatingFile->isOpen());
    QVERIFY(QFileInfo(app.ws.path("dotazniky/dotaznik - 1.txt")).isFile());
    // The record exists from the start of the session but stays empty until the questionnaire is
    // answered; the check above settles that it exists, this one that nothing was written yet.
    QCOMPARE(app.ws.read("dotazniky/dotaznik - 1.txt"), QByteArray());
    // The root may hold no other csv file, so creating the files of later tests in advance would
    // fail here.
    QCOMPARE(app.workspace->listFiles(QString(), "*.csv"), QStringList { "test - 1a.csv" });

    QVERIFY(app.questionnaire().isVisible());
    QCOMPARE(app.questionnaire().windowModality(), Qt::ApplicationModal);
    QVERIFY(!app.testList().isVisible());
    RatingScreen &rating = app.rating();
    QCOMPARE(control<QLabel>(rating, "Label4")->text(), QStringLiteral("1/2"));
    // The labels count positions and do not give away the samples: the order passed in was 4, 1,
    // 5, 2, 3, yet 1 to 5 is expected.
    QCOMPARE(app.positionLabels(), QStringList({ "1", "2", "3", "4", "5" }));
    QCOMPARE(control<QPushButton>(rating, "Button7")->text(), QStringLiteral("Další test"));
}

void TestSessionStart::numberSkipsFilesOfEarlierSessions()
{
    SessionApp app(ordersOf(1));
    // Two results and an interrupted session of participant 3 (its first file only).
    app.ws.write("test - 1.csv", "x");
    app.ws.write("test - 2.csv", "x");
    app.ws.write("test - 3a.csv", "x");
    app.ws.write("dotazniky/dotaznik - 3.txt", "x");
    app.pressTest();
    // Numbers 1 and 2 are taken by results and 3 by the files of the interrupted session, so 4
    // comes next. The numbers in use have no gap, so this case does not settle whether a gap would
    // be filled.
    QCOMPARE(app.session.participantNumber, 4);
    QCOMPARE(app.ws.read("test - 4a.csv"), kHeader);
    QVERIFY(app.ws.exists("dotazniky/dotaznik - 4.txt"));
    // The interrupted session's files must keep their content, since they may be all that is left
    // of that participant's answers.
    QCOMPARE(app.ws.read("test - 3a.csv"), QByteArray("x"));
    QCOMPARE(app.ws.read("dotazniky/dotaznik - 3.txt"), QByteArray("x"));
}

// One value for each row of badInput_data. The switch in badInput turns it into a change of the
// workspace, so a new value needs a row, a case and, unless rewriting the order file is enough,
// its own repair.
enum class Obstacle {
    NoOrderFile,
    OrderFileIsFolder,
    CountNotANumber,
    CountWithPoint,
    CountZero,
    CountTooLarge,
    ShortFile,
    RatingFileCannotBeCreated,
    QuestionnaireFolderIsFile,
    RatingFileNotWritable,
};
// The test table stores its cells by meta-type, so the enum is registered before addColumn and
// QFETCH use it.
Q_DECLARE_METATYPE(Obstacle)

void TestSessionStart::badInput_data()
{
    QTest::addColumn<Obstacle>("obstacle");
    QTest::addColumn<QString>("named"); // the message names this file
    QTest::newRow("order file missing") << Obstacle::NoOrderFile << "data";
    QTest::newRow("order file is a folder") << Obstacle::OrderFileIsFolder << "data";
    QTest::newRow("second line not a number") << Obstacle::CountNotANumber << "data";
    QTest::newRow("count with a decimal point") << Obstacle::CountWithPoint << "data";
    QTest::newRow("count 0") << Obstacle::CountZero << "data";
    // One more than the 2000 repetitions on which the size limit in orderFileChecked_data is
    // built.
    QTest::newRow("count 2001") << Obstacle::CountTooLarge << "data";
    QTest::newRow("short order file") << Obstacle::ShortFile << "data";
    QTest::newRow("first per-test file cannot be created") << Obstacle::RatingFileCannotBeCreated << "test - 1a.csv";
    QTest::newRow("dotazniky is a file") << Obstacle::QuestionnaireFolderIsFile << "dotazniky";
    QTest::newRow("disk refuses to write the rating file") << Obstacle::RatingFileNotWritable << "test - 1a.csv";
}

void TestSessionStart::badInput()
{
    QFETCH(Obstacle, obstacle);
    QFETCH(QString, named);
    SessionApp app(ordersOf(2));
    // The data were ready at start-up; the obstacle appears afterwards.
    QVERIFY(app.application->testDataReadiness().ready);
    // Kept so that a repair can restore the same order file the application started with.
    const QStringList goodOrders = orderFileLines(ordersOf(2));
    // Replaces only the second line, the count, and leaves the blocks valid, so that a refusal can
    // be put down to the count.
    auto orderFileWith = [&](const QString &count) {
        QStringList lines = goodOrders;
        lines[1] = count;
        app.ws.writeLines("vzorky1/data", lines);
    };
    // Rewriting the order file undoes most obstacles; the cases that block another path, or put a
    // folder in the way, assign their own repair.
    std::function<void()> repair = [&] { app.ws.writeLines("vzorky1/data", goodOrders); };
    // Declared outside the switch because the injected refusal has to last beyond its case: it
    // must still hold during the first press and end only when repair resets it.
    std::optional<DiskRefusal> refusal;
    switch (obstacle) {
    case Obstacle::NoOrderFile:
        QVERIFY(QFile::remove(app.ws.path("vzorky1/data")));
        break;
    case Obstacle::OrderFileIsFolder:
        QVERIFY(QFile::remove(app.ws.path("vzorky1/data")));
        app.ws.mkdir("vzorky1/data");
        // The folder has to go first, as a file cannot be written under a name that a folder
        // occupies.
        repair = [&] {
            QDir(app.ws.path("vzorky1/data")).removeRecursively();
            app.ws.writeLines("vzorky1/data", goodOrders);
        };
        break;
    case Obstacle::CountNotANumber:
        orderFileWith("dva");
        break;
    case Obstacle::CountWithPoint:
        orderFileWith("2.5");
        break;
    case Obstacle::CountZero:
        orderFileWith("0");
        break;
    case Obstacle::CountTooLarge:
        orderFileWith("2001");
        break;
    case Obstacle::ShortFile:
        // Drops the last of the 14 lines, which leaves repetition 2 with four samples instead of
        // five.
        app.ws.writeLines("vzorky1/data", goodOrders.mid(0, goodOrders.size() - 1));
        break;
    case Obstacle::RatingFileCannotBeCreated:
        // A link into a folder that does not exist: the name is free, but no file can be made.
        if (!QFile::link(app.ws.path("missing-folder/x.csv"), app.ws.path("test - 1a.csv")))
            QSKIP("symbolic links are not available here");
        repair = [&] { QFile::remove(app.ws.path("test - 1a.csv")); };
        break;
    case Obstacle::QuestionnaireFolderIsFile:
        // The folder is removed to free its name for a plain file; with that file in place no
        // record can be created below it.
        QVERIFY(QDir(app.ws.path("dotazniky")).removeRecursively());
        app.ws.write("dotazniky", "x");
        // Only the file is removed and the folder is not put back, so the second press also has to
        // create the folder.
        repair = [&] { QFile::remove(app.ws.path("dotazniky")); };
        break;
    case Obstacle::RatingFileNotWritable:
        // The disk refuses to write the rating file (injected, so that the case holds for root
        // too, whom a read-only folder does not stop).
        refusal.emplace(std::initializer_list<diskio::Operation> { diskio::Operation::Write, diskio::Operation::Sync },
            QStringLiteral("test - 1a.csv"), EACCES);
        repair = [&] { refusal.reset(); };
        break;
    }

    app.pressTest();
    // Exactly one error: a refusal may not be reported again by a later step of the start.
    QCOMPARE(app.messages.errors.size(), 1);
    QVERIFY2(app.messages.errors[0].contains(named), qPrintable(app.messages.errors[0]));
    QVERIFY(app.messages.informed.isEmpty());
    // Nothing is half started.
    QVERIFY(!app.questionnaire().isVisible());
    // Number 0 stands for no session, so a refused start may not leave participant 1 assigned.
    QCOMPARE(app.session.participantNumber, 0);
    QVERIFY(!app.session.testRatingFile->isOpen());
    // Must hold for each obstacle, including the questionnaire folder that is a file, where
    // nothing prevents the rating file itself from being created. isFile follows links, so the
    // dangling link of RatingFileCannotBeCreated does not count as a file.
    QVERIFY(!QFileInfo(app.ws.path("test - 1a.csv")).isFile());
    QVERIFY(!app.ws.exists("dotazniky/dotaznik - 1.txt"));

    // Once the obstacle is gone, "Test" starts the session of participant 1.
    repair();
    // Messages accumulate over presses; without this the error of the refused start would fail the
    // next check.
    app.messages.clear();
    app.pressTest();
    QVERIFY2(app.messages.all.isEmpty(), qPrintable(app.messages.all.join('|')));
    // The refused attempt must not use up a number, so the first session that succeeds is still
    // participant 1.
    QCOMPARE(app.session.participantNumber, 1);
    QCOMPARE(app.ws.read("test - 1a.csv"), kHeader);
    QVERIFY(app.questionnaire().isVisible());
}

void TestSessionStart::secondSessionStartsClean()
{
    SessionApp app(ordersOf(2, { { 5, 4, 3, 2, 1 } }));
    app.pressTest();
    // The same form object is used for both sessions, so the checks after the second press show
    // that its old answers were cleared.
    QuestionnaireForm &questionnaire = app.questionnaire();
    control<QRadioButton>(questionnaire, "RadioButton1")->click();
    control<QRadioButton>(questionnaire, "RadioButton3")->click();
    control<QComboBox>(questionnaire, "ComboBox1")->setEditText("33");
    control<QPushButton>(questionnaire, "Button1")->click();
    // Runs all six tests so that the session can be completed; the second session then has
    // finished tests, enabled buttons and moved sliders to reset.
    for (int t = 1; t <= 6; ++t)
        app.runTest(t);
    app.slider(2)->setValue(44); // left moved after the last confirmation
    app.messages.clear();
    app.testButton(7)->click(); // "Ukončit": completion ends the session
    QVERIFY2(app.messages.all.isEmpty(), qPrintable(app.messages.all.join('|')));
    QVERIFY(!app.testList().isVisible());
    QVERIFY(!questionnaire.isVisible());
    // The completed result of participant 1 is also what makes the next session number 2.
    QVERIFY(app.ws.exists("test - 1.csv"));

    app.pressTest();
    QVERIFY2(app.messages.all.isEmpty(), qPrintable(app.messages.all.join('|')));
    QCOMPARE(app.session.participantNumber, 2);
    QCOMPARE(app.ws.read("test - 2a.csv"), kHeader);
    QCOMPARE(app.session.currentRepetition, 1);
    // A value-initialised array is all false, so none of the six tests may still count as done.
    QCOMPARE(app.session.testDone, (std::array<bool, 6> {}));
    // All four buttons are checked, also those never clicked: clearing an answer by selecting
    // another button of the same group would leave an answer standing.
    QVERIFY(!control<QRadioButton>(questionnaire, "RadioButton1")->isChecked());
    QVERIFY(!control<QRadioButton>(questionnaire, "RadioButton2")->isChecked());
    QVERIFY(!control<QRadioButton>(questionnaire, "RadioButton3")->isChecked());
    QVERIFY(!control<QRadioButton>(questionnaire, "RadioButton4")->isChecked());
    QCOMPARE(control<QComboBox>(questionnaire, "ComboBox1")->currentText(), QStringLiteral("20"));
    QVERIFY(questionnaire.isVisible());
    // Only the first test may be open. Button 7, which ended the previous session, has to be
    // disabled again along with 2 to 6, and no button may keep its mark.
    for (int n = 1; n <= 7; ++n) {
        QCOMPARE(app.testButton(n)->isEnabled(), n == 1);
        QVERIFY(!app.testButton(n)->hasGlyph());
    }
    RatingScreen &rating = app.rating();
    QCOMPARE(control<QLabel>(rating, "Label4")->text(), QStringLiteral("1/2"));
    QCOMPARE(app.positionLabels(), QStringList({ "1", "2", "3", "4", "5" }));
    QCOMPARE(control<QPushButton>(rating, "Button7")->text(), QStringLiteral("Další test"));
    // The slider was left at 44. Its value counts tenths, so 10 belongs with the "1,0" expected in
    // the edit field.
    QCOMPARE(control<TrackBar>(rating, "TrackBar2")->value(), 10);
    QCOMPARE(control<QLineEdit>(rating, "Edit2")->text(), QStringLiteral("1,0"));

    // The second listener's questionnaire is answered afresh.
    control<QPushButton>(questionnaire, "Button1")->click();
    QCOMPARE(app.messages.all, QStringList { "Zadej pohlaví." });
}

// The lines of an order file of `n` natural blocks with `replace` applied (line number from 1 ->
// text); `extra` lines are appended.
static QStringList orderLines(int n, const QMap<int, QString> &replace = {}, int extra = 0)
{
    QStringList lines = orderFileLines(ordersOf(n));
    // Keys are line numbers from 1 and the list is indexed from 0, so key 11 changes lines[10],
    // the second sample of repetition 2. A key must lie within the 2 + 6 * n lines, because the
    // list is not extended for it.
    for (auto it = replace.begin(); it != replace.end(); ++it)
        lines[it.key() - 1] = it.value();
    for (int i = 0; i < extra; ++i)
        lines << QString();
    return lines;
}

void TestSessionStart::orderFileChecked_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<int>("count");      // the count the session takes; 0 when refused
    QTest::addColumn<QString>("message"); // a part of the refusal

    // Blocks that are not permutations of 1..5 (repetition 2 holds lines 10..14).
    QTest::newRow("a sample twice") << orderLines(2, { { 11, "1" } }) << 0 << "opakování 2 ";
    QTest::newRow("a path for a sample") << orderLines(2, { { 5, "../../etc/passwd" } }) << 0 << "opakování 1 ";
    QTest::newRow("a blank after the number") << orderLines(2, { { 14, "3 " } }) << 0 << "opakování 2 ";
    QTest::newRow("a blank before the number") << orderLines(2, { { 10, " 1" } }) << 0 << "opakování 2 ";
    QTest::newRow("sample 6") << orderLines(2, { { 12, "6" } }) << 0 << "opakování 2 ";
    QTest::newRow("sample 0") << orderLines(2, { { 4, "0" } }) << 0 << "opakování 1 ";
    // The text has to be the bare digit: "04" has the value of a valid sample and is still
    // refused.
    QTest::newRow("leading zero") << orderLines(2, { { 13, "04" } }) << 0 << "opakování 2 ";
    QTest::newRow("an empty line in a block") << orderLines(2, { { 13, "" } }) << 0 << "opakování 2 ";
    // The count line: blanks before the number are skipped, the rest of the line passed over.
    QTest::newRow("count followed by text") << orderLines(2, { { 2, "2 x" } }) << 2 << "";
    QTest::newRow("tab before the count") << orderLines(2, { { 2, "\t2" } }) << 2 << "";
    QTest::newRow("blanks and a tab around the count") << orderLines(2, { { 2, "  2\tkusy" } }) << 2 << "";
    // Unlike "2 x", no blank ends the number here, so the whole line is refused and the message
    // quotes it.
    QTest::newRow("count glued to text") << orderLines(2, { { 2, "2x" } }) << 0 << "2x";
    QTest::newRow("text before the count") << orderLines(2, { { 2, "x 2" } }) << 0 << "x 2";
    // Size: no order file needs more than 2 + 6 * 2000 lines.
    QTest::newRow("longest possible file") << orderLines(2, {}, 2 + 6 * 2000 - 14) << 2 << "";
    // Two blocks make 14 lines. Adding 12002 - 14 = 11988 reaches the limit exactly in the row
    // above; 11989 gives 12003 lines here, and the message must name the limit of 12002.
    QTest::newRow("one line more than any order file") << orderLines(2, {}, 2 + 6 * 2000 - 13) << 0 << "12002";
}

void TestSessionStart::orderFileChecked()
{
    QFETCH(QStringList, lines);
    QFETCH(int, count);
    QFETCH(QString, message);
    SessionApp app(ordersOf(2));
    // Overwrites the valid file after start-up, so it is the press of "Test" that has to read and
    // check the new lines.
    app.ws.writeLines("vzorky1/data", lines);
    app.pressTest();
    if (count == 0) {
        QCOMPARE(app.messages.errors.size(), 1);
        const QString text = app.messages.errors.first();
        // The full path is required as well as the reason, so the operator can tell which file to
        // correct.
        QVERIFY2(text.contains(app.ws.path("vzorky1/data")) && text.contains(message), qPrintable(text));
        QVERIFY(!app.questionnaire().isVisible());
        QVERIFY(!app.ws.exists("test - 1a.csv"));
        QVERIFY(!app.ws.exists("dotazniky/dotaznik - 1.txt"));
    } else {
        QVERIFY2(app.messages.all.isEmpty(), qPrintable(app.messages.all.join('|')));
        QCOMPARE(app.session.repetitionCount, count);
        QVERIFY(app.questionnaire().isVisible());
    }
}

void TestSessionStart::linksAreNeverWrittenThrough_data()
{
    QTest::addColumn<QString>("link");
    // Both rows use names that the session of participant 1 would create, so the start is bound to
    // meet the link.
    QTest::newRow("first per-test file") << "test - 1a.csv";
    QTest::newRow("questionnaire record") << "dotazniky/dotaznik - 1.txt";
}

void TestSessionStart::linksAreNeverWrittenThrough()
{
    QFETCH(QString, link);
    SessionApp app(ordersOf(2));
    TempWorkspace outside;
    // A dangling link: its target does not exist, but its folder does.
    if (!QFile::link(outside.path("cil.txt"), app.ws.path(link)))
        QSKIP("symbolic links are not available here");
    app.pressTest();
    QCOMPARE(app.messages.errors.size(), 1);
    QVERIFY2(app.messages.errors.first().contains(app.ws.path(link)), qPrintable(app.messages.errors.first()));
    // Opening a dangling link for writing in the ordinary way creates its target. The target's
    // folder exists, so only a refusal to follow the link keeps this file from appearing.
    QVERIFY(!outside.exists("cil.txt"));
    QVERIFY(!app.questionnaire().isVisible());
    // The link must still be there: the start may neither replace it with a file nor delete it
    // while backing out.
    QVERIFY(QFileInfo(app.ws.path(link)).isSymLink());
}

QTEST_MAIN(TestSessionStart)
#include "test_sessionstart.moc"
