/*
 * Opens the account set for an import step and holds the transaction of a whole run. A provider
 * kept per thread by AccountSetScope goes before the stored server, and nextSysID takes the same
 * way in. RunTransaction rolls back at its end unless commit() has succeeded.
 */
#include "import/engine/AccountSetConnection.h"

#include "connections/PublicMethod.h"
#include "core/VexaError.h"
#include "db/Connection.h"

namespace engine {

namespace {

// Per thread: an import on a worker thread (the multi-account-set run) does not see the
// window's rehearsal.
thread_local AccountSetScope::Provider t_provider;

} // namespace

std::unique_ptr<db::Connection> openAccountSet(const connections::AccountSets& sets)
{
    // Asked first, so a held connection needs no Vexa account set chosen in sets.
    if (t_provider)
        return t_provider();
    if (!sets.hasVexa())
        throw core::VexaError(connections::kNoAccountSetChosen);
    return db::Connection::open(connections::VexaConStr(sets.DBName));
}

int nextSysID(const connections::AccountSets& sets, const QString& table)
{
    const std::unique_ptr<db::Connection> connection = openAccountSet(sets);
    return connections::GetSysID(*connection, table);
}

RunTransaction::RunTransaction(db::Connection& connection) : m_connection(connection), m_held(connection.beginRun()) {}

RunTransaction::~RunTransaction()
{
    if (!m_held)
        return;
    try {
        m_connection.rollbackTransaction();
    } catch (...) {
        // Closing the connection ends the transaction as well.
    }
}

bool RunTransaction::open() const { return !m_held || m_connection.transactionOpen(); }

void RunTransaction::commit()
{
    if (!m_held)
        return;
    m_connection.commitRun();
    // Cleared only once commitRun has returned: when it raises, the destructor still rolls back.
    m_held = false;
}

AccountSetScope::AccountSetScope(Provider provider) : m_previous(std::move(t_provider))
{
    t_provider = std::move(provider);
}

// Scopes on one thread must end in reverse order, or a stale provider comes back.
AccountSetScope::~AccountSetScope() { t_provider = std::move(m_previous); }

} // namespace engine
