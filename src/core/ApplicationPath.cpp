#include "core/ApplicationPath.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include "core/IniFile.h"

namespace core {

namespace {

// The folder a UserFolder.ini beside the executable names under the user's application data
// (%APPDATA% on Windows), made when missing; empty when there is no such note or it names no
// plain folder name.
QString userFolderOfInstalledProgram()
{
    if (!QCoreApplication::instance())
        return {};
    const QString note = QDir(QCoreApplication::applicationDirPath()).filePath(kUserFolderNote);
    if (!QFileInfo::exists(note))
        return {};
    const QString name = IniFile(note).readString(QStringLiteral("Folder"), QStringLiteral("AppData")).trimmed();
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") || name.contains(QLatin1Char('/'))
        || name.contains(QLatin1Char('\\')) || name.contains(QLatin1Char(':')))
        return {};
    QString base = qEnvironmentVariable("APPDATA");
    if (base.isEmpty())
        base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (base.isEmpty())
        return {};
    const QString dir = QDir(base).filePath(name);
    QDir().mkpath(dir);
    return dir;
}

} // namespace

QString GetApplicationPath()
{
    QString dir = qEnvironmentVariable("VEXA_IMPORT_HOME");
    if (dir.isEmpty())
        dir = userFolderOfInstalledProgram();
    if (dir.isEmpty())
        dir = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
    dir = QDir::cleanPath(QFileInfo(dir).absoluteFilePath());
    if (!dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    return dir;
}

QString t3ScriptDir(const QString& subfolder)
{
    const QString inFolder = QStringLiteral("T3SQL/") + subfolder;
    const QString own = QDir::cleanPath(GetApplicationPath() + inFolder);
    if (QFileInfo(own).isDir() || !QCoreApplication::instance())
        return own;
    const QString shipped = QDir::cleanPath(QCoreApplication::applicationDirPath() + QLatin1Char('/') + inFolder);
    return QFileInfo(shipped).isDir() ? shipped : own;
}

QString shippedFile(const QString& relative)
{
    const QString own = GetApplicationPath() + relative;
    if (QFileInfo::exists(own) || !QCoreApplication::instance())
        return own;
    const QString shipped = QDir(QCoreApplication::applicationDirPath()).filePath(relative);
    return QFileInfo::exists(shipped) ? shipped : own;
}

QString t3ScriptPath(const QString& subfolder, const QString& fileName)
{
    return QDir(t3ScriptDir(subfolder)).filePath(fileName);
}

} // namespace core
