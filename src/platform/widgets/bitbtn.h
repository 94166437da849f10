#pragma once
// A push button whose picture glyph stands right of its caption.

#include <QPushButton>

class BitBtn : public QPushButton
{
    Q_OBJECT
public:
    explicit BitBtn(const QString &caption, QWidget *parent = nullptr);

    // A null pixmap removes the glyph.
    void setGlyph(const QPixmap &glyph);
    bool hasGlyph() const { return !icon().isNull(); }
};
