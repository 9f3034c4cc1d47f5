#include "connections/PublicMethod.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include "connections/Encrypt.h"
#include "connections/IniFile.h"
#include "core/VexaError.h"

namespace connections {

QString varDBName;
QString varZTName;
QString varDBT3Name;
QString varZTT3Name;
QString varZTT3Code;
QString varZTT3iYear;

void clearCurrentAccountSets()
{
    varDBName.clear();
    varZTName.clear();
    varDBT3Name.clear();
    varZTT3Name.clear();
    varZTT3Code.clear();
    varZTT3iYear.clear();
}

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

namespace {

const QString kSys = QStringLiteral("SYS");

void readServerConfig(const QString& fileName, QString& SQLIP, QString& SQLSa, QString& SQLPass)
{
    const IniFile ini(GetApplicationPath() + fileName);
    SQLIP = ini.readString(kSys, QStringLiteral("SQLIP"), QStringLiteral("127.0.0.1"));
    SQLSa = ini.readString(kSys, QStringLiteral("SQLSa"), QStringLiteral("sa"));
    QString stored = ini.readString(kSys, QStringLiteral("SQLPass"), kEmptyPasswordMarker);
    if (stored.trimmed().isEmpty())
        stored = kEmptyPasswordMarker;
    try {
        SQLPass = fromAnsi(DecryptPWD(stored));
    } catch (const core::VexaError& e) {
        // The bare conversion error names neither the file nor the way out.
        throw core::VexaError(QStringLiteral("保存的SQL密码无法读取（%1），请重新输入密码并链接数据库。设置文件：%2")
                                  .arg(e.message(), QDir::toNativeSeparators(ini.path())),
                              e.title());
    }
}

// The two server files hold a password, so they are kept private to their owner.
bool holdsPassword(const QString& fileName)
{
    return fileName.compare(kVexaSettingsFile, Qt::CaseInsensitive) == 0
        || fileName.compare(kT3SettingsFile, Qt::CaseInsensitive) == 0;
}

} // namespace

void ReadDBConfig(QString& SQLIP, QString& SQLSa, QString& SQLPass)
{
    readServerConfig(kVexaSettingsFile, SQLIP, SQLSa, SQLPass);
}

void ReadDBT3Config(QString& SQLIP, QString& SQLSa, QString& SQLPass)
{
    readServerConfig(kT3SettingsFile, SQLIP, SQLSa, SQLPass);
}

bool ReadDBConnetOk(int iType)
{
    QString file;
    if (iType == 0)
        file = kT3SettingsFile;
    else if (iType == 1)
        file = kVexaSettingsFile;
    else
        return false;
    const IniFile ini(GetApplicationPath() + file);
    return ini.readString(kSys, QStringLiteral("ConetOk"), QStringLiteral("0")) == QStringLiteral("1");
}

bool SaveConfig(const QString& FileDir, const QString& FileNode, const QString& FileCaption,
                const QString& FileValue)
{
    try {
        IniFile ini(GetApplicationPath() + FileDir);
        ini.writeString(FileNode, FileCaption, FileValue);
        return ini.save(holdsPassword(QFileInfo(FileDir).fileName()));
    } catch (...) {
        // A settings file that cannot be written must not undo the step that asked.
        return false;
    }
}

bool SaveT3Config(const QString& FileDir, const QString& FileNode, const QString& FileCaption,
                  const QString& FileValue)
{
    return SaveConfig(FileDir, FileNode, FileCaption, FileValue);
}

QString QuoteConStrValue(const QString& value)
{
    const bool needs = value.contains(QLatin1Char(';')) || value.contains(QLatin1Char('='))
        || value.contains(QLatin1Char('"')) || value.contains(QLatin1Char('\''))
        || (!value.isEmpty() && (value.front().isSpace() || value.back().isSpace()));
    if (!needs)
        return value;
    if (!value.contains(QLatin1Char('"')))
        return QLatin1Char('"') + value + QLatin1Char('"');
    if (!value.contains(QLatin1Char('\'')))
        return QLatin1Char('\'') + value + QLatin1Char('\'');
    QString v = value;
    v.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return QLatin1Char('"') + v + QLatin1Char('"');
}

QString GetConStr(const QString& SQLIP, const QString& SQLSa, const QString& SQLPass, const QString& DBName)
{
    return QStringLiteral("Provider=SQLOLEDB.1;Password=%1;Persist Security Info=True;User ID=%2;"
                          "Initial Catalog=%3;Data Source=%4")
        .arg(QuoteConStrValue(SQLPass), QuoteConStrValue(SQLSa), QuoteConStrValue(DBName),
             QuoteConStrValue(SQLIP));
}

ConStrProperties ParseConStr(const QString& conStr)
{
    ConStrProperties props;
    int i = 0;
    const int n = conStr.size();
    while (i < n) {
        // Key: up to '='; "==" stands for a literal '=' inside a key.
        QString key;
        while (i < n) {
            const QChar c = conStr[i];
            if (c == QLatin1Char('=')) {
                if (i + 1 < n && conStr[i + 1] == QLatin1Char('=')) {
                    key += c;
                    i += 2;
                    continue;
                }
                break;
            }
            if (c == QLatin1Char(';') && key.trimmed().isEmpty()) {
                ++i;
                key.clear();
                continue;
            }
            key += c;
            ++i;
        }
        if (i >= n)
            break;
        ++i; // '='
        while (i < n && conStr[i].isSpace())
            ++i;
        QString value;
        if (i < n && (conStr[i] == QLatin1Char('"') || conStr[i] == QLatin1Char('\''))) {
            const QChar q = conStr[i++];
            while (i < n) {
                if (conStr[i] == q) {
                    if (i + 1 < n && conStr[i + 1] == q) {
                        value += q;
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                value += conStr[i++];
            }
            while (i < n && conStr[i] != QLatin1Char(';'))
                ++i;
        } else {
            while (i < n && conStr[i] != QLatin1Char(';'))
                value += conStr[i++];
            value = value.trimmed();
        }
        if (i < n)
            ++i; // ';'
        const QString k = key.trimmed().toLower();
        if (!k.isEmpty())
            props.values.insert(k, value);
    }
    return props;
}

QByteArray toAnsi(const QString& text) { return text.toLocal8Bit(); }
QString fromAnsi(const QByteArray& bytes) { return QString::fromLocal8Bit(bytes); }

} // namespace connections
