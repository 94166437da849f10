// Completion of a session ("Ukončit") and the results viewer, driven on a workspace holding the
// six per-test rating files of a participant.

#include "chartprobe.h"
#include "core/workspace/orderfile.h"
#include "core/workspace/questionnairefiles.h"
#include "platform/widgets/stringgrid.h"
#include "platform/widgets/updown.h"
#include "platform/widgets/window.h"
#include "resultsfixture.h"
#include "support/control.h"
#include "ui/mainwindow.h"
#include "ui/questionnaireform.h"
#include "ui/resultsviewer.h"
#include "ui/testlist.h"

#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QGraphicsSimpleTextItem>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QValueAxis>
#include <QtTest>

// Exercises the end of a session from the six per-test files to the result file, the chart images
// and the viewer that shows them. A test fills the session and writes matching rating files with
// the same participant and number of repetitions, calls complete() and then inspects both the
// workspace and the viewer's grids and charts. Failure cases damage one file, check how far
// completion got, repair it and run completion again in the same application. The last test starts
// from files alone and reaches completion through the main window's question.
class TestCompletion : public QObject
{
    Q_OBJECT
private slots:
    void viewerBeforeTheFirstCompletion();
    void completesAndShowsTestOne();
    void tableShape_data();
    void tableShape();
    void stopsAndCanRunAgain_data();
    void stopsAndCanRunAgain();
    void browsing_data();
    void browsing();
    void sessionStartEmptiesTheViewer();
    void interruptedCompletionIsOffered_data();
    void interruptedCompletionIsOffered();
};

// Compared for exact equality with pixels of the saved images, so the bars must be drawn in
// precisely this colour.
static const QColor kPureGreen(0, 255, 0);
// File names such as "test - 5c.csv" are spelled out in the tests below, so this number cannot be
// changed on its own.
constexpr int kParticipant = 5;

// Constant ratings per test and sample except for a swing between repetitions that cancels out
// over an even N, so every bar height is known: 1,0 + 0,5 s + 0,1 t.
static int knownRating(int test, int repetition, int sample)
{
    // Ratings are in tenths. Test 1, sample 1 gives 10 + 5 + 1 = 16, swinging to 18 in odd and 14
    // in even repetitions; over four repetitions the sum is 64 and the average 1,60. An odd count
    // would leave a swing of 2 uncancelled.
    return 10 + 5 * sample + test + (repetition % 2 ? 2 : -2);
}

// True when the grid and chart of the given test are shown and those of the other five are not.
static bool onlyPairVisible(const ResultsViewer &viewer, int test)
{
    for (int t = 1; t <= 6; ++t) {
        // isVisibleTo asks about the state relative to the viewer, so the answer does not depend
        // on whether the viewer's own window is open.
        if (grid(viewer, t)->isVisibleTo(&viewer) != (t == test)
            || chartView(viewer, t)->isVisibleTo(&viewer) != (t == test))
            return false;
    }
    return true;
}

