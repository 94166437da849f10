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

class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class TrackBar;

struct RatingControls
{
    QPushButton *Button1 = nullptr;          // "Reference"
    std::array<QPushButton *, 5> sampleButtons{}; // Button2 … Button6, "Vzorek 1" … "Vzorek 5"
    std::array<QLabel *, 5> images{};        // Image1 … Image5, hidden playback indicators
    std::array<TrackBar *, 5> trackBars{};   // TrackBar1 … TrackBar5
    std::array<QLineEdit *, 5> edits{};      // Edit1 … Edit5, read-only, "1,0"
    QLabel *Label1 = nullptr;                // "Odlišné"
    QLabel *Label2 = nullptr;                // "Stejné"
    QLabel *Label3 = nullptr;                // rule of 131 underscores
    QPushButton *Button7 = nullptr;          // "Další test"
    QLabel *Label4 = nullptr;                // counter
    QTimer *Timer1 = nullptr;                // single-shot 2500 ms indicator timer, not started
};

// Creates the controls as children of `window`, with their object names, positions and
// fonts. Every slider change shows its rating ("1,0" … "5,0") in the value box below it.
// `button7` gives the left, top, width of the confirm button; `label4` the counter position.
// The indicator timer's tick hides every indicator.
void buildRatingControls(QWidget *window, RatingControls &controls, QPoint button7, int button7Width, QPoint label4);

// Shows the indicator of `index` (0..4) and starts the timer unless it already runs, so that
// the first tick comes 2500 ms after the press that started it and hides every indicator.
void showIndicator(RatingControls &controls, int index);
// Stops the timer and hides every indicator (also what the timer's tick does).
void hideIndicators(RatingControls &controls);
// Every slider back to 10 (the value boxes follow).
void resetSliders(RatingControls &controls);
// The left edge of the sample button at `position` (1..5), for what stands beneath it.
int sampleButtonLeft(int position);

// A window built around these controls (the rating screen and the tutorial), which reach them
// under their designed names.
class RatingWindow : public QWidget
{
    Q_OBJECT
public:
    struct Layout
    {
        QString caption;
        QSize size;        // client area
        QPoint button7;    // left, top of the confirm button
        int button7Width;
        QPoint label4;     // the counter
    };
    explicit RatingWindow(const Layout &layout);

    // Stops the indicator timer and hides every indicator, as its tick does.
    void hideIndicators() { ::hideIndicators(m_controls); }

    QPushButton *Button1;
    QPushButton *Button2;
    QPushButton *Button3;
    QPushButton *Button4;
    QPushButton *Button5;
    QPushButton *Button6;
    QPushButton *Button7;
    QLabel *Image1;
    QLabel *Image2;
    QLabel *Image3;
    QLabel *Image4;
    QLabel *Image5;
    TrackBar *TrackBar1;
    TrackBar *TrackBar2;
    TrackBar *TrackBar3;
    TrackBar *TrackBar4;
    TrackBar *TrackBar5;
    QLineEdit *Edit1;
    QLineEdit *Edit2;
    QLineEdit *Edit3;
    QLineEdit *Edit4;
    QLineEdit *Edit5;
    QLabel *Label1; // "Odlišné"
    QLabel *Label2; // "Stejné"
    QLabel *Label3; // rule
    QLabel *Label4; // counter
    QTimer *Timer1;

protected:
    RatingControls m_controls;
};
