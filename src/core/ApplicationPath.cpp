#include "core/ApplicationPath.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace core {

QString GetApplicationPath()
{
    QString dir = qEnvironmentVariable("VEXA_IMPORT_HOME");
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

QString t3ScriptPath(const QString& subfolder, const QString& fileName)
{
    return QDir(t3ScriptDir(subfolder)).filePath(fileName);
}

} // namespace core
