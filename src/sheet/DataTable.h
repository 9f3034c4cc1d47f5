#pragma once
#include <QString>
#include <QStringList>
#include <vector>

namespace sheet {

// The hand-over between the loader, the imports and the T3 steps: the data grid's content.
// Column 0 is always the result column "importresult"; a row's cell 0 is its result text.
// Cells are texts; a null QString is a null cell (an empty cell of the sheet).
class DataTable {
public:
    static inline const QString ResultColumn = QStringLiteral("importresult");

    DataTable() { m_columns << ResultColumn; }
    // Columns of the sheet, without the result column (it is put first by the table).
    explicit DataTable(const QStringList& sheetColumns);

    int columnCount() const { return int(m_columns.size()); }
    int rowCount() const { return int(m_rows.size()); }
    const QStringList& columns() const { return m_columns; }
    QString columnName(int col) const { return m_columns.value(col); }
    // Position of the first column of that name, compared without regard to letter case;
    // -1 when there is none.
    int columnIndex(const QString& name) const;

    // Adds a sheet column at the end (its cells null in every row).
    void addColumn(const QString& name);

    // Appends a row of sheet cells (without the result cell); missing cells are null,
    // extra cells are dropped.
    void appendRow(QStringList sheetCells);
    void reserveRows(int n) { m_rows.reserve(size_t(n)); }

    const QString& cell(int row, int col) const;
    void setCell(int row, int col, const QString& value);
    const QString& result(int row) const { return cell(row, 0); }
    void setResult(int row, const QString& text) { setCell(row, 0, text); }
    const QStringList& row(int r) const { return m_rows[size_t(r)]; }

    // Removes every row and every column but the result column.
    void clear();
    bool isEmpty() const { return m_rows.empty(); }

private:
    QStringList m_columns;
    std::vector<QStringList> m_rows;
};

} // namespace sheet
