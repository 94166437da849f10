#include "app/recordingcheckflow.h"

#include "platform/messages.h"
#include "platform/sound/calibration.h"
#include "platform/widgets/window.h"
#include "ui/recordingcheckwindow.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>

RecordingCheckFlow::RecordingCheckFlow(const QString &root, MessageService &messages, CalibrationSound &calibration,
                                       std::shared_ptr<const RecordingMeter> meter, RecordingCheckWindow &window)
    : m_root(root)
    , m_messages(messages)
    , m_calibration(calibration)
    , m_window(window)
    , m_checker(std::move(meter))
{
    m_progressDelay.setSingleShot(true);
    m_progressDelay.setInterval(kProgressDelayMs);
    connect(&m_progressDelay, &QTimer::timeout, this, [this] { m_window.showProgress(m_done, m_total); });
    connect(&m_checker, &RecordingChecker::progress, this, &RecordingCheckFlow::showProgress);
    connect(&m_checker, &RecordingChecker::finished, this, &RecordingCheckFlow::show);
    connect(&m_window, &RecordingCheckWindow::recheckRequested, this, &RecordingCheckFlow::startCheck);
    connect(&m_window, &RecordingCheckWindow::toleranceChanged, this, [this](double tolerance) {
        m_check.limits.loudnessToleranceLu = tolerance;
        markRecordings(m_check);
        if (!m_checker.isRunning())
            showMarks();
    });
    connect(&m_window, &RecordingCheckWindow::copyRequested, this, &RecordingCheckFlow::copyTable);
    connect(&m_window, &RecordingCheckWindow::reportRequested, this, &RecordingCheckFlow::saveReport);
    connect(&m_window, &RecordingCheckWindow::calibrationRequested, this, &RecordingCheckFlow::playCalibration);
    connect(&m_window, &RecordingCheckWindow::calibrationStopRequested, this, &RecordingCheckFlow::stopCalibration);
    connect(&m_window, &RecordingCheckWindow::closed, this, [this] {
        m_checker.cancel();
        m_progressDelay.stop();
        stopCalibration();
    });
}

void RecordingCheckFlow::open()
{
    m_window.showCalibrationPage(false);
    showModal(&m_window);
    startCheck();
}

void RecordingCheckFlow::startCheck()
{
    CheckLimits limits;
    limits.loudnessToleranceLu = m_window.tolerance();
    m_done = 0;
    m_total = 0;
    m_window.showWorking(false);
    m_progressDelay.start();
    m_checker.start(m_root, limits);
}

void RecordingCheckFlow::showProgress(int done, int total)
{
    m_done = done;
    m_total = total;
    if (!m_progressDelay.isActive())
        m_window.showProgress(done, total);
}

void RecordingCheckFlow::show(const RecordingCheck &check)
{
    m_progressDelay.stop();
    m_check = check;
    // The tolerance may have changed while the files were measured.
    m_check.limits.loudnessToleranceLu = m_window.tolerance();
    markRecordings(m_check);
    showMarks();
    emit checkShown();
}

void RecordingCheckFlow::showMarks()
{
    QVector<bool> marked;
    for (const CheckedRecording &recording : m_check.recordings)
        marked << !recording.marks.isEmpty();
    const int count = int(m_check.recordings.size());
    const QString state = count == 0
        ? QStringLiteral("Ve složkách vzorky1 až vzorky6 nejsou žádné nahrávky WAV.")
        : QStringLiteral("Změřeno nahrávek: %1, s upozorněním: %2.").arg(count).arg(m_check.markedCount());
    m_window.showCheck(checkColumnTitles(), checkTableRows(m_check), marked, state);
}

void RecordingCheckFlow::copyTable()
{
    QGuiApplication::clipboard()->setText(checkTableText(m_check));
    m_window.showState(QStringLiteral("Tabulka je zkopírována do schránky."));
}

void RecordingCheckFlow::saveReport()
{
    const Status saved = saveCheckReport(m_root, m_check);
    if (!saved) {
        showProblem(m_messages, saved);
        return;
    }
    m_messages.inform(QStringLiteral("Zpráva je uložena v souboru %1.").arg(QDir::toNativeSeparators(checkReportFile())));
}

void RecordingCheckFlow::playCalibration(CalibrationSignal signal)
{
    m_calibration.playCalibration(signal);
    m_window.showCalibrationPlaying(signal);
}

void RecordingCheckFlow::stopCalibration()
{
    m_calibration.stopCalibration();
    m_window.showCalibrationStopped();
}
