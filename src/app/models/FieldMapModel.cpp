#include "app/models/FieldMapModel.h"

#include "import/engine/WrittenValues.h"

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
    return parent.isValid() ? 0 : engine::FieldMapTable::ColumnCount + 1;
}

QStringList FieldMapModel::dateOrderChoices()
{
    return {QString(), engine::dateOrderCaption(engine::DateOrder::DMY),
            engine::dateOrderCaption(engine::DateOrder::MDY), engine::dateOrderCaption(engine::DateOrder::YMD)};
}

bool FieldMapModel::hasDateField() const
{
    for (int r = 0; r < m_map.rowCount(); ++r)
        if (engine::isDateField(m_map.cell(r, 2)))
            return true;
    return false;
}

QVariant FieldMapModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_map.rowCount())
        return {};
    if (index.column() == DateOrderColumn && (role == Qt::DisplayRole || role == Qt::EditRole))
        return engine::isDateField(m_map.cell(index.row(), 2))
                   ? engine::dateOrderCaption(
                       engine::dateOrderFromText(m_map.dateOrders.value(m_map.cell(index.row(), 0).toLower())))
                   : QString();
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
    if (section == DateOrderColumn)
        return DateOrderCaption;
    return QString();
}

Qt::ItemFlags FieldMapModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.column() == ChoiceColumn
        || (index.column() == DateOrderColumn && engine::isDateField(m_map.cell(index.row(), 2))))
        f |= Qt::ItemIsEditable;
    return f;
}

bool FieldMapModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role == Qt::EditRole && index.column() == DateOrderColumn && index.row() < m_map.rowCount()
        && engine::isDateField(m_map.cell(index.row(), 2))) {
        const QString key = m_map.cell(index.row(), 0).toLower();
        const engine::DateOrder order = engine::dateOrderFromText(value.toString());
        if (order == engine::DateOrder::None)
            m_map.dateOrders.remove(key);
        else
            m_map.dateOrders.insert(key, engine::dateOrderCode(order));
        Q_EMIT dataChanged(index, index);
        return true;
    }
    if (role != Qt::EditRole || index.column() != ChoiceColumn || index.row() >= m_map.rowCount())
        return false;
    // Taken as it stands: a sheet's column name may itself end in a blank.
    m_map.setCell(index.row(), ChoiceColumn, value.toString());
    Q_EMIT dataChanged(index, index);
    return true;
}

} // namespace app
