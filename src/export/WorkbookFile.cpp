#include "export/WorkbookFile.h"

#include <QFileInfo>

namespace exporting {

QString workbookFileName(const QString& chosen, sheet::WorkbookType otherwise)
{
    if (chosen.isEmpty())
        return chosen;
    if (chosen.endsWith(QLatin1String(".xls"), Qt::CaseInsensitive)
        || chosen.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive))
        return chosen;
    return chosen + (otherwise == sheet::WorkbookType::Xlsx ? QStringLiteral(".xlsx") : QStringLiteral(".xls"));
}

bool mayReplace(const QString& path, core::Prompter& prompter)
{
    // A folder of that name is no file to replace: the writer refuses it with its own reason.
    if (!QFileInfo(path).isFile())
        return true;
    return prompter.ask(kReplaceQuestion, kReplaceTitle);
}

} // namespace exporting
