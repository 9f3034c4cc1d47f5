#pragma once
#include <QString>

namespace db {

// The only ways outside text enters SQL.
// A text literal: single quotes, inner quotes doubled, no N prefix.
QString quoted(const QString& text);
// The same literal appended to out (for statements built a piece at a time).
void appendQuoted(QString& out, const QString& text);
// A bracketed identifier: inner ] doubled.
QString bracketed(const QString& name);

} // namespace db
