// The study summary's chart: every sample's box and mean land where its statistics put them,
// the interval only where there is one, and the value axis stays 1..5 whatever the data.

#include "platform/chartimage.h"
#include "ui/studychart.h"

#include <QBoxPlotSeries>
#include <QBoxSet>
#include <QCategoryAxis>
#include <QChart>
#include <QLineSeries>
#include <QScatterSeries>
#include <QValueAxis>
#include <QtTest>
#include <memory>

namespace {

// Sample 1: five listeners 1..5 (mean 3, CI 3 -+ 1,9632); sample 2: one listener; sample 3:
// none; samples 4 and 5: everybody near the top of the scale.
std::array<SampleStatistics, kStudySamples> fixtureStatistics()
{
    return {describeValues({1, 2, 3, 4, 5}), describeValues({4.5}), describeValues({}),
        describeValues({4.8, 5, 5, 4.9}), describeValues({4.2, 4.4, 4.6})};
}

template <typename T> QList<T *> seriesOf(QChart *chart)
{
    QList<T *> found;
    for (QAbstractSeries *series : chart->series())
        if (auto *s = qobject_cast<T *>(series))
            found << s;
    return found;
}

// The red segments that cross or touch x, as (y1, y2) pairs.
QList<QPair<double, double>> segmentsAt(QChart *chart, double x)
{
    QList<QPair<double, double>> segments;
    for (QLineSeries *line : seriesOf<QLineSeries>(chart)) {
        const QList<QPointF> points = line->points();
        if (points.size() == 2 && qMin(points[0].x(), points[1].x()) <= x + 1e-9
            && qMax(points[0].x(), points[1].x()) >= x - 1e-9)
            segments << qMakePair(points[0].y(), points[1].y());
    }
    return segments;
}

} // namespace

class TestStudyChart : public QObject
{
    Q_OBJECT
private slots:
    void boxesMeansAndIntervals_data();
    void boxesMeansAndIntervals();
    void axisFixedWithScaleWords();
    void imageShowsBoxesAndMeans();
};

void TestStudyChart::boxesMeansAndIntervals_data()
{
    QTest::addColumn<int>("sample");
    QTest::addColumn<bool>("hasBox");
    QTest::addColumn<bool>("hasInterval");
    QTest::newRow("five listeners") << 1 << true << true;
    QTest::newRow("one listener: box, mean, no interval") << 2 << true << false;
    QTest::newRow("no listener: nothing") << 3 << false << false;
    QTest::newRow("four listeners at the top") << 4 << true << true;
    QTest::newRow("three listeners") << 5 << true << true;
}

void TestStudyChart::boxesMeansAndIntervals()
{
    QFETCH(int, sample);
    QFETCH(bool, hasBox);
    QFETCH(bool, hasInterval);
    const auto statistics = fixtureStatistics();
    const SampleStatistics &s = statistics[size_t(sample - 1)];
    std::unique_ptr<QChart> chart(buildStudyChart(2, statistics));

    const QList<QBoxPlotSeries *> boxes = seriesOf<QBoxPlotSeries>(chart.get());
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0]->count(), kStudySamples);
    QBoxSet *set = boxes[0]->boxSets().at(sample - 1);
    QCOMPARE(set->label(), QString::number(sample));
    if (hasBox) {
        QCOMPARE(set->at(QBoxSet::LowerExtreme), *s.min);
        QCOMPARE(set->at(QBoxSet::LowerQuartile), *s.q1);
        QCOMPARE(set->at(QBoxSet::Median), *s.median);
        QCOMPARE(set->at(QBoxSet::UpperQuartile), *s.q3);
        QCOMPARE(set->at(QBoxSet::UpperExtreme), *s.max);
    } else {
        QVERIFY(set->at(QBoxSet::UpperExtreme) < 1); // below the visible axis
    }

    const double x = sample - 1 + kStudyChartMeanOffset;
    const QList<QScatterSeries *> means = seriesOf<QScatterSeries>(chart.get());
    QCOMPARE(means.size(), 1);
    int meanPoints = 0;
    for (const QPointF &point : means[0]->points()) {
        if (qFuzzyCompare(point.x(), x)) {
            ++meanPoints;
            QCOMPARE(point.y(), *s.mean);
        }
    }
    QCOMPARE(meanPoints, hasBox ? 1 : 0);

    // The whisker from the lower to the upper bound, and a cap at each bound.
    const QList<QPair<double, double>> segments = segmentsAt(chart.get(), x);
    if (!hasInterval) {
        QVERIFY(segments.isEmpty());
        return;
    }
    QVERIFY(segments.contains(qMakePair(*s.ciLow, *s.ciHigh)));
    QVERIFY(segments.contains(qMakePair(*s.ciLow, *s.ciLow)));
    QVERIFY(segments.contains(qMakePair(*s.ciHigh, *s.ciHigh)));
    if (sample == 1) {
        QVERIFY(qAbs(*s.ciLow - (3 - 1.9632)) < 1e-4);
        QVERIFY(qAbs(*s.ciHigh - (3 + 1.9632)) < 1e-4);
    }
}

