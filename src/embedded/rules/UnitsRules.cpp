/*
 * Adds to the shared code-tree rules a check that turns a row's class text into its stored number.
 * The tree's check runs first, and any outcome of it other than a value ends the row's check
 * there.
 */
#include "embedded/rules/UnitsRules.h"

#include "embedded/rules/CodeTree.h"

namespace embedded {

namespace {

const CodeTree kUnits{QStringLiteral("Units"), QStringLiteral("上级编码"), QStringLiteral("编码")};

} // namespace

std::optional<int> unitClassCode(const QString& text)
{
    static const QHash<QString, int> classes = {
        {QStringLiteral("客户"), 1},         {QStringLiteral("1"), 1},
        {QStringLiteral("供应商"), 2},       {QStringLiteral("2"), 2},
        {QStringLiteral("客户及供应商"), 3}, {QStringLiteral("3"), 3},
    };
    const auto it = classes.constFind(text.trimmed());
    if (it == classes.constEnd())
        return std::nullopt;
    return *it;
}

TableRules unitsRules()
{
    TableRules rules = codeTreeRules(kUnits);
    // Kept before the assignment below replaces it, so the new check can still call it.
    auto treeCheck = rules.check;
    rules.check = [treeCheck](ApplyRun& run, ApplyRow& row) {
        const Resolution tree = treeCheck(run, row);
        if (tree.kind != Resolution::Kind::Value)
            return tree;
        const int column = row.columnIndex(QStringLiteral("UnitClass"));
        // A row without the column passes; one that has it with blank text is refused below, since
        // blank names no class.
        if (column < 0)
            return tree;
        const QString text = row.values[column].toString();
        const std::optional<int> code = unitClassCode(text);
        if (!code)
            return Resolution::reject(QStringLiteral("编码[%1]的往来类别[%2]不存在（可用：客户、供应商、客户及供应商）")
                                          .arg(row.value(QStringLiteral("u_Code")).toString(), text.trimmed()));
        // The text gives way to its number: " 供应商 " is stored as 2.
        row.set(QStringLiteral("UnitClass"), *code);
        return tree;
    };
    return rules;
}

} // namespace embedded
