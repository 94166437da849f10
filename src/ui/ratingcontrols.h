#pragma once
// The controls of the rating screen, shared by the rating screen and the tutorial, which is a
// copy of it: the reference button, five sample buttons with their playback indicators, five
// vertical sliders 10 (bottom) … 50 (top) with read-only value boxes, the scale labels, the
// separator rule, the confirm button, the counter label and the indicator timer.

#include <QPoint>
#include <QSize>
#include <QString>
#include <QWidget>
#include <array>

class ListeningAidKeys;
class ListeningSegment;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class TrackBar;
class WaveformStrip;
struct Waveform;

struct RatingControls
{
    QPushButton *referenceButton = nullptr; // "Button1", "Reference"
    std::array<QPushButton *, 5> sampleButtons {}; // "Button2" … "Button6", "Vzorek 1" … "Vzorek 5"
    std::array<QLabel *, 5> indicators {}; // "Image1" … "Image5", hidden playback pictures
    std::array<TrackBar *, 5> sliders {}; // "TrackBar1" … "TrackBar5"
    std::array<QLineEdit *, 5> valueBoxes {}; // "Edit1" … "Edit5", read-only, "1,0"
    QLabel *differentLabel = nullptr; // "Label1", "Odlišné" beside the top
    QLabel *sameLabel = nullptr; // "Label2", "Stejné" beside the bottom
    QLabel *rule = nullptr; // "Label3", a rule of 131 underscores
    QPushButton *confirmButton = nullptr; // "Button7", "Další test"
    QLabel *counter = nullptr; // "Label4", "1/N"
    QTimer *indicatorTimer = nullptr; // "Timer1", single-shot 2500 ms, not started
};

// Creates the controls as children of `window`, with their object names, positions, fonts and
// what a screen reader says of them. Every slider change shows its rating ("1,0" … "5,0") in the
// value box below it. `confirmButton` gives the left, top of the confirm button, `counter` the
// counter's position. The indicator timer's tick hides every indicator.
void buildRatingControls(
    QWidget *window, RatingControls &controls, QPoint confirmButton, int confirmButtonWidth, QPoint counter);

// Shows the indicator of `index` (0..4) and starts the timer unless it already runs, so that
// the first tick comes 2500 ms after the press that started it and hides every indicator.
void showIndicator(RatingControls &controls, int index);
// Stops the timer and hides every indicator (also what the timer's tick does).
void hideIndicators(RatingControls &controls);
// Every slider back to 10 (the value boxes follow).
void resetSliders(RatingControls &controls);
// The left edge of the sample button at `position` (1..5), for what stands beneath it.
int sampleButtonLeft(int position);

// The listening aids below the rating controls, made the first time a window shows them.
struct ListeningAidControls
{
    WaveformStrip *strip = nullptr; // "PaintBox1": the reference's outline, segment and position
    QCheckBox *loop = nullptr;      // "CheckBox1", "Smyčka" (key L)
    QCheckBox *keep = nullptr;      // "CheckBox2", "Ponechat úsek"
    QLabel *segmentText = nullptr;  // "Label10": the segment in seconds
    ListeningAidKeys *keys = nullptr;
};

// A window built around these controls (the rating screen and the tutorial), with the rating
// keys (R, 1 … 5) installed, and the listening aids beneath them when they are on.
class RatingWindow : public QWidget
{
    Q_OBJECT
public:
    struct Layout
    {
        QString caption;
        QSize size;        // client area
        QPoint confirmButton; // left, top of the confirm button
        int confirmButtonWidth;
        QPoint counter;
    };
    explicit RatingWindow(const Layout &layout);

    // Stops the indicator timer and hides every indicator, as its tick does.
    void hideIndicators() { ::hideIndicators(m_controls); }

    // The height the aids add below the window's own controls, in pixels.
    static constexpr int kAidsHeight = 112;
    // The columns of the outline the strip draws (one a pixel).
    static int waveformColumns();
    // On: the window grows downward by kAidsHeight (no control of its own moves) and shows the
    // strip, "Smyčka", "Ponechat úsek" and the segment's text, with their keys; the strip starts
    // empty. Off: the window has its own size again, the aids are hidden and their keys do
    // nothing, so it is as a window that never had them.
    void showListeningAids(bool on);
    bool listeningAidsShown() const { return m_aidsShown; }
    // The reference's outline (empty: none) over the length the strip stands for.
    void showWaveform(const Waveform &outline);
    void showRecordingLength(qint64 lengthMs);
    // The segment with the two ticks, and the segment's text on screen and for a reader.
    void showSegment(const ListeningSegment &segment);
    // The play position line (ms in the reference; below 0 none).
    void showPlayPosition(qint64 positionMs);

signals:
    // The listener's requests through the aids: `[`, `]`, `\`, a drag over the strip from
    // `fromMs` (where the button went down) to `toMs`, "Smyčka" (or L) and "Ponechat úsek".
    void segmentStartRequested();
    void segmentEndRequested();
    void segmentClearRequested();
    void segmentDragged(qint64 fromMs, qint64 toMs);
    void loopRequested(bool on);
    void keepSegmentRequested(bool on);

protected:
    RatingControls m_controls;

private:
    void buildListeningAids();

    QSize m_ownSize;
    bool m_aidsShown = false;
    ListeningAidControls m_aids;
};
