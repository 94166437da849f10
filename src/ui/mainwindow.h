#pragma once
// The main window: the state of the test data and the five actions.

#include "app/services.h"

#include <QWidget>

class QLabel;
class QPushButton;

class MainWindow : public QWidget
{
    Q_OBJECT
public:
    MainWindow(Services &services, Windows &forms);

    // The data are ready: "OK - opakování testu: " + countText in green.
    void showDataReady(const QString &countText);
    // Only the count text changes (a new generation); the colour stays.
    void showCountText(const QString &countText);
    // "NEPŘIPRAVENA" in red: the data are incomplete (also after a preparation that failed).
    void showDataNotReady();

    void Button1Click(); // Test
    void Button2Click(); // Příprava vzorků
    void Button3Click(); // Nápověda
    void Button4Click(); // Vyhodnocení dotaz.
    void Button5Click(); // Záloha dat

    QPushButton *Button1;
    QPushButton *Button2;
    QPushButton *Button3;
    QPushButton *Button4;
    QPushButton *Button5;
    QLabel *Label1;
    QLabel *Label2;

signals:
    void closed();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    Services &m_services;
    Windows &m_forms;
};
