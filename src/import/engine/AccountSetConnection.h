#pragma once
#include <QString>
#include <functional>
#include <memory>

namespace db {
class Connection;
} // namespace db

// How the steps of an import reach the chosen account set. Each step opens a connection of
// its own and releases it at its end, unless a run holds one connection for all its steps
// (a rehearsal, whose one transaction is rolled back at the end): then every step is handed
// that connection instead, the batch keys and ids taken through it too.
namespace engine {

// A connection to the chosen account set (connections::varDBName on the stored Vexa server),
// or the held one's stand-in when a run holds one.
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
