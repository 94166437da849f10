// The charts window: evaluation from the main window, the charts' points and marks, the three
// images, refreshing in place, and stopping without touching any file.

#include "appfixture.h"
#include "core/workspace/questionnairefiles.h"
#include "support/control.h"
#include "ui/questionnairecharts.h"

#include <QBarSeries>
#include <QBarSet>
#include <QChartView>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QPieSeries>
#include <QPieSlice>
#include <QPushButton>
#include <QtTest>

// Writes the record of participant `number`: sex 'm' or 'f', the age text, experience 'y' or 'n'.
static void writeRecord(const TempWorkspace &ws, int number, char sex, const QString &age, char experience)
{
    // Each letter sets one flag of its pair and leaves the other false, so a record never claims
    // both. A letter outside the pair would leave both flags false.
    QuestionnaireAnswers answers;
    answers.male = sex == 'm';
    answers.female = sex == 'f';
    answers.age = age;
    answers.experienced = experience == 'y';
    answers.inexperienced = experience == 'n';
    // The number goes into the file name: participant 3 becomes "dotazniky/dotaznik - 3.txt", the
    // name that stopsWithoutWriting() expects to find in an error message.
    ws.writeLines(QStringLiteral("dotazniky/dotaznik - %1.txt").arg(number), questionnaireRecordLines(answers));
}

// Five men and three women; six with experience; ages 20 (×3), 35 (×2), 90, "9" and "" (counted nowhere).
static void writeEightListeners(const TempWorkspace &ws)
{
    // The three arrays are read in parallel, index 0 being participant 1. Index 5 is a woman with
    // experience, so the two splits differ (5 to 3 against 6 to 2) and pies that swapped their
    // counts would be noticed.
    const char sexes[] = "mmmmmfff";
    const char experience[] = "yyyyyynn";
    const QString ages[] = { "20", "35", "20", "90", "9", "35", "20", "" };
    for (int i = 0; i < 8; ++i)
        writeRecord(ws, i + 1, sexes[i], ages[i], experience[i]);
}

// A copy of what one pie slice shows. It holds values, not a pointer to the slice, so a list taken
// before an evaluation can still be compared after the chart has been refreshed.
struct Slice
{
    QString label;
    qreal value;
    QColor colour;
    bool labelVisible;
    bool operator==(const Slice &o) const
    {
        // The value is compared exactly, which works because it is a whole count such as 5 or 3.
        // The rounded share appears only in the label.
        return label == o.label && value == o.value && colour == o.colour && labelVisible == o.labelVisible;
    }
};

// Keeps the order of the series, so the expected lists must name the slices in that order too. The
// series must not be null.
static QVector<Slice> slicesOf(const QPieSeries *series)
{
    QVector<Slice> slices;
    for (QPieSlice *slice : series->slices())
        slices.append({ slice->label(), slice->value(), slice->color(), slice->isLabelVisible() });
    return slices;
}

static QVector<qreal> barsOf(const QBarSeries *series)
{
    QVector<qreal> heights;
    // count() is the number of bar sets. With none or several the result stays empty, so a
    // comparison with the 81 expected heights fails instead of judging the wrong set.
    if (series->count() != 1)
        return heights;
    const QBarSet *set = series->barSets().first();
    for (int i = 0; i < set->count(); ++i)
        heights << set->at(i);
    return heights;
}

// Number of sampled pixels (every second one) of exactly `colour`.
static int samplesOf(const QImage &image, const QColor &colour)
{
    int count = 0;
    // Steps of two in both directions look at one pixel in four: an image of 352 x 307 gives 176 x
    // 154 = 27104 samples. An image that could not be loaded has no size and gives 0.
    for (int y = 0; y < image.height(); y += 2) {
        // The comparison adds 0 or 1. It is exact, so the blended pixels along a smoothed edge are
        // not counted.
        for (int x = 0; x < image.width(); x += 2)
            count += image.pixelColor(x, y) == colour;
    }
    return count;
}

