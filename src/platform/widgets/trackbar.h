#pragma once
// A vertical rating slider: minimum at the bottom, tick marks on the right, and a selection
// range painted beside the groove (used by the tutorial to show the whole scale). It takes the
// mouse wheel only while it has the keyboard focus, so scrolling over the window never changes
// a rating that the listener is not working on.

#include <QSlider>

class TrackBar : public QSlider
{
    Q_OBJECT
public:
    explicit TrackBar(QWidget *parent = nullptr);

    // The selection range [start, end] in slider units; nothing is painted while end <= start.
    void setSelStart(int value);
    void setSelEnd(int value);
    int selStart() const { return m_selStart; }
    int selEnd() const { return m_selEnd; }

    // The slider's units per value it stands for: 10 for a rating held in tenths, so that a
    // screen reader reads 35 as "3,5". 1 (the default) reads the value as it is.
    void setValueDivisor(int divisor) { m_divisor = qMax(1, divisor); }
    int valueDivisor() const { return m_divisor; }
    // `value` / `divisor` with as many decimals as the divisor has zeros, decimal comma.
    static QString valueText(int value, int divisor);

protected:
    void paintEvent(QPaintEvent *event) override;
    // Ignored (passed on to the window) unless the slider has the focus.
    void wheelEvent(QWheelEvent *event) override;

private:
    int m_selStart = 0;
    int m_selEnd = 0;
    int m_divisor = 1;
};
