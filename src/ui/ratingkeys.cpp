#include "ui/ratingkeys.h"

#include "platform/widgets/trackbar.h"

#include <QKeyEvent>
#include <QPushButton>

int ratingKeyTarget(const QKeyEvent &event)
{
    if (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return kNoRatingKey;
    const QString text = event.text();
    // A press that types nothing, such as Shift alone, ends here, so at(0) below always has a
    // character.
    if (text.size() != 1)
        return kNoRatingKey;
    const QChar c = text.at(0);
    if (c == QLatin1Char('r') || c == QLatin1Char('R'))
        return kReferenceKey;
    if (c >= QLatin1Char('1') && c <= QLatin1Char('5'))
        return c.digitValue();
    // The Czech layout's number row, unshifted.
    if (c == QLatin1Char('+'))
        return (event.modifiers() & Qt::KeypadModifier) ? kNoRatingKey : 1;
    static const QString czechRow = QStringLiteral("ěščř");
    const int index = czechRow.indexOf(c.toLower());
    // The + above is position 1, so the row starts at 2: č is found at index 2 and gives position
    // 4.
    return index < 0 ? kNoRatingKey : index + 2;
}

RatingKeys::RatingKeys(QWidget *window, QPushButton *reference, const std::array<QPushButton *, 5> &samples,
    const std::array<TrackBar *, 5> &sliders)
    : QObject(window)
    , m_window(window)
    , m_reference(reference)
    , m_samples(samples)
    , m_sliders(sliders)
{
    window->installEventFilter(this);
}

bool RatingKeys::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_window || event->type() != QEvent::KeyPress)
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    const int target = ratingKeyTarget(*key);
    if (target == kNoRatingKey)
        return false;
    QPushButton *button = target == kReferenceKey ? m_reference : m_samples[target - 1];
    // isVisible() is also false while the window itself is hidden; the key is then left
    // unconsumed.
    if (!button->isVisible() || !button->isEnabled())
        return false;
    // Held down, the key repeats: the sound starts once, as with one click.
    if (key->isAutoRepeat())
        return true;
    button->click();
    if (target != kReferenceKey)
        m_sliders[target - 1]->setFocus(Qt::ShortcutFocusReason);
    return true;
}

AidKey aidKeyTarget(const QKeyEvent &event)
{
    const Qt::KeyboardModifiers modifiers = event.modifiers();
    const bool altGr = (modifiers & Qt::ControlModifier) && (modifiers & Qt::AltModifier);
    if (!altGr && (modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
        return AidKey::None;
    const QString text = event.text();
    if (text.size() != 1)
        return AidKey::None;
    const QChar c = text.at(0);
    if (c == QLatin1Char('[') || c == QChar(0x00FA) || c == QChar(0x00DA)) // ú, Ú
        return AidKey::SegmentStart;
    if (c == QLatin1Char(']') || c == QLatin1Char(')'))
        return AidKey::SegmentEnd;
    if (c == QLatin1Char('\\'))
        return AidKey::ClearSegment;
    if (c == QLatin1Char('l') || c == QLatin1Char('L'))
        return AidKey::Loop;
    return AidKey::None;
}

ListeningAidKeys::ListeningAidKeys(QWidget *window)
    : QObject(window)
    , m_window(window)
{
    window->installEventFilter(this);
}

bool ListeningAidKeys::eventFilter(QObject *watched, QEvent *event)
{
    if (!m_enabled || watched != m_window || event->type() != QEvent::KeyPress)
        return false;
    const auto *keyEvent = static_cast<QKeyEvent *>(event);
    const AidKey key = aidKeyTarget(*keyEvent);
    if (key == AidKey::None)
        return false;
    if (!keyEvent->isAutoRepeat())
        emit pressed(key);
    return true;
}
