#include "platform/widgets/bitbtn.h"

BitBtn::BitBtn(const QString &caption, QWidget *parent)
    : QPushButton(caption, parent)
{
    // Right-to-left layout puts the icon after the text; the caption itself stays readable.
    setLayoutDirection(Qt::RightToLeft);
}

void BitBtn::setGlyph(const QPixmap &glyph)
{
    if (glyph.isNull()) {
        setIcon(QIcon());
        return;
    }
    setIcon(QIcon(glyph));
    setIconSize(glyph.size());
}
