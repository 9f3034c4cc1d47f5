#pragma once
#include <QString>

#include "embedded/ExcelInPutData.h"

// The rules of a table kept as a tree by code (s_ParentID holds the parent's id as text,
// '00000' at the top; s_Layer the depth; SonCount the children): a new row's code must be
// new, its parent is found by code (also when the parent comes later in the same batch), its
// level follows from the parent, and the parents' son counts grow with their new children.
namespace embedded {

struct CodeTree {
    QString table;                                 // as the statements spell it, e.g. Employee
    QString parentLabel;                           // names the parent code in a reason: 上级编码, 大类
    QString codeLabel;                             // names the record's code in a reason: 职员编码, 编码
    QString idColumn = QStringLiteral("s_ID");     // the record id
    QString codeColumn = QStringLiteral("u_Code"); // the code the tree is kept by
};

// The resolver of @s_ParentID@, the check (code given and new, level set) and the written and
// finished steps; a table adds its own resolvers and checks around them.
TableRules codeTreeRules(const CodeTree& tree);

// The record of a code in the table (as read at the start of the call and written since);
// 0 and false when there is none.
bool findCode(ApplyRun& run, const CodeTree& tree, const QString& code, qlonglong* id = nullptr);

} // namespace embedded
