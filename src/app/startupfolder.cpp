/*
 * Decides whether to ask for a workspace folder, and asks, keeping the recent choices in the
 * settings.
 */
#include "app/startupfolder.h"

#include "core/workspace/recentfolders.h"
#include "ui/workspacechooser.h"

#include <QFileInfo>

bool asksForWorkspaceFolder(const QStringList &arguments)
{
    // Index 0 is the program's name and is skipped; the option counts at any later position.
    return arguments.mid(1).contains(chooseFolderOption);
}

std::optional<QString> chooseWorkspaceFolder(QSettings &settings)
{
    const QStringList remembered = settings.value(recentFoldersKey).toStringList();
    QStringList offered;
    for (const QString &folder : remembered) {
        if (QFileInfo(folder).isDir())
            offered.append(folder);
    }
    const QString chosen = askWorkspaceFolder(offered);
    if (chosen.isEmpty())
        return std::nullopt;
    // Built from the unfiltered list, so a folder missing just now is not dropped merely for not
    // being offered.
    settings.setValue(recentFoldersKey, rememberFolder(remembered, chosen));
    settings.sync();
    return chosen;
}
