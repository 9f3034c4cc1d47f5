// The database services of the settings module: connection test, id service and the
// connection strings of the chosen account sets.

#include "connections/PublicMethod.h"
#include "core/VexaError.h"
#include "db/Connection.h"
#include "db/Quote.h"

namespace connections {

bool TestConnect(const QString& SQLIP, const QString& SQLSa, const QString& SQLPass, QString* why)
{
    try {
        const auto conn = db::Connection::open(db::GetConStr(SQLIP, SQLSa, SQLPass, QStringLiteral("master")));
        return conn != nullptr;
    } catch (const core::VexaError& e) {
        if (why)
            *why = e.message();
        return false;
    } catch (...) {
        return false;
    }
}

QString connectFailedText(const QString& why)
{
    return why.trimmed().isEmpty() ? kConnectFailed : kConnectFailed + QLatin1Char('\n') + why.trimmed();
}

bool TestConDBfig()
{
    try {
        QString ip, sa, pass;
        ReadDBConfig(ip, sa, pass);
        return TestConnect(ip, sa, pass);
    } catch (...) {
        return false;
    }
}

bool TestConDBT3fig()
{
    try {
        QString ip, sa, pass;
        ReadDBT3Config(ip, sa, pass);
        return TestConnect(ip, sa, pass);
    } catch (...) {
        return false;
    }
}

QString VexaConStr(const QString& dbName)
{
    QString ip, sa, pass;
    ReadDBConfig(ip, sa, pass);
    return db::GetConStr(ip, sa, pass, dbName);
}

QString T3ConStr(const QString& dbName)
{
    QString ip, sa, pass;
    ReadDBT3Config(ip, sa, pass);
    return db::GetConStr(ip, sa, pass, dbName);
}

int GetSysID(const QString& dbName, const QString& TableName)
{
    const auto conn = db::Connection::open(VexaConStr(dbName));
    return GetSysID(*conn, TableName);
}

int GetSysID(db::Connection& conn, const QString& TableName)
{
    const QVariant id = conn.callOutput(QStringLiteral("P_GetSysID"), {TableName}, QStringLiteral("SysID"));
    bool ok = false;
    const int value = id.toInt(&ok);
    if (id.isNull() || !ok)
        throw core::VexaError(QStringLiteral("取新编号失败：P_GetSysID 没有返回编号（%1）。").arg(TableName));
    return value;
}

} // namespace connections
