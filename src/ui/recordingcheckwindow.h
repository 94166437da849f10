#pragma once
// The window "Kontrola nahrávek", two pages. "Nahrávky": the table of every recording of the six
// test sets with its figures and marks, the loudness tolerance, copying the table, saving the
// report and matching the loudness. "Kalibrace": the calibration signals of the listening level
// with the instructions. It shows what it is given and reports what the user asks for; measuring,
// writing and playing are the flow's.

#include "platform/sound/calibration.h"

#include <QStringList>
#include <QVector>
#include <QWidget>

class QButtonGroup;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTableWidget;
class QTabWidget;

class RecordingCheckWindow : public QWidget
{
    Q_OBJECT
public:
    RecordingCheckWindow();

    // Measuring (or matching, with `matching`) has begun: the controls that need a finished check
    // are disabled and the state line says what runs.
    void showWorking(bool matching);
    // `done` of `total` files: the progress bar is shown (the flow asks for it only when the work
    // lasts).
    void showProgress(int done, int total);
    // A finished check: the table (marked rows tinted, the reasons in the last column), the state
    // line, and the controls enabled again. The progress bar is hidden.
    void showCheck(const QStringList &titles, const QVector<QStringList> &rows, const QVector<bool> &marked,
                   const QString &state);
    // The state line alone ("Tabulka je zkopírována do schránky.").
    void showState(const QString &state);
    // The calibration signal that plays, or none.
    void showCalibrationPlaying(CalibrationSignal signal);
    void showCalibrationStopped();

    // The tolerance of the loudness difference in LU as set.
    double tolerance() const;
    // The calibration signal chosen.
    CalibrationSignal chosenSignal() const;
    // Shows the page "Kalibrace" (true) or "Nahrávky".
    void showCalibrationPage(bool calibration);

signals:
    void recheckRequested();
    void toleranceChanged(double toleranceLu);
    void copyRequested();
    void reportRequested();
    // "Vyrovnat hlasitost" for test 1..6, or 0 for all tests.
    void matchRequested(int test);
    void calibrationRequested(CalibrationSignal signal);
    void calibrationStopRequested();
    void closed();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void setCheckControlsEnabled(bool enabled);

    QTabWidget *m_pages;             // "PageControl1"
    QLabel *m_state;                 // "Label1"
    QDoubleSpinBox *m_toleranceBox;  // "Edit1", the loudness tolerance in LU
    QPushButton *m_recheckButton;    // "Button1", "Zkontrolovat znovu"
    QProgressBar *m_progress;        // "ProgressBar1"
    QTableWidget *m_table;           // "StringGrid1"
    QPushButton *m_copyButton;       // "Button2", "Kopírovat tabulku"
    QPushButton *m_reportButton;     // "Button3", "Uložit zprávu"
    QComboBox *m_matchScope;         // "ComboBox1", all tests or one
    QPushButton *m_matchButton;      // "Button4", "Vyrovnat hlasitost"
    QPushButton *m_closeButton;      // "Button5", "Zavřít"
    QRadioButton *m_noiseChoice;     // "RadioButton1"
    QRadioButton *m_sineChoice;      // "RadioButton2"
    QPushButton *m_playButton;       // "Button6", "Přehrát"
    QPushButton *m_stopButton;       // "Button7", "Zastavit"
    QLabel *m_calibrationState;      // "Label2"
};