// The texts of the marks the chart draws, and whether each lies wholly inside the chart.
static QStringList drawnMarks(QChartView *view)
{
    QStringList marks;
    // The chart's own coordinates, starting at its top left corner. Each mark is mapped into them
    // below before it is tested.
    const QRectF chartRect(QPointF(0, 0), view->chart()->size());
    for (QGraphicsItem *item : view->scene()->items()) {
        // The scene also holds slices, lines and the title. The cast leaves only text items, and
        // the title is dropped by its wording, so a mark worded like the title would be dropped
        // with it.
        auto *text = dynamic_cast<QGraphicsTextItem *>(item);
        if (!text || !text->isVisible() || text->toPlainText().isEmpty() || text->toPlainText() == view->chart()->title())
            continue;
        const QRectF where = view->chart()->mapRectFromScene(text->sceneBoundingRect());
        // The suffix makes a cut mark differ from the expected text, so the failing comparison
        // itself tells which one it was, for instance "muž 0,10% (cut by the edge)".
        marks << text->toPlainText() + (chartRect.contains(where) ? "" : " (cut by the edge)");
    }
    // The order of items in the scene says nothing about the slices, so the marks are sorted.
    // Expected lists must be sorted the same way: "muž" comes before "žena", "ano" before "ne".
    marks.sort();
    return marks;
}

namespace QTest {
// Lets QCOMPARE print a slice when a comparison fails. Qt Test frees the returned text with
// delete[], hence qstrdup(). The specialization has to stand before the first comparison that
// would use the general template.
template <> char *toString(const Slice &slice)
{
    return qstrdup(qPrintable(QStringLiteral("(%1, %2, %3, %4)")
                                  .arg(slice.label)
                                  .arg(slice.value)
                                  .arg(slice.colour.name())
                                  .arg(slice.labelVisible)));
}
} // namespace QTest

// Every test builds its own AppFixture with its own workspace, so no test depends on the files or
// windows of another. A slot ending in _data supplies the rows for the test of the same name.
class TestChartsWindow : public QObject
{
    Q_OBJECT
private slots:
    void layout();
    void eightListeners();
    void oneListenerAndRepeatedRuns();
    void stopsWithoutWriting_data();
    void stopsWithoutWriting();
    void pieMarksWhole_data();
    void pieMarksWhole();
    void imagesAsTheWindowShowsThem();
};

// Looks at the window straight after the start, with no records and no evaluation: sizes, titles
// and series names must not depend on data.
void TestChartsWindow::layout()
{
    AppFixture app;
    Windows &forms = app.start();
    QuestionnaireCharts &form = *forms.questionnaireCharts;
    QCOMPARE(form.size(), QSize(765, 638));
    // Positions are relative to the window. The two pies stand side by side with a gap of 16 (24 +
    // 352 = 376, then 392), and the bar chart below spans both, from 24 to 744 = 392 + 352.
    const std::tuple<const char *, QRect, QString> charts[] = { { "Chart1", QRect(24, 8, 352, 307), "Pohlaví" },
        { "Chart2", QRect(392, 8, 352, 307), "Zkušenost s testováním" },
        { "Chart3", QRect(24, 328, 720, 296), "Věkové rozložení" } };
    for (const auto &[name, geometry, title] : charts) {
        auto *view = control<QChartView>(form, name);
        QVERIFY2(view, name);
        QCOMPARE(view->geometry(), geometry);
        QCOMPARE(view->chart()->title(), title);
        QCOMPARE(view->chart()->titleBrush().color(), QColor(0, 0, 255));
        QCOMPARE(view->chart()->titleFont().pixelSize(), 15);
        QVERIFY(view->chart()->titleFont().bold());
        // Without animation a chart has its final shape at once. With it, an image taken right
        // after an evaluation could catch slices and bars half grown.
        QCOMPARE(view->chart()->animationOptions(), QChart::NoAnimation);
    }
    QCOMPARE(chartSeries<QPieSeries>(control<QChartView>(form, "Chart1"), "Chart1PieSeries1")->objectName(),
        QStringLiteral("Chart1PieSeries1"));
    QCOMPARE(chartSeries<QPieSeries>(control<QChartView>(form, "Chart2"), "Chart2PieSeries1")->objectName(),
        QStringLiteral("Chart2PieSeries1"));
    QCOMPARE(chartSeries<QBarSeries>(control<QChartView>(form, "Chart3"), "Chart3BarSeries1")->objectName(),
        QStringLiteral("Chart3BarSeries1"));
    QStringList axisTitles;
    for (const QAbstractAxis *axis : control<QChartView>(form, "Chart3")->chart()->axes())
        axisTitles << axis->titleText();
    // Sorted so that the test does not depend on the order in which the chart lists its axes.
    axisTitles.sort();
    QCOMPARE(axisTitles, QStringList({ "počet testovaných", "věk" }));
}

