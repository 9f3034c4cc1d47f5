/*
 * Gives each import kind one callable that unpacks ImportArguments into the call of that kind's
 * import function. The table is built on the first request and then kept, with every entry wrapped
 * so that a failed allocation surfaces as a VexaError. A caller looks the kind up, checks for
 * nullptr and invokes the operation with its arguments.
 */
#include "import/engine/ImportOperations.h"

#include <QFileInfo>
#include <map>

#include "core/VexaError.h"

#include "import/accounting/ImportAccounts.h"
#include "import/accounting/ImportAssistBalance.h"
#include "import/accounting/ImportBalance.h"
#include "import/accounting/ImportVoucher.h"
#include "import/basic/ImportCurrency.h"
#include "import/basic/ImportDept.h"
#include "import/basic/ImportEmployee.h"
#include "import/basic/ImportProduct.h"
#include "import/basic/ImportProject.h"
#include "import/basic/ImportUnits.h"

namespace engine {

namespace {

// An operation whose allocations fail ends with the user's words and the file's name.
ImportOperation guarded(ImportOperation operation)
{
    // The closure takes the operation over, because the parameter ends when guarded returns.
    // Exceptions other than bad_alloc pass through unchanged.
    return [operation = std::move(operation)](ImportArguments& a) {
        try {
            operation(a);
        } catch (const std::bad_alloc&) {
            // Only the last part of the path is shown: "in/units.xlsx" appears as "units.xlsx".
            throw core::VexaError(a.fileName.isEmpty()
                                      ? QStringLiteral("内存不足，无法导入这些数据。")
                                      : QStringLiteral("内存不足，无法导入文件“%1”。").arg(QFileInfo(a.fileName).fileName()));
        }
    };
}

} // namespace

const ImportOperation* importOperation(ImportKind kind)
{
    // One row per kind; a kind is offered by adding its row.
    static const std::map<ImportKind, ImportOperation> operations = [] {
        std::map<ImportKind, ImportOperation> all = {
        {ImportKind::Dept,
         [](ImportArguments& a) { basic::ImportDept(a.map, a.grid, a.clear, a.progress); }},
        {ImportKind::Emp,
         [](ImportArguments& a) { basic::ImportEmp(a.map, a.grid, a.clear, a.progress, a.T3oneKey); }},
        {ImportKind::Units,
         [](ImportArguments& a) { basic::ImportUnits(a.map, a.grid, a.clear, a.progress); }},
        {ImportKind::Product,
         [](ImportArguments& a) { basic::ImportProduct(a.map, a.grid, a.clear, a.progress); }},
        {ImportKind::Project,
         [](ImportArguments& a) { basic::ImportProject(a.map, a.grid, a.clear, a.progress); }},
        {ImportKind::Currency,
         [](ImportArguments& a) { basic::ImportCurrency(a.map, a.grid, a.clear, a.bISEnabled, a.progress); }},
        {ImportKind::Account,
         [](ImportArguments& a) {
             accounting::ImportAccounts(a.zhunZe, a.codeRule, a.accounts, a.map, a.grid, a.clear, a.progress);
         }},
        {ImportKind::AccountsTotal,
         [](ImportArguments& a) { accounting::ImportAccountsTotal(a.map, a.grid, a.clear, a.progress); }},
        {ImportKind::AccountsAssinTotal,
         [](ImportArguments& a) { accounting::ImportAccountsAssinTotal(a.map, a.grid, a.clear, a.progress); }},
        {ImportKind::Voucher,
         [](ImportArguments& a) { accounting::ImportVoucher(a.map, a.grid, a.clear, a.progress); }},
        };
        // Wrapping happens in a loop, so a newly added row is covered without further work, and
        // inside the initializer, so no caller can get an unwrapped operation.
        for (auto& [kind, operation] : all)
            operation = guarded(std::move(operation));
        return all;
    }();
    const auto it = operations.find(kind);
    // The pointer leads into the static table, which does not change after it is built, so callers
    // may keep it while the program runs.
    return it == operations.end() ? nullptr : &it->second;
}

} // namespace engine
