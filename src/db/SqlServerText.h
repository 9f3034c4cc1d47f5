#pragma once
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <functional>

#include "db/Batch.h"

// The command texts the SQL Server backend sends. Pure functions, so the texts are pinned by
// tests without a server.
namespace db::sqlserver {

// Every command text made here and every text the backend sends is shown to the recorder when
// one is set: the test suite keeps them all and checks them against a T-SQL grammar. No
// program sets one. The recorder may be called from any thread, one call at a time.
void setTextRecorder(std::function<void(const QString& text)> recorder);
// Shows a text to the recorder (nothing when none is set); for a stand-in server of the tests
// as for the backend itself.
void recordText(const QString& text);

// A value as a T-SQL literal: null as NULL, booleans as 1/0, numbers as numbers, everything
// else as a quoted text literal.
QString literal(const QVariant& value);

// "exec P_X 'a',1,1". The procedure name is the program's own; anything but a plain
// (optionally schema-qualified) name raises core::VexaError.
QString callText(const QString& procedure, const QVariantList& args);

// What every session the backend opens runs first: dates written yyyy-MM-dd are read so
// whatever the login's language (a dmy language would read '2024-01-31' as day 2024-31-01).
inline const QString kSessionStart = QStringLiteral("SET DATEFORMAT ymd");
// The other texts the backend sends on its own account.
inline const QString kBeginTransaction = QStringLiteral("BEGIN TRANSACTION");
inline const QString kTransactionCount = QStringLiteral("SELECT @@TRANCOUNT AS n");
inline const QString kRollbackTransaction = QStringLiteral("IF @@TRANCOUNT>0 ROLLBACK TRANSACTION");
inline const QString kRollbackAfterBatch = QStringLiteral("IF @@TRANCOUNT>0 ROLLBACK");
inline const QString kUserTables = QStringLiteral(
    "SELECT name FROM sys.tables WHERE type='U' AND is_ms_shipped=0 ORDER BY name");
inline const QString kDatabases = QStringLiteral("select name from master.dbo.sysdatabases order by name");
QString hasDatabaseQuery(const QString& name);
QString dropDatabaseStatement(const QString& name);

// One command text for a whole batch: SET NOCOUNT ON (so row counts do not hide the
// results and errors that follow), then the steps in order, one per line, each ended by a
// semicolon. An atomic batch is wrapped in BEGIN TRY BEGIN TRAN … COMMIT END TRY BEGIN CATCH
// IF @@TRANCOUNT>0 ROLLBACK and the error raised again END CATCH; errors 266 and 3930 are
// raised again with their number in front ("#266# …"), for errorText to recognise.
// With applyInTransaction false, a batch that calls procedures managing transactions of
// their own (Batch::callsOwnTransactions) is sent plain, as if it were not atomic.
QString batchText(const Batch& batch, bool applyInTransaction = true);
// Whether batchText wraps the batch in the tool's transaction.
bool sentAtomic(const Batch& batch, bool applyInTransaction);

// The message for the user of a batch that failed with the server's message given. When a
// procedure the atomic batch called ended the tool's transaction (266) or left it unable to
// commit (3930), SQL Server has undone the whole batch: the text says so in the user's
// words and names the setting that sends such batches outside the transaction. Any other
// message comes back as it is.
QString errorText(const QString& serverMessage, const Batch& batch);

// "SET NOCOUNT ON declare @r int exec @r=P @a='x' select ReturnValue=@r": a procedure's
// return value as the column ReturnValue, after whatever result sets the procedure returns.
// A name may be empty for a positional argument.
QString returnValueCall(const QString& procedure, const QStringList& names, const QVariantList& values);

// "Declare @R INT EXEC P 'x', @R output SELECT @R AS Name ": a procedure whose last parameter
// is an int output, its value as the column named.
QString outputCall(const QString& procedure, const QVariantList& args, const QString& outputName);

// A batch step that calls a procedure and fails the batch when it returns a negative value:
// "declare @Result int exec @Result=P 1,'x' if @Result<0 RAISERROR('P',16,1)". The variable
// is numbered by the step's place among such steps (@Result, @Result2, ...).
QString checkedCallText(const QString& procedure, const QVariantList& args, int ordinal);

// The restore of a new database from a backup device.
QString fileListStatement(const QString& backupFile);
QString restoreStatement(const QString& dbName, const QString& device, const QString& dataLogical,
                         const QString& logLogical, const QString& dataFolder);

} // namespace db::sqlserver
