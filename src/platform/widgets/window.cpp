/*
 * Gives windows a fixed size, a chosen set of title-bar buttons and a modality, and sets widget
 * fonts. configureWindow also marks the window with a dynamic property that isProgramWindow reads
 * later.
 */
#include "platform/widgets/window.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace {
const char *const kProgramWindowProperty = "programWindow";
}

void configureWindow(QWidget *window, const QString &caption, int width, int height, TitleButtons buttons)
{
    // CustomizeWindowHint turns off the default title-bar hints, so only the buttons added below
    // are requested.
    Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    switch (buttons) {
    case TitleButtons::MinimizeClose:
        flags |= Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint;
        break;
    case TitleButtons::MinimizeOnly:
        flags |= Qt::WindowMinimizeButtonHint;
        break;
    case TitleButtons::None:
        break;
    }
    // Changing the flags hides a visible window, so configure it before showing it.
    window->setWindowFlags(flags);
    window->setWindowTitle(caption);
    window->setFixedSize(width, height);
    window->setProperty(kProgramWindowProperty, true);
}

bool isProgramWindow(const QWidget *widget)
{
    return widget->property(kProgramWindowProperty).toBool();
}

void centerOnScreen(QWidget *window)
{
    // Without any screen the window keeps its position.
    QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    // A 499 pixel wide window on an area 1920 wide starting at 0 gets x = 959 - 249 = 710.
    window->move(area.center() - QPoint(window->width() / 2, window->height() / 2));
}

void showModal(QWidget *window)
{
    window->setWindowModality(Qt::ApplicationModal);
    // Only a hidden window is centred, so one the user has moved stays where it is.
    if (!window->isVisible())
        centerOnScreen(window);
    window->show();
    window->raise();
    window->activateWindow();
}

void showModeless(QWidget *window)
{
    window->setWindowModality(Qt::NonModal);
    if (!window->isVisible())
        centerOnScreen(window);
    window->show();
    window->raise();
    window->activateWindow();
}

void setPixelFont(QWidget *widget, int pixels, bool bold, bool underline)
{
    QFont font = widget->font();
    font.setPixelSize(pixels);
    font.setBold(bold);
    font.setUnderline(underline);
    widget->setFont(font);
}

void setPointFont(QWidget *widget, int points, bool bold)
{
    QFont font = widget->font();
    font.setPointSize(points);
    font.setBold(bold);
    // Italic and underline are cleared here, whereas setPixelFont keeps the widget's italic
    // setting.
    font.setItalic(false);
    font.setUnderline(false);
    widget->setFont(font);
}

QFont pixelFont(int pixels, bool bold)
{
    QFont font;
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}
