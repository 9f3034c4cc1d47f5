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

} // namespace core