void TestStudyChart::axisFixedWithScaleWords()
{
    // Every average at 5,0 and every interval wider than the scale: the axis still spans 1..5.
    std::array<SampleStatistics, kStudySamples> statistics;
    statistics.fill(describeValues({ 5, 5, 5 }));
    statistics[0] = describeValues({ 1, 5 });
    std::unique_ptr<QChart> chart(buildStudyChart(6, statistics));
    QCOMPARE(chart->title(), QStringLiteral("Test 6: průměrná hodnocení posluchačů"));

    QValueAxis *ratings = nullptr;
    QCategoryAxis *words = nullptr;
    for (QAbstractAxis *axis : chart->axes(Qt::Vertical)) {
        if (auto *c = qobject_cast<QCategoryAxis *>(axis))
            words = c;
        else if (auto *v = qobject_cast<QValueAxis *>(axis))
            ratings = v;
    }
    QVERIFY(ratings && words);
    QCOMPARE(ratings->min(), 1.0);
    QCOMPARE(ratings->max(), 5.0);
    QCOMPARE(words->categoriesLabels(), QStringList({ QStringLiteral("Stejné"), QStringLiteral("Odlišné") }));
    QCOMPARE(words->endValue(QStringLiteral("Stejné")), 1.0);
    QCOMPARE(words->endValue(QStringLiteral("Odlišné")), 5.0);
}

void TestStudyChart::imageShowsBoxesAndMeans()
{
    const auto statistics = fixtureStatistics();
    std::unique_ptr<QChart> chart(buildStudyChart(1, statistics));
    const QSize size = studyChartSize();
    chart->resize(size);
    const QImage image = renderChart(chart.get(), size);
    QCOMPARE(image.size(), size);

    QBoxPlotSeries *boxes = seriesOf<QBoxPlotSeries>(chart.get()).first();
    QScatterSeries *means = seriesOf<QScatterSeries>(chart.get()).first();
    auto colourAt = [&](double x, double y, QAbstractSeries *series) {
        const QPointF p = chart->mapToPosition(QPointF(x, y), series);
        return image.pixelColor(qRound(p.x()), qRound(p.y()));
    };
    auto isBoxBlue = [](const QColor &c) { return c.blue() > 200 && c.red() < 200 && c.red() > 140; };
    auto isMeanRed = [](const QColor &c) { return c.red() > 150 && c.green() < 80 && c.blue() < 80; };

    // Inside sample 1's box (between its quartiles 2 and 4, off the median line at 3).
    QVERIFY2(isBoxBlue(colourAt(0, 2.5, boxes)), qPrintable(colourAt(0, 2.5, boxes).name()));
    // Sample 4's box lies near the top: blue at its middle, white well below it.
    QVERIFY(isBoxBlue(colourAt(3, 4.88, boxes)) || isBoxBlue(colourAt(3, 4.92, boxes)));
    QCOMPARE(colourAt(3, 2.3, boxes), QColor(Qt::white));
    // Sample 3 has no listener: white where a box would be.
    QCOMPARE(colourAt(2, 3.3, boxes), QColor(Qt::white));
    // The means are red diamonds right of the boxes.
    QVERIFY2(isMeanRed(colourAt(kStudyChartMeanOffset, 3, means)),
        qPrintable(colourAt(kStudyChartMeanOffset, 3, means).name()));
    QVERIFY(isMeanRed(colourAt(1 + kStudyChartMeanOffset, 4.5, means)));
}

QTEST_MAIN(TestStudyChart)
#include "test_studychart.moc"
