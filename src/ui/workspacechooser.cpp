#include "ui/workspacechooser.h"

#include <QDir>
#include <QFileDialog>
#include <QUrl>

QString askWorkspaceFolder(const QStringList &recent)
{
    QFileDialog dialog(nullptr, QStringLiteral("Vyberte pracovní složku"));
    dialog.setObjectName(QStringLiteral("WorkspaceFolderDialog"));
    dialog.setAccessibleName(dialog.windowTitle());
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setDirectory(recent.isEmpty() ? QDir::homePath() : recent.first());
    if (!recent.isEmpty()) {
        QList<QUrl> places;
        for (const QString &folder : recent)
            places.append(QUrl::fromLocalFile(folder));
        places.append(QUrl::fromLocalFile(QDir::homePath()));
        dialog.setSidebarUrls(places);
        dialog.setHistory(recent);
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return QDir(dialog.selectedFiles().first()).absolutePath();
}
