#pragma once
// Sample preparation through its windows: the preparation window, the review of the orders and
// the state of the test data on the main window.

#include "core/preparation/assignment.h"
#include "core/workspace/orderfile.h"

struct Readiness;
class Workspace;
class MessageService;
class Clock;
struct TestDataReadiness;
class MainWindow;
class PreparationWindow;
class OrderReview;

class PreparationFlow
{
public:
    // `testData` is set here and nowhere else. The clock's tick seeds the orders.
    PreparationFlow(const Workspace &workspace, MessageService &messages, const Clock &clock,
        TestDataReadiness &testData, MainWindow &mainWindow, PreparationWindow &preparationWindow,
        OrderReview &orderReview);

    // The state of the test data, in `testData` and on the main window.
    void showReadiness(const Readiness &readiness);
    // "Příprava vzorků": recordings that a preparation cut short left under temporary names are
    // named first, with the offer to give them back their names ("Obnovit"); then the grid shows
    // the six set folders and the window opens modally.
    void open();
    // "Připravit vzorky a data" with the count typed and the assignment in the grid: checks the
    // count, asks first when listeners of the current study have results (see studychange.h;
    // "Ne" leaves everything as it is), prepares, and shows the new orders for review.
    void prepare(const QString &countText, const QVector<SetAssignment> &assignment);
    // "Aktuální data": the stored orders in the review.
    void showCurrentOrders();
    // "Generovat znovu" in the review: new orders for the count typed there, after the same
    // question as a preparation when the current study has results; the earlier file stays, and
    // so does everything shown, when the new one cannot be written or the answer is "Ne".
    void regenerate(const QString &countText);
    // "Ok" in the review: the review and the preparation window close.
    void confirmOrders();

    // The renames of a preparation; tests put in one that fails where they want it to.
    void setRenameFunction(const RenameFunction &rename) { m_rename = rename; }

private:
    // True when nothing of the current study would be changed under its listeners, or the
    // operator answered "Ano".
    bool studyChangeAccepted(int count, bool preparation);
    void showSets();
    void offerToRestoreInterruptedRenames();
    void showNewOrders(const QVector<PresentationOrder> &orders, const QString &countText);
    void showDataReady(const QString &countText);
    void showDataNotReady();

    const Workspace &m_workspace;
    MessageService &m_messages;
    const Clock &m_clock;
    TestDataReadiness &m_testData;
    MainWindow &m_mainWindow;
    PreparationWindow &m_preparationWindow;
    OrderReview &m_orderReview;
    RenameFunction m_rename = renameWithoutReplacing;
};
