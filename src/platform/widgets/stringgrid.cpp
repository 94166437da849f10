/*
 * Gives a table widget grid coordinates in which row 0 is the title row and column 0 holds fixed
 * cells. Titles live in the horizontal header and body row r in model row r - 1, so itemAt()
 * translates for cell() and setCell(), while the delegate adds the 1 back before calling the
 * drawing callback. Items are created only when text is first written, and take their flags at
 * that moment. The delegate reads the callback and the pick list from the grid each time it paints
 * or opens an editor.
 */
#include "platform/widgets/stringgrid.h"

#include <QComboBox>
#include <QHeaderView>
#include <QStyledItemDelegate>

namespace {

class GridDelegate : public QStyledItemDelegate
{
public:
    explicit GridDelegate(StringGrid *grid) : QStyledItemDelegate(grid), m_grid(grid) {}

    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        // Fixed cells in column 0 keep their own look, and without a callback the item's style
        // stands.
        if (index.column() == 0 || !m_grid->prepareCanvas())
            return;
        // The callback works on a copy of the brush, which is then written back; the font is
        // handed over directly from the option.
        QBrush background = option->backgroundBrush;
        m_grid->prepareCanvas()(index.column(), index.row() + 1, option->font, background);
        option->backgroundBrush = background;
    }

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        if (index.column() != m_grid->pickListColumn())
            return QStyledItemDelegate::createEditor(parent, option, index);
        auto *combo = new QComboBox(parent);
        combo->addItems(m_grid->pickList());
        return combo;
    }

    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        // The editor's type tells which kind createEditor() made. This combo box is not editable,
        // so a text missing from the list leaves its selection as it was.
        if (auto *combo = qobject_cast<QComboBox *>(editor))
            combo->setCurrentText(index.data().toString());
        else
            QStyledItemDelegate::setEditorData(editor, index);
    }

    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        if (auto *combo = qobject_cast<QComboBox *>(editor))
            model->setData(index, combo->currentText());
        else
            QStyledItemDelegate::setModelData(editor, model, index);
    }

private:
    StringGrid *m_grid;
};

} // namespace

StringGrid::StringGrid(QWidget *parent)
    : QTableWidget(parent)
{
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(22);
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setHighlightSections(false);
    // The view does not own its delegate; the grid as parent deletes it.
    setItemDelegate(new GridDelegate(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Tab leaves the grid for the window's next control; the arrow keys move within it.
    setTabKeyNavigation(false);
    setColCount(1);
}

void StringGrid::setColCount(int count)
{
    const int old = columnCount();
    setColumnCount(count);
    for (int column = old; column < count; ++column)
        setHorizontalHeaderItem(column, new QTableWidgetItem());
}

void StringGrid::setRows(int count)
{
    // The count includes the title row: 5 gives 4 body rows, and 0 or 1 gives none.
    setRowCount(qMax(0, count - 1));
}

QTableWidgetItem *StringGrid::itemAt(int column, int row, bool create)
{
    // Row may equal rowCount(), because the title takes 0: with 3 body rows, 0 to 3 are valid.
    if (column < 0 || column >= columnCount() || row < 0 || row > rowCount())
        return nullptr;
    if (row == 0) {
        QTableWidgetItem *header = horizontalHeaderItem(column);
        if (!header && create) {
            header = new QTableWidgetItem();
            setHorizontalHeaderItem(column, header);
        }
        return header;
    }
    QTableWidgetItem *cellItem = item(row - 1, column);
    if (!cellItem && create) {
        cellItem = new QTableWidgetItem();
        if (column == 0)
            styleFixed(cellItem, column);
        else if (!m_editable)
            cellItem->setFlags(cellItem->flags() & ~Qt::ItemIsEditable);
        setItem(row - 1, column, cellItem);
    }
    return cellItem;
}

void StringGrid::styleFixed(QTableWidgetItem *item, int) const
{
    // Enabled alone leaves the cell neither selectable nor editable.
    item->setFlags(Qt::ItemIsEnabled);
    item->setBackground(palette().button());
}

QString StringGrid::cell(int column, int row) const
{
    // The cast changes nothing in the grid, since create is false; a cell without an item reads as
    // an empty string.
    auto *self = const_cast<StringGrid *>(this);
    const QTableWidgetItem *cellItem = self->itemAt(column, row, false);
    return cellItem ? cellItem->text() : QString();
}

void StringGrid::setCell(int column, int row, const QString &text)
{
    if (QTableWidgetItem *cellItem = itemAt(column, row, true))
        cellItem->setText(text);
}

void StringGrid::deleteColumn(int column)
{
    removeColumn(column);
}

void StringGrid::clearCells(int rowCountIncludingTitle)
{
    clearContents();
    // clearContents() leaves the header items alone, so the titles are blanked here.
    for (int column = 0; column < columnCount(); ++column) {
        if (QTableWidgetItem *header = horizontalHeaderItem(column))
            header->setText(QString());
    }
    setRows(rowCountIncludingTitle);
}

void StringGrid::setTable(const QVector<QStringList> &rows)
{
    int columns = 1;
    for (const QStringList &row : rows)
        columns = qMax(columns, int(row.size()));
    // Clearing first matters for rows shorter than the widest one, whose remaining cells are not
    // written below.
    clearContents();
    setColCount(columns);
    setRows(int(rows.size()));
    for (int column = 0; column < columns; ++column) {
        const QStringList &titles = rows.isEmpty() ? QStringList() : rows.first();
        setCell(column, 0, column < titles.size() ? titles.at(column) : QString());
    }
    // The body cells go in with the model silent; the rows exist already, so the view only has
    // to repaint, which it does once below.
    const bool wasBlocked = model()->blockSignals(true);
    for (int row = 1; row < rows.size(); ++row) {
        const QStringList &cells = rows.at(row);
        for (int column = 0; column < cells.size(); ++column)
            setCell(column, row, cells.at(column));
    }
    model()->blockSignals(wasBlocked);
    viewport()->update();
}

void StringGrid::setPickList(int column, const QStringList &items)
{
    m_pickColumn = column;
    m_pickItems = items;
}

void StringGrid::setEditable(bool editable)
{
    // Only items created from now on follow this flag; existing ones keep theirs.
    m_editable = editable;
    setEditTriggers(editable ? QAbstractItemView::AllEditTriggers : QAbstractItemView::NoEditTriggers);
}

void StringGrid::setAlternateLight(bool on)
{
    setAlternatingRowColors(on);
    QPalette pal = palette();
    // The light 3D grey of classic desktops, a shade darker than the fixed cells.
    pal.setColor(QPalette::AlternateBase, QColor(227, 227, 227));
    setPalette(pal);
}
