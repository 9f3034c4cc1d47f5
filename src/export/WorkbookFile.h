#pragma once
#include <QString>

#include "core/Prompter.h"
#include "sheet/WorkbookWriter.h"

// What every save of a workbook does around the writing: the name the file gets, and the
// question before an existing file is replaced. The save dialogs of the window do not ask
// it themselves, so the person is asked once, in the product's words.
namespace exporting {

inline const QString kReplaceQuestion = QStringLiteral("该文件已经存在，要覆盖吗？");
inline const QString kReplaceTitle = QStringLiteral("询问");

// The name a workbook is written under: the chosen name when it ends in .xls or .xlsx
// (letter case ignored), else the chosen name with the extension of `otherwise` added
// ("凭证" → "凭证.xls"). An empty name stays empty.
QString workbookFileName(const QString& chosen, sheet::WorkbookType otherwise);

// True when nothing is at path, or when the person answers Yes to kReplaceQuestion.
bool mayReplace(const QString& path, core::Prompter& prompter);

} // namespace exporting
