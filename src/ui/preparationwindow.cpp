#include "ui/preparationwindow.h"

#include "platform/widgets/stringgrid.h"
#include "platform/widgets/window.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

constexpr int kGridRows = 1 + kTestSets * (1 + kSlotsPerSet); // title row + 6 blocks of 7 = 43

// Sets count from 1 and each block takes 7 rows, so the headings stand in rows 1, 8, 15, 22, 29
// and 36. The 7 is 1 + kSlotsPerSet written out and has to change with it.
int headingRow(int set)
{
    return 7 * set - 6;
}

// Row 8 passes, since 8 - 1 is divisible by 7, and row 9 does not. The lower bound keeps the title
// row out; the upper one stops the pattern after row 36.
bool isHeadingRow(int row)
{
    return row >= 1 && row <= headingRow(kTestSets) && (row - 1) % 7 == 0;
}

QString headingText(int set)
{
    // The third heading carries one trailing blank, as the operators know it.
    return QStringLiteral("                  -- VZORKY %1 --").arg(set) + (set == 3 ? QStringLiteral(" ") : QString());
}

// `row` counts the title row, which item() does not, hence the - 1. A cell without an item is
// skipped, so this has to follow the setCell() that fills it. Only editing is taken away; the
// other flags stay.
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

    m_assignmentGrid = new StringGrid(this);
    m_assignmentGrid->setObjectName(QStringLiteral("StringGrid1"));
    m_assignmentGrid->setGeometry(8, 8, 483, 440);
    m_assignmentGrid->setColCount(3);
    m_assignmentGrid->setRows(kGridRows);
    m_assignmentGrid->setColumnWidth(0, 24);
    m_assignmentGrid->setColumnWidth(1, 200);
    m_assignmentGrid->setColumnWidth(2, 200);
    m_assignmentGrid->setEditable(true);
    m_assignmentGrid->setAlternateLight(true);
    m_assignmentGrid->setPickList(2, slotNames());
    m_assignmentGrid->setPrepareCanvas([this](int column, int row, QFont &font, QBrush &background) {
        paintHeadingRows(column, row, font, background);
    });
    m_assignmentGrid->setCell(1, 0, QStringLiteral("soubory"));
    m_assignmentGrid->setCell(2, 0, QStringLiteral("vzorky"));
    for (int column = 1; column <= 2; ++column) {
        QTableWidgetItem *title = m_assignmentGrid->horizontalHeaderItem(column);
        QFont bold = m_assignmentGrid->font();
        bold.setBold(true);
        title->setFont(bold);
        title->setTextAlignment(Qt::AlignCenter);
    }
    for (int row = 1; row < kGridRows; ++row)
        m_assignmentGrid->setCell(0, row, QString()); // the fixed first column looks fixed in every row
    m_assignmentGrid->setAccessibleName(QStringLiteral("Přiřazení nahrávek ke vzorkům"));

    m_countLabel = new QLabel(QStringLiteral("počet opakování testu:"), this);
    m_countLabel->setObjectName(QStringLiteral("Label1"));
    m_countLabel->setGeometry(8, 462, 150, 24);
    m_countBox = new QLineEdit(QStringLiteral("3"), this);
    m_countBox->setObjectName(QStringLiteral("Edit1"));
    m_countBox->setGeometry(160, 462, 64, 24);
    m_countBox->setAccessibleName(QStringLiteral("počet opakování testu"));
    m_countLabel->setBuddy(m_countBox);

    m_prepareButton = new QPushButton(QStringLiteral("Připravit vzorky a data"), this);
    m_prepareButton->setObjectName(QStringLiteral("Button1"));
    m_prepareButton->setGeometry(8, 496, 230, 30);
    m_currentDataButton = new QPushButton(QStringLiteral("Aktuální data"), this);
    m_currentDataButton->setObjectName(QStringLiteral("Button2"));
    m_currentDataButton->setGeometry(261, 496, 230, 30);
    // Beside the repetition count, where the design leaves the row free.
    m_recordingCheckButton = new QPushButton(QStringLiteral("Kontrola nahrávek"), this);
    m_recordingCheckButton->setObjectName(QStringLiteral("Button3"));
    m_recordingCheckButton->setGeometry(261, 459, 230, 30);

    connect(m_prepareButton, &QPushButton::clicked, this,
            [this] { emit preparationRequested(m_countBox->text(), assignment()); });
    connect(m_currentDataButton, &QPushButton::clicked, this, &PreparationWindow::currentOrdersRequested);
    connect(m_recordingCheckButton, &QPushButton::clicked, this, &PreparationWindow::recordingCheckRequested);
}

// `font` and `background` are changed in place for heading cells only; other cells keep what the
// grid passed in.
void PreparationWindow::paintHeadingRows(int column, int row, QFont &font, QBrush &background) const
{
    if (column >= 1 && isHeadingRow(row)) {
        background = QColor(166, 202, 240);
        font.setBold(true);
    }
}

// Overwrites the whole assignment, including slots the operator has changed. A set with four
// recordings, say set 2, has its heading in row 8, names in rows 9 to 12 and blank names in rows
// 13 and 14; recordings beyond the sixth are not shown.
void PreparationWindow::showSets(const QVector<QStringList> &sets)
{
    for (int set = 1; set <= kTestSets; ++set) {
        const int heading = headingRow(set);
        m_assignmentGrid->setCell(1, heading, headingText(set));
        m_assignmentGrid->setCell(2, heading, headingText(set));
        makeReadOnly(m_assignmentGrid, 1, heading);
        makeReadOnly(m_assignmentGrid, 2, heading);

        // value() yields an empty list for a set that `sets` does not contain, so its block is
        // filled with blank names. The proposal is indexed without a bound check and must have an
        // entry for all six slots, however few recordings there are.
        const QStringList recordings = sets.value(set - 1);
        const QStringList proposal = proposeSlots(recordings);
        for (int i = 0; i < kSlotsPerSet; ++i) {
            const int row = heading + 1 + i;
            m_assignmentGrid->setCell(1, row, i < recordings.size() ? recordings[i] : QString());
            m_assignmentGrid->setCell(2, row, proposal[i]);
            makeReadOnly(m_assignmentGrid, 1, row);
        }
    }
}

// Set 1 is read from rows 2 to 7 and set 6 from rows 37 to 42. Rows with a blank recording are
// included, so a row's position in its set always matches the grid.
QVector<SetAssignment> PreparationWindow::assignment() const
{
    QVector<SetAssignment> sets;
    for (int set = 1; set <= kTestSets; ++set) {
        SetAssignment assignment;
        assignment.set = set;
        for (int i = 1; i <= kSlotsPerSet; ++i) {
            const int row = headingRow(set) + i;
            assignment.rows.append(AssignmentRow { m_assignmentGrid->cell(1, row), m_assignmentGrid->cell(2, row) });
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
    m_currentDataButton->setEnabled(available);
}

