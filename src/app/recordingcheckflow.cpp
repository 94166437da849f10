#include "app/recordingcheckflow.h"

#include "platform/clock.h"
#include "platform/messages.h"
#include "platform/sound/calibration.h"
#include "platform/widgets/window.h"
#include "ui/recordingcheckwindow.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>

RecordingCheckFlow::RecordingCheckFlow(const QString &root, MessageService &messages, const Clock &clock,
                                       CalibrationSound &calibration, std::shared_ptr<const RecordingMeter> meter,
                                       RecordingCheckWindow &window)
    : m_root(root)
    , m_messages(messages)
    , m_clock(clock)
    , m_calibration(calibration)
    , m_window(window)
    , m_checker(std::move(meter))
{
    m_progressDelay.setSingleShot(true);
    m_progressDelay.setInterval(kProgressDelayMs);
    connect(&m_progressDelay, &QTimer::timeout, this, [this] { m_window.showProgress(m_done, m_total); });
    connect(&m_checker, &RecordingChecker::progress, this, &RecordingCheckFlow::showProgress);
    connect(&m_checker, &RecordingChecker::finished, this, &RecordingCheckFlow::show);
    connect(&m_checker, &RecordingChecker::matchingFinished, this, &RecordingCheckFlow::showMatchOutcome);
    connect(&m_window, &RecordingCheckWindow::matchRequested, this, &RecordingCheckFlow::match);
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
        // A matching runs to its end: its outcome is told even with the window closed.
        if (!m_matching)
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
    if (m_matching)
        return;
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

void RecordingCheckFlow::match(int test)
{
    if (m_checker.isRunning())
        return;
    MatchPlan plan = planMatching(m_check, test);
    QStringList told = plan.notes;
    for (int n : plan.testsWithRefusals()) {
        const QString question =
            QStringLiteral("V testu %1 nelze vyrovnat hlasitost těchto nahrávek bez zkreslení:\r\n%2\r\n\r\n"
                           "Vyrovnat ostatní vzorky testu %1 a tyto nahrávky ponechat, jak jsou?")
                .arg(n)
                .arg(plan.refusalsOf(n).join(QStringLiteral("\r\n")));
        if (!m_messages.ask(question, QStringLiteral("Vyrovnat ostatní"), QStringLiteral("Test neměnit"))) {
            plan.dropTest(n);
            told << QStringLiteral("Test %1 zůstává beze změny.").arg(n);
        }
    }
    const QVector<PlannedGain> gains = plan.accepted();
    if (gains.isEmpty()) {
        told.prepend(QStringLiteral("Žádný vzorek není třeba měnit: hlasitost vzorků odpovídá referenci."));
        m_messages.inform(told.join(QStringLiteral("\r\n")));
        return;
    }
    const QString base = originalsFolderBase(m_clock.now());
    QString question = QStringLiteral("Vyrovnat hlasitost vzorků na hlasitost jejich reference (nahrávek ke změně: %1)? "
                                      "Původní nahrávky se nejdříve uloží do složky %2.")
                           .arg(gains.size())
                           .arg(base);
    if (!told.isEmpty())
        question += QStringLiteral("\r\n\r\n") + told.join(QStringLiteral("\r\n"));
    if (!m_messages.ask(question, QStringLiteral("Vyrovnat"), QStringLiteral("Zrušit")))
        return;
    m_matching = true;
    m_window.showWorking(true);
    m_checker.startMatching(m_root, gains, base);
}

void RecordingCheckFlow::showMatchOutcome(const MatchOutcome &outcome)
{
    m_matching = false;
    QStringList lines;
    if (!outcome.status) {
        lines << outcome.status.message();
    } else {
        lines << QStringLiteral("Vyrovnané nahrávky: %1. Původní nahrávky jsou ve složce %2.")
                     .arg(outcome.matched.size())
                     .arg(QDir::toNativeSeparators(outcome.originalsFolder));
    }
    lines << outcome.failures;
    if (!outcome.status || !outcome.failures.isEmpty())
        m_messages.error(lines.join(QStringLiteral("\r\n")));
    else
        m_messages.inform(lines.join(QStringLiteral("\r\n")));
    emit matchingEnded();
    // The window shows the figures as they are now.
    if (m_window.isVisible())
        startCheck();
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
