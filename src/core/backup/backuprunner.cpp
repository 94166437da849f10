/*
 * Runs one backup at a time on a detached thread and hands its report and note back through a
 * posted call that emits the signal.
 */
#include "core/backup/backuprunner.h"

#include "core/workspace/workspace.h"

BackupRunner::BackupRunner(QObject *parent)
    : QObject(parent)
{ }

BackupRunner::~BackupRunner()
{
    if (m_task)
        m_task->cancel();
}

bool BackupRunner::start(const QString &root, const QString &folder)
{
    if (m_running)
        return false;
    m_running = true;
    m_task = DetachedTask::start(this, [this, root, folder](DetachedTask &task) {
        // A workspace of its own: the thread may outlive the program's.
        const Workspace workspace(root);
        const QString note = unfinishedSessionsNote(unfinishedSessions(workspace));
        const BackupReport report = runBackup(workspace, folder, planBackup(workspace));
        task.post([this, report, note] {
            // Cleared before the signal goes out, so a slot connected to it can start the next
            // backup at once.
            m_running = false;
            emit finished(report, note);
        });
    });
    return true;
}
