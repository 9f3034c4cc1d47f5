#pragma once
#include <QAbstractTableModel>
#include <QFont>

#include "sheet/DataTable.h"

namespace app {

// The data grid grdExcel over the loaded table: the result column first (caption "导入结果",
// read-only), then the sheet's columns by name. Rows that failed (engine::rowVerdict) are drawn
// in the error style; rows that succeeded cannot be edited. Cells are
// read from the table when drawn, so a sheet of 100,000 rows costs no more than its table.
class ExcelTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static inline const QString ResultCaption = sheet::DataTable::ResultCaption;

    explicit ExcelTableModel(sheet::DataTable& table, QObject* parent = nullptr);

    // The table changed as a whole (a new load, emptied): the views rebuild their columns.
    void reload();
    // Cell texts changed in place (results written back by an import): the views redraw.
    void refresh();

    // The verdicts of an earlier round that came with the sheet (a failed-rows file read
    // back), shown in the result column until this round gives its own; empty for none.
    void setPreviousVerdicts(QStringList verdicts);
    // The result column's text of a row: its result, else its earlier verdict.
    QString shownResult(int row) const;

    // A row whose result (or, before this round gave one, its earlier verdict) tells why it
    // failed.
    bool isErrorRow(int row) const;
    // A row imported successfully; it is not to be changed any more.
    bool isLockedRow(int row) const;

    static QFont errorFont();

    // The look of a drawn cell of the data grid, decided by its row's result.
    enum class CellStyle { Normal, Error };
    CellStyle grdExcelStylesGetContentStyle(int row) const
    {
        return isErrorRow(row) ? CellStyle::Error : CellStyle::Normal;
    }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

private:
    sheet::DataTable& m_table;
    // What the views were told at the last reload; the table may be replaced behind the
    // model's back, and a view must never be handed a place it was not told about.
    int m_rows = 0;
    int m_columns = 0;
    QStringList m_previous;
};

} // namespace app
