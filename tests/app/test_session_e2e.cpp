// A whole listening session through the real windows, from "Test" on the main window to the
// results viewer: questionnaire, six tests of two repetitions with the sliders at known places,
// "Ukončit"; then the result file byte for byte, the chart images, and the next session.

#include "appfixture.h"
#include "chartprobe.h"
#include "core/workspace/orderfile.h"
#include "platform/widgets/bitbtn.h"
#include "platform/widgets/stringgrid.h"
#include "platform/widgets/trackbar.h"
#include "support/control.h"
#include "ui/mainwindow.h"
#include "ui/questionnaireform.h"
#include "ui/ratingscreen.h"
#include "ui/resultsviewer.h"
#include "ui/studysummarywindow.h"
#include "ui/testlist.h"

#include <QBarSet>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QSignalSpy>
#include <QtTest>

// Drives one listener from the main window through questionnaire, ratings and completion, then
// exports the study and starts a second session. The slider positions come from one formula and
// the sample orders from one table, and both the handwritten result file and the check of the
// exported rows rest on them, so a change to either must be carried into the expected bytes. The
// steps build on each other in a single test: the export needs the finished result file, and the
// next session needs the first one completed. Time is moved by hand through the fixture's clock,
// while reading and exporting the study are awaited by signal.
class TestSessionEndToEnd : public QObject
{
    Q_OBJECT
private slots:
    void wholeSession();
};

// Repetition 2 presents the samples in the order 3, 5, 1, 4, 2 (position 1 plays sample 3 …).
static const QVector<PresentationOrder> kOrders{{1, 2, 3, 4, 5}, {3, 5, 1, 4, 2}};

// Slider position (10..50) set at `position` (1..5) in `repetition` (1..2) of `test` (1..6);
// 0 leaves the slider where the repetition starts it (at the bottom, 1,0).
static int sliderValue(int test, int repetition, int position)
{
    // Rises with the position, from 11 to 48. Test 1, position 3 gives 10 + 16 + 1 = 27, stored as
    // 2,7 for sample 3.
    if (repetition == 1)
        return 10 + (position - 1) * 8 + test;
    // Position 5 of repetition 2 plays sample 2, so this case is the 1,0 under "vzorek 2" in TEST
    // 6.
    if (test == 6 && position == 5)
        return 0;
    // Falls with the position, from 49 down to 16, so mixed-up positions or repetitions show in
    // the file. Test 1, position 1 gives 43 - 0 + 1 = 44, which is the 4,4 of sample 3; with the
    // 2,7 of repetition 1 its average is 3,55.
    return 43 - (position - 1) * 7 + test;
}

