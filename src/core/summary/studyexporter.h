#pragma once
// Writes the study summary's export (exportStudy) on a thread of its own: with a hundred
// thousand listeners it takes seconds, which the window must not stand still for. The chart
// images are taken on the window's thread before the start (drawing belongs there); the result
// arrives as a signal on the exporter's thread. The program never waits for the writing thread:
// an exporter destroyed while writing lets the export run to its end unreported.

#include "core/summary/detachedtask.h"
#include "core/summary/studyexport.h"

#include <QImage>
#include <QObject>
#include <array>
#include <memory>

class StudyExporter : public QObject
{
    Q_OBJECT
public:
    explicit StudyExporter(QObject *parent = nullptr);
    ~StudyExporter() override;

    // Starts writing the export of `summary` below `root` with `charts` (index test - 1; a null
    // image: none for that test). Returns false, starting nothing, while an export is running.
    // `screening` decides who enters the statistics (see exportStudy).
    bool start(const QString &root, const StudySummary &summary, const std::array<QImage, 6> &charts,
        const ScreeningExport &screening = {});
    bool isRunning() const { return m_running; }
    // For tests: waits up to `timeoutMs` until the writing thread has ended. True when it has.
    bool wait(int timeoutMs = 60000);

signals:
    // The export's outcome (see exportStudy).
    void finished(const Status &status);

private:
    std::shared_ptr<DetachedTask> m_task;
    bool m_running = false;
};
