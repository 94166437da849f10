#pragma once
// Small helpers that give every window its fixed size, title-bar buttons and modality.

#include <QFont>
#include <QString>

class QWidget;

enum class TitleButtons {
    MinimizeClose, // minimize and close, no maximize
    MinimizeOnly,  // no close button: the window is left through its own buttons
    None,          // neither system menu nor close box
};

// Fixed client area `width` × `height`, caption, title-bar buttons.
void configureWindow(QWidget *window, const QString &caption, int width, int height, TitleButtons buttons);
// True for a window made by configureWindow: one of the program's own windows.
bool isProgramWindow(const QWidget *widget);
// Centres the window on its screen.
void centerOnScreen(QWidget *window);
// Shows a window that blocks every other window of the program until it closes. It returns at
// once (no nested event loop), so every flow stays drivable by tests.
void showModal(QWidget *window);
// Shows a window beside the others, without blocking them; brings it to the front if open.
void showModeless(QWidget *window);

// Font heights in pixels (window designs) and sizes in points (tutorial highlights).
void setPixelFont(QWidget *widget, int pixels, bool bold = false, bool underline = false);
// The application font at a height in pixels (for chart titles, axes and marks).
QFont pixelFont(int pixels, bool bold = false);
void setPointFont(QWidget *widget, int points, bool bold);
