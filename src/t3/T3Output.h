#pragma once
#include <QString>

#include "connections/AccountSets.h"
#include "core/MainState.h"
#include "core/Prompter.h"
#include "db/Connection.h"
#include "sheet/DataTable.h"

// T3 data as import data: the query script of each step (or general-import page) turns the
// linked T3 account set's tables into a table whose column names are the system column names
// of that kind's field map, so the loader maps every field by name.
namespace t3 {

// The query script of a one-key step (1 departments … 10 vouchers), the same one the manual
// export of that kind's page runs ("T3部门查询.sql"); empty outside 1-10.
QString t3QueryScript(int step);
// The message when that script is missing ("T3导出部门配置脚本不存在，请联系相关人员！").
QString t3QueryScriptMissing(int step);

// The message of a step whose script holds only blanks: the step is skipped, the run goes on.
QString t3QueryScriptBlank(int step);

inline const QString kNoT3LinkForExport = QStringLiteral("请先链接T3账套！");

// The script folder of the T3 server the settings name (T3SQL/embedded for the embedded
// server, T3SQL for SQL Server), without connecting to it.
QString t3ScriptFolderOfServer();

// A result set as the data grid holds a sheet: the result column first, then the result's
// columns in order; numbers as the shortest decimal that reads back the same value (no
// exponent), dates as yyyy-MM-dd (with the time when there is one), nulls as null cells.
sheet::DataTable dataTableOf(const db::QueryResult& result);

// The one-key data request of a step: clears state.T3oneKeyMessage, runs the step's query
// script on the linked T3 account set (sets.DBT3Name) and returns its rows as the
// step's data grid. When the data cannot be had, state.T3oneKeyMessage says why and the
// table is empty: the step's missing-script message, the text of a failing script or
// database, t3QueryScriptBlank for a script holding only blanks, or "请先链接T3账套！" without a T3 link (also told through the prompter). A script
// that returns no rows gives its columns and no rows, with the message left empty. A step
// outside 1-10 raises core::VexaError.
sheet::DataTable T3OneKeyData(const connections::AccountSets& sets, int step, core::TMainState& state,
                              core::Prompter& prompter);

} // namespace t3
