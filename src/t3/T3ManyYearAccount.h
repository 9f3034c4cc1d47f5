#pragma once
#include <QString>

#include "connections/AccountSets.h"
#include "db/Connection.h"

// The chart of accounts of the T3 year being migrated against the year imported before it:
// a multi-year migration only goes on while the accounts both years share are alike.
namespace t3 {

inline const QString kCheckT3CodeFile = QStringLiteral("CheckT3Code.txt");
inline const QString kChartChangedMessage = QStringLiteral("本次会计年度内的科目，和已导入的上一会计年度内的科目有部分"
                                                           "不同，请检查！(已在当前目录下生成CheckT3Code.txt文件。)");

// The first line of every comparison report: one difference a line after it, its fields
// separated by tabs (a text editor and a spreadsheet both read it).
inline const QString kCheckReportHeader = QStringLiteral("编码\t不同之处\tT3本年度的值\t已导入Vexa的值（上一年度）");

// Writes a comparison report (kCheckReportHeader, then the lines given, each ending with a
// line break) as fileName beside the program, replacing an earlier one; returns its full
// path. Raises core::VexaError when it cannot be written.
QString writeCheckReport(const QString& fileName, const QString& lines);

// "<message>\n（文件：<path>）": where the report the message speaks of really is.
QString withReportPath(const QString& message, const QString& path);

// Per account of a T3 year: i_id, ccode, ccode_name, bproperty, bcus, bsup, bdept, bperson,
// cass_item and cmeasure (empty when null), sonCount (1 when the code is a proper prefix of
// another code, else 0) and bend.
QString t3ChartCompareSql();

// The lines of the report on two readings of t3ChartCompareSql: for every account of the
// earlier year that the later year has too, one line per changed attribute (in the order
// 科目名称, 余额方向, 客户, 供应商, 部门, 职员, 项目, 计量单位, 科目级次, 是否父级):
// "<code>\t<attribute>\t<this year's value>\t<the earlier year's value>" and a line break.
// Accounts of only one year are not named. Empty when nothing changed.
QString chartChanges(const db::QueryResult& previous, const db::QueryResult& current);

// Compares the chart of the linked T3 year (sets.DBT3Name) with that of
// previousDbName on the same T3 server. True when nothing changed; otherwise the report is
// written to CheckT3Code.txt beside the program (replacing an earlier one; reportFile, when
// given, gets its full path) and the result is false. Database errors raise core::VexaError.
bool CheckT3ManyYearAccount(const connections::AccountSets& sets, const QString& previousDbName,
                            QString* reportFile = nullptr);

} // namespace t3
