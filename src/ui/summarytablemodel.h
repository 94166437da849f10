#pragma once
// A study summary table as the views of "Souhrn studie" show it: the texts as they are, the
// column titles in two lines ("95% IS" over "dolní") so that columns stay as narrow as their
// numbers, and the marked listeners' rows in red with the reason as a tooltip. Setting a table
// costs the same for five rows as for a hundred thousand: the view asks only for what it draws.

#include "core/summary/summarytables.h"

#include <QAbstractTableModel>

class QTableView;

class SummaryTableModel : public QAbstractTableModel
{
public:
    using QAbstractTableModel::QAbstractTableModel;

    void setTable(const SummaryTable &table);
    const SummaryTable &table() const { return m_table; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    SummaryTable m_table;
    QStringList m_titles;
};

// Sets each column of `view` as wide as its widest text. Qt's own fitting measures every cell,
// which for hundreds of listeners holds the window thread for tens of milliseconds; a column's
// texts share one font, so the longest of them is the widest.
void fitColumns(QTableView *view, const SummaryTableModel &model);
