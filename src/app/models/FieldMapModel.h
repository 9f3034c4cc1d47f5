#pragma once
#include <QAbstractTableModel>
#include <QColor>
#include <QFont>

#include "import/engine/FieldMap.h"

namespace app {

// A map grid over its page's field-map table: six columns by position, of which the
// window shows "系统列名" (read-only) and "文档列名" (chosen from the data grid's column
// names, or typed), and on pages with a date field the "日期顺序" of each date column. Rows of required fields are drawn in the required style.
class FieldMapModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static inline const QString SysCaption = QStringLiteral("系统列名");
    static inline const QString ExcelCaption = QStringLiteral("文档列名");
    static constexpr int ChoiceColumn = 1;
    // After the six columns of the table: a date field's order of day and month, chosen or
    // read from its values ("日.月.年", "月/日/年", "年.月.日"; empty: read from the values).
    static constexpr int DateOrderColumn = engine::FieldMapTable::ColumnCount;
    static inline const QString DateOrderCaption = QStringLiteral("日期顺序");
    static QStringList dateOrderChoices();
    bool hasDateField() const;

    explicit FieldMapModel(engine::FieldMapTable& map, QObject* parent = nullptr);

    engine::FieldMapTable& map() { return m_map; }
    // The table was refilled or re-mapped as a whole.
    void reload();

    bool isRequiredRow(int row) const;
    // The look of a drawn cell of a map grid: required fields (position 3 "true") stand out.
    enum class CellStyle { Normal, Required };
    CellStyle grdProjectStylesGetContentStyle(int row) const
    {
        return isRequiredRow(row) ? CellStyle::Required : CellStyle::Normal;
    }
    static QFont requiredFont();
    // The highlight colour of the application's palette, so the required rows stand out in
    // any colour scheme.
    static QColor requiredColor();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

private:
    engine::FieldMapTable& m_map;
    int m_rows = 0;
};

} // namespace app
