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

} // namespace db::sqlserver