// Pins down the empty state of the viewer, which later tests use to recognise a test that has not
// been filled.
void TestCompletion::viewerBeforeTheFirstCompletion()
{
    AppFixture app;
    ResultsViewer &viewer = *app.start().resultsViewer;
    QCOMPARE(viewer.size(), QSize(764, 561));
    QCOMPARE(viewer.windowTitle(), QString("Výsledky testu"));
    QVERIFY(!viewer.isVisible());
    for (int test = 1; test <= 6; ++test) {
        // The six pairs share the same place, so the viewer can only make sense with one pair
        // visible at a time.
        QCOMPARE(chartView(viewer, test)->geometry(), QRect(8, 56, 256, 432));
        QCOMPARE(chart(viewer, test)->size().toSize(), QSize(256, 432));
        QCOMPARE(grid(viewer, test)->geometry(), QRect(352, 56, 408, 423));
        // Fifty rows and one column are the marks of an unfilled grid; a filled one has the
        // repetitions plus three rows.
        QCOMPARE(grid(viewer, test)->rows(), 50);
        QCOMPARE(grid(viewer, test)->colCount(), 1);
        QCOMPARE(points(viewer, test)->count(), 0);
        // The title is hidden only until results have been shown once; emptying the viewer later
        // leaves it visible.
        QVERIFY(!chartTitle(viewer, test)->isVisible());
        // An animated chart would still be growing its bars when its picture is taken straight
        // after filling.
        QCOMPARE(chart(viewer, test)->animationOptions(), QChart::NoAnimation);
        // The value axes: 0..5 up the left, sample marks 1..5 along the bottom, titled in blue.
        QStringList titles;
        for (QAbstractAxis *axis : chart(viewer, test)->axes()) {
            // The cast gives null for axes of another type. Those and the hidden ones are skipped,
            // which leaves the two axes the user sees.
            auto *values = qobject_cast<QValueAxis *>(axis);
            if (!values || !axis->isVisible())
                continue;
            titles << axis->titleText();
            QCOMPARE(axis->titleBrush().color(), QColor(Qt::blue));
            if (axis->orientation() == Qt::Vertical)
                QCOMPARE(QPointF(values->min(), values->max()), QPointF(0, 5));
        }
        // Sorted because the order in which the chart returns its axes is not being tested. The
        // comparison goes by character code, so "h" comes before "č".
        titles.sort();
        QCOMPARE(titles, (QStringList{"hodnocení", "číslo vzorku"}));
    }
    QCOMPARE(control<QLineEdit>(viewer, "Edit1")->geometry(), QRect(368, 496, 48, 23));
    // The field only displays the position, so typing into it cannot switch the test.
    QVERIFY(control<QLineEdit>(viewer, "Edit1")->isReadOnly() && !control<QLineEdit>(viewer, "Edit1")->isEnabled()
        && control<QLineEdit>(viewer, "Edit1")->font().bold());
    QCOMPARE(control<UpDown>(viewer, "UpDown1")->geometry(), QRect(352, 520, 80, 24));
    QCOMPARE(control<QLabel>(viewer, "Label1")->font().pixelSize(), 20);
    QVERIFY(control<QLabel>(viewer, "Label1")->font().bold() && control<QLabel>(viewer, "Label1")->font().underline());
}

// Follows one successful completion through its results: the text file, the removed rating files,
// the images on disk, the live charts and the windows.
void TestCompletion::completesAndShowsTestOne()
{
    AppFixture app;
    Windows &forms = app.start();
    // Has to be even, or the swing in knownRating would not cancel out and the expected heights
    // would be wrong.
    const int n = 4;
    fillSession(app.session, kParticipant, n);
    writePerTestFiles(app.ws, kParticipant, n, knownRating);
    ResultsViewer &viewer = *forms.resultsViewer;
    QVERIFY(!chartTitle(viewer, 1)->isVisible());
    // The test list is open as it would be in use, so that its closing can be checked below.
    showModal(forms.testList.get());

    app.application->session().complete();

    QVERIFY2(app.messages.all.isEmpty(), qPrintable(app.messages.all.join('\n')));
    QVERIFY(app.ws.exists("test - 5.csv"));
    const QList<QByteArray> lines = app.ws.read("test - 5.csv").split('\n');
    // The text ends with a line break, so split() adds one empty piece that is not counted. For
    // four repetitions 69 lines are expected: six tables and the list of orders grow by one line
    // per repetition, the other 41 are fixed.
    QCOMPARE(lines.size() - 1, 7 * n + 41);
    // Index 8: two lines before the table, its heading, four rating rows and a blank line come
    // first. The lines keep their "\r" because the split is at "\n" only.
    QCOMPARE(lines.at(2 + 1 + n + 1), QByteArray("\"prumer\",\"1,60\",\"2,10\",\"2,60\",\"3,10\",\"3,60\",\r"));
    // The last line of the file, index 68, is the order in which the samples were played in
    // repetition 4.
    QCOMPARE(lines.at(7 * n + 41 - 1), QByteArray("test 4,4,5,1,2,3,\r"));
    for (int test = 1; test <= 6; ++test) {
        QVERIFY2(!app.ws.exists(names::perTestFile(kParticipant, test)), "the per-test file is removed");

        // Read back from disk, so what is checked is the saved picture and not the chart on
        // screen.
        const QImage image(app.ws.path(names::chartImage(kParticipant, test)));
        QCOMPARE(image.size(), QSize(256, 432));
        QChart *chart = ::chart(viewer, test);
        QCOMPARE(chart->size().toSize(), QSize(256, 432));
        QCOMPARE(points(viewer, test)->count(), 5);
        for (int sample = 1; sample <= 5; ++sample) {
            // The average that knownRating is built to give: sample 3 of test 2 comes to 1,0 + 1,5
            // + 0,2 = 2,7.
            const double height = 1.0 + 0.5 * sample + 0.1 * test;
            QCOMPARE(points(viewer, test)->at(sample - 1), height);
            // Each bar stands on its sample's mark of the visible axis and reaches its height.
            const QPoint inside = chartPixel(chart, sample, height - 0.1);
            const QPoint above = chartPixel(chart, sample, height + 0.1);
            QCOMPARE(image.pixelColor(inside), kPureGreen);
            QVERIFY2(image.pixelColor(above) != kPureGreen, qPrintable(QString("test %1 bar %2").arg(test).arg(sample)));
        }
        QVERIFY(chartTitle(viewer, test)->isVisible());
        QCOMPARE(chartTitle(viewer, test)->text(), QString("Průměrné hodnocení vzorků"));
        QCOMPARE(grid(viewer, test)->cell(0, n + 2), QString("prumer"));
    }

    QVERIFY(viewer.isVisible());
    // Unlike the test list, the viewer must not block the other windows.
    QVERIFY(!viewer.isModal());
    QVERIFY(!forms.testList->isVisible());
    QCOMPARE(control<QLabel>(viewer, "Label1")->text(), QString("Test číslo 1"));
    QCOMPARE(control<QLineEdit>(viewer, "Edit1")->text(), QString("1/6"));
    QCOMPARE(control<UpDown>(viewer, "UpDown1")->position(), 1);
    QVERIFY(onlyPairVisible(viewer, 1));
}

