#pragma once
#include <QString>
#include <memory>

#include "import/engine/AccountSetConnection.h"

namespace db {
class Connection;
} // namespace db

// The rehearsal of an import ("试导入"): the import runs as it would, every step on one
// connection to the chosen account set inside one transaction, which is rolled back at the
// end — the rows, the staged rows and the id counters the run took all go with it.
namespace imports {

// Begins the transaction on a connection of its own and hands that connection to every step
// of the import (engine::openAccountSet) while it lives; rolls back when it goes, also when
// the run ends with an error.
//
// On SQL Server an error inside a batch or a procedure may end every open transaction, the
// rehearsal's too; from then on a step would write for good. So every step first asks
// whether the transaction is still open, and once it is not, the step and every later one
// are refused with kRehearsalLost.
class Rehearsal {
public:
    // Holds a connection to the Vexa account set of sets.
    explicit Rehearsal(const connections::AccountSets& sets);
    ~Rehearsal();
    Rehearsal(const Rehearsal&) = delete;
    Rehearsal& operator=(const Rehearsal&) = delete;

    // Rolls back now; raises core::VexaError when the server refuses.
    void undo();

private:
    std::unique_ptr<db::Connection> m_connection;
    std::shared_ptr<bool> m_lost;
    std::unique_ptr<engine::AccountSetScope> m_scope;
};

inline const QString kRehearsalLost = QStringLiteral(
    "试导入中，服务器结束了试导入的事务（见上一步的错误），其后的步骤没有执行；账套未作任何改动。");

} // namespace imports
