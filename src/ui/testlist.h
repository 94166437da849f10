#pragma once
// The test list of a listening session: the six tests in turn, a check mark on each completed
// one, and "Ukončit" once all six are done.

#include "app/services.h"

#include <QWidget>
#include <array>

class BitBtn;

class TestList : public QWidget
{
    Q_OBJECT
public:
    TestList(Services &services, Windows &forms);

    // Session start: no check marks, only "Test 1" enabled, "Ukončit" disabled.
    void resetForSession();
    // Shows the list modally over the questionnaire.
    void showTestList();
    // Test `test` (1..6) has been completed: its check mark (when zatrzitko.png can be loaded),
    // the next test's button, and "Ukončit" after test 6; the focus moves to that button.
    void testCompleted(int test);
    // Called by completion at its end: closes the list and the questionnaire beneath it, so the
    // user is back at the main window.
    void endSession();

    void BitBtn1Click();
    void BitBtn2Click();
    void BitBtn3Click();
    void BitBtn4Click();
    void BitBtn5Click();
    void BitBtn6Click();
    void BitBtn7Click(); // Ukončit: session completion

    BitBtn *BitBtn1;
    BitBtn *BitBtn2;
    BitBtn *BitBtn3;
    BitBtn *BitBtn4;
    BitBtn *BitBtn5;
    BitBtn *BitBtn6;
    BitBtn *BitBtn7;

protected:
    // The list has no close box; it is left only through "Ukončit", so other close requests
    // (a window manager shortcut) are refused.
    void closeEvent(QCloseEvent *event) override;

private:
    void startTest(int test);

    Services &m_services;
    Windows &m_forms;
    std::array<BitBtn *, 6> m_testButtons {};
};
