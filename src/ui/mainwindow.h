#pragma once
// The main window: the state of the test data and the six actions, each announced by a signal.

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

    QPushButton *Button1; // "Test"
    QPushButton *Button2; // "Příprava vzorků"
    QPushButton *Button3; // "Nápověda"
    QPushButton *Button4; // "Vyhodnocení dotaz."
    QPushButton *Button5; // "Záloha dat"
    QPushButton *Button6; // "Souhrn studie"
    QLabel *Label1;
    QLabel *Label2; // the state of the test data

signals:
    void sessionRequested();
    void preparationRequested();
    void helpRequested();
    void questionnaireEvaluationRequested();
    void backupRequested();
    void studySummaryRequested();
    void closed();

protected:
    void closeEvent(QCloseEvent *event) override;
};
