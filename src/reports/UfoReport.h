#pragma once
#include <QString>
#include <functional>

#include "connections/AccountSets.h"
#include "core/MainState.h"
#include "core/Prompter.h"
#include "reports/ReportSheet.h"
#include "reports/T3Formula.h"

// The UFO page's two operations: building a report sheet from a T3 UFO report file and
// storing the sheet as a report template of the chosen Vexa account set.
namespace reports {

// The navigation lock of the main window, held while a template is stored.
struct NavigationLock {
    std::function<void()> ImportLock;
    std::function<void()> ImportUnLock;
};

// Reads the report file into sheet 0 of TarnCell, converting every formula, then leaves the
// two sheets "模板" (the report) and "数据". Sets state.sReportName. Shows "完成！", or on
// any error the count-and-index message (the sheet keeps what was built). True when the
// whole report was built.
bool T3UFOXMLOpen(const QString& fileName, ReportSheet& TarnCell, core::TMainState& state, core::Prompter& prompter,
                  const DirectionLookup& direction);

// The count-and-index message of a load cut short at block index (counted from 0).
QString loadErrorMessage(int childCount, int index);

enum class StoreResult { NoReport, Exists, Stored };

// Stores the workbook in T_Report_Mould of the Vexa account set of sets under
// state.sReportName and kind state.T3UFOType, unless a template of that kind and name is
// there already. The lock is held while the database is used and released in every case;
// database errors propagate as core::VexaError.
StoreResult ImportReportTemplate(const ReportSheet& TarnCell, const connections::AccountSets& sets,
                                 const core::TMainState& state, core::Prompter& prompter,
                                 const NavigationLock& lock = {});

// The message refusing a second template of the same kind and name.
QString templateExistsMessage(const QString& reportName);

} // namespace reports