// The whole path as the operator takes it: the button in the main window, then the open charts,
// the summary and the images, all from the same eight records.
void TestChartsWindow::eightListeners()
{
    AppFixture app;
    writeEightListeners(app.ws);
    Windows &forms = app.start();
    control<QPushButton>(forms.mainWindow, "Button4")->click();
    // Checked first, so that a reported failure shows its own text here instead of a less telling
    // mismatch further down.
    QCOMPARE(app.messages.all, QStringList());
    QuestionnaireCharts &form = *forms.questionnaireCharts;
    QVERIFY(form.isVisible());
    QCOMPARE(form.windowModality(), Qt::NonModal);

    // The value is the plain count and the label carries the share: 5 of 8 is 62,50%, 3 of 8 is
    // 37,50%.
    QCOMPARE(slicesOf(chartSeries<QPieSeries>(control<QChartView>(form, "Chart1"), "Chart1PieSeries1")),
        QVector<Slice>(
            { { "muž 62,50%", 5, QColor(0, 255, 255), true }, { "žena 37,50%", 3, QColor(255, 255, 0), true } }));
    QCOMPARE(slicesOf(chartSeries<QPieSeries>(control<QChartView>(form, "Chart2"), "Chart2PieSeries1")),
        QVector<Slice>({ { "ano 75,00%", 6, QColor(0, 255, 0), true }, { "ne 25,00%", 2, QColor(255, 0, 0), true } }));
    // One bar for each age from 10 to 90, so the index is the age less 10. The bars add up to 6
    // while each pie adds up to 8: the people with age "9" and with no age are missing only here.
    QVector<qreal> expectedBars(81, 0);
    expectedBars[20 - 10] = 3;
    expectedBars[35 - 10] = 2;
    expectedBars[90 - 10] = 1;
    QCOMPARE(barsOf(chartSeries<QBarSeries>(control<QChartView>(form, "Chart3"), "Chart3BarSeries1")), expectedBars);
    QCOMPARE(
        chartSeries<QBarSeries>(control<QChartView>(form, "Chart3"), "Chart3BarSeries1")->barSets().first()->color(),
        QColor(0, 255, 0));

    // Only ages that occur get a line, in rising order. An empty line of commas divides them from
    // the totals, and the lines end in CR LF.
    QCOMPARE(app.ws.read("dotazniky/dotazniky.csv"),
        QByteArray("vek,pocet_testovanych,\r\n20,3\r\n35,2\r\n90,1\r\n,,\r\n"
                   "pocet_muzu,pocet_zen,,rsp. se zkusenostmi,rsp. bez zkusenosti\r\n5,3,,6,2\r\n"));

    // Each image has its chart's size and shows the slices and bars in their colours.
    const std::tuple<QString, QSize, QVector<QColor>> images[]
        = { { "dotazniky/pohlavi.png", QSize(352, 307), { QColor(0, 255, 255), QColor(255, 255, 0) } },
              { "dotazniky/zkusenosti.png", QSize(352, 307), { QColor(0, 255, 0), QColor(255, 0, 0) } },
              { "dotazniky/vekove_rozlozeni.png", QSize(720, 296), { QColor(0, 255, 0) } } };
    for (const auto &[name, size, colours] : images) {
        const QImage image(app.ws.path(name));
        QCOMPARE(image.size(), size);
        // With one pixel in four sampled, more than 50 hits stand for roughly 200 pixels, too many
        // to come from a few stray ones.
        for (const QColor &colour : colours)
            QVERIFY2(samplesOf(image, colour) > 50, qPrintable(name + " " + colour.name()));
        QCOMPARE(samplesOf(image, QColor(0, 0, 255)) > 0, true); // the blue title
    }
    // More men than women: the cyan slice is larger than the yellow one.
    const QImage sexes(app.ws.path("dotazniky/pohlavi.png"));
    QVERIFY(samplesOf(sexes, QColor(0, 255, 255)) > samplesOf(sexes, QColor(255, 255, 0)));
}

