#include "platform/accessibility.h"

#include "platform/widgets/trackbar.h"
#include "platform/widgets/window.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QDialog>
#include <cmath>

namespace {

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
    void setCurrentValue(const QVariant &value) override
    {
        track()->setValue(int(std::lround(value.toDouble() * track()->valueDivisor())));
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
}
