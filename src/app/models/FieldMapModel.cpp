#include "app/models/FieldMapModel.h"

#include <QBrush>
#include <QGuiApplication>
#include <QPalette>

namespace app {

FieldMapModel::FieldMapModel(engine::FieldMapTable& map, QObject* parent)
    : QAbstractTableModel(parent), m_map(map), m_rows(map.rowCount())
{
}

void FieldMapModel::reload()
{
    beginResetModel();
    m_rows = m_map.rowCount();
    endResetModel();
}

bool FieldMapModel::isRequiredRow(int row) const
{
    return row >= 0 && row < m_map.rowCount() && m_map.cell(row, 3) == QLatin1String("true");
}

QFont FieldMapModel::requiredFont()
{
    QFont f(QStringLiteral("Tahoma"), 8);
    f.setBold(true);
    return f;
}

QColor FieldMapModel::requiredColor() { return QGuiApplication::palette().color(QPalette::Highlight); }

int FieldMapModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_rows; }
int FieldMapModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : engine::FieldMapTable::ColumnCount;
}

QVariant FieldMapModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_map.rowCount())
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole: return m_map.cell(index.row(), index.column());
    case Qt::FontRole:
        return grdProjectStylesGetContentStyle(index.row()) == CellStyle::Required
                   ? QVariant(requiredFont())
                   : QVariant();
    case Qt::ForegroundRole:
        return grdProjectStylesGetContentStyle(index.row()) == CellStyle::Required
                   ? QVariant(QBrush(requiredColor()))
                   : QVariant();
    default: return {};
    }
}

QVariant FieldMapModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal)
        return {};
    if (section == 0)
        return SysCaption;
    if (section == ChoiceColumn)
        return ExcelCaption;
    return QString();
}

Qt::ItemFlags FieldMapModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.column() == ChoiceColumn)
        f |= Qt::ItemIsEditable;
    return f;
}

bool FieldMapModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || index.column() != ChoiceColumn || index.row() >= m_map.rowCount())
        return false;
    // Taken as it stands: a sheet's column name may itself end in a blank.
    m_map.setCell(index.row(), ChoiceColumn, value.toString());
    Q_EMIT dataChanged(index, index);
    return true;
}

} // namespace app