// The result file for these sliders, worked out by hand: the columns are in sample order, so in
// repetition 2 sample 3 holds the value set at position 1, sample 5 that of position 2, and so on.
static const QByteArray kExpectedResultFile =
    "TEST 1\r\n"
    "\r\n"
    "\"test c.\",\"vzorek 1\",\"vzorek 2\",\"vzorek 3\",\"vzorek 4\",\"vzorek 5\",\r\n"
    "\"1\",\"1,1\",\"1,9\",\"2,7\",\"3,5\",\"4,3\",\r\n"
    "\"2\",\"3,0\",\"1,6\",\"4,4\",\"2,3\",\"3,7\",\r\n"
    "\"\",\"\",\"\",\"\",\"\",\"\",\r\n"
    "\"prumer\",\"2,05\",\"1,75\",\"3,55\",\"2,90\",\"4,00\",\r\n"
    "\r\n"
    "TEST 2\r\n"
    "\r\n"
    "\"test c.\",\"vzorek 1\",\"vzorek 2\",\"vzorek 3\",\"vzorek 4\",\"vzorek 5\",\r\n"
    "\"1\",\"1,2\",\"2,0\",\"2,8\",\"3,6\",\"4,4\",\r\n"
    "\"2\",\"3,1\",\"1,7\",\"4,5\",\"2,4\",\"3,8\",\r\n"
    "\"\",\"\",\"\",\"\",\"\",\"\",\r\n"
    "\"prumer\",\"2,15\",\"1,85\",\"3,65\",\"3,00\",\"4,10\",\r\n"
    "\r\n"
    "TEST 3\r\n"
    "\r\n"
    "\"test c.\",\"vzorek 1\",\"vzorek 2\",\"vzorek 3\",\"vzorek 4\",\"vzorek 5\",\r\n"
    "\"1\",\"1,3\",\"2,1\",\"2,9\",\"3,7\",\"4,5\",\r\n"
    "\"2\",\"3,2\",\"1,8\",\"4,6\",\"2,5\",\"3,9\",\r\n"
    "\"\",\"\",\"\",\"\",\"\",\"\",\r\n"
    "\"prumer\",\"2,25\",\"1,95\",\"3,75\",\"3,10\",\"4,20\",\r\n"
    "\r\n"
    "TEST 4\r\n"
    "\r\n"
    "\"test c.\",\"vzorek 1\",\"vzorek 2\",\"vzorek 3\",\"vzorek 4\",\"vzorek 5\",\r\n"
    "\"1\",\"1,4\",\"2,2\",\"3,0\",\"3,8\",\"4,6\",\r\n"
    "\"2\",\"3,3\",\"1,9\",\"4,7\",\"2,6\",\"4,0\",\r\n"
    "\"\",\"\",\"\",\"\",\"\",\"\",\r\n"
    "\"prumer\",\"2,35\",\"2,05\",\"3,85\",\"3,20\",\"4,30\",\r\n"
    "\r\n"
    "TEST 5\r\n"
    "\r\n"
    "\"test c.\",\"vzorek 1\",\"vzorek 2\",\"vzorek 3\",\"vzorek 4\",\"vzorek 5\",\r\n"
    "\"1\",\"1,5\",\"2,3\",\"3,1\",\"3,9\",\"4,7\",\r\n"
    "\"2\",\"3,4\",\"2,0\",\"4,8\",\"2,7\",\"4,1\",\r\n"
    "\"\",\"\",\"\",\"\",\"\",\"\",\r\n"
    "\"prumer\",\"2,45\",\"2,15\",\"3,95\",\"3,30\",\"4,40\",\r\n"
    "\r\n"
    "TEST 6\r\n"
    "\r\n"
    "\"test c.\",\"vzorek 1\",\"vzorek 2\",\"vzorek 3\",\"vzorek 4\",\"vzorek 5\",\r\n"
    "\"1\",\"1,6\",\"2,4\",\"3,2\",\"4,0\",\"4,8\",\r\n"
    "\"2\",\"3,5\",\"1,0\",\"4,9\",\"2,8\",\"4,2\",\r\n"
    "\"\",\"\",\"\",\"\",\"\",\"\",\r\n"
    "\"prumer\",\"2,55\",\"1,70\",\"4,05\",\"3,40\",\"4,50\",\r\n"
    "\r\n"
    "\"zena\",\"23 let\",\"zk.: ne\",\r\n"
    "\r\n"
    "por. vzorku,,,,,\r\n"
    "\r\n"
    ",(1),(2),(3),(4),(5),\r\n"
    "test 1,1,2,3,4,5,\r\n"
    "test 2,3,5,1,4,2,\r\n"
    ;

