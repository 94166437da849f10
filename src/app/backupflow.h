#pragma once
// The backup ("Záloha dat"): the folder name fixed when the window opens, the questionnaire
// evaluation brought up to date, then the result files moved off the window thread.

#include "core/backup/backuprunner.h"

#include <QString>

class Workspace;
class MessageService;
class Clock;
class BackupWindow;
class QuestionnaireFlow;

class BackupFlow
{
public:
    // The clock names the backup folder; the questionnaire flow evaluates before the files move.
    BackupFlow(const Workspace &workspace, MessageService &messages, const Clock &clock, BackupWindow &window,
        QuestionnaireFlow &questionnaires);

    // "Záloha dat": fixes the backup folder name from the local time and shows the backup window.
    void open();
    // "Zálohovat": with result files present, the evaluation first (when it stops, nothing is
    // created or moved), then every result and questionnaire file moved into a folder that
    // nothing uses yet, off the window thread; at its end the window closes and the outcome is
    // shown.
    void backUp();
    // The backup running off the window thread (tests wait until it no longer runs).
    const BackupRunner &backupRunner() const { return m_backupRunner; }

private:
    void showOutcome(const BackupReport &report, const QString &unfinishedNote);

    const Workspace &m_workspace;
    MessageService &m_messages;
    const Clock &m_clock;
    BackupWindow &m_window;
    QuestionnaireFlow &m_questionnaires;
    QString m_folderBase; // the name fixed when the backup window opened
    BackupRunner m_backupRunner;
};
