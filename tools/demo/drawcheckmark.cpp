// Draws the green check mark (zatrzitko.png) used by the demo workspace.
// QImage + QPainter render offscreen, so no display or QGuiApplication is
// needed; the generator script runs this on headless machines too.

#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QString>
#include <QTextStream>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);

    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 2) {
        err << "Použití: drawcheckmark CESTA.png\n";
        return 2;
    }
    const QString path = args.at(1);

    constexpr int size = 24;
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);

    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing, true);

        QPainterPath tick;
        tick.moveTo(4.5, 12.5);
        tick.lineTo(9.5, 17.5);
        tick.lineTo(19.5, 6.0);

        QPen pen(QColor(0x2e, 0x9e, 0x3c));
        pen.setWidthF(3.5);
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(tick);
    }

    if (!image.save(path, "PNG")) {
        err << "Nelze zapsat obrázek: " << path << "\n";
        return 1;
    }
    return 0;
}
