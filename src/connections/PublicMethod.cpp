#include "connections/PublicMethod.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include "connections/Encrypt.h"
#include "core/IniFile.h"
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

namespace {

const QString kSys = QStringLiteral("SYS");

void readServerConfig(const QString& fileName, QString& SQLIP, QString& SQLSa, QString& SQLPass)
{
    const core::IniFile ini(core::GetApplicationPath() + fileName);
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
    const core::IniFile ini(core::GetApplicationPath() + file);
    return ini.readString(kSys, QStringLiteral("ConetOk"), QStringLiteral("0")) == QStringLiteral("1");
}

bool SaveConfig(const QString& FileDir, const QString& FileNode, const QString& FileCaption, const QString& FileValue)
{
    return SaveConfigValues(FileDir, FileNode, {{FileCaption, FileValue}});
}

bool SaveConfigValues(const QString& FileDir, const QString& FileNode, const QList<QPair<QString, QString>>& values,
                      QString* why)
{
    try {
        core::IniFile ini(core::GetApplicationPath() + FileDir);
        for (const auto& [key, value] : values)
            ini.writeString(FileNode, key, value);
        if (ini.save(holdsPassword(QFileInfo(FileDir).fileName())))
            return true;
        if (why)
            *why = ini.lastError();
        return false;
    } catch (const std::exception&) {
        // A settings file that cannot be written must not undo the step that asked.
        if (why)
            *why = QStringLiteral("写入失败");
        return false;
    }
}

bool SaveT3Config(const QString& FileDir, const QString& FileNode, const QString& FileCaption, const QString& FileValue)
{
    return SaveConfig(FileDir, FileNode, FileCaption, FileValue);
}

// On Windows the bytes of a Chinese Windows (code page 936, as GB18030), whatever this
// machine's code page, so a password keeps its characters and its stored digits on an English
// Windows too; elsewhere the local 8-bit encoding, UTF-8.
QByteArray toAnsi(const QString& text)
{
#ifdef Q_OS_WIN
    QStringEncoder gb("GB18030", QStringEncoder::Flag::Stateless);
    if (gb.isValid())
        return gb.encode(text);
#endif
    return text.toLocal8Bit();
}

QString fromAnsi(const QByteArray& bytes)
{
#ifdef Q_OS_WIN
    QStringDecoder gb("GB18030", QStringDecoder::Flag::Stateless);
    if (gb.isValid())
        return gb.decode(bytes);
#endif
    return QString::fromLocal8Bit(bytes);
}

bool SaveServerLogin(const QString& FileDir, const QString& SQLIP, const QString& SQLSa, const QString& SQLPass,
                     QString* why, bool markTested)
{
    QList<QPair<QString, QString>> values{{QStringLiteral("SQLIP"), SQLIP},
                                          {QStringLiteral("SQLSa"), SQLSa},
                                          {QStringLiteral("SQLPass"), EncryptPWD(toAnsi(SQLPass))}};
    if (markTested)
        values.append({QStringLiteral("ConetOk"), QStringLiteral("1")});
    return SaveConfigValues(FileDir, QStringLiteral("SYS"), values, why);
}

} // namespace connections
