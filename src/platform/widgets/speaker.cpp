/*
 * Paints the loudspeaker afresh on a transparent pixmap at each call.
 */
#include "platform/widgets/speaker.h"

#include <QPainter>
#include <QPainterPath>

QPixmap speakerPixmap()
{
    QPixmap pixmap(40, 40);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(40, 40, 40));
    QPainterPath body;
    body.moveTo(4, 15);
    body.lineTo(11, 15);
    body.lineTo(20, 7);
    body.lineTo(20, 33);
    body.lineTo(11, 25);
    body.lineTo(4, 25);
    body.closeSubpath();
    painter.drawPath(body);
    QPen wave(QColor(0, 90, 200), 2.5, Qt::SolidLine, Qt::RoundCap);
    painter.setPen(wave);
    painter.setBrush(Qt::NoBrush);
    // Angles count in sixteenths of a degree, so each arc runs from -45 to +45 degrees, opening
    // right around (20, 20). The largest reaches x = 36 plus half the pen width.
    for (int radius : {6, 11, 16})
        painter.drawArc(QRectF(20 - radius, 20 - radius, 2 * radius, 2 * radius), -45 * 16, 90 * 16);
    return pixmap;
}
