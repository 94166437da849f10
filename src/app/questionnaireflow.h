#pragma once
// The questionnaire evaluation ("Vyhodnocení dotaz.") and the backup ("Záloha dat"), which
// brings the evaluation up to date before it moves the files.

#include "core/backup/backuprunner.h"
#include "ui/services.h"

#include <QString>

struct Windows;

class QuestionnaireFlow
{
public:
    QuestionnaireFlow(Services &services, Windows &windows);

    // The core's evaluation with the charts window drawing the images, then the window shown.
    // Returns false when it stopped; its problem has been shown then.
    bool evaluate();

    // "Záloha dat": fixes the backup folder name from the local time and shows the backup window.
    void openBackup();
    // "Zálohovat": with result files present, the evaluation first (when it stops, nothing is
    // created or moved), then every result and questionnaire file moved into a folder that
    // nothing uses yet, off the window thread; at its end the window closes and the outcome is
    // shown.
    void backUp();
    // The backup running off the window thread (tests wait for its finished signal).
    const BackupRunner &backupRunner() const { return m_backupRunner; }

private:
    void showBackupOutcome(const BackupReport &report, const QString &unfinishedNote);

    Services &m_services;
    Windows &m_windows;
    QString m_backupFolderBase; // the name fixed when the backup window opened
    BackupRunner m_backupRunner;
};