// Evaluates the same record twice, once by a direct call and once by the button. Counts must be
// replaced, not added to those of the run before.
void TestChartsWindow::oneListenerAndRepeatedRuns()
{
    AppFixture app;
    writeRecord(app.ws, 1, 'm', "20", 'y');
    Windows &forms = app.start();
    QuestionnaireCharts &form = *forms.questionnaireCharts;
    QVERIFY(app.application->questionnaires().evaluate());
    const QByteArray summary = app.ws.read("dotazniky/dotazniky.csv");
    QCOMPARE(summary,
        QByteArray("vek,pocet_testovanych,\r\n20,1\r\n,,\r\n"
                   "pocet_muzu,pocet_zen,,rsp. se zkusenostmi,rsp. bez zkusenosti\r\n1,0,,1,0\r\n"));
    // A slice of 0 keeps its text but shows no mark: it has no area to stand beside.
    const QVector<Slice> sexes { { "muž 100,00%", 1, QColor(0, 255, 255), true },
        { "žena 0,00%", 0, QColor(255, 255, 0), false } };
    const QVector<Slice> experience { { "ano 100,00%", 1, QColor(0, 255, 0), true },
        { "ne 0,00%", 0, QColor(255, 0, 0), false } };
    QVector<qreal> bars(81, 0);
    bars[10] = 1;
    // Loaded into memory now, because the second run writes the same file again.
    const QImage firstImage(app.ws.path("dotazniky/vekove_rozlozeni.png"));

    // The first pass checks the evaluation made above, the second one makes its own. Both are held
    // to the same expectations.
    for (int run = 1; run <= 2; ++run) {
        if (run == 2)
            control<QPushButton>(forms.mainWindow, "Button4")->click();
        QCOMPARE(app.messages.all, QStringList());
        QCOMPARE(slicesOf(chartSeries<QPieSeries>(control<QChartView>(form, "Chart1"), "Chart1PieSeries1")), sexes);
        QCOMPARE(
            slicesOf(chartSeries<QPieSeries>(control<QChartView>(form, "Chart2"), "Chart2PieSeries1")), experience);
        QCOMPARE(barsOf(chartSeries<QBarSeries>(control<QChartView>(form, "Chart3"), "Chart3BarSeries1")), bars);
        QCOMPARE(app.ws.read("dotazniky/dotazniky.csv"), summary);
    }
    QCOMPARE(QImage(app.ws.path("dotazniky/vekove_rozlozeni.png")), firstImage);

    // A new listener is counted by the next run, in the same window.
    writeRecord(app.ws, 2, 'f', "25", 'n');
    QVERIFY(app.application->questionnaires().evaluate());
    QCOMPARE(chartSeries<QPieSeries>(control<QChartView>(form, "Chart1"), "Chart1PieSeries1")->slices().at(1)->label(),
        QStringLiteral("žena 50,00%"));
    // Age 25 is at index 25 - 10 = 15. The bar for age 20 set above stays at 1.
    bars[15] = 1;
    QCOMPARE(barsOf(chartSeries<QBarSeries>(control<QChartView>(form, "Chart3"), "Chart3BarSeries1")), bars);
}