// The smallest session and a very long one, to catch tables that assume a fixed number of rows.
void TestCompletion::tableShape_data()
{
    QTest::addColumn<int>("repetitions");
    QTest::newRow("N = 1") << 1;
    QTest::newRow("N = 2000") << 2000;
}

void TestCompletion::tableShape()
{
    QFETCH(int, repetitions);
    AppFixture app;
    Windows &forms = app.start();
    fillSession(app.session, kParticipant, repetitions);
    // Sample 1: 1,0 in the first half and 5,0 in the second (3,00 only when every row counts);
    // sample 2: 3,5 in every row (N = 1 gives 3,50).
    const auto rating = [repetitions](int, int r, int sample) {
        // The first condition matters for a single repetition: 1 / 2 is 0 in whole numbers, so row
        // 1 would count as the second half and get 5,0 instead of the expected 1,0.
        if (sample == 1)
            return repetitions > 1 && r > repetitions / 2 ? 50 : 10;
        return sample == 2 ? 35 : 20;
    };
    writePerTestFiles(app.ws, kParticipant, repetitions, rating);

    app.application->session().complete();

    QVERIFY2(app.messages.all.isEmpty(), qPrintable(app.messages.all.join('\n')));
    for (int test = 1; test <= 6; ++test) {
        const StringGrid *grid = ::grid(*forms.resultsViewer, test);
        // The three extra rows are the heading, a blank row and the average.
        QCOMPARE(grid->rows(), repetitions + 3);
        QCOMPARE(grid->colCount(), 6);
        QCOMPARE(grid->cell(0, 0), QString("test c."));
        QCOMPARE(grid->cell(5, 0), QString("vzorek 5"));
        QCOMPARE(grid->cell(0, repetitions), QString::number(repetitions));
        // Ratings are shown with one decimal place, averages further down with two.
        QCOMPARE(grid->cell(2, repetitions), QString("3,5"));
        for (int column = 0; column < 6; ++column)
            QCOMPARE(grid->cell(column, repetitions + 1), QString());
        QCOMPARE(grid->cell(0, repetitions + 2), QString("prumer"));
        QCOMPARE(grid->cell(1, repetitions + 2), QString(repetitions > 1 ? "3,00" : "1,00"));
        QCOMPARE(grid->cell(2, repetitions + 2), QString("3,50"));
    }
    const QByteArray result = app.ws.read("test - 5.csv");
    // Gives 48 line ends for one repetition and 14041 for two thousand.
    QCOMPARE(result.count("\r\n"), 7 * repetitions + 41);
}

