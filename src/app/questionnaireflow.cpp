#include "app/questionnaireflow.h"

#include "app/windowcharts.h"
#include "app/windows.h"
#include "core/backup/backup.h"
#include "core/questionnaire/evaluation.h"
#include "core/workspace/workspace.h"
#include "platform/clock.h"
#include "platform/messages.h"
#include "ui/backupwindow.h"
#include "ui/questionnairecharts.h"

QuestionnaireFlow::QuestionnaireFlow(Services &services, Windows &windows)
    : m_services(services)
    , m_windows(windows)
{
    QObject::connect(&m_backupRunner, &BackupRunner::finished, &m_backupRunner,
                     [this](const BackupReport &report, const QString &note) { showBackupOutcome(report, note); });
}

bool QuestionnaireFlow::evaluate()
{
    QuestionnaireCharts &charts = *m_windows.questionnaireCharts;
    WindowCharts images(*m_windows.resultsViewer, charts);
    const Expected<QuestionnaireTotals> totals = evaluateQuestionnaires(m_services.workspace, images);
    if (!totals) {
        showProblem(m_services.messages, totals.status());
        return false;
    }
    charts.showEvaluation(totals.value());
    return true;
}

void QuestionnaireFlow::openBackup()
{
    m_backupFolderBase = names::backupFolder(m_services.clock.now());
    m_windows.backupWindow->showFolder(freeBackupFolderName(m_services.workspace, m_backupFolderBase));
}

void QuestionnaireFlow::backUp()
{
    if (m_backupRunner.isRunning())
        return;
    if (!hasResultFiles(m_services.workspace)) {
        m_services.messages.inform(noBackupDataMessage());
        return;
    }
    // The summary and the chart images must be current before they are moved.
    if (!evaluate())
        return;
    QuestionnaireCharts &charts = *m_windows.questionnaireCharts;
    charts.hide();
    charts.clearCharts();

    // A folder of the same minute (an earlier backup) is never reused: its files stay as they are.
    BackupWindow &window = *m_windows.backupWindow;
    const QString folder = freeBackupFolderName(m_services.workspace, m_backupFolderBase);
    window.showFolderName(folder);
    window.showBackingUp();
    m_backupRunner.start(m_services.workspace.root(), folder);
}

void QuestionnaireFlow::showBackupOutcome(const BackupReport &report, const QString &note)
{
    BackupWindow &window = *m_windows.backupWindow;
    window.showBackupEnded();
    window.close();
    // Sessions that have not ended keep their files; the message says which.
    const QString noteText = note.isEmpty() ? QString() : QStringLiteral("\r\n\r\n") + note;
    if (report.complete())
        m_services.messages.inform(backupCompletedMessage() + noteText);
    else
        m_services.messages.error(incompleteBackupMessage(report) + noteText);
}
