#pragma once
// The test list of a listening session: the six tests in turn, a check mark on each completed
// one, and "Ukončit" once all six are done. A press on a test or on "Ukončit" is announced; which
// test may start is decided from the session, not from the buttons.

#include <QWidget>
#include <array>

class BitBtn;
class QImage;

class TestList : public QWidget
{
    Q_OBJECT
public:
    TestList();

    // Session start: no check marks, only "Test 1" enabled, "Ukončit" disabled.
    void resetForSession();
    // Shows the list modally over the questionnaire.
    void showTestList();
    // Test `test` (1..6) has been completed: its check mark (none when `checkMark` is null), the
    // next test's button, and "Ukončit" when `allDone`; the focus moves to what is due next.
    void showTestCompleted(int test, const QImage &checkMark, bool allDone);
    // The session is over: the list leaves the screen.
    void endSession();

signals:
    void testChosen(int test);
    void finishRequested();

protected:
    // The list has no close box; it is left only through "Ukončit", so other close requests
    // (a window manager shortcut) are refused.
    void closeEvent(QCloseEvent *event) override;

private:
    std::array<BitBtn *, 6> m_testButtons {}; // "BitBtn1" … "BitBtn6", "Test 1" … "Test 6"
    BitBtn *m_finishButton; // "BitBtn7", "Ukončit"
};
