#pragma once
// The main window: the state of the test data and the seven actions, each announced by a signal.

#include <QWidget>

class QLabel;
class QPushButton;

class MainWindow : public QWidget
{
    Q_OBJECT
public:
    MainWindow();

    // The data are ready: "OK - opakování testu: " + countText in green.
    void showDataReady(const QString &countText);
    // Only the count text changes (a new generation); the colour stays.
    void showCountText(const QString &countText);
    // "NEPŘIPRAVENA" in red: the data are incomplete (also after a preparation that failed).
    void showDataNotReady();

signals:
    void sessionRequested();
    void preparationRequested();
    void helpRequested();
    void questionnaireEvaluationRequested();
    void backupRequested();
    void studySummaryRequested();
    void recordingCheckRequested();
    void closed();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QPushButton *m_sessionButton; // "Button1", "Test"
    QPushButton *m_preparationButton; // "Button2", "Příprava vzorků"
    QPushButton *m_helpButton; // "Button3", "Nápověda"
    QPushButton *m_evaluationButton; // "Button4", "Vyhodnocení dotaz."
    QPushButton *m_backupButton; // "Button5", "Záloha dat"
    QPushButton *m_summaryButton; // "Button6", "Souhrn studie"
    QPushButton *m_recordingCheckButton; // "Button7", "Kontrola nahrávek"
    QLabel *m_dataCaption; // "Label1", "Testovací data:"
    QLabel *m_dataState; // "Label2", the state of the test data
};
