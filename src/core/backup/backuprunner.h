#pragma once
// Runs a backup (planBackup and runBackup) on a thread of its own: each file is copied, synced to
// the disk and checked before its source is deleted, which for a workspace of many listeners or a
// large stray file takes seconds the window must not stand still for. The outcome arrives as a
// signal on the runner's thread. The program never waits for the backup's thread; a runner
// destroyed meanwhile lets the backup run to its end unreported, and every file is then either
// still in the workspace or whole in the backup folder.

#include "core/backup/backup.h"
#include "core/summary/detachedtask.h"

#include <QObject>
#include <memory>

class BackupRunner : public QObject
{
    Q_OBJECT
public:
    explicit BackupRunner(QObject *parent = nullptr);
    ~BackupRunner() override;

    // Starts backing up the workspace at `root` into its folder `folder`. Returns false, starting
    // nothing, while a backup is running.
    bool start(const QString &root, const QString &folder);
    bool isRunning() const { return m_running; }

signals:
    // The backup's report and the note on sessions that have not ended and kept their files
    // (see unfinishedSessionsNote; empty for none).
    void finished(const BackupReport &report, const QString &unfinishedNote);

private:
    std::shared_ptr<DetachedTask> m_task;
    bool m_running = false;
};
