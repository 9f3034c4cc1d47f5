/*
 * Reads SQL scripts from the program's Qt resources as UTF-8 text and cuts named sections out of
 * them line by line.
 */
#include "embedded/Scripts.h"

#include <QFile>
#include <QStringList>

#include "core/VexaError.h"

namespace embedded {

QString sqlScript(const QString& fileName)
{
    QFile f(QStringLiteral(":/embedded/sql/") + fileName);
    if (!f.open(QIODevice::ReadOnly))
        throw core::VexaError(QStringLiteral("程序缺少内置服务器脚本[%1]。").arg(fileName));
    return QString::fromUtf8(f.readAll());
}

QString sqlScriptSection(const QString& fileName, const QString& section)
{
    const QString marker = QStringLiteral("-- @section ");
    QStringList out;
    bool inside = false;
    bool found = false;
    for (const QString& line : sqlScript(fileName).split(QLatin1Char('\n'))) {
        if (line.startsWith(marker)) {
            // Trimming also drops a carriage return, so a marker line ending in "Tables\r" matches
            // "tables". Sections that repeat a name are joined in file order, and lines before the
            // first marker belong to none.
            inside = line.mid(marker.size()).trimmed().compare(section, Qt::CaseInsensitive) == 0;
            found = found || inside;
            continue;
        }
        if (inside)
            out << line;
    }
    if (!found)
        throw core::VexaError(QStringLiteral("内置服务器脚本[%1]中没有[%2]部分。").arg(fileName, section));
    return out.join(QLatin1Char('\n'));
}

} // namespace embedded