void TestChartsWindow::stopsWithoutWriting_data()
{
    QTest::addColumn<QString>("damage"); // what is done to the workspace after a good evaluation
    // Each row fills either this column or the next; an empty text means that no message of that
    // kind may appear.
    QTest::addColumn<QString>("informed");
    QTest::addColumn<QString>("errorNames");
    QTest::newRow("records removed") << "remove"
                                     << "Žádná data k zobrazení."
                                     << "";
    QTest::newRow("questionnaire folder removed") << "rmdir"
                                                  << "Žádná data k zobrazení."
                                                  << "";
    QTest::newRow("flag line not a number") << "badflag"
                                            << ""
                                            << "dotaznik - 3.txt";
    QTest::newRow("summary cannot be written") << "csvfolder"
                                               << ""
                                               << "dotazniky.csv";
    QTest::newRow("an image cannot be written") << "pngfolder"
                                                << ""
                                                << "zkusenosti.png";
}

// Makes one good evaluation, notes files and charts, damages the workspace and evaluates again.
// The second run must return false, leave the window hidden, give one message and keep what was
// there.
void TestChartsWindow::stopsWithoutWriting()
{
    QFETCH(QString, damage);
    QFETCH(QString, informed);
    QFETCH(QString, errorNames);
    AppFixture app;
    const TempWorkspace &ws = app.ws;
    writeRecord(ws, 1, 'm', "20", 'y');
    writeRecord(ws, 2, 'f', "25", 'n');
    Windows &forms = app.start();
    QuestionnaireCharts &form = *forms.questionnaireCharts;
    QVERIFY(app.application->questionnaires().evaluate());
    // Hidden by hand, so that the visibility check after the second run shows whether that run
    // opened the window.
    form.hide();
    const QVector<Slice> slices
        = slicesOf(chartSeries<QPieSeries>(control<QChartView>(form, "Chart1"), "Chart1PieSeries1"));
    const QStringList kept { "dotazniky/dotazniky.csv", "dotazniky/pohlavi.png", "dotazniky/zkusenosti.png",
        "dotazniky/vekove_rozlozeni.png" };
    // Path and bytes of each file that must survive. The branches below take out the entries that
    // their damage destroys or that the failing run may rewrite.
    QMap<QString, QByteArray> before;
    for (const QString &name : kept)
        before[name] = ws.read(name);

    if (damage == "remove" || damage == "rmdir") {
        QFile::remove(ws.path("dotazniky/dotaznik - 1.txt"));
        QFile::remove(ws.path("dotazniky/dotaznik - 2.txt"));
        if (damage == "rmdir") {
            QVERIFY(QDir(ws.path("dotazniky")).removeRecursively());
            // The files went with the folder, so there is nothing left to compare. This row checks
            // only the message, the return value and the hidden window.
            before.clear();
        }
    } else if (damage == "badflag") {
        // Only the first flag is wrong, "x" where a digit belongs. The other values are well
        // formed, so the refusal can come from that flag alone.
        ws.write("dotazniky/dotaznik - 3.txt",
            "-- muz --\r\nx\r\n-- zena --\r\n0\r\n-- vek --\r\n20\r\n"
            "-- zkusenosti ano --\r\n1\r\n-- zkusenosti ne --\r\n0\r\n");
    } else if (damage == "csvfolder" || damage == "pngfolder") {
        // A new listener to count, and one of the files cannot be written.
        writeRecord(ws, 3, 'm', "30", 'y');
        const QString blocked = damage == "csvfolder" ? "dotazniky/dotazniky.csv" : "dotazniky/zkusenosti.png";
        // A folder under the file's name makes it impossible to write. The file must go first,
        // since a folder cannot be created over it.
        QFile::remove(ws.path(blocked));
        ws.mkdir(blocked);
        before.remove(blocked);
        if (damage == "pngfolder") {
            // Written before the failing image.
            before.remove("dotazniky/dotazniky.csv");
            // "vekove_rozlozeni.png" stays in the map: it comes after the failing image, so the
            // run has to stop before it.
            before.remove("dotazniky/pohlavi.png");
        }
    }
    // Read after the damage but before the second run. The damage touches only files, so these are
    // still the heights of the good evaluation.
    const QVector<qreal> bars
        = barsOf(chartSeries<QBarSeries>(control<QChartView>(form, "Chart3"), "Chart3BarSeries1"));
    const QVector<Slice> experience
        = slicesOf(chartSeries<QPieSeries>(control<QChartView>(form, "Chart2"), "Chart2PieSeries1"));

    app.messages.clear();
    QVERIFY(!app.application->questionnaires().evaluate());
    QVERIFY(!form.isVisible());
    QCOMPARE(app.messages.informed, informed.isEmpty() ? QStringList() : QStringList { informed });
    // QCOMPARE leaves the test on a mismatch, so first() below is reached only when the list holds
    // a message.
    QCOMPARE(app.messages.errors.size(), errorNames.isEmpty() ? 0 : 1);
    if (!errorNames.isEmpty())
        QVERIFY2(app.messages.errors.first().contains(errorNames), qPrintable(app.messages.errors.first()));
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        QVERIFY2(ws.read(it.key()) == it.value(), qPrintable(it.key() + " changed"));
    // The open window never shows counts that did not reach the files.
    if (damage != "remove" && damage != "rmdir") {
        // In the rows with a third listener, a chart refreshed too early would show two men of
        // three, "muž 66,67%", instead of "muž 50,00%".
        QCOMPARE(slicesOf(chartSeries<QPieSeries>(control<QChartView>(form, "Chart1"), "Chart1PieSeries1")), slices);
        QCOMPARE(
            slicesOf(chartSeries<QPieSeries>(control<QChartView>(form, "Chart2"), "Chart2PieSeries1")), experience);
        QCOMPARE(barsOf(chartSeries<QBarSeries>(control<QChartView>(form, "Chart3"), "Chart3BarSeries1")), bars);
    }
}

