#pragma once
// Which folder the program works in: the current directory, or, when it is started from the
// desktop menu with the folder option, the folder the operator picks first.

#include <QSettings>
#include <QString>
#include <QStringList>
#include <optional>

// The option of the desktop entry: ask for the workspace folder before anything else.
inline const QString chooseFolderOption = QStringLiteral("--vybrat-slozku");

// The settings key of the last folders chosen (newest first, at most five).
inline const QString recentFoldersKey = QStringLiteral("posledniPracovniSlozky");

// True when the program was started with the option (`arguments` as QCoreApplication gives
// them, the program's name first). Without it the workspace is the current directory and the
// remembered folders are neither read nor written.
bool asksForWorkspaceFolder(const QStringList &arguments);

// Asks with the folder dialog, offering the remembered folders of `settings` that still exist;
// the chosen folder goes first into the remembered list and is returned. Cancelling returns
// nothing and changes nothing.
std::optional<QString> chooseWorkspaceFolder(QSettings &settings);
