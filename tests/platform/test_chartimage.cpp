// Chart images have exactly the requested size and show the bars in their colours.

#include "fakeservices.h"
#include "platform/chartimage.h"

#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QValueAxis>
#include <QtTest>

// Draws a bar chart in a known green on a known background, has saveChartPng write it, then loads
// the PNG and judges it by its pixels. The size test runs once per data row, with the chart alone
// or already laid out in a window at another size. The last test checks the Status returned when
// the target cannot be written.
class TestChartImage : public QObject
{
    Q_OBJECT
private slots:
    void sizeAndColour_data();
    void sizeAndColour();
    void unwritableTargetIsReported();
};

static QChart *greenBarChart()
{
    auto *chart = new QChart;
    // An animated bar could still be growing when the image is taken, leaving too few green
    // pixels.
    chart->setAnimationOptions(QChart::NoAnimation);
    auto *set = new QBarSet(QString());
    set->setColor(QColor(0, 255, 0));
    *set << 4.0 << 4.0 << 4.0;
    auto *series = new QBarSeries;
    series->append(set);
    series->setBarWidth(0.9);
    chart->addSeries(series);
    auto *axis = new QValueAxis;
    axis->setRange(0, 5);
    chart->addAxis(axis, Qt::AlignLeft);
    series->attachAxis(axis);
    chart->legend()->hide();
    chart->setBackgroundBrush(QColor(236, 233, 216));
    // Rounded corners would leave the pixel at (1, 1) outside the background.
    chart->setBackgroundRoundness(0);
    return chart;
}

void TestChartImage::sizeAndColour_data()
{
    QTest::addColumn<bool>("inShownView");
    QTest::newRow("chart alone") << false;
    QTest::newRow("chart shown in a smaller view") << true;
}

void TestChartImage::sizeAndColour()
{
    QFETCH(bool, inShownView);
    TempWorkspace ws;
    QChart *chart = greenBarChart();
    std::unique_ptr<QChartView> view;
    std::unique_ptr<QChart> owned;
    if (inShownView) {
        view = std::make_unique<QChartView>(chart);
        view->resize(120, 90);
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view.get()));
    } else {
        // QChartView takes ownership of its chart, so only a chart without a view goes to the
        // unique_ptr.
        owned.reset(chart);
    }
    const QString path = ws.path("chart.png");
    const Status status = saveChartPng(chart, QSize(256, 432), path);
    QVERIFY2(status.ok(), qPrintable(status.message()));
    const QImage image(path);
    QCOMPARE(image.size(), QSize(256, 432));
    int green = 0;
    // Every second pixel in both directions gives 128 * 216 = 27648 samples.
    for (int y = 0; y < image.height(); y += 2) {
        for (int x = 0; x < image.width(); x += 2)
            green += image.pixelColor(x, y) == QColor(0, 255, 0);
    }
    QVERIFY2(green > 500, qPrintable(QString("green samples: %1").arg(green)));
    // The chart's background reaches the edges, as in a window, where no white frame shows.
    for (const QPoint &edge : { QPoint(1, 1), QPoint(128, 2), QPoint(254, 216), QPoint(128, 430), QPoint(2, 300) })
        QCOMPARE(image.pixelColor(edge), QColor(236, 233, 216));
    // Saving at 256 x 432 must leave the shown chart at its viewport's size.
    if (view)
        QCOMPARE(chart->size().toSize(), view->viewport()->size());
}

void TestChartImage::unwritableTargetIsReported()
{
    TempWorkspace ws;
    std::unique_ptr<QChart> chart(greenBarChart());
    // A folder at the target path keeps the file from being created, even for root.
    ws.mkdir("chart.png");
    const Status status = saveChartPng(chart.get(), QSize(256, 432), ws.path("chart.png"));
    QVERIFY(!status.ok());
    QVERIFY(status.message().contains("chart.png"));
}

QTEST_MAIN(TestChartImage)
#include "test_chartimage.moc"
