#pragma once
// Opening-balance sheets for the balance import tests: the headers as the field definitions
// name them, the tables as the loader gives them, and the progress events of a run.

#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

#include "EventLog.h"
#include "core/ImportProgress.h"
#include "sheet/DataTable.h"

namespace balancefiles {

// The fourteen columns of the opening-balance sheet.
inline const QStringList kBalanceHeaders =
    {QStringLiteral("科目编码"), QStringLiteral("科目名称"), QStringLiteral("年初金额"), QStringLiteral("年初数量"),
     QStringLiteral("借方金额"), QStringLiteral("借方数量"), QStringLiteral("贷方金额"), QStringLiteral("贷方数量"),
     QStringLiteral("期初金额"), QStringLiteral("期初数量"), QStringLiteral("外币年初"), QStringLiteral("外币借方"),
     QStringLiteral("外币贷方"), QStringLiteral("外币期初")};

// The required columns only (no name, no foreign amounts).
inline const QStringList kBalanceRequired =
    {QStringLiteral("科目编码"), QStringLiteral("年初金额"), QStringLiteral("年初数量"),
     QStringLiteral("借方金额"), QStringLiteral("借方数量"), QStringLiteral("贷方金额"),
     QStringLiteral("贷方数量"), QStringLiteral("期初金额"), QStringLiteral("期初数量")};

// The required columns of the auxiliary sheet: its ninth column is 期初余额.
inline const QStringList kAssistRequired =
    {QStringLiteral("科目编码"), QStringLiteral("年初金额"), QStringLiteral("年初数量"),
     QStringLiteral("借方金额"), QStringLiteral("借方数量"), QStringLiteral("贷方金额"),
     QStringLiteral("贷方数量"), QStringLiteral("期初余额"), QStringLiteral("期初数量")};

// The twenty-one columns of the auxiliary opening-balance sheet.
inline const QStringList kAssistHeaders =
    {QStringLiteral("科目编码"), QStringLiteral("科目名称"), QStringLiteral("年初金额"), QStringLiteral("年初数量"),
     QStringLiteral("借方金额"), QStringLiteral("借方数量"), QStringLiteral("贷方金额"), QStringLiteral("贷方数量"),
     QStringLiteral("期初余额"), QStringLiteral("期初数量"), QStringLiteral("客户编码"), QStringLiteral("供应商编码"),
     QStringLiteral("职员编码"), QStringLiteral("部门编码"), QStringLiteral("商品编码"), QStringLiteral("项目编码"),
     QStringLiteral("币种"),     QStringLiteral("外币年初"), QStringLiteral("外币借方"), QStringLiteral("外币贷方"),
     QStringLiteral("外币期初")};

// A row under the given headers: the code in the first column, the named cells filled, every
// other cell empty.
inline QStringList rowOf(const QStringList& headers, const QString& code,
                         const std::vector<std::pair<QString, QString>>& cells)
{
    QStringList row;
    for (int i = 0; i < headers.size(); ++i)
        row << QString();
    row[0] = code;
    for (const auto& [header, text] : cells)
        row[headers.indexOf(header)] = text;
    return row;
}

inline sheet::DataTable table(const QStringList& headers, const std::vector<QStringList>& rows)
{
    sheet::DataTable data(headers);
    for (const auto& r : rows)
        data.appendRow(r);
    return data;
}

} // namespace balancefiles