// The letter in a per-test name stands for the test, so c, d and f are tests 3, 4 and 6. A folder
// under the name of an output file is what makes that file impossible to write.
void TestCompletion::stopsAndCanRunAgain_data()
{
    QTest::addColumn<QString>("broken");   // the workspace name that is broken
    QTest::addColumn<QString>("how");      // "decimal point", "missing", "short", "folder"
    QTest::addColumn<int>("stoppedAt");    // test whose step failed; 7: the result file
    QTest::addColumn<QString>("messagePart");
    QTest::newRow("decimal point in test 4") << "test - 5d.csv" << "decimal point" << 4 << "„3.5“";
    QTest::newRow("test 3 missing") << "test - 5c.csv" << "missing" << 3 << "test - 5c.csv";
    // The session has three repetitions and the file only two, so the first missing value is in
    // row 3.
    QTest::newRow("test 6 one row short") << "test - 5f.csv" << "short" << 6 << "sloupci 1, řádku 3";
    QTest::newRow("image of test 2 cannot be written") << "test - 5_2.png" << "folder" << 2 << "test - 5_2.png";
    // The value 7 lies beyond the last test, so all six must have been filled and all six images
    // saved.
    QTest::newRow("result file cannot be written") << "test - 5.csv" << "folder" << 7 << "test - 5.csv";
}

// Breaks one file, checks that completion stops there without deleting ratings, then repairs it
// and completes the same session.
void TestCompletion::stopsAndCanRunAgain()
{
    QFETCH(QString, broken);
    QFETCH(QString, how);
    QFETCH(int, stoppedAt);
    QFETCH(QString, messagePart);
    AppFixture app;
    Windows &forms = app.start();
    const TempWorkspace &ws = app.ws;
    const int n = 3;
    fillSession(app.session, kParticipant, n);
    writePerTestFiles(ws, kParticipant, n);
    // Kept for the repair. It matters only when a rating file is altered, not for the output
    // names.
    const QByteArray original = ws.read(broken);
    if (how == "decimal point") {
        QByteArray bytes = original;
        // The quoted rating, such as "2,5", is five characters long, and the replacement has the
        // same length with a point in place of the comma. The last occurrence is used, so the
        // damage sits near the end of the file.
        bytes.replace(bytes.lastIndexOf("\"" + ratingText(spreadRating(4, n, 3)).toUtf8() + "\""), 5, "\"3.5\"");
        // Makes sure the damage was really done before the error is expected.
        QVERIFY(bytes.contains("\"3.5\""));
        ws.write(broken, bytes);
    } else if (how == "missing") {
        QVERIFY(QFile::remove(ws.path(broken)));
    } else if (how == "short") {
        ws.write(broken, perTestFileBytes(6, n - 1, spreadRating));
    } else {
        ws.mkdir(broken);
    }
    ResultsViewer &viewer = *forms.resultsViewer;
    showModal(forms.testList.get());

    app.application->session().complete();

    QCOMPARE(app.messages.errors.size(), 1);
    QVERIFY2(app.messages.errors.first().contains(messagePart), qPrintable(app.messages.errors.first()));
    for (int test = 1; test <= 6; ++test) {
        // A test is filled before its image is saved. If the image of test 2 cannot be written,
        // test 2 is already filled; if the ratings of test 3 are missing, test 3 stays empty. For
        // a blocked result file the first condition covers all six.
        const bool filled = test < stoppedAt || (test == stoppedAt && how == "folder");
        QCOMPARE(grid(viewer, test)->rows(), filled ? n + 3 : 50);
        QCOMPARE(points(viewer, test)->count(), filled ? 5 : 0);
        // isFile() rather than a plain existence check, because a folder may be sitting under that
        // very name.
        QCOMPARE(QFileInfo(ws.path(names::chartImage(kParticipant, test))).isFile(), test < stoppedAt);
        // The broken file is left out because it may be the one the test removed itself. The
        // others must survive, since the ratings may only go once the result file is written.
        if (names::perTestFile(kParticipant, test) != broken)
            QVERIFY2(ws.exists(names::perTestFile(kParticipant, test)), "no per-test file is deleted");
    }
    QVERIFY(!QFileInfo(ws.path("test - 5.csv")).isFile());
    // The user is still at the test list and can try again from there.
    QVERIFY(forms.testList->isVisible());
    QVERIFY(!viewer.isVisible());

    // Put right, completion runs again from the test list and gives each chart five points.
    if (how == "folder")
        QVERIFY(QDir(ws.path(broken)).removeRecursively());
    ws.write(names::perTestFile(kParticipant, 6), perTestFileBytes(6, n, spreadRating));
    // The missing file is generated anew as test 3, which fits the only row of that kind; the
    // altered ones get their saved bytes back. For a blocked output name, removing the folder was
    // the whole repair.
    if (how != "folder")
        ws.write(broken, how == "missing" ? perTestFileBytes(3, n, spreadRating) : original);
    app.messages.clear();

    app.application->session().complete();

    QVERIFY2(app.messages.all.isEmpty(), qPrintable(app.messages.all.join('\n')));
    QVERIFY(QFileInfo(ws.path("test - 5.csv")).isFile());
    for (int test = 1; test <= 6; ++test) {
        // Tests filled by the first attempt must be replaced, not added to, or they would show ten
        // points here.
        QCOMPARE(points(viewer, test)->count(), 5);
        QCOMPARE(grid(viewer, test)->rows(), n + 3);
        QVERIFY(!ws.exists(names::perTestFile(kParticipant, test)));
    }
    QVERIFY(viewer.isVisible());
}

