#include "platform/widgets/keyboard.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QPushButton>
#include <QToolButton>

namespace {

class KeyboardConventions : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
            return false;
        if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        auto *button = qobject_cast<QAbstractButton *>(watched);
        if (!button || !button->hasFocus() || !button->isEnabled())
            return false;
        if (!qobject_cast<QPushButton *>(button) && !qobject_cast<QToolButton *>(button))
            return false;
        // A dialog presses its default button on Enter already; pressing here as well would
        // press twice.
        if (qobject_cast<QDialog *>(button->window()))
            return false;
        // Held down, the key repeats; a button is pressed once per press, as with Space.
        if (!key->isAutoRepeat())
            button->click();
        return true;
    }
};

} // namespace

QObject *installKeyboardConventions()
{
    auto *conventions = new KeyboardConventions(qApp);
    qApp->installEventFilter(conventions);
    return conventions;
}
