#pragma once
#include <QString>
#include <functional>
#include <memory>

#include "connections/AccountSets.h"

namespace db {
class Connection;
} // namespace db

// How the steps of an import reach the chosen account set. Each step opens a connection of
// its own and releases it at its end, unless a run holds one connection for all its steps
// (a rehearsal, whose one transaction is rolled back at the end): then every step is handed
// that connection instead, the batch keys and ids taken through it too.
namespace engine {

// The account sets the import running on this thread was handed (RunAccountSets). Outside
// a run, what the source set by setAccountSetsOutsideARun gives; empty without one.
connections::AccountSets runAccountSets();
// Whether a run on this thread was handed account sets (a RunAccountSets lives).
bool runHasAccountSets();
// Where a step called outside any run (a kind's import called on its own, as the tests call
// them) takes its account sets from. The front ends set none: they always start a run.
void setAccountSetsOutsideARun(std::function<connections::AccountSets()> source);

// While it lives, the import steps on this thread work on sets: runImport sets up one for the
// request's account sets, so a run on a worker thread never sees what the window chooses.
class RunAccountSets {
public:
    explicit RunAccountSets(const connections::AccountSets& sets);
    ~RunAccountSets();
    RunAccountSets(const RunAccountSets&) = delete;
    RunAccountSets& operator=(const RunAccountSets&) = delete;

private:
    connections::AccountSets m_sets;
    const connections::AccountSets* m_previous;
};

// A connection to the Vexa account set of runAccountSets() on the stored Vexa server, or the
// held one's stand-in when a run holds one. Raises core::VexaError "请先选择需要导入的账套!"
// when the run names no account set.
std::unique_ptr<db::Connection> openAccountSet();

// The next id of a table through P_GetSysID on openAccountSet(); raises core::VexaError
// when the procedure gives none.
int nextSysID(const QString& table);

// While it lives, openAccountSet() on this thread gives what the provider gives; the one it
// replaced comes back afterwards.
class AccountSetScope {
public:
    using Provider = std::function<std::unique_ptr<db::Connection>()>;
    explicit AccountSetScope(Provider provider);
    ~AccountSetScope();
    AccountSetScope(const AccountSetScope&) = delete;
    AccountSetScope& operator=(const AccountSetScope&) = delete;

private:
    Provider m_previous;
};

} // namespace engine
