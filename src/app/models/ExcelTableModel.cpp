#include "app/models/ExcelTableModel.h"

#include "import/engine/RowVerdict.h"

#include <QBrush>
#include <QColor>

namespace app {

ExcelTableModel::ExcelTableModel(sheet::DataTable& table, QObject* parent)
    : QAbstractTableModel(parent), m_table(table), m_rows(table.rowCount()), m_columns(table.columnCount())
{
}

void ExcelTableModel::reload()
{
    beginResetModel();
    m_rows = m_table.rowCount();
    m_columns = m_table.columnCount();
    endResetModel();
}

void ExcelTableModel::refresh()
{
    if (m_rows != m_table.rowCount() || m_columns != m_table.columnCount()) {
        reload();
        return;
    }
    if (m_rows > 0 && m_columns > 0)
        Q_EMIT dataChanged(index(0, 0), index(m_rows - 1, m_columns - 1));
}

void ExcelTableModel::setPreviousVerdicts(QStringList verdicts)
{
    m_previous = std::move(verdicts);
    refresh();
}

QString ExcelTableModel::shownResult(int row) const
{
    const QString result = m_table.result(row);
    return result.isEmpty() ? m_previous.value(row) : result;
}

bool ExcelTableModel::isErrorRow(int row) const
{
    // A row that nothing took yet is not drawn as an error: before a run every row is one.
    const QStringView result = m_table.cellView(row, 0);
    if (result.isEmpty())
        return engine::rowVerdict(m_previous.value(row), false) == engine::RowVerdict::Failed;
    return engine::rowVerdict(result, false) == engine::RowVerdict::Failed;
}

bool ExcelTableModel::isLockedRow(int row) const
{
    return engine::rowVerdict(m_table.cellView(row, 0), false) == engine::RowVerdict::Succeeded;
}

QFont ExcelTableModel::errorFont()
{
    QFont f(QStringLiteral("Tahoma"), 8);
    f.setItalic(true);
    return f;
}

int ExcelTableModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_rows; }
int ExcelTableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_columns; }

QVariant ExcelTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_table.rowCount() || index.column() >= m_table.columnCount())
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return index.column() == 0 ? shownResult(index.row()) : m_table.cell(index.row(), index.column());
    case Qt::FontRole:
        return grdExcelStylesGetContentStyle(index.row()) == CellStyle::Error ? QVariant(errorFont()) : QVariant();
    case Qt::ForegroundRole:
        return grdExcelStylesGetContentStyle(index.row()) == CellStyle::Error
                   ? QVariant(QBrush(QColor(Qt::red)))
                   : QVariant();
    case Qt::ToolTipRole:
        // The result column is narrow; a long reason is read in full from the tip.
        return index.column() == 0 && isErrorRow(index.row()) ? QVariant(shownResult(index.row())) : QVariant();
    default: return {};
    }
}

QVariant ExcelTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return QVariant(); // the row indicator carries no numbers
    if (section == 0)
        return ResultCaption;
    return m_table.columnName(section);
}

Qt::ItemFlags ExcelTableModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.column() > 0 && !isLockedRow(index.row()))
        f |= Qt::ItemIsEditable;
    return f;
}

bool ExcelTableModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable) || index.row() >= m_table.rowCount())
        return false;
    // A cell emptied by the person becomes an empty cell of the sheet (null), as if it had
    // never been filled.
    const QString text = value.toString();
    m_table.setCell(index.row(), index.column(), text.isEmpty() ? QString() : text);
    Q_EMIT dataChanged(index, index);
    return true;
}

} // namespace app
