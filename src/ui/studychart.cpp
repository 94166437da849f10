#include "ui/studychart.h"

#include "platform/widgets/window.h"

#include <QBarCategoryAxis>
#include <QBoxPlotSeries>
#include <QBoxSet>
#include <QCategoryAxis>
#include <QChart>
#include <QLegendMarker>
#include <QLineSeries>
#include <QScatterSeries>
#include <QValueAxis>

#include <algorithm>

namespace {

const QColor kBoxColour(173, 216, 230); // light blue, as the boxes of statistics programs
const QColor kMeanColour(200, 0, 0); // the mean and its interval stand out in red
constexpr double kCapHalfWidth = 0.06; // in samples

void hideFromLegend(QChart *chart, QAbstractSeries *series)
{
    for (QLegendMarker *marker : chart->legend()->markers(series))
        marker->setVisible(false);
}

// A straight red segment from (x1, y1) to (x2, y2) in the sample and rating coordinates.
void addSegment(QChart *chart, QValueAxis *x, QValueAxis *y, double x1, double y1, double x2, double y2)
{
    auto *segment = new QLineSeries;
    QPen pen(kMeanColour);
    pen.setWidth(2);
    segment->setPen(pen);
    segment->append(x1, y1);
    segment->append(x2, y2);
    chart->addSeries(segment);
    segment->attachAxis(x);
    segment->attachAxis(y);
    hideFromLegend(chart, segment);
}

} // namespace

QChart *buildStudyChart(int test, const std::array<SampleStatistics, kStudySamples> &statistics,
    const std::array<QString, kStudySamples> &letters)
{
    auto *chart = new QChart;
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->setBackgroundRoundness(0);
    chart->setDropShadowEnabled(false);
    chart->setPlotAreaBackgroundBrush(QBrush(Qt::white));
    chart->setPlotAreaBackgroundVisible(true);
    chart->setTitle(QStringLiteral("Test %1: průměrná hodnocení posluchačů").arg(test));
    chart->setTitleFont(pixelFont(15, true));
    chart->setTitleBrush(QBrush(Qt::blue));
    chart->legend()->setAlignment(Qt::AlignBottom);
    chart->legend()->setFont(pixelFont(11));

    // The boxes stand on a category axis of the five samples; the mean markers and the
    // intervals on a hidden value axis over the same width, from -0,5 to 4,5, so that sample k
    // is at k - 1 on both.
    auto *samples = new QBarCategoryAxis;
    const bool lettered = std::any_of(letters.begin(), letters.end(), [](const QString &l) { return !l.isEmpty(); });
    for (int sample = 1; sample <= kStudySamples; ++sample) {
        const QString &group = letters[size_t(sample - 1)];
        samples->append(lettered ? QStringLiteral("%1 (%2)").arg(sample).arg(group.isEmpty() ? QStringLiteral("–") : group)
                                 : QString::number(sample));
    }
    samples->setTitleText(lettered ? QStringLiteral("číslo vzorku a skupina (stejné písmeno: vzorky se neliší)")
                                   : QStringLiteral("číslo vzorku"));
    samples->setTitleFont(pixelFont(12));
    samples->setTitleBrush(QBrush(Qt::blue));
    samples->setLabelsFont(pixelFont(11));
    samples->setGridLineVisible(false);
    chart->addAxis(samples, Qt::AlignBottom);

    auto *positions = new QValueAxis;
    positions->setRange(-0.5, kStudySamples - 0.5);
    positions->setVisible(false);
    chart->addAxis(positions, Qt::AlignBottom);

    auto *ratings = new QValueAxis;
    ratings->setRange(1, 5);
    ratings->setTickCount(5);
    ratings->setMinorTickCount(1);
    ratings->setLabelFormat(QStringLiteral("%d"));
    ratings->setTitleText(QStringLiteral("průměrné hodnocení posluchače"));
    ratings->setTitleFont(pixelFont(12));
    ratings->setTitleBrush(QBrush(Qt::blue));
    ratings->setLabelsFont(pixelFont(11));
    chart->addAxis(ratings, Qt::AlignLeft);

    // The words of the rating screen's scale, at its two ends.
    auto *scaleWords = new QCategoryAxis;
    scaleWords->setRange(1, 5);
    scaleWords->setStartValue(0);
    scaleWords->append(QStringLiteral("Stejné"), 1);
    scaleWords->append(QStringLiteral("Odlišné"), 5);
    scaleWords->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    scaleWords->setLabelsFont(pixelFont(12, true));
    scaleWords->setGridLineVisible(false);
    scaleWords->setLineVisible(false);
    chart->addAxis(scaleWords, Qt::AlignRight);

    auto *boxes = new QBoxPlotSeries;
    boxes->setName(QStringLiteral("medián, kvartily, nejmenší a největší průměr"));
    boxes->setBoxWidth(0.35);
    boxes->setBrush(kBoxColour);
    boxes->setPen(QPen(Qt::black, 1));
    auto *means = new QScatterSeries;
    means->setName(QStringLiteral("průměr a jeho 95% interval spolehlivosti"));
    means->setMarkerShape(QScatterSeries::MarkerShapeRotatedRectangle);
    means->setMarkerSize(11);
    means->setColor(kMeanColour);
    means->setBorderColor(kMeanColour);

    for (int sample = 1; sample <= kStudySamples; ++sample) {
        const SampleStatistics &s = statistics[size_t(sample - 1)];
        auto *set = new QBoxSet(QString::number(sample));
        if (s.n > 0) {
            set->setValue(QBoxSet::LowerExtreme, *s.min);
            set->setValue(QBoxSet::LowerQuartile, *s.q1);
            set->setValue(QBoxSet::Median, *s.median);
            set->setValue(QBoxSet::UpperQuartile, *s.q3);
            set->setValue(QBoxSet::UpperExtreme, *s.max);
        } else {
            // An empty slot keeps the other boxes on their categories; it is drawn nowhere
            // visible, below the axis.
            for (int i = QBoxSet::LowerExtreme; i <= QBoxSet::UpperExtreme; ++i)
                set->setValue(i, -10);
        }
        boxes->append(set);
    }
    chart->addSeries(boxes);
    boxes->attachAxis(samples);
    boxes->attachAxis(ratings);

    for (int sample = 1; sample <= kStudySamples; ++sample) {
        const SampleStatistics &s = statistics[size_t(sample - 1)];
        const double x = sample - 1 + kStudyChartMeanOffset;
        if (s.ciLow && s.ciHigh) {
            addSegment(chart, positions, ratings, x, *s.ciLow, x, *s.ciHigh);
            addSegment(chart, positions, ratings, x - kCapHalfWidth, *s.ciLow, x + kCapHalfWidth, *s.ciLow);
            addSegment(chart, positions, ratings, x - kCapHalfWidth, *s.ciHigh, x + kCapHalfWidth, *s.ciHigh);
        }
        if (s.mean)
            means->append(x, *s.mean);
    }
    chart->addSeries(means);
    means->attachAxis(positions);
    means->attachAxis(ratings);
    return chart;
}
