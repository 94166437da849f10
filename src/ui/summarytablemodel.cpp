#include "ui/summarytablemodel.h"

#include <QBrush>
#include <QColor>
#include <QFontMetrics>
#include <QHeaderView>
#include <QStyle>
#include <QTableView>

namespace {
const QColor kMarkedRow(255, 215, 215); // a listener who did not tell the samples apart
}

void SummaryTableModel::setTable(const SummaryTable &table)
{
    // Texts and titles change inside one reset, so the view never combines new rows with old
    // columns.
    beginResetModel();
    m_table = table;
    m_titles.clear();
    // Taken by value because the title is altered; m_table keeps the one-line form. In "95% IS
    // dolní" the last space, at index 6, becomes the line break. A title without a space gives -1
    // and stays whole.
    for (QString title : table.header) {
        const int space = title.lastIndexOf(QLatin1Char(' '));
        if (space > 0)
            title[space] = QLatin1Char('\n');
        m_titles << title;
    }
    endResetModel();
}

int SummaryTableModel::rowCount(const QModelIndex &parent) const
{
    // A table has no child rows, so any valid parent gets 0.
    return parent.isValid() ? 0 : int(m_table.rows.size());
}

int SummaryTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_titles.size());
}

QVariant SummaryTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_table.rows.size())
        return {};
    const QStringList &row = m_table.rows.at(index.row());
    const bool marked = index.row() < m_table.marked.size() && m_table.marked.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return index.column() < row.size() ? row.at(index.column()) : QString();
    case Qt::TextAlignmentRole:
        return index.column() == 0 ? int(Qt::AlignLeft | Qt::AlignVCenter) : int(Qt::AlignCenter);
    case Qt::BackgroundRole:
        return marked ? QVariant(QBrush(kMarkedRow)) : QVariant();
    case Qt::ToolTipRole:
        return marked ? QVariant(m_table.markedReason) : QVariant();
    default:
        return {};
    }
}

QVariant SummaryTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= m_titles.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    return m_titles.at(section);
}

void fitColumns(QTableView *view, const SummaryTableModel &model)
{
    const SummaryTable &table = model.table();
    const QFontMetrics cellMetrics(view->font());
    const QFontMetrics titleMetrics(view->horizontalHeader()->font());
    const int margin = 2 * view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 12;
    for (int column = 0; column < model.columnCount(); ++column) {
        int width = 0;
        // Each line of a title is measured alone, since the column needs room only for the wider
        // one.
        for (const QString &line : model.headerData(column, Qt::Horizontal).toString().split(QLatin1Char('\n')))
            width = qMax(width, titleMetrics.horizontalAdvance(line));
        const QString *longest = nullptr;
        // Only character counts are compared here, so a single cell per column is measured,
        // however many rows there are. The pointer stays valid because the table does not change
        // meanwhile.
        for (const QStringList &row : table.rows) {
            if (column < row.size() && (!longest || row.at(column).size() > longest->size()))
                longest = &row.at(column);
        }
        if (longest)
            width = qMax(width, cellMetrics.horizontalAdvance(*longest));
        view->setColumnWidth(column, width + margin);
    }
}
