#pragma once
#include <QString>

namespace core {

// Folder of the program ending with the separator: the executable's folder, or the folder
// named by VEXA_IMPORT_HOME. The settings files, the T3 scripts and the template live there.
QString GetApplicationPath();

// The program's own settings beside it (ODBC driver, login time-out, cipher key, ...).
inline const QString kSystemSettingsFile = QStringLiteral("SysTem.ini");

} // namespace core
