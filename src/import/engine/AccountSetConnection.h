#pragma once
#include <QString>
#include <functional>
#include <memory>

#include "connections/AccountSets.h"

namespace db {
class Connection;
} // namespace db

// How the steps of an import reach the account set they are handed. Each step opens a
// connection of its own and releases it at its end, unless a run holds one connection for all its steps
// (a rehearsal, whose one transaction is rolled back at the end): then every step is handed
// that connection instead, the batch keys and ids taken through it too.
namespace engine {

// A connection to the Vexa account set of sets on the stored Vexa server, or the held one's
// stand-in while a rehearsal on this thread holds one (AccountSetScope). Raises
// core::VexaError "请先选择需要导入的账套!" when sets name no Vexa account set.
std::unique_ptr<db::Connection> openAccountSet(const connections::AccountSets& sets);

// The next id of a table through P_GetSysID on openAccountSet(sets); raises core::VexaError
// when the procedure gives none.
int nextSysID(const connections::AccountSets& sets, const QString& table);

// The one transaction of an import's run on a server that makes one (db::Connection::beginRun):
// every batch of the run inside it, the verdicts read back and the staged rows removed inside
// it too, and one commit at the end. Until commit() returns nothing of the run is stored, so a
// verdict is told only once it is durable; going without commit() rolls back.
class RunTransaction {
public:
    explicit RunTransaction(db::Connection& connection);
    ~RunTransaction();
    RunTransaction(const RunTransaction&) = delete;
    RunTransaction& operator=(const RunTransaction&) = delete;

    // Whether the run has a transaction of its own (false on SQL Server and in a rehearsal,
    // where each batch keeps its own or the rehearsal's holds all).
    bool held() const { return m_held; }
    // Whether the transaction is still open: a server may end it on its own (SQLite does on a
    // full disk), and then nothing of the run is stored.
    bool open() const;
    // Makes what the run applied durable; raises when the server refuses, and then nothing
    // of the run is stored.
    void commit();

private:
    db::Connection& m_connection;
    bool m_held = false;
};

// While it lives, openAccountSet() on this thread gives what the provider gives; the one it
// replaced comes back afterwards. Only a rehearsal sets one up, for the steps of its own run.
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
