#include "ui/preparationwindow.h"

#include "platform/widgets/stringgrid.h"
#include "platform/widgets/window.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

constexpr int kGridRows = 1 + kTestSets * (1 + kSlotsPerSet); // title row + 6 blocks of 7 = 43

int headingRow(int set)
{
    return 7 * set - 6;
}

bool isHeadingRow(int row)
{
    return row >= 1 && row <= headingRow(kTestSets) && (row - 1) % 7 == 0;
}

QString headingText(int set)
{
    // The third heading carries one trailing blank, as the operators know it.
    return QStringLiteral("                  -- VZORKY %1 --").arg(set) + (set == 3 ? QStringLiteral(" ") : QString());
}

void makeReadOnly(StringGrid *grid, int column, int row)
{
    if (QTableWidgetItem *item = grid->item(row - 1, column))
        item->setFlags(item->flags() & ~Qt::ItemIsEditable);
}

} // namespace

PreparationWindow::PreparationWindow()
{
    setObjectName(QStringLiteral("Form3"));
    configureWindow(this, QStringLiteral("Příprava vzorků"), 499, 534, TitleButtons::MinimizeClose);
    setPixelFont(this, 13);

    StringGrid1 = new StringGrid(this);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    StringGrid1->setGeometry(8, 8, 483, 440);
    StringGrid1->setColCount(3);
    StringGrid1->setRows(kGridRows);
    StringGrid1->setColumnWidth(0, 24);
    StringGrid1->setColumnWidth(1, 200);
    StringGrid1->setColumnWidth(2, 200);
    StringGrid1->setEditable(true);
    StringGrid1->setAlternateLight(true);
    StringGrid1->setPickList(2, slotNames());
    StringGrid1->setPrepareCanvas([this](int column, int row, QFont &font, QBrush &background) {
        paintHeadingRows(column, row, font, background);
    });
    StringGrid1->setCell(1, 0, QStringLiteral("soubory"));
    StringGrid1->setCell(2, 0, QStringLiteral("vzorky"));
    for (int column = 1; column <= 2; ++column) {
        QTableWidgetItem *title = StringGrid1->horizontalHeaderItem(column);
        QFont bold = StringGrid1->font();
        bold.setBold(true);
        title->setFont(bold);
        title->setTextAlignment(Qt::AlignCenter);
    }
    for (int row = 1; row < kGridRows; ++row)
        StringGrid1->setCell(0, row, QString()); // the fixed first column looks fixed in every row
    StringGrid1->setAccessibleName(QStringLiteral("Přiřazení nahrávek ke vzorkům"));

    Label1 = new QLabel(QStringLiteral("počet opakování testu:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(8, 462, 150, 24);
    Edit1 = new QLineEdit(QStringLiteral("3"), this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setGeometry(160, 462, 64, 24);
    Edit1->setAccessibleName(QStringLiteral("počet opakování testu"));
    Label1->setBuddy(Edit1);

    Button1 = new QPushButton(QStringLiteral("Připravit vzorky a data"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(8, 496, 230, 30);
    Button2 = new QPushButton(QStringLiteral("Aktuální data"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button2->setGeometry(261, 496, 230, 30);

    connect(Button1, &QPushButton::clicked, this, &PreparationWindow::prepareRequested);
    connect(Button2, &QPushButton::clicked, this, &PreparationWindow::currentOrdersRequested);
}

void PreparationWindow::paintHeadingRows(int column, int row, QFont &font, QBrush &background) const
{
    if (column >= 1 && isHeadingRow(row)) {
        background = QColor(166, 202, 240);
        font.setBold(true);
    }
}

void PreparationWindow::showSets(const QVector<QStringList> &sets)
{
    for (int set = 1; set <= kTestSets; ++set) {
        const int heading = headingRow(set);
        StringGrid1->setCell(1, heading, headingText(set));
        StringGrid1->setCell(2, heading, headingText(set));
        makeReadOnly(StringGrid1, 1, heading);
        makeReadOnly(StringGrid1, 2, heading);

        const QStringList recordings = sets.value(set - 1);
        const QStringList proposal = proposeSlots(recordings);
        for (int i = 0; i < kSlotsPerSet; ++i) {
            const int row = heading + 1 + i;
            StringGrid1->setCell(1, row, i < recordings.size() ? recordings[i] : QString());
            StringGrid1->setCell(2, row, proposal[i]);
            makeReadOnly(StringGrid1, 1, row);
        }
    }
}

QVector<SetAssignment> PreparationWindow::assignment() const
{
    QVector<SetAssignment> sets;
    for (int set = 1; set <= kTestSets; ++set) {
        SetAssignment assignment;
        assignment.set = set;
        for (int i = 1; i <= kSlotsPerSet; ++i) {
            const int row = headingRow(set) + i;
            assignment.rows.append(AssignmentRow{StringGrid1->cell(1, row), StringGrid1->cell(2, row)});
        }
        sets.append(assignment);
    }
    return sets;
}

void PreparationWindow::showPreparation()
{
    showModal(this);
}

void PreparationWindow::setCurrentOrdersAvailable(bool available)
{
    Button2->setEnabled(available);
}

QString PreparationWindow::countText() const
{
    return Edit1->text();
}
