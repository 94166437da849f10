#include "app/preparationflow.h"

#include "app/windows.h"
#include "core/preparation/ordergeneration.h"
#include "core/preparation/samplepreparation.h"
#include "core/workspace/sessionstate.h"
#include "core/workspace/workspace.h"
#include "platform/clock.h"
#include "platform/messages.h"
#include "ui/mainwindow.h"
#include "ui/orderreview.h"
#include "ui/preparationwindow.h"

PreparationFlow::PreparationFlow(Services &services, Windows &windows)
    : m_services(services)
    , m_windows(windows)
{
}

void PreparationFlow::showReadiness(const Readiness &readiness)
{
    if (readiness.ready)
        showDataReady(readiness.countText);
    else
        showDataNotReady();
}

void PreparationFlow::showDataReady(const QString &countText)
{
    m_services.session.testDataReady = true;
    m_windows.mainWindow->showDataReady(countText);
}

void PreparationFlow::showDataNotReady()
{
    m_services.session.testDataReady = false;
    m_windows.mainWindow->showDataNotReady();
}

void PreparationFlow::open()
{
    PreparationWindow &window = *m_windows.preparationWindow;
    if (!m_services.session.testDataReady)
        window.setCurrentOrdersAvailable(false);
    offerToRestoreInterruptedRenames();
    showSets();
    window.showPreparation();
}

void PreparationFlow::showSets()
{
    // Sorted by name, so the same folder always gives the same rows. A missing folder gives an
    // empty list; the preparation then refuses the set by name.
    QVector<QStringList> sets;
    for (int set = 1; set <= kTestSets; ++set)
        sets << m_services.workspace.listFiles(names::setFolder(set), QStringLiteral("*.wav"));
    m_windows.preparationWindow->showSets(sets);
}

void PreparationFlow::offerToRestoreInterruptedRenames()
{
    const QVector<InterruptedRename> leftovers = findInterruptedRenames(m_services.workspace);
    if (leftovers.isEmpty())
        return;
    QStringList lines;
    for (const InterruptedRename &leftover : leftovers) {
        lines << QStringLiteral("%1: „%2“ (původně „%3“)")
                     .arg(names::setFolder(leftover.set), leftover.temporary, leftover.original);
    }
    const QString question = QStringLiteral("Přejmenování nahrávek při minulé přípravě vzorků bylo přerušeno. "
                                            "Tyto nahrávky zůstaly pod dočasnými názvy:\r\n\r\n")
        + lines.join(QStringLiteral("\r\n"))
        + QStringLiteral("\r\n\r\nObnovit jejich původní názvy?");
    if (!m_services.messages.ask(question, QStringLiteral("Obnovit"), QStringLiteral("Ponechat")))
        return;
    const QStringList problems = restoreInterruptedRenames(m_services.workspace, leftovers, m_rename);
    if (!problems.isEmpty())
        m_services.messages.inform(problems.join(QStringLiteral("\r\n")));
}

void PreparationFlow::prepare(const QString &countText, const QVector<SetAssignment> &assignment)
{
    PreparationWindow &window = *m_windows.preparationWindow;
    const CountCheck count = checkRepetitionCount(countText);
    if (!count.ok()) {
        showProblem(m_services.messages, count.status());
        return;
    }

    const PreparationOutcome outcome =
        prepareSamples(m_services.workspace, assignment, count.count, m_services.clock.tickMs(), m_rename);
    if (const Status stopped = outcome.status(); !stopped) {
        showProblem(m_services.messages, stopped);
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
        window.setCurrentOrdersAvailable(outcome.readiness.ready);
        showSets();
        m_services.messages.error(outcome.message);
        // With the data still ready the new orders are the ones listeners receive from now on,
        // so the operator reviews them as after a preparation without trouble.
        if (outcome.readiness.ready)
            showNewOrders(outcome.orders, storedCount);
        return;
    }

    showDataReady(storedCount);
    window.setCurrentOrdersAvailable(true);
    showNewOrders(outcome.orders, storedCount);
}

void PreparationFlow::showNewOrders(const QVector<PresentationOrder> &orders, const QString &countText)
{
    OrderReview &review = *m_windows.orderReview;
    review.showOrders(orders);
    // Modal over the preparation window, which closes together with it ("Ok").
    review.showReview(QStringLiteral("Vzorky připraveny, generovaná pořadí:"), countText);
}

void PreparationFlow::showCurrentOrders()
{
    const QString path = m_services.workspace.path(names::orderFile());
    const Expected<OrderData> stored = readOrderFile(path, m_services.workspace.root());
    if (!stored) {
        showProblem(m_services.messages, stored.status());
        return;
    }
    if (Status blocks = checkOrderBlocks(stored.value(), path); !blocks) {
        showProblem(m_services.messages, blocks);
        return;
    }
    OrderReview &review = *m_windows.orderReview;
    review.showOrderList(stored->repetitionCount, stored->orderList);
    review.showReview(QStringLiteral("Aktuální data:"), QString::number(stored->repetitionCount));
}

void PreparationFlow::regenerate(const QString &countText)
{
    OrderReview &review = *m_windows.orderReview;
    const CountCheck count = checkRepetitionCount(countText);
    if (!count.ok()) {
        showProblem(m_services.messages, count.status());
        return;
    }
    const QVector<PresentationOrder> orders = generateOrders(count.count, m_services.clock.tickMs());
    const Status written = writeOrderFile(m_services.workspace, orders);
    if (!written) {
        // The earlier file stays; so do the grid and the main window, which show it.
        showProblem(m_services.messages, written);
        return;
    }
    review.showOrders(orders);
    m_windows.mainWindow->showCountText(QString::number(count.count));
}

void PreparationFlow::confirmOrders()
{
    m_windows.orderReview->hide();
    m_windows.preparationWindow->close();
}
