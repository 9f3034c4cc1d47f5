#include "connections/PublicMethod.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "connections/Encrypt.h"
#include "core/IniFile.h"
#include "core/VexaError.h"

namespace connections {

namespace {

const QString kSys = QStringLiteral("SYS");

// A settings file that is there but cannot be what it should be (a folder of that name, a
// file that cannot be opened, bytes that are no settings) is named before any connection is
// tried: the defaults in its place would only lead to a failed login on 127.0.0.1 that says
// nothing of the file. A file that is not there at all gives the defaults.
[[noreturn]] void unreadableSettings(const QString& fileName, const QString& why)
{
    throw core::VexaError(QStringLiteral("配置文件“%1”无法读取：%2。请在数据库服务器设置中重新链接服务器"
                                         "（会重写该文件），或删除该文件后重试。")
                              .arg(fileName, why));
}

void checkReadable(const QString& fileName, const core::IniFile& ini)
{
    const QFileInfo info(ini.path());
    if (!info.exists() && !info.isSymLink())
        return;
    if (info.isDir())
        unreadableSettings(fileName, QStringLiteral("同名的是一个文件夹，不是设置文件"));
    if (!ini.exists()) {
        QFile f(ini.path());
        f.open(QIODevice::ReadOnly);
        unreadableSettings(fileName, QStringLiteral("文件无法打开（%1）").arg(f.errorString()));
    }
    if (!ini.hasKey(kSys, QStringLiteral("SQLIP")))
        unreadableSettings(fileName, QStringLiteral("文件中没有[SYS]节的SQLIP项，文件可能已损坏"));
}

void readServerConfig(const QString& fileName, QString& SQLIP, QString& SQLSa, QString& SQLPass)
{
    const core::IniFile ini(core::GetApplicationPath() + fileName);
    checkReadable(fileName, ini);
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
