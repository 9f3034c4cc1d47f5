#pragma once
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

#include "sheet/DataTable.h"

namespace engine {

enum class TFieldDataType : uint8_t {
    fdtstring = 0,
    fdtDate = 1,
    fdtMoney = 2,
    fdtQty = 3,
    fdtID = 4,
    fdtAccCode = 5,
    fdtBICode = 6,
    fdtBool = 7,
};

// One mapped field of an import run.
class TAccountFieldInfo {
public:
    const QString& sysfield() const { return Fsysfield; }
    const QString& ExcelField() const { return FExcelField; }
    const QString& DBField() const { return FDBField; }
    bool required() const { return Frequired; }
    TFieldDataType DataType() const { return FDataType; }
    int32_t DataLength() const { return FDataLength; }

    void Setsysfield(const QString& v) { Fsysfield = v; }
    void SetExcelField(const QString& v) { FExcelField = v; }
    void SetDBField(const QString& v) { FDBField = v; }
    void Setrequired(bool v) { Frequired = v; }
    void SetDataType(TFieldDataType v) { FDataType = v; }
    void SetDataLength(int32_t v) { FDataLength = v; }

private:
    QString FExcelField;
    QString Fsysfield;
    bool Frequired = false;
    TFieldDataType FDataType = TFieldDataType::fdtstring;
    int32_t FDataLength = 0;
    QString FDBField;
};

// The content of one map grid: one row per defined field, six text columns addressed by
// position (0 系统列名, 1 文档列名, 2 DBField, 3 required "true"/"false", 4 DataType,
// 5 DataLength). The window's map grids are views over this.
class FieldMapTable {
public:
    static constexpr int ColumnCount = 6;
    using Row = QStringList; // always ColumnCount texts

    int rowCount() const { return int(m_rows.size()); }
    const QString& cell(int row, int col) const { return m_rows[size_t(row)][col]; }
    void setCell(int row, int col, const QString& v) { m_rows[size_t(row)][col] = v; }
    void appendRow(const Row& r);
    void clear()
    {
        m_rows.clear();
        dateOrders.clear();
    }
    // Offered choices of column 1 (the data grid's column names), kept beside the rows.
    QStringList choices;
    // The order of the day and month of a date field's column, told by the person or read
    // from its values ("DMY", "MDY", "YMD"), by system name in lower case.
    QHash<QString, QString> dateOrders;

private:
    std::vector<Row> m_rows;
};

// The field map of one import run: database field -> position of the data-grid column
// (position 0 is the result column, sheet columns start at 1), in map-grid row order.
struct FieldMap {
    QList<QPair<QString, int>> szMap;
    QHash<QString, TAccountFieldInfo> aFieldInfos; // keyed by database field name
    // Position of the data-grid column of a database field, -1 when not mapped.
    int columnOf(const QString& dbField) const;
    bool has(const QString& dbField) const { return columnOf(dbField) >= 0; }
};

// The map step shared by every import: raises core::VexaError "数据类型不正确。" or
// "缺少必须的列——<column>" as stated; reads nothing from the rows.
FieldMap buildFieldMap(const FieldMapTable& agrdMap, const sheet::DataTable& agrdData);

} // namespace engine