void TestCompletion::browsing_data()
{
    QTest::addColumn<QString>("presses"); // n: next, p: previous
    QTest::addColumn<int>("shown");
    QTest::newRow("next once") << "n" << 2;
    QTest::newRow("previous at 1 stays 1") << "p" << 1;
    QTest::newRow("next at 6 stays 6") << "nnnnnn" << 6;
    // The position reaches 6 after five presses and the surplus ones must not be remembered, so
    // three steps back end at 3.
    QTest::newRow("to 6 and back to 3") << "nnnnnnnppp" << 3;
}

// Clicks the real arrow buttons and checks after each click that the grid and the chart changed
// together.
void TestCompletion::browsing()
{
    QFETCH(QString, presses);
    QFETCH(int, shown);
    AppFixture app;
    Windows &forms = app.start();
    fillSession(app.session, kParticipant, 2);
    writePerTestFiles(app.ws, kParticipant, 2);
    app.application->session().complete();
    QVERIFY2(app.messages.all.isEmpty(), qPrintable(app.messages.all.join('\n')));
    ResultsViewer &viewer = *forms.resultsViewer;
    // The clicks below are real mouse events, so the window has to be on screen first.
    QVERIFY(QTest::qWaitForWindowExposed(&viewer));

    for (QChar press : presses) {
        QToolButton *button = press == 'n' ? control<UpDown>(viewer, "UpDown1")->nextButton()
                                           : control<UpDown>(viewer, "UpDown1")->previousButton();
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(onlyPairVisible(viewer, control<UpDown>(viewer, "UpDown1")->position()));
    }
    QCOMPARE(control<UpDown>(viewer, "UpDown1")->position(), shown);
    QCOMPARE(control<QLineEdit>(viewer, "Edit1")->text(), QString("%1/6").arg(shown));
    QCOMPARE(control<QLabel>(viewer, "Label1")->text(), QString("Test číslo %1").arg(shown));
    QVERIFY(onlyPairVisible(viewer, shown));
    // The visible pair holds that test's own averages.
    const QString expected = averageText(spreadRating(shown, 1, 1) + spreadRating(shown, 2, 1), 2);
    QCOMPARE(grid(viewer, shown)->cell(1, 4), expected);
    // The label must be wide enough for its text, or the heading would be cut off.
    QVERIFY(control<QLabel>(viewer, "Label1")->width() >= control<QLabel>(viewer, "Label1")->sizeHint().width());
}

