#pragma once
// Rating by keyboard on the rating screen and the tutorial's practice pages: R plays the
// reference, 1 … 5 play the sample at that position and put the focus on its slider, so that
// Up/Down/PageUp/PageDown rate it at once. A key acts exactly as a click on its button (sound,
// indicator); it never confirms a repetition, which stays on the confirm button.

#include <QObject>
#include <QString>
#include <array>

class QKeyEvent;
class QPushButton;
class QWidget;
class TrackBar;

// What a key press asks for: kReferenceKey, a position 1..5, or kNoRatingKey. Keys are taken by
// the character they type, so that the keys work on the Czech layout as well, whose number row
// types + ě š č ř for positions 1 … 5 (and the digits only with Shift); the keypad's digits count
// too. Presses with Ctrl, Alt or Meta, and the keypad's +, are no rating keys.
constexpr int kReferenceKey = 0;
constexpr int kNoRatingKey = -1;
int ratingKeyTarget(const QKeyEvent &event);

// Installed on a rating window (an event filter, owned by the window). Keys reach it when the
// focused control leaves them (buttons and sliders do); a held key acts once. A button that is
// hidden or disabled does nothing, as it would not take a click either.
class RatingKeys : public QObject
{
    Q_OBJECT
public:
    // `reference` and `samples` are the buttons the keys press, `sliders` what 1 … 5 focus.
    RatingKeys(QWidget *window, QPushButton *reference, const std::array<QPushButton *, 5> &samples,
        const std::array<TrackBar *, 5> &sliders);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_window;
    QPushButton *m_reference;
    std::array<QPushButton *, 5> m_samples;
    std::array<TrackBar *, 5> m_sliders;
};

// The listening aids' keys: `[` the segment's start and `]` its end at the play position, `\`
// no segment, L the loop. Taken by the character typed, like the rating keys; on the Czech
// layout `[` `]` `\` come with AltGr (F, G, Q), and the unshifted keys where the US layout has
// `[` and `]` type "ú" and ")", which count too. Ctrl, Alt or Meta (but AltGr as Ctrl+Alt) make
// a press no aid key.
enum class AidKey { None, SegmentStart, SegmentEnd, ClearSegment, Loop };
AidKey aidKeyTarget(const QKeyEvent &event);

// Installed on a rating window with the aids; while enabled, an aid key reaching the window (the
// focused control leaves it) is announced and taken; disabled, every key passes as if it were not
// there. A held key acts once.
class ListeningAidKeys : public QObject
{
    Q_OBJECT
public:
    explicit ListeningAidKeys(QWidget *window);
    void setEnabled(bool on) { m_enabled = on; }

signals:
    void pressed(AidKey key);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_window;
    bool m_enabled = false;
};
