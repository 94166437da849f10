#pragma once
// The listening aids' strip: the reference's outline over time, the segment shaded over it and the
// play position as a vertical line. Dragging the mouse over it asks for a segment; it decides
// nothing itself. A screen reader reads its name and, as its description, the segment in seconds.

#include "core/recordings/waveform.h"

#include <QWidget>

class WaveformStrip : public QWidget
{
    Q_OBJECT
public:
    explicit WaveformStrip(QWidget *parent);

    // The outline to draw (empty: none yet, a flat line instead).
    void showOutline(const Waveform &outline);
    // The time the strip's width stands for, in ms (below 1: not known, so drags ask for nothing).
    void showLength(qint64 lengthMs);
    // The segment [startMs, endMs] shaded, or none; `spoken` is what a reader says of it.
    void showSegment(bool set, qint64 startMs, qint64 endMs, const QString &spoken);
    // The play position line at `positionMs`; below 0 no line.
    void showPosition(qint64 positionMs);
    // Everything back as built: no outline, no length, no segment, no line.
    void clear();

    qint64 positionShown() const { return m_positionMs; }
    // The ms a horizontal position within the strip stands for (0 … length), -1 without a length.
    qint64 msAt(int x) const;
    // The horizontal position of `ms` (0 … width); also where the line is drawn.
    int xOf(qint64 ms) const;

signals:
    // The mouse was dragged from `fromMs` (where the button went down) to `toMs`.
    void segmentDragged(qint64 fromMs, qint64 toMs);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QRect plotArea() const;

    Waveform m_outline;
    qint64 m_lengthMs = 0;
    bool m_segmentSet = false;
    qint64 m_startMs = 0;
    qint64 m_endMs = 0;
    qint64 m_positionMs = -1;
    bool m_dragging = false;
    int m_pressX = 0;
    qint64 m_pressMs = 0;
};