// Emptying the viewer must remove the data but keep the page the user was on.
void TestCompletion::sessionStartEmptiesTheViewer()
{
    AppFixture app;
    Windows &forms = app.start();
    fillSession(app.session, kParticipant, 3);
    writePerTestFiles(app.ws, kParticipant, 3);
    app.application->session().complete();
    ResultsViewer &viewer = *forms.resultsViewer;
    // Moves to test 2, so that a return to the first page would be noticed.
    control<UpDown>(viewer, "UpDown1")->press(UpDown::Next);

    viewer.clearResults();

    for (int test = 1; test <= 6; ++test) {
        QCOMPARE(grid(viewer, test)->rows(), 50);
        QCOMPARE(grid(viewer, test)->colCount(), 1);
        QCOMPARE(grid(viewer, test)->cell(0, 0), QString());
        // With three repetitions this cell held the word "prumer", so old text left behind would
        // be found here.
        QCOMPARE(grid(viewer, test)->cell(0, 5), QString());
        QCOMPARE(points(viewer, test)->count(), 0);
        // Stays visible, in contrast to a viewer that has never shown results.
        QVERIFY(chartTitle(viewer, test)->isVisible());
    }
    QCOMPARE(control<QLabel>(viewer, "Label1")->text(), QString("Test číslo 2"));
    QCOMPARE(control<QLineEdit>(viewer, "Edit1")->text(), QString("2/6"));
    QVERIFY(onlyPairVisible(viewer, 2));
}

// The program was killed during completion: six whole per-test files, one image, no result
// file. "Test" first offers to finish that session; finished, it shows its results, declined,
// the new session starts under another number and the interrupted one is left as it was.
void TestCompletion::interruptedCompletionIsOffered_data()
{
    QTest::addColumn<bool>("finish");
    QTest::newRow("finished") << true;
    QTest::newRow("declined") << false;
}

void TestCompletion::interruptedCompletionIsOffered()
{
    QFETCH(bool, finish);
    AppFixture app;
    const TempWorkspace &ws = app.ws;
    ws.makePreparedSets();
    // Two orders to match the two repetitions of the rating files; they come back as the last two
    // lines of the result.
    ws.writeLines("vzorky1/data", orderFileLines({ { 1, 2, 3, 4, 5 }, { 2, 3, 4, 5, 1 } }));
    writePerTestFiles(ws, kParticipant, 2);
    ws.writeLines(names::questionnaireRecord(kParticipant), questionnaireRecordLines(answersFrom("f,23,n")));
    ws.write(names::chartImage(kParticipant, 1), "PNG cut short");
    QByteArray perTest[6];
    for (int test = 1; test <= 6; ++test)
        perTest[test - 1] = ws.read(names::perTestFile(kParticipant, test));
    Windows &forms = app.start();
    // The reply is set before the click because the question is asked while the click is being
    // handled.
    app.messages.answers = { finish };

    control<QPushButton>(forms.mainWindow, "Button1")->click();

    QCOMPARE(app.messages.asked.size(), 1);
    QVERIFY2(app.messages.asked.first().startsWith(QStringLiteral("Dokončit přerušenou relaci účastníka 5?")),
        qPrintable(app.messages.asked.first()));
    QVERIFY2(app.messages.errors.isEmpty(), qPrintable(app.messages.errors.join('\n')));
    if (finish) {
        const QByteArray result = ws.read(names::resultFile(kParticipant));
        // The session in memory was never filled in this test, so the sex, age and experience can
        // only come from the record on disk, as the orders below come from the data file.
        QVERIFY(result.contains("\"zena\",\"23 let\",\"zk.: ne\",\r\n"));
        QVERIFY(result.endsWith("test 1,1,2,3,4,5,\r\ntest 2,2,3,4,5,1,\r\n"));
        for (int test = 1; test <= 6; ++test) {
            QVERIFY(!ws.exists(names::perTestFile(kParticipant, test)));
            QVERIFY(QImage(ws.path(names::chartImage(kParticipant, test))).size().isValid());
            QCOMPARE(points(*forms.resultsViewer, test)->count(), 5);
        }
        QVERIFY(forms.resultsViewer->isVisible());
        QVERIFY(!forms.questionnaireForm->isVisible());
    } else {
        QVERIFY(!ws.exists(names::resultFile(kParticipant)));
        // Byte for byte, so declining must not even rewrite the ratings.
        for (int test = 1; test <= 6; ++test)
            QCOMPARE(ws.read(names::perTestFile(kParticipant, test)), perTest[test - 1]);
        QVERIFY(forms.questionnaireForm->isVisible());
        // A new session under the same number would mix its files with those of the interrupted
        // one.
        QVERIFY(app.session.participantNumber != kParticipant);
    }
}

// Provides main() for this test program; the moc file has to be included here since the class is
// not declared in a header.
QTEST_MAIN(TestCompletion)
#include "test_completion.moc"
