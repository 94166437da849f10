#pragma once
// The sample preparation window: the recordings of the six test sets with the slot each is to
// take, and the repetition count. "Připravit vzorky a data", "Aktuální data" and "Kontrola
// nahrávek" are announced.

#include "core/preparation/assignment.h"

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
    PreparationWindow();

    // Fills the grid with the recordings of the six sets (file names, sorted; index set - 1) and
    // the slot proposed for each.
    void showSets(const QVector<QStringList> &recordings);
    // Shows the window modally.
    void showPreparation();
    // "Aktuální data" is offered only while there are current data.
    void setCurrentOrdersAvailable(bool available);

    // Heading rows are painted sky blue and bold (columns 1 and 2 only).
    void paintHeadingRows(int column, int row, QFont &font, QBrush &background) const;

signals:
    // "Připravit vzorky a data" with the repetition count as typed and the assignment as the
    // grid shows it (six sets of six rows).
    void preparationRequested(const QString &countText, const QVector<SetAssignment> &assignment);
    void currentOrdersRequested();
    void recordingCheckRequested();

private:
    QVector<SetAssignment> assignment() const;

    StringGrid *m_assignmentGrid; // "StringGrid1", recordings and the slot of each
    QLabel *m_countLabel; // "Label1", "počet opakování testu:"
    QLineEdit *m_countBox; // "Edit1", the repetition count
    QPushButton *m_prepareButton; // "Button1", "Připravit vzorky a data"
    QPushButton *m_currentDataButton; // "Button2", "Aktuální data"
    QPushButton *m_recordingCheckButton; // "Button3", "Kontrola nahrávek"
};
