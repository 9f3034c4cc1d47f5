#pragma once
#include <QString>

namespace core {

// Folder of the program ending with the separator: the folder named by VEXA_IMPORT_HOME, else
// for an installed program (UserFolder.ini beside it) the user's own folder under their
// application data, else the executable's folder. The settings files, the T3 scripts and the
// template live there.
QString GetApplicationPath();

// The note beside an installed program naming each user's program folder:
// [Folder] AppData=<folder name under %APPDATA%>.
inline const QString kUserFolderNote = QStringLiteral("UserFolder.ini");

// A file the program ships with (the account-set template, the help page), relative to the
// program folder: the program folder's own when it is there, else the one beside the
// executable, else the program folder's path (which messages then name).
QString shippedFile(const QString& relative);

// The folder of the T3 scripts for one dialect ("" for SQL Server, "embedded"): T3SQL/<subfolder>
// in the program folder when it is there, else the one beside the executable (the scripts the
// program ships with), so a new program folder (VEXA_IMPORT_HOME) works without copying them.
// A program folder with its own folder keeps it whole: a script missing there is missing.
// When neither exists, the program folder's path (which the messages then name).
QString t3ScriptDir(const QString& subfolder);
// A script's path in t3ScriptDir(subfolder).
QString t3ScriptPath(const QString& subfolder, const QString& fileName);

// The program's own settings beside it (ODBC driver, login time-out, cipher key, ...).
inline const QString kSystemSettingsFile = QStringLiteral("SysTem.ini");

} // namespace core
