#pragma once
#include <QString>
#include <QStringList>

#include "connections/AccountSets.h"
#include "core/Prompter.h"
#include "db/Connection.h"

// The checks a T3 account set passes before its data is moved. Each kind runs one script
// of the folder T3SQL beside the program (T3SQL/embedded for the embedded T3 server) on
// the linked T3 account set (sets.DBT3Name) and judges the rows it returns.
namespace t3 {

// The verdict of a check that passed, and the 币种校验 verdict of an account set that keeps
// foreign currencies.
inline const QString kCheckPasses = QStringLiteral("已符合。");
inline const QString kMultiCurrencyOn = QStringLiteral("已启用多币种管理。");
// A T3 run or check with no T3 account set linked.
inline const QString kNoT3Link = QStringLiteral("请先链接T3账套");

// The kinds in the order the verification page runs them: "部门", "职员", "往来单位",
// "存货级层", "项目", "币种查询", "币种校验", "科目", "制单人", "凭证行数", then the two
// opening-balance queries "期初查询" and "期初辅助查询".
const QStringList& t3CheckKinds();

// The script file name of a kind ("T3科目验证.sql"); empty for an unknown kind.
QString t3CheckScript(const QString& kind);

// The script folder for the backend of the T3 server: <program>/T3SQL or
// <program>/T3SQL/embedded.
QString t3ScriptFolder(const QString& subfolder);

// Reads a script as UTF-8 when valid, else GB18030, and joins its lines with single spaces.
QString readT3Script(const QString& path);

// Runs a joined script on a T3 account-set database. A script that reads the project tables
// of category 00 (fitemss00, fitemss00class) is run once per project category that fitem
// lists, with that category's tables in their place, and the rows come back in category
// order, so every category arrives. A table name in fitem that is not a plain name is refused
// before anything runs; no category gives no rows and no columns. Database errors raise
// core::VexaError.
db::QueryResult runT3Script(db::Connection& t3, const QString& sql);

// Runs the check of that kind; true when the T3 account set passes. Front ends call
// runT3Checks, which turns this into a verdict. The check's remark goes into *message (each
// call its own, so checks on several threads never share one). A missing script is
// told through the prompter and gives false with *message unchanged; a script holding
// only blanks passes without running. "制单人" also writes its failing message as the only
// line of Error.txt beside the program. An unknown kind and database errors raise
// core::VexaError.
bool T3DataVer(const connections::AccountSets& sets, const QString& kind, core::Prompter& prompter,
               QString* message = nullptr);

// Compares one kind of base data of the linked T3 year (sets.DBT3Name) with the
// year imported before (previousDbName) on the same T3 server: flag 1 departments, 2
// employees, 3 business units, 4 products, 5 projects, 6 currencies. Every code of the
// earlier year whose name differs in the current year gives a line
// "<code>\t<title>名称\t<this year's name>\t<the earlier year's name>" of the report
// <title>_CheckT3Code.txt beside the program (under its header line; reportFile, when given,
// gets its full path). True when nothing differs (no report written). A missing script, a
// flag outside 1-6 and database errors raise core::VexaError.
bool CheckBaseInfoValide(const connections::AccountSets& sets, int flag, const QString& previousDbName,
                         QString* reportFile = nullptr);

} // namespace t3
