#include "platform/accessibility.h"

#ifdef HAVE_QTDBUS
#include "platform/accessibilitybus.h"
#endif
#include "platform/widgets/trackbar.h"
#include "platform/widgets/window.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace {

const char kDecorativeProperty[] = "accessibleDecorative";
const char kCounterNounProperty[] = "accessibleCounterNoun";
const char kNamedBoxProperty[] = "accessibleNamedBox";

// A widget is asked for its interface as soon as it is built (a label's setText reports the
// change), and the interface made then is kept. After a mark that changes which interface the
// widget gets, the kept one is dropped, so that the next question makes the right one.
void dropKeptInterface(QWidget *widget)
{
    if (QAccessibleInterface *kept = QAccessible::queryAccessibleInterface(widget))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(kept));
}

// A drawn rule or other decoration: present for the layout only, never read.
class DecorativeAccessible : public QAccessibleWidget
{
public:
    explicit DecorativeAccessible(QWidget *widget)
        : QAccessibleWidget(widget, QAccessible::Separator)
    {
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.invisible = true;
        s.focusable = false;
        return s;
    }
    QString text(QAccessible::Text) const override { return QString(); }
};

// A combo box named for what it asks ("věk"), whose value is its text. On Linux Qt names a
// combo box by its current text, so a reader would announce the age box as "20".
class NamedComboBoxAccessible : public QAccessibleWidget
{
public:
    explicit NamedComboBoxAccessible(QComboBox *box)
        : QAccessibleWidget(box, QAccessible::ComboBox)
    {
    }
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return box()->currentText();
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.editable = box()->isEditable();
        return s;
    }

private:
    QComboBox *box() const { return static_cast<QComboBox *>(widget()); }
};

// A label showing "a/b", read with the noun that says what is counted.
class CounterAccessible : public QAccessibleWidget
{
public:
    explicit CounterAccessible(QLabel *label)
        : QAccessibleWidget(label, QAccessible::StaticText)
    {
    }
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name) {
            const auto *label = static_cast<const QLabel *>(widget());
            return counterSpeech(label->property(kCounterNounProperty).toString(), label->text());
        }
        return QAccessibleWidget::text(t);
    }
};

// A top-level window: a frame, or a dialog while it blocks the others.
class WindowAccessible : public QAccessibleWidget
{
public:
    explicit WindowAccessible(QWidget *window)
        : QAccessibleWidget(window, QAccessible::Window)
    {
    }
    QAccessible::Role role() const override
    {
        return widget()->windowModality() == Qt::NonModal ? QAccessible::Window : QAccessible::Dialog;
    }
};

// A slider whose value reads in the units it stands for: value / divisor, decimal comma.
class TrackBarAccessible : public QAccessibleWidget, public QAccessibleValueInterface
{
public:
    explicit TrackBarAccessible(TrackBar *track)
        : QAccessibleWidget(track, QAccessible::Slider)
    {
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return TrackBar::valueText(track()->value(), track()->valueDivisor());
        return QAccessibleWidget::text(t);
    }

    QVariant currentValue() const override { return scaled(track()->value()); }
    // A reader may send any number: one that is not finite is ignored, any other is clamped to
    // the slider's range before it is rounded to a whole step.
    void setCurrentValue(const QVariant &value) override
    {
        const double wanted = value.toDouble() * track()->valueDivisor();
        if (!std::isfinite(wanted))
            return;
        track()->setValue(int(std::lround(std::clamp(wanted, double(track()->minimum()), double(track()->maximum())))));
    }
    QVariant maximumValue() const override { return scaled(track()->maximum()); }
    QVariant minimumValue() const override { return scaled(track()->minimum()); }
    QVariant minimumStepSize() const override { return scaled(track()->singleStep()); }

private:
    TrackBar *track() const { return static_cast<TrackBar *>(widget()); }
    QVariant scaled(int value) const { return double(value) / track()->valueDivisor(); }
};

QAccessibleInterface *programFactory(const QString &className, QObject *object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    auto *widget = static_cast<QWidget *>(object);
    if (widget->property(kDecorativeProperty).toBool())
        return new DecorativeAccessible(widget);
    if (auto *label = qobject_cast<QLabel *>(widget); label && label->property(kCounterNounProperty).isValid())
        return new CounterAccessible(label);
    if (auto *box = qobject_cast<QComboBox *>(widget); box && box->property(kNamedBoxProperty).toBool())
        return new NamedComboBoxAccessible(box);
    if (className == QLatin1String("TrackBar"))
        return new TrackBarAccessible(static_cast<TrackBar *>(widget));
    // Only the program's own windows (made by configureWindow); message boxes, menus and tool
    // tips keep Qt's interfaces.
    if (widget->isWindow() && isProgramWindow(widget) && !qobject_cast<QDialog *>(widget))
        return new WindowAccessible(widget);
    return nullptr;
}

} // namespace

void installAccessibility()
{
    QAccessible::installFactory(programFactory);
#ifdef HAVE_QTDBUS
    guardAccessibilityBus();
#endif
}

void markDecorative(QWidget *widget)
{
    widget->setProperty(kDecorativeProperty, true);
    dropKeptInterface(widget);
}

void readAsCounter(QLabel *label, const QString &noun)
{
    label->setProperty(kCounterNounProperty, noun);
    dropKeptInterface(label);
}

void nameComboBox(QComboBox *box, const QString &name)
{
    box->setProperty(kNamedBoxProperty, true);
    box->setAccessibleName(name);
    dropKeptInterface(box);
}

QString counterSpeech(const QString &noun, const QString &shown)
{
    static const QRegularExpression counter(QStringLiteral("^(\\d+)/(\\d+)$"));
    const QRegularExpressionMatch match = counter.match(shown);
    if (!match.hasMatch())
        return shown;
    return QStringLiteral("%1 %2 z %3").arg(noun, match.captured(1), match.captured(2));
}
