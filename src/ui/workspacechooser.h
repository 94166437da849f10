#pragma once
// The folder dialog that asks for the workspace when the program is started from the desktop
// menu, before any window of the program exists.

#include <QString>
#include <QStringList>

// Shows the toolkit's own folder dialog "Vyberte pracovní složku" (Qt's dialog, the same on every
// desktop), opened at the first of `recent` and offering all of `recent` in its side bar and its
// history list. Returns the chosen folder as an absolute path, or an empty string when the
// operator cancels. Runs the dialog's own event loop until it closes.
QString askWorkspaceFolder(const QStringList &recent);
