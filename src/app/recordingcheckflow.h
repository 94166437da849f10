#pragma once
// "Kontrola nahrávek": opened from the main window and from the preparation window. It measures
// every recording of the six test sets off the window thread (several files at once), shows the
// table with its marks (a progress bar when the check lasts longer than kProgressDelayMs), marks
// again when the tolerance changes, copies the table, saves the report, matches the samples'
// loudness to their references ("Vyrovnat hlasitost", off the window thread, then measures
// again), and plays the calibration signals.

#include "core/recordings/recordingchecker.h"
#include "platform/sound/calibration.h"

#include <QObject>
#include <QString>
#include <QTimer>
#include <memory>

class Clock;
class MessageService;
class RecordingCheckWindow;

class RecordingCheckFlow : public QObject
{
    Q_OBJECT
public:
    // A check that has not ended after this long shows its progress.
    static constexpr int kProgressDelayMs = 300;

    // The clock names the folder of the original recordings.
    RecordingCheckFlow(const QString &root, MessageService &messages, const Clock &clock,
                       CalibrationSound &calibration, std::shared_ptr<const RecordingMeter> meter,
                       RecordingCheckWindow &window);

    // Shows the window modally on its first page and checks the recordings anew.
    void open();
    // The check last shown (empty before the first has ended).
    const RecordingCheck &check() const { return m_check; }
    const RecordingChecker &checker() const { return m_checker; }

signals:
    // A check has ended and is shown.
    void checkShown();
    // A matching has ended and its outcome has been told (the new check follows).
    void matchingEnded();

private:
    void startCheck();
    void showProgress(int done, int total);
    void show(const RecordingCheck &check);
    void showMarks();
    void copyTable();
    void saveReport();
    void match(int test);
    void showMatchOutcome(const MatchOutcome &outcome);
    void playCalibration(CalibrationSignal signal);
    void stopCalibration();

    QString m_root;
    MessageService &m_messages;
    const Clock &m_clock;
    CalibrationSound &m_calibration;
    RecordingCheckWindow &m_window;
    RecordingChecker m_checker;
    RecordingCheck m_check;
    QTimer m_progressDelay;
    int m_done = 0;
    int m_total = 0;
    bool m_matching = false;
};
