/*
 * Describes the two options that pick a sheet and its header row, and turns the arguments given
 * into a SheetChoice.
 */
#include "cli/SheetOptions.h"

#include "import/MapChoices.h"

namespace cli {

std::vector<Option> sheetOptions()
{
    return {{QStringLiteral("--sheet"), QStringLiteral("NAME|N"),
             QStringLiteral("读取的工作表：名称，或从1起的序号（默认第一张）")},
            {QStringLiteral("--header-row"), QStringLiteral("N"),
             QStringLiteral("列名所在的行（默认第1行；其上的行不读）")}};
}

sheet::SheetChoice sheetChoice(const Args& args, const QString& file, const imports::ImportKind* kind)
{
    // The remembered choice is the starting point and each option replaces just its own field:
    // --header-row 3 alone keeps the remembered sheet.
    sheet::SheetChoice choice = kind ? imports::rememberedSheet(*kind, file) : sheet::SheetChoice{};
    if (flag(args, QStringLiteral("--sheet")))
        choice.sheet = option(args, QStringLiteral("--sheet")).trimmed();
    if (flag(args, QStringLiteral("--header-row"))) {
        const QString value = option(args, QStringLiteral("--header-row"));
        bool ok = false;
        const int row = value.toInt(&ok);
        // Rows count from 1, so 0 is refused just as text is.
        if (!ok || row < 1)
            throw UsageError(QStringLiteral("--header-row 后应为不小于1的整数，而不是“%1”。").arg(value));
        choice.headerRow = row;
    }
    return choice;
}

} // namespace cli