void TestSessionEndToEnd::wholeSession()
{
    AppFixture app;
    const TempWorkspace &ws = app.ws;
    ws.makePreparedSets();
    ws.writeLines("vzorky1/data", orderFileLines(kOrders));
    QImage mark(24, 24, QImage::Format_ARGB32);
    mark.fill(QColor(0, 160, 0));
    QVERIFY(mark.save(ws.path("zatrzitko.png")));
    Windows &forms = app.start();
    QVERIFY(app.application->testDataReadiness().ready);

    control<QPushButton>(forms.mainWindow, "Button1")->click();
    QCOMPARE(app.session.participantNumber, 1);
    QuestionnaireForm &questionnaire = *forms.questionnaireForm;
    QVERIFY(questionnaire.isVisible());
    control<QRadioButton>(questionnaire, "RadioButton2")->click(); // žena
    control<QComboBox>(questionnaire, "ComboBox1")->setCurrentText("23");
    control<QRadioButton>(questionnaire, "RadioButton4")->click(); // no experience
    control<QPushButton>(questionnaire, "Button1")->click();
    QVERIFY2(app.messages.all.isEmpty(), qPrintable(app.messages.all.join('\n')));

    TestList &testList = *forms.testList;
    RatingScreen &rating = *forms.ratingScreen;
    QVERIFY(testList.isVisible());
    const std::array<BitBtn *, 6> testButtons { control<BitBtn>(testList, "BitBtn1"),
        control<BitBtn>(testList, "BitBtn2"), control<BitBtn>(testList, "BitBtn3"),
        control<BitBtn>(testList, "BitBtn4"), control<BitBtn>(testList, "BitBtn5"),
        control<BitBtn>(testList, "BitBtn6") };
    const std::array<TrackBar *, 5> sliders { control<TrackBar>(rating, "TrackBar1"),
        control<TrackBar>(rating, "TrackBar2"), control<TrackBar>(rating, "TrackBar3"),
        control<TrackBar>(rating, "TrackBar4"), control<TrackBar>(rating, "TrackBar5") };
    for (int test = 1; test <= 6; ++test) {
        QVERIFY2(!control<BitBtn>(testList, "BitBtn7")->isEnabled(), "Ukončit waits for test 6");
        testButtons[test - 1]->click();
        QVERIFY(rating.isVisible());
        for (int repetition = 1; repetition <= 2; ++repetition) {
            for (int position = 1; position <= 5; ++position) {
                if (const int value = sliderValue(test, repetition, position))
                    sliders[position - 1]->setValue(value);
            }
            app.clock.tick += 1000; // the listener takes a second over each repetition
            control<QPushButton>(rating, "Button7")->click();
        }
        QVERIFY(!rating.isVisible());
        QCOMPARE(app.messages.informed.size(), test);
        QCOMPARE(app.messages.informed.last(), QString("Testování bylo úspěšně dokončeno."));
    }
    QVERIFY(control<BitBtn>(testList, "BitBtn7")->isEnabled());

    control<BitBtn>(testList, "BitBtn7")->click();

    QVERIFY2(app.messages.errors.isEmpty(), qPrintable(app.messages.errors.join('\n')));
    const QByteArray written = ws.read("test - 1.csv");
    QCOMPARE(written.count("\r\n"), 55);
    QCOMPARE(written, kExpectedResultFile);
    for (int test = 1; test <= 6; ++test) {
        QVERIFY2(!ws.exists(names::perTestFile(1, test)), qPrintable(names::perTestFile(1, test)));
        const QImage image(ws.path(names::chartImage(1, test)));
        QCOMPARE(image.size(), QSize(256, 432));
        // Bar 3 (average 3,55 … 4,05) is pure green halfway up.
        const double average = 3.55 + 0.1 * (test - 1);
        QCOMPARE(points(*forms.resultsViewer, test)->at(2), average);
        QCOMPARE(image.pixelColor(chartPixel(chart(*forms.resultsViewer, test), 3, average / 2)), QColor(0, 255, 0));
    }
    ResultsViewer &viewer = *forms.resultsViewer;
    QVERIFY(viewer.isVisible());
    QVERIFY(!testList.isVisible());
    QVERIFY(!questionnaire.isVisible());
    QCOMPARE(control<QLineEdit>(viewer, "Edit1")->text(), QString("1/6"));
    QCOMPARE(control<StringGrid>(viewer, "StringGrid1")->cell(3, 4), QString("3,55"));

    // The study summary exports what was rated: one row per rating, with the sample presented at
    // each position and the value the listener set there.
    QSignalSpy shown(&app.application->studySummary(), &StudySummaryFlow::studyShown);
    control<QPushButton>(forms.mainWindow, "Button6")->click();
    QVERIFY(shown.wait(60000));
    QSignalSpy exported(&app.application->studySummary(), &StudySummaryFlow::exportFinished);
    control<QPushButton>(forms.studySummaryWindow, "Button1")->click();
    QVERIFY(exported.wait(60000)); // written off the window thread
    QVERIFY2(app.messages.errors.isEmpty(), qPrintable(app.messages.errors.join('\n')));
    QList<QByteArray> rows = ws.read("souhrn_studie/hodnoceni.csv").split('\n');
    QCOMPARE(rows.takeFirst(), QByteArray("zdroj,ucastnik,pohlavi,vek,zkusenost,test,opakovani,pozice,vzorek,hodnoceni,zahrnut\r"));
    QCOMPARE(rows.takeLast(), QByteArray());
    QCOMPARE(rows.size(), 6 * 2 * 5);
    QSet<QString> seen;
    for (const QByteArray &row : rows) {
        const QList<QByteArray> f = row.trimmed().split(',');
        QCOMPARE(f.size(), 11);
        QCOMPARE(f.mid(0, 5), (QList<QByteArray>{"", "1", "zena", "23", "ne"}));
        QCOMPARE(f[10], QByteArray("ano"));
        const int test = f[5].toInt(), repetition = f[6].toInt(), position = f[7].toInt();
        QVERIFY(test >= 1 && test <= 6 && repetition >= 1 && repetition <= 2 && position >= 1 && position <= 5);
        seen.insert(QString::fromLatin1(f.mid(5, 3).join(' ')));
        QCOMPARE(f[8].toInt(), int(kOrders[repetition - 1][size_t(position - 1)]));
        const int value = sliderValue(test, repetition, position);
        QCOMPARE(f[9], QByteArray::number((value ? value : 10) / 10.0, 'f', 1));
    }
    QCOMPARE(seen.size(), 6 * 2 * 5);

    // The next session: the next participant number and an empty viewer, left open.
    control<QPushButton>(forms.mainWindow, "Button1")->click();
    QCOMPARE(app.session.participantNumber, 2);
    QVERIFY(ws.exists("test - 2a.csv"));
    QVERIFY(questionnaire.isVisible());
    QVERIFY(viewer.isVisible());
    for (int test = 1; test <= 6; ++test) {
        QCOMPARE(grid(viewer, test)->rows(), 50);
        QCOMPARE(points(viewer, test)->count(), 0);
    }
    QCOMPARE(ws.read("test - 1.csv"), kExpectedResultFile);
}

QTEST_MAIN(TestSessionEndToEnd)
#include "test_session_e2e.moc"
