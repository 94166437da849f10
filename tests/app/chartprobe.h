#pragma once
// Where a value of a results chart lands in its image: the chart's own coordinates are the
// image's, because the image is the chart rendered at its own size. And the results viewer's
// parts of one test, reached by their object names.

#include "platform/widgets/stringgrid.h"
#include "support/control.h"

#include <QAbstractAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QGraphicsSimpleTextItem>
#include <QValueAxis>

// The pixel column of sample `sample` on the chart's visible bottom axis and the pixel row of
// the rating `value` on its 0..5 left axis.
inline QPoint chartPixel(QChart *chart, double sample, double value)
{
    QValueAxis *bottom = nullptr;
    for (QAbstractAxis *axis : chart->axes(Qt::Horizontal)) {
        if (axis->isVisible())
            bottom = qobject_cast<QValueAxis *>(axis);
    }
    Q_ASSERT(bottom);
    const QRectF plot = chart->plotArea();
    const double x = plot.left() + (sample - bottom->min()) / (bottom->max() - bottom->min()) * plot.width();
    const double y = plot.bottom() - value / 5.0 * plot.height();
    return QPointF(x, y).toPoint();
}

// The results viewer's table, chart, points and chart title of `test` (1..6), reached by their
// object names ("StringGrid1", "Chart1", "Chart1BarSeries1" …).
inline StringGrid *grid(const QWidget &viewer, int test)
{
    return control<StringGrid>(viewer, QStringLiteral("StringGrid%1").arg(test));
}
inline QChartView *chartView(const QWidget &viewer, int test)
{
    return control<QChartView>(viewer, QStringLiteral("Chart%1").arg(test));
}
inline QChart *chart(const QWidget &viewer, int test)
{
    return chartView(viewer, test)->chart();
}
// The bar set of the chart's series: value i is the height of the bar at x = i + 1.
inline QBarSet *points(const QWidget &viewer, int test)
{
    return chartSeries<QBarSeries>(chartView(viewer, test), QStringLiteral("Chart%1BarSeries1").arg(test))
        ->barSets()
        .value(0);
}
// The title drawn at the top right of the chart: the chart's only plain text item.
inline QGraphicsSimpleTextItem *chartTitle(const QWidget &viewer, int test)
{
    for (QGraphicsItem *item : chart(viewer, test)->childItems()) {
        if (auto *title = qgraphicsitem_cast<QGraphicsSimpleTextItem *>(item))
            return title;
    }
    control_detail::failMissingControl(
        "QGraphicsSimpleTextItem", QStringLiteral("chart title"), chartView(viewer, test));
}
