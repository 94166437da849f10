#pragma once
// Keyboard conventions of the desktops the listeners know, for the whole program: Enter (or the
// keypad's Enter) presses the focused push button in every window, as Space does. Dialogs and
// message boxes keep their own handling of Enter (their default button); boxes and grids keep
// their own Enter, since the key reaches them unchanged.

class QObject;

// Installs the conventions on the application; call once after the QApplication exists. The
// returned object is owned by the application.
QObject *installKeyboardConventions();
