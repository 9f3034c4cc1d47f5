#pragma once
#include <QString>
#include <memory>

#include "connections/AccountSets.h"

namespace db {
class Connection;
}

// Taking the last import into an account set back ("撤销上次导入"). On the embedded server
// the account set is copied (a consistent SQLite backup) before each import; the copy, with the
// account set's change stamp as the import left it, is kept beside the program under Undo/.
// Restoring it is refused once anything else has written into the account set since: that
// would be lost without a word. On SQL Server the tool cannot copy a database and does not
// know the ids the server gave the new records, so it cannot take an import back there.
namespace imports {

inline const QString kUndoFolder = QStringLiteral("Undo");

// Before an import: the copy of the chosen account set as it stands (nothing on SQL Server).
// After it: keep() makes it the account set's undo point when the import wrote anything;
// without keep() (an error before anything was written, a rehearsal) the copy goes.
class UndoPoint {
public:
    // Copies the Vexa account set of sets through the connection (open to it).
    UndoPoint(db::Connection& connection, const connections::AccountSets& sets);
    ~UndoPoint();
    UndoPoint(const UndoPoint&) = delete;
    UndoPoint& operator=(const UndoPoint&) = delete;
    // The import is over: what it did, for the question before an undo.
    void keep(db::Connection& connection, const QString& kind, const QString& file);

private:
    connections::AccountSets m_sets;
    QString m_copy;   // the copy made, empty when none could be
    QString m_before; // the account set's change stamp before the import
};

// What an undo of the Vexa account set of sets would do, or why it cannot.
struct UndoPlan {
    bool possible = false;
    QString text; // the question to confirm ("撤销…？"), or the reason it is refused
};
UndoPlan undoPlan(const connections::AccountSets& sets);

// Restores the Vexa account set of sets to its state before its last import (after undoPlan said it
// is possible), forgets the undo point and writes the undo into the history. Raises
// core::VexaError with the reason when it cannot.
QString undoLastImport(const connections::AccountSets& sets);

} // namespace imports
