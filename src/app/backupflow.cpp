#include "app/backupflow.h"

#include "app/questionnaireflow.h"
#include "core/backup/backup.h"
#include "core/workspace/workspace.h"
#include "platform/clock.h"
#include "platform/messages.h"
#include "ui/backupwindow.h"

BackupFlow::BackupFlow(const Workspace &workspace, MessageService &messages, const Clock &clock, BackupWindow &window,
    QuestionnaireFlow &questionnaires)
    : m_workspace(workspace)
    , m_messages(messages)
    , m_clock(clock)
    , m_window(window)
    , m_questionnaires(questionnaires)
{
    QObject::connect(&m_backupRunner, &BackupRunner::finished, &m_backupRunner,
        [this](const BackupReport &report, const QString &note) { showOutcome(report, note); });
}

void BackupFlow::open()
{
    m_folderBase = names::backupFolder(m_clock.now());
    m_window.showFolder(freeBackupFolderName(m_workspace, m_folderBase));
}

void BackupFlow::backUp()
{
    if (m_backupRunner.isRunning())
        return;
    if (!hasResultFiles(m_workspace)) {
        m_messages.inform(noBackupDataMessage());
        return;
    }
    // The summary and the chart images must be current before they are moved.
    if (!m_questionnaires.evaluateBeforeMoving())
        return;

    // A folder of the same minute (an earlier backup) is never reused: its files stay as they are.
    const QString folder = freeBackupFolderName(m_workspace, m_folderBase);
    m_window.showFolderName(folder);
    m_window.showBackingUp();
    m_backupRunner.start(m_workspace.root(), folder);
}

void BackupFlow::showOutcome(const BackupReport &report, const QString &note)
{
    m_window.showBackupEnded();
    m_window.close();
    // Sessions that have not ended keep their files; the message says which.
    const QString noteText = note.isEmpty() ? QString() : QStringLiteral("\r\n\r\n") + note;
    if (report.complete())
        m_messages.inform(backupCompletedMessage() + noteText);
    else
        m_messages.error(incompleteBackupMessage(report) + noteText);
}
