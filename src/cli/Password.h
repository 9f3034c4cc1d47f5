#pragma once
#include <QString>

namespace cli {

// A password from standard input (one line) or, on a terminal, from a prompt without echo;
// never from the argument list, where other users of the machine can read it.
QString readPassword(const QString& prompt = QStringLiteral("SQL密码："));

} // namespace cli
