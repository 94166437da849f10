#pragma once
// A grid of text cells addressed as (column, row). Row 0 is the fixed title row (it stays in
// view while the rows scroll) and column 0 the fixed first column, painted like buttons and
// never editable. A column can offer a drop-down pick list, and a hook may restyle any cell
// before it is drawn.

#include <QTableWidget>
#include <functional>

class StringGrid : public QTableWidget
{
    Q_OBJECT
public:
    explicit StringGrid(QWidget *parent = nullptr);

    int colCount() const { return columnCount(); }
    void setColCount(int count);
    // Rows including the title row.
    int rows() const { return rowCount() + 1; }
    void setRows(int count);

    QString cell(int column, int row) const;
    void setCell(int column, int row, const QString &text);
    // Removes a column; the columns right of it move left.
    void deleteColumn(int column);
    // Empties every cell, keeping the column count, and sets the row count.
    void clearCells(int rowCountIncludingTitle);
    // Replaces the whole content: one row per entry of `rows` (the first is the title row), as
    // many columns as the longest row; missing cells are empty. Much faster than setCell for
    // thousands of cells, because the view is redrawn once instead of once per cell.
    void setTable(const QVector<QStringList> &rows);

    // The cells of `column` (rows from 1) are edited with a drop-down list of `items`.
    void setPickList(int column, const QStringList &items);
    // Whether cells outside the fixed column may be edited.
    void setEditable(bool editable);
    void setAlternateLight(bool on);

    // Called before a cell (row >= 1) is drawn; may change its font and background.
    using PrepareCanvas = std::function<void(int column, int row, QFont &font, QBrush &background)>;
    void setPrepareCanvas(PrepareCanvas hook) { m_prepareCanvas = std::move(hook); }
    const PrepareCanvas &prepareCanvas() const { return m_prepareCanvas; }

    int pickListColumn() const { return m_pickColumn; }
    const QStringList &pickList() const { return m_pickItems; }

private:
    QTableWidgetItem *itemAt(int column, int row, bool create);
    void styleFixed(QTableWidgetItem *item, int column) const;

    PrepareCanvas m_prepareCanvas;
    int m_pickColumn = -1;
    QStringList m_pickItems;
    bool m_editable = false;
};
