#pragma once

struct sqlite3;

namespace embedded::sqlite {

// The T-SQL functions the tool's statements use, registered on one embedded connection so
// the same text runs on both servers: LEN, GETDATE, CHARINDEX, YEAR, MONTH, DAY,
// REPLICATE, SPACE, LEFT and RIGHT (as
// vexa_left/vexa_right, see EmbeddedSql.h), OBJECT_ID and OBJECTPROPERTY, plus the
// catalogue view sysobjects (id, name, xtype) over the connection's own database.
// (ISNULL needs no function: the rewrite turns it into coalesce.)
void registerTsqlFunctions(sqlite3* db);

} // namespace embedded::sqlite
