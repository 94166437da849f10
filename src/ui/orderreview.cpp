/*
 * Shows the sample order of each test repetition in a read-only grid and lets the operator accept
 * it or ask for a new one. Orders arrive either as numbers through showOrders(), which flattens
 * them into a text list, or as such a list through showOrderList(), which does the filling for
 * both. showReview() sets only the heading and the count box, so the grid has to be filled
 * separately. The buttons just emit signals: generating, refilling and hiding the window are left
 * to the receiver.
 */
#include "ui/orderreview.h"

#include "platform/widgets/stringgrid.h"
#include "platform/widgets/window.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

OrderReview::OrderReview()
{
    setObjectName(QStringLiteral("Form8"));
    configureWindow(this, QStringLiteral("Pořadí vzorků"), 319, 351, TitleButtons::None);
    setPixelFont(this, 13);

    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("Label1"));
    m_title->setGeometry(8, 8, 303, 20);
    setPixelFont(m_title, 13, true);

    m_ordersGrid = new StringGrid(this);
    m_ordersGrid->setObjectName(QStringLiteral("StringGrid1"));
    m_ordersGrid->setGeometry(8, 32, 303, 232);
    m_ordersGrid->setColCount(6);
    m_ordersGrid->setRows(2);
    m_ordersGrid->setColumnWidth(0, 70);
    for (int column = 1; column <= 5; ++column)
        m_ordersGrid->setColumnWidth(column, 40);
    m_ordersGrid->setEditable(false);
    m_ordersGrid->setSelectionMode(QAbstractItemView::NoSelection);
    m_ordersGrid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_ordersGrid->setAccessibleName(QStringLiteral("Pořadí vzorků v jednotlivých opakováních"));
    // Grid row 0 is the table's horizontal header, so its style goes onto the header items; the
    // body cells are centred in showOrderList().
    for (int column = 1; column <= 5; ++column) {
        QTableWidgetItem *title = m_ordersGrid->horizontalHeaderItem(column);
        QFont bold = m_ordersGrid->font();
        bold.setBold(true);
        title->setFont(bold);
        title->setTextAlignment(Qt::AlignCenter);
    }
    setTitles();

    m_countLabel = new QLabel(QStringLiteral("počet opakování testu:"), this);
    m_countLabel->setObjectName(QStringLiteral("Label2"));
    m_countLabel->setGeometry(8, 276, 150, 24);
    m_countBox = new QLineEdit(this);
    m_countBox->setObjectName(QStringLiteral("Edit1"));
    m_countBox->setGeometry(160, 276, 64, 24);
    m_countBox->setAccessibleName(QStringLiteral("počet opakování testu"));
    m_countLabel->setBuddy(m_countBox);

    m_okButton = new QPushButton(QStringLiteral("Ok"), this);
    m_okButton->setObjectName(QStringLiteral("Button1"));
    m_okButton->setGeometry(8, 312, 120, 30);
    m_regenerateButton = new QPushButton(QStringLiteral("Generovat znovu"), this);
    m_regenerateButton->setObjectName(QStringLiteral("Button2"));
    m_regenerateButton->setGeometry(191, 312, 120, 30);

    m_okButton->setDefault(true);
    m_okButton->setFocus(); // "Ok" rather than the first grid cell has the focus when the window opens

    connect(m_okButton, &QPushButton::clicked, this, &OrderReview::okPressed);
    // The count is read at the moment of the click and passed on as unchecked text.
    connect(m_regenerateButton, &QPushButton::clicked, this, [this] { emit regenerateRequested(m_countBox->text()); });
}

void OrderReview::setTitles()
{
    for (int column = 1; column <= 5; ++column)
        m_ordersGrid->setCell(column, 0, QStringLiteral("(%1)").arg(column));
}

// Builds the layout showOrderList() expects: a heading, then five samples, for each repetition.
// Two repetitions give 12 texts, with the first sample of the second at index 7. This holds only
// while each order has exactly five samples.
void OrderReview::showOrders(const QVector<PresentationOrder> &orders)
{
    QStringList orderList;
    orderList.reserve(6 * orders.size());
    for (int r = 0; r < orders.size(); ++r) {
        orderList << orderBlockHeading(r + 1);
        for (int sample : orders[r])
            orderList << QString::number(sample);
    }
    showOrderList(orders.size(), orderList);
}

void OrderReview::showOrderList(int count, const QStringList &orderList)
{
    // Repainting is held back until the grid is complete, so the half-filled state is not drawn;
    // it must be switched on again at the end.
    m_ordersGrid->setUpdatesEnabled(false);
    // The row count includes the title row. The titles are written after the clearing, so they are
    // present whatever it removed. With a count of 0 the loop below does nothing.
    m_ordersGrid->clearCells(count + 1);
    setTitles();
    for (int r = 1; r <= count; ++r) {
        m_ordersGrid->setCell(0, r, QStringLiteral("test %1").arg(r));
        for (int k = 1; k <= 5; ++k) {
            m_ordersGrid->setCell(k, r, orderEntry(orderList, r, k));
            // setCell() takes column then row and counts the title row; item() takes row then
            // column and does not. Grid cell (3, 1) is therefore item(0, 3). The text is set first
            // so that there is an item to align.
            m_ordersGrid->item(r - 1, k)->setTextAlignment(Qt::AlignCenter);
        }
    }
    m_ordersGrid->setUpdatesEnabled(true);
}

void OrderReview::showReview(const QString &title, const QString &countText)
{
    m_title->setText(title);
    m_countBox->setText(countText);
    showModal(this);
}


// A close() call from code is refused here as well; hide() sends no close event and still takes
// the window away.
void OrderReview::closeEvent(QCloseEvent *event)
{
    event->ignore();
}
