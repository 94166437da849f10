#include "platform/chartimage.h"

#include "core/workspace/textio.h"

#include <QBuffer>
#include <QChart>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QPainter>

QImage renderChart(QChart *chart, const QSize &size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(1);
    // The chart paints its background inside its layout's margins only; in a window the frame
    // around it shows the same colour (the view behind the chart), so the image takes it too.
    const QBrush background = chart->backgroundBrush();
    image.fill(chart->isBackgroundVisible() && background.style() == Qt::SolidPattern ? background.color()
                                                                                       : QColor(Qt::white));

    // A chart shown in a view belongs to that view's scene; draw it in a scene of its own only
    // when it has none, and always at the requested size.
    QGraphicsScene *ownScene = nullptr;
    QGraphicsScene *scene = chart->scene();
    if (!scene) {
        ownScene = new QGraphicsScene;
        ownScene->addItem(chart);
        scene = ownScene;
    }
    const QRectF oldGeometry = chart->geometry();
    chart->setGeometry(QRectF(QPointF(0, 0), QSizeF(size)));
    chart->layout()->activate();
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        scene->render(&painter, QRectF(0, 0, size.width(), size.height()),
                      chart->mapRectToScene(QRectF(QPointF(0, 0), QSizeF(size))));
    }
    chart->setGeometry(oldGeometry);
    if (ownScene) {
        ownScene->removeItem(chart);
        delete ownScene;
    }
    return image;
}

Status saveChartPng(QChart *chart, const QSize &size, const QString &path)
{
    const QImage image = renderChart(chart, size);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        return Status::failure(cannotWriteMessage(path, QStringLiteral("Obrázek grafu nelze převést do formátu PNG.")));
    return writeWholeFileBytes(path, bytes);
}
