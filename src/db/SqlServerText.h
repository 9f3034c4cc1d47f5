#pragma once
#include <QString>
#include <QVariant>
#include <QVariantList>

#include "db/Batch.h"

// The command texts the SQL Server backend sends. Pure functions, so the texts are pinned by
// tests without a server.
namespace db::sqlserver {

// A value as a T-SQL literal: null as NULL, booleans as 1/0, numbers as numbers, everything
// else as a quoted text literal.
QString literal(const QVariant& value);

// "exec P_X 'a',1,1". The procedure name is the program's own; anything but a plain
// (optionally schema-qualified) name raises core::VexaError.
QString callText(const QString& procedure, const QVariantList& args);

// One command text for a whole batch: SET NOCOUNT ON (so row counts do not hide the
// results and errors that follow), then the steps in order, one per line, each ended by a
// semicolon. An atomic batch is wrapped in BEGIN TRY BEGIN TRAN … COMMIT END TRY BEGIN CATCH
// IF @@TRANCOUNT>0 ROLLBACK and the error raised again END CATCH.
QString batchText(const Batch& batch);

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
