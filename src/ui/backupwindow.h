#pragma once
// The backup window: names the backup folder and, on "Zálohovat", brings the questionnaire
// statistics up to date and moves every result and questionnaire file into that folder.

#include "app/services.h"

#include <QWidget>

class QLabel;
class QPushButton;

class BackupWindow : public QWidget
{
    Q_OBJECT
public:
    BackupWindow(Services &services, Windows &forms);

    // Fixes the backup folder name from the current local time and shows the window modally.
    void open();

    void Button1Click(); // "Zálohovat"
    void Button2Click(); // "Nezálohovat"

    // The folder name fixed at opening, before a free variant is chosen at the backup itself.
    const QString &backupFolderName() const { return m_folderName; }

    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QPushButton *Button1 = nullptr;
    QPushButton *Button2 = nullptr;

private:
    Services &m_services;
    Windows &m_forms;
    QString m_folderName;
};
