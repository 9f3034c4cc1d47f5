/*
 * Keeps the map grid's rows and resolves them into the field map of a run. buildFieldMap goes
 * through the rows in order, finds each one's data-grid column and raises at the first row that
 * breaks a rule, so no partial map is returned.
 */
#include "import/engine/FieldMap.h"

#include "core/VexaError.h"

namespace engine {

void FieldMapTable::appendRow(const Row& r)
{
    Row row = r;
    // Every row keeps exactly six texts, so positions can be read without checks.
    if (row.size() > ColumnCount)
        row.resize(ColumnCount);
    while (row.size() < ColumnCount)
        row.append(QString());
    m_rows.push_back(std::move(row));
}

int FieldMap::columnOf(const QString& dbField) const
{
    for (const auto& entry : szMap)
        if (entry.first.compare(dbField, Qt::CaseInsensitive) == 0)
            return entry.second;
    return -1;
}

namespace {

// A map text read as a whole number; anything that is not one counts as 0.
int numberOrZero(const QString& text)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    return ok ? v : 0;
}

} // namespace

FieldMap buildFieldMap(const FieldMapTable& agrdMap, const sheet::DataTable& agrdData)
{
    FieldMap map;
    for (int i = 0; i < agrdMap.rowCount(); ++i) {
        const QString& sysName = agrdMap.cell(i, 0);
        const QString& chosen = agrdMap.cell(i, 1);
        // Without a choice the system name itself is looked up as the column name.
        const QString excelName = chosen.isEmpty() ? sysName : chosen;

        TAccountFieldInfo info;
        info.Setsysfield(sysName);
        info.SetExcelField(excelName);

        const QString& requiredText = agrdMap.cell(i, 3);
        const int dataType = numberOrZero(agrdMap.cell(i, 4));
        // Checked before the cast, and for unmapped rows too: "8" raises, while "abc" counts as 0
        // and passes as fdtstring.
        if (dataType < 0 || dataType > 7)
            throw core::VexaError(QStringLiteral("数据类型不正确。"));
        info.Setrequired(requiredText.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0);
        info.SetDataType(static_cast<TFieldDataType>(dataType));
        info.SetDataLength(numberOrZero(agrdMap.cell(i, 5)));

        const int column = agrdData.columnIndex(excelName);
        if (column >= 0) {
            const QString& dbField = agrdMap.cell(i, 2);
            map.szMap.append({dbField, column});
            info.SetDBField(dbField);
            // If two rows give the same DBField, szMap keeps both and columnOf finds the first,
            // but this insert leaves the last row's info.
            map.aFieldInfos.insert(dbField, info);
        } else if (requiredText.toUpper() == QLatin1String("TRUE")) {
            throw core::VexaError(QStringLiteral("缺少必须的列——") + excelName);
        }
    }
    return map;
}

} // namespace engine
