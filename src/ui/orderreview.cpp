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

    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(8, 8, 303, 20);
    setPixelFont(Label1, 13, true);

    StringGrid1 = new StringGrid(this);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    StringGrid1->setGeometry(8, 32, 303, 232);
    StringGrid1->setColCount(6);
    StringGrid1->setRows(2);
    StringGrid1->setColumnWidth(0, 70);
    for (int column = 1; column <= 5; ++column)
        StringGrid1->setColumnWidth(column, 40);
    StringGrid1->setEditable(false);
    StringGrid1->setSelectionMode(QAbstractItemView::NoSelection);
    StringGrid1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    StringGrid1->setAccessibleName(QStringLiteral("Pořadí vzorků v jednotlivých opakováních"));
    for (int column = 1; column <= 5; ++column) {
        QTableWidgetItem *title = StringGrid1->horizontalHeaderItem(column);
        QFont bold = StringGrid1->font();
        bold.setBold(true);
        title->setFont(bold);
        title->setTextAlignment(Qt::AlignCenter);
    }
    setTitles();

    Label2 = new QLabel(QStringLiteral("počet opakování testu:"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setGeometry(8, 276, 150, 24);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setGeometry(160, 276, 64, 24);
    Edit1->setAccessibleName(QStringLiteral("počet opakování testu"));
    Label2->setBuddy(Edit1);

    Button1 = new QPushButton(QStringLiteral("Ok"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(8, 312, 120, 30);
    Button2 = new QPushButton(QStringLiteral("Generovat znovu"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button2->setGeometry(191, 312, 120, 30);

    Button1->setDefault(true);
    Button1->setFocus(); // "Ok" rather than the first grid cell has the focus when the window opens

    connect(Button1, &QPushButton::clicked, this, &OrderReview::okPressed);
    connect(Button2, &QPushButton::clicked, this, &OrderReview::regenerateRequested);
}

void OrderReview::setTitles()
{
    for (int column = 1; column <= 5; ++column)
        StringGrid1->setCell(column, 0, QStringLiteral("(%1)").arg(column));
}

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
    StringGrid1->setUpdatesEnabled(false);
    StringGrid1->clearCells(count + 1);
    setTitles();
    for (int r = 1; r <= count; ++r) {
        StringGrid1->setCell(0, r, QStringLiteral("test %1").arg(r));
        for (int k = 1; k <= 5; ++k) {
            StringGrid1->setCell(k, r, orderEntry(orderList, r, k));
            StringGrid1->item(r - 1, k)->setTextAlignment(Qt::AlignCenter);
        }
    }
    StringGrid1->setUpdatesEnabled(true);
}

void OrderReview::showReview(const QString &title, const QString &countText)
{
    Label1->setText(title);
    Edit1->setText(countText);
    showModal(this);
}

QString OrderReview::countText() const
{
    return Edit1->text();
}

void OrderReview::closeEvent(QCloseEvent *event)
{
    event->ignore();
}
