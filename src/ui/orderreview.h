#pragma once
// The presentation order review: the orders of every repetition, generating them again with
// another count ("Generovat znovu", announced), and "Ok", which closes the review and the
// preparation window beneath it (announced too).

#include "core/workspace/orderfile.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class StringGrid;

class OrderReview : public QWidget
{
    Q_OBJECT
public:
    OrderReview();

    // Fills the grid with `orders`: N + 1 rows, row r showing "test r" and the five sample numbers.
    void showOrders(const QVector<PresentationOrder> &orders);
    // Fills the grid from an OrderList of `count` repetitions (6 texts per repetition, the first
    // of each being the block heading, which is not shown). Entries are shown as they are.
    void showOrderList(int count, const QStringList &orderList);

    // Shows the review modally, headed by `title`, with `countText` in the count box.
    void showReview(const QString &title, const QString &countText);
signals:
    void okPressed();
    // "Generovat znovu" with the repetition count as typed.
    void regenerateRequested(const QString &countText);

protected:
    // The review has no close box: "Ok" is the only way out, and it closes the preparation
    // window beneath too. Other close requests (a window manager's close box, Alt+F4) are refused.
    void closeEvent(QCloseEvent *event) override;

private:
    void setTitles();

    QLabel *m_title; // "Label1", the heading given with the review
    StringGrid *m_ordersGrid; // "StringGrid1", a row per repetition
    QLabel *m_countLabel; // "Label2", "počet opakování testu:"
    QLineEdit *m_countBox; // "Edit1", the repetition count
    QPushButton *m_okButton; // "Button1", "Ok"
    QPushButton *m_regenerateButton; // "Button2", "Generovat znovu"
};
