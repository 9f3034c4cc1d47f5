/*
 * Turns a sheet choice into a position in the workbook's list of names, trying the name before the
 * number, and puts a choice into words.
 */
#include "sheet/SheetChoice.h"

#include "core/VexaError.h"
#include "sheet/ReaderMessages.h"

namespace sheet {

int chooseSheet(const QStringList& names, const QString& wanted, const QString& path)
{
    const QString name = wanted.trimmed();
    if (name.isEmpty())
        return 0;
    // A sheet named "2" is that sheet, not the second one.
    for (int i = 0; i < names.size(); ++i)
        if (names[i].trimmed().compare(name, Qt::CaseInsensitive) == 0)
            return i;
    bool isNumber = false;
    const int place = name.toInt(&isNumber);
    // With sheets "A", "2" and "B", the wanted "2" has already matched by name and gave 1, "3"
    // gives place 3 and so position 2, and "0" or "4" falls through to the error.
    if (isNumber && place >= 1 && place <= names.size())
        return place - 1;
    throw core::VexaError(QStringLiteral("文件“%1”中没有工作表“%2”（有：%3）。")
                              .arg(messages::nameOf(path), name, names.join(QStringLiteral("、"))));
}

QString describeChoice(const SheetChoice& choice)
{
    QStringList parts;
    if (!choice.sheet.trimmed().isEmpty())
        parts << QStringLiteral("工作表：%1").arg(choice.sheet.trimmed());
    if (choice.headerRow > 1)
        parts << QStringLiteral("标题行：第%1行").arg(choice.headerRow);
    return parts.join(QStringLiteral("；"));
}

} // namespace sheet