// Shares that put marks in awkward places: level halves, and a slice of one in a thousand (0,10%)
// on either side. With no men at all, only the women's mark is expected, since a slice of 0 shows
// none.
void TestChartsWindow::pieMarksWhole_data()
{
    QTest::addColumn<int>("men");
    QTest::addColumn<int>("women");
    QTest::addColumn<QStringList>("marks");
    QTest::newRow("50/50") << 1 << 1 << QStringList { "muž 50,00%", "žena 50,00%" };
    QTest::newRow("1/999") << 1 << 999 << QStringList { "muž 0,10%", "žena 99,90%" };
    QTest::newRow("999/1") << 999 << 1 << QStringList { "muž 99,90%", "žena 0,10%" };
    QTest::newRow("1/2") << 1 << 2 << QStringList { "muž 33,33%", "žena 66,67%" };
    QTest::newRow("3/1") << 3 << 1 << QStringList { "muž 75,00%", "žena 25,00%" };
    QTest::newRow("all women") << 0 << 4 << QStringList { "žena 100,00%" };
}

void TestChartsWindow::pieMarksWhole()
{
    QFETCH(int, men);
    QFETCH(int, women);
    QFETCH(QStringList, marks);
    AppFixture app;
    // The men have experience, the women none: the second pie has the same shares.
    for (int i = 1; i <= men + women; ++i)
        writeRecord(app.ws, i, i <= men ? 'm' : 'f', "30", i <= men ? 'y' : 'n');
    Windows &forms = app.start();
    QuestionnaireCharts &form = *forms.questionnaireCharts;
    QVERIFY(app.application->questionnaires().evaluate());
    // The marks are measured where they are drawn, so the window has to be on the screen first.
    QVERIFY(QTest::qWaitForWindowExposed(&form));

    QCOMPARE(drawnMarks(control<QChartView>(form, "Chart1")), marks);
    QStringList experience = marks;
    // Works on the copy: "žena 99,90%" becomes "ne 99,90%". The shares stay, because the records
    // tie experience to sex.
    experience.replaceInStrings("muž", "ano").replaceInStrings("žena", "ne");
    experience.sort();
    QCOMPARE(drawnMarks(control<QChartView>(form, "Chart2")), experience);
}

