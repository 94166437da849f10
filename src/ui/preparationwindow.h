#pragma once
// The sample preparation window: the recordings of the six test sets with the slot each is to
// take, the repetition count, and the preparation itself.

#include "app/services.h"
#include "core/preparation/assignment.h"
#include "core/workspace/orderfile.h"

#include <QWidget>

class QBrush;
class QFont;
class QLabel;
class QLineEdit;
class QPushButton;
class StringGrid;

class PreparationWindow : public QWidget
{
    Q_OBJECT
public:
    PreparationWindow(Services &services, Windows &forms);

    // Fills the grid from the six set folders and shows the window modally. Recordings that a
    // preparation cut short left under temporary names are named first, with the offer to give
    // them back their names ("Obnovit").
    void openPreparation();

    void Button1Click(); // Připravit vzorky a data
    void Button2Click(); // Aktuální data
    // Heading rows are painted sky blue and bold (columns 1 and 2 only).
    void StringGrid1PrepareCanvas(int column, int row, QFont &font, QBrush &background) const;

    // The assignment as the grid shows it: six sets of six rows.
    QVector<SetAssignment> assignment() const;

    // The renames of a preparation; tests put in one that fails where they want it to.
    void setRenameFunction(const RenameFunction &rename) { m_rename = rename; }

    StringGrid *StringGrid1;
    QLabel *Label1;
    QLineEdit *Edit1;
    QPushButton *Button1;
    QPushButton *Button2;

private:
    void fillGrid();
    void offerToRestoreInterruptedRenames();
    // The review of the orders just written, modal over this window.
    void showNewOrders(const QVector<PresentationOrder> &orders, const QString &countText);

    Services &m_services;
    Windows &m_forms;
    RenameFunction m_rename = renameWithoutReplacing;
};
