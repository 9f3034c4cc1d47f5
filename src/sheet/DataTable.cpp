#include "sheet/DataTable.h"

namespace sheet {

namespace {
const QString kNull;
}

DataTable::DataTable(const QStringList& sheetColumns)
{
    m_columns.reserve(sheetColumns.size() + 1);
    m_columns << ResultColumn;
    m_columns << sheetColumns;
}

int DataTable::columnIndex(const QString& name) const
{
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void DataTable::addColumn(const QString& name)
{
    m_columns << name;
    for (auto& r : m_rows)
        r.append(QString());
}

void DataTable::appendRow(QStringList sheetCells)
{
    const int want = int(m_columns.size()) - 1;
    if (sheetCells.size() > want)
        sheetCells.resize(want);
    sheetCells.prepend(QString());
    while (sheetCells.size() < m_columns.size())
        sheetCells.append(QString());
    m_rows.push_back(std::move(sheetCells));
}

const QString& DataTable::cell(int row, int col) const
{
    if (row < 0 || row >= rowCount() || col < 0 || col >= columnCount())
        return kNull;
    return m_rows[size_t(row)][col];
}

void DataTable::setCell(int row, int col, const QString& value)
{
    if (row < 0 || row >= rowCount() || col < 0 || col >= columnCount())
        return;
    m_rows[size_t(row)][col] = value;
}

void DataTable::clear()
{
    m_rows.clear();
    m_columns = QStringList{ResultColumn};
}

} // namespace sheet
