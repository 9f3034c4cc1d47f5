/*
 * Projects follow the shared code-tree rules unchanged; only the table, captions and id and code
 * columns are given here.
 */
#include "embedded/rules/ProjectRules.h"

#include "embedded/rules/CodeTree.h"

namespace embedded {

TableRules projectRules()
{
    return codeTreeRules({QStringLiteral("T_Accounts_Project"), QStringLiteral("大类"), QStringLiteral("项目编码"),
                          QStringLiteral("ProjectID"), QStringLiteral("ProjectCode")});
}

} // namespace embedded
