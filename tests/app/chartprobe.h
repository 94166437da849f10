#pragma once
// Where a value of a results chart lands in its image: the chart's own coordinates are the
// image's, because the image is the chart rendered at its own size.

#include <QAbstractAxis>
#include <QChart>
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