// Compares the written images with a fresh picture of each chart in the open window, then looks
// closely at one bar.
void TestChartsWindow::imagesAsTheWindowShowsThem()
{
    AppFixture app;
    writeEightListeners(app.ws);
    Windows &forms = app.start();
    QuestionnaireCharts &form = *forms.questionnaireCharts;
    QVERIFY(app.application->questionnaires().evaluate());
    QVERIFY(QTest::qWaitForWindowExposed(&form));

    // Along the edges the images show what the window shows there, the button face.
    const std::pair<QChartView *, QString> images[]
        = { { control<QChartView>(form, "Chart1"), "dotazniky/pohlavi.png" },
              { control<QChartView>(form, "Chart2"), "dotazniky/zkusenosti.png" },
              { control<QChartView>(form, "Chart3"), "dotazniky/vekove_rozlozeni.png" } };
    for (const auto &[view, name] : images) {
        const QImage image(app.ws.path(name));
        const QImage shown = view->grab().toImage();
        // Holds at a device pixel ratio of 1. On a scaled display the grabbed picture would have
        // more pixels than the chart has units.
        QCOMPARE(shown.size(), image.size());
        const int w = image.width();
        const int h = image.height();
        // Five points near the corners and sides. For 352 x 307 they are (1, 1), (176, 3), (349,
        // 153), (176, 305) and (4, 302).
        for (const QPoint &edge : { QPoint(1, 1), QPoint(w / 2, 3), QPoint(w - 3, h / 2), QPoint(w / 2, h - 2), QPoint(4, h - 5) }) {
            QCOMPARE(shown.pixelColor(edge), form.palette().color(QPalette::Button));
            QCOMPARE(image.pixelColor(edge), shown.pixelColor(edge));
        }
    }

    // The bar of age 20 (three listeners) is green to its edges: across it, halfway up, no pixel
    // is darker green than the blend of its own colour with the background.
    const QImage ages(app.ws.path("dotazniky/vekove_rozlozeni.png"));
    QChart *chart = control<QChartView>(form, "Chart3")->chart();
    // The x value is the index of the bar, 10 for age 20, and 1.5 is half of its three listeners,
    // so the point lies in the middle of the bar.
    const QPoint middle = chart
                              ->mapToPosition(QPointF(20 - 10, 1.5),
                                  chartSeries<QBarSeries>(control<QChartView>(form, "Chart3"), "Chart3BarSeries1"))
                              .toPoint();
    int green = 0;
    for (int x = middle.x() - 12; x <= middle.x() + 12; ++x) {
        const QColor pixel = ages.pixelColor(x, middle.y());
        green += pixel == QColor(0, 255, 0);
        // A dark outline would have little of all three colours, such as (0, 128, 0), and fails.
        // Pure green passes by its 255, and a blend with a light background passes by its raised
        // red and blue.
        QVERIFY2(!(pixel.green() < 230 && pixel.red() < 100 && pixel.blue() < 100),
            qPrintable(QStringLiteral("x %1: %2").arg(x).arg(pixel.name())));
    }
    // Proves that the 25 pixels did cross the bar. Over bare background the loop above would find
    // nothing wrong.
    QVERIFY2(green >= 3, qPrintable(QString::number(green)));
}

// Supplies main() with a QApplication. The moc file has to be included below because the class
// with Q_OBJECT is defined in this source file.
QTEST_MAIN(TestChartsWindow)
#include "test_chartswindow.moc"
