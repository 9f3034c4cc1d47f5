/*
 * Builds the KIND listing as one string in two passes, because the column widths are known only
 * once every kind has been seen. The first pass turns each kind into a row and widens the columns
 * to the longest entry; the second pads the rows to those widths.
 */
#include "cli/ImportKinds.h"

#include <QStringList>

#include "cli/Verb.h"
#include "import/ImportRun.h"
#include "import/engine/FieldDefinitions.h"

namespace cli {

QString importKindsHelp()
{
    struct Row {
        QString key, alias, name, required;
    };
    std::vector<Row> rows;
    int keyWidth = 0, aliasWidth = 0, nameWidth = 0;
    for (const imports::ImportKind& kind : imports::importKinds()) {
        QStringList required;
        for (const engine::FieldDefinitionEntry& field :
             engine::parseFieldDefinition(QString::fromUtf8(kind.definition)))
            if (field.required == QLatin1String("true"))
                required << field.sysfield;
        rows.push_back({kind.name, kind.alias, kind.caption, required.join(QStringLiteral("、"))});
        keyWidth = qMax(keyWidth, int(kind.name.size()));
        // A Chinese character takes two terminal columns, so a four-character alias counts as 8;
        // the ASCII key above counts one each.
        aliasWidth = qMax(aliasWidth, int(kind.alias.size()) * 2);
        nameWidth = qMax(nameWidth, int(kind.caption.size()) * 2);
    }
    QStringList lines{QStringLiteral("导入类型（KIND，英文名或中文名均可）：")};
    for (const Row& r : rows)
        lines << QStringLiteral("  ") + padded(r.key, keyWidth + 3) + padded(r.alias, aliasWidth + 2)
                     + padded(r.name, nameWidth + 2) + QStringLiteral("必填列：") + r.required;
    return lines.join(QLatin1Char('\n'));
}

} // namespace cli
