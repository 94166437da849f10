#include "app/preparationflow.h"

#include "app/testdatareadiness.h"
#include "core/preparation/ordergeneration.h"
#include "core/preparation/samplepreparation.h"
#include "core/preparation/studychange.h"
#include "core/workspace/workspace.h"
#include "platform/clock.h"
#include "platform/messages.h"
#include "ui/mainwindow.h"
#include "ui/orderreview.h"
#include "ui/preparationwindow.h"

PreparationFlow::PreparationFlow(const Workspace &workspace, MessageService &messages, const Clock &clock,
    TestDataReadiness &testData, MainWindow &mainWindow, PreparationWindow &preparationWindow, OrderReview &orderReview)
    : m_workspace(workspace)
    , m_messages(messages)
    , m_clock(clock)
    , m_testData(testData)
    , m_mainWindow(mainWindow)
    , m_preparationWindow(preparationWindow)
    , m_orderReview(orderReview)
{ }

void PreparationFlow::showReadiness(const Readiness &readiness)
{
    if (readiness.ready)
        showDataReady(readiness.countText);
    else
        showDataNotReady();
}

void PreparationFlow::showDataReady(const QString &countText)
{
    m_testData.ready = true;
    m_mainWindow.showDataReady(countText);
}

void PreparationFlow::showDataNotReady()
{
    m_testData.ready = false;
    m_mainWindow.showDataNotReady();
}

void PreparationFlow::open()
{
    // Only switches the button for the stored orders off. With ready data it is left as it is; a
    // preparation sets it again from its own outcome.
    if (!m_testData.ready)
        m_preparationWindow.setCurrentOrdersAvailable(false);
    // Comes before the grid is filled, so that recordings given back their names are listed under
    // them.
    offerToRestoreInterruptedRenames();
    showSets();
    m_preparationWindow.showPreparation();
}

void PreparationFlow::showSets()
{
    // Sorted by name, so the same folder always gives the same rows. A missing folder gives an
    // empty list; the preparation then refuses the set by name.
    QVector<QStringList> sets;
    // Set folders are numbered from 1, while the list is indexed from 0: the files of set 1 are
    // sets[0]. A row is added for an empty folder too, so the positions never shift.
    for (int set = 1; set <= kTestSets; ++set)
        sets << m_workspace.listFiles(names::setFolder(set), QStringLiteral("*.wav"));
    m_preparationWindow.showSets(sets);
}

void PreparationFlow::offerToRestoreInterruptedRenames()
{
    // The folders are searched anew at each opening, so leftovers the operator chose to keep are
    // offered again as long as they are found.
    const QVector<InterruptedRename> leftovers = findInterruptedRenames(m_workspace);
    if (leftovers.isEmpty())
        return;
    QStringList lines;
    for (const InterruptedRename &leftover : leftovers) {
        // The three texts are filled in by one call on purpose. With chained calls, a recording
        // whose name contains "%3" would have that part replaced by the next argument.
        lines << QStringLiteral("%1: „%2“ (původně „%3“)")
                     .arg(names::setFolder(leftover.set), leftover.temporary, leftover.original);
    }
    const QString question = QStringLiteral("Přejmenování nahrávek při minulé přípravě vzorků bylo přerušeno. "
                                            "Tyto nahrávky zůstaly pod dočasnými názvy:\r\n\r\n")
        + lines.join(QStringLiteral("\r\n"))
        + QStringLiteral("\r\n\r\nObnovit jejich původní názvy?");
    if (!m_messages.ask(question, QStringLiteral("Obnovit"), QStringLiteral("Ponechat")))
        return;
    // Restoring may succeed only in part. The problems are reported in one message and the opening
    // continues, with the grid showing whatever names the files then have.
    const QStringList problems = restoreInterruptedRenames(m_workspace, leftovers, m_rename);
    if (!problems.isEmpty())
        m_messages.inform(problems.join(QStringLiteral("\r\n")));
}

void PreparationFlow::prepare(const QString &countText, const QVector<SetAssignment> &assignment)
{
    const CountCheck count = checkRepetitionCount(countText);
    if (!count.ok()) {
        showProblem(m_messages, count.status());
        return;
    }

    if (!studyChangeAccepted(count.count, true))
        return;
    const PreparationOutcome outcome
        = prepareSamples(m_workspace, assignment, count.count, m_clock.tickMs(), m_rename);
    if (const Status stopped = outcome.status(); !stopped) {
        showProblem(m_messages, stopped);
        return;
    }

    const QString storedCount = QString::number(count.count);
    if (!outcome.complete()) {
        // The orders are written, but not every recording has its slot: the grid shows the sets
        // as they are now.
        if (outcome.readiness.ready)
            showDataReady(storedCount);
        else
            showDataNotReady();
        m_preparationWindow.setCurrentOrdersAvailable(outcome.readiness.ready);
        showSets();
        m_messages.error(outcome.message);
        // With the data still ready the new orders are the ones listeners receive from now on,
        // so the operator reviews them as after a preparation without trouble.
        if (outcome.readiness.ready)
            showNewOrders(outcome.orders, storedCount);
        return;
    }

    showDataReady(storedCount);
    m_preparationWindow.setCurrentOrdersAvailable(true);
    showNewOrders(outcome.orders, storedCount);
}

void PreparationFlow::showNewOrders(const QVector<PresentationOrder> &orders, const QString &countText)
{
    // Filled before the review is opened, so it never appears with the orders of an earlier run.
    m_orderReview.showOrders(orders);
    // Modal over the preparation window, which closes together with it ("Ok").
    m_orderReview.showReview(QStringLiteral("Vzorky připraveny, generovaná pořadí:"), countText);
}

void PreparationFlow::showCurrentOrders()
{
    const QString path = m_workspace.path(names::orderFile());
    const Expected<OrderData> stored = readOrderFile(path, m_workspace.root());
    if (!stored) {
        showProblem(m_messages, stored.status());
        return;
    }
    // A file that can be read may still hold orders that do not form proper blocks. That is a
    // second check with its own message, and the review opens only when both pass.
    if (Status blocks = checkOrderBlocks(stored.value(), path); !blocks) {
        showProblem(m_messages, blocks);
        return;
    }
    m_orderReview.showOrderList(stored->repetitionCount, stored->orderList);
    m_orderReview.showReview(QStringLiteral("Aktuální data:"), QString::number(stored->repetitionCount));
}

void PreparationFlow::regenerate(const QString &countText)
{
    const CountCheck count = checkRepetitionCount(countText);
    if (!count.ok()) {
        showProblem(m_messages, count.status());
        return;
    }
    if (!studyChangeAccepted(count.count, false))
        return;
    const QVector<PresentationOrder> orders = generateOrders(count.count, m_clock.tickMs());
    const Status written = writeOrderFile(m_workspace, orders);
    if (!written) {
        // The earlier file stays; so do the grid and the main window, which show it.
        showProblem(m_messages, written);
        return;
    }
    m_orderReview.showOrders(orders);
    m_mainWindow.showCountText(QString::number(count.count));
}

bool PreparationFlow::studyChangeAccepted(int count, bool preparation)
{
    const StudyResults results = currentStudyResults(m_workspace);
    if (results.listeners == 0)
        return true;
    // "Ne" is the default answer: a stray Enter changes nothing.
    return m_messages.ask(studyChangeQuestion(results, count, preparation), QStringLiteral("Ano"), QStringLiteral("Ne"));
}

void PreparationFlow::confirmOrders()
{
    m_orderReview.hide();
    m_preparationWindow.close();
}
