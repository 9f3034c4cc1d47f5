#pragma once
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <vector>

#include "core/ImportProgress.h"
#include "core/MainState.h"
#include "core/Prompter.h"
#include "import/engine/FieldMap.h"
#include "sheet/DataTable.h"

// The button "导入": the checks every general import needs, then the import of the page shown.
namespace app {

inline const QString kNoAccountSetChosen = QStringLiteral("请先选择需要导入的账套!");
inline const QString kAccountSetNotPrepared =
    QStringLiteral("请在数据库服务器选择对应Vexa通用财务系统账套数据库，执行“Excel导入脚本.sql”脚本文件");
inline const QString kAlreadyImported = QStringLiteral("数据导入已完成，请重新选择Excel！");
inline const QString kFullWidthEquals = QStringLiteral("Vexa准则配置中含有全角符号 = ");
inline const QString kFullWidthSemicolon = QStringLiteral("Vexa准则配置中含有全角符号 ； ");

// What an import call gets from the page shown.
struct ImportRequest {
    QString caption;                   // navigation item of the page shown (部门基本信息导入, ...)
    engine::FieldMapTable* map = nullptr; // its field map
    bool clear = false;                // its clear-first check box
    // The chart-of-accounts page's settings: standard name, code rule, standard configuration.
    QString zhunZe;
    QString codeRule;
    QString accounts;
    // Puts the focus on the standard configuration field (after a refusal).
    std::function<void()> focusAccounts;
};

// Everything the dispatch works with.
struct ImportContext {
    core::Prompter& prompter;
    core::TMainState& state;
    sheet::DataTable& grid;
    core::ImportProgress& progress;
    ImportRequest request;
    bool bISEnabled = false; // the main window's multi-currency flag
    // Disabled while the import runs (not during the checks, whose refusals may move the
    // focus), each given its own state back afterwards, also on error.
    QList<QWidget*> lockedDuringRun = {};
};

// True when the chosen account set (connections::varDBName) has the user table
// T_ExcelInPutTemTable (a view of that name does not count). Database errors propagate.
bool ifExec();

// The click of "导入". The checks run in order and the first that fails shows its message;
// then the import of the page's kind runs (engine::importOperation). Errors of the import
// propagate to the caller's error box. Returns whether an import ran. A click while a run is
// going on does nothing.
bool btnGOAccountClick(ImportContext& context);

// Whether an import run is going on.
bool importRunning();

// Disables the given widgets for its lifetime and gives each its former state back, also
// when the run ends with an error.
class RunLock {
public:
    explicit RunLock(const QList<QWidget*>& widgets);
    ~RunLock();
    RunLock(const RunLock&) = delete;
    RunLock& operator=(const RunLock&) = delete;

private:
    std::vector<std::pair<QPointer<QWidget>, bool>> m_widgets;
};

} // namespace app
