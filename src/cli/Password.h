#pragma once
#include <QString>

namespace cli {

// A password from standard input (one line) or, on a terminal, from a prompt without echo;
// never from the argument list, where other users of the machine can read it.
QString readPassword(const QString& prompt = QStringLiteral("SQL密码："));

// Asks a yes/no question on the error output and reads the answer from standard input: true
// for 是, y or yes (letter case aside); anything else, or no answer, is No.
bool confirm(const QString& question);

} // namespace cli
