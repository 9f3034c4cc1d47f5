#include "connections/AccountSetList.h"

#include "connections/PublicMethod.h"
#include "core/VexaError.h"
#include "db/Connection.h"
#include "db/Quote.h"

namespace connections {

QString vexaZTListSql()
{
    return QStringLiteral("select ID,ZTName,DBName,ZTRemark from Master.dbo.Sub_List where FlgVer=15");
}

QString t3ZTListSql()
{
    // One row per account and fiscal year among its periods. The display texts are put
    // together here rather than with CONVERT, so both servers read the same statement.
    return QStringLiteral(
        "SELECT ua.cAcc_Id AS AccId,ua.cAcc_Name,ua.cUnitName,ub.cAcc_Id AS PeriodAccId,ub.iYear"
        " FROM UFSystem.dbo.UA_Account ua"
        " LEFT JOIN (SELECT cAcc_Id,iYear FROM UFSystem.dbo.UA_Period GROUP BY cAcc_Id,iYear) ub"
        " ON ub.cAcc_Id=ua.cAcc_Id"
        " ORDER BY ub.cAcc_Id,ub.iYear");
}

std::vector<TZTEntry> IniZTList(ZTServer server)
{
    std::vector<TZTEntry> list;
    const QString master = QStringLiteral("Master");
    if (server == ZTServer::Vexa) {
        auto conn = db::Connection::open(VexaConStr(master));
        const db::QueryResult r = conn->query(vexaZTListSql());
        for (int i = 0; i < r.rowCount(); ++i)
            list.push_back({r.text(i, QStringLiteral("ID")),
                            r.text(i, QStringLiteral("ZTName")),
                            r.text(i, QStringLiteral("DBName")),
                            r.text(i, QStringLiteral("ZTRemark")),
                            {},
                            {}});
        return list;
    }
    auto conn = db::Connection::open(T3ConStr(master));
    const db::QueryResult r = conn->query(t3ZTListSql());
    for (int i = 0; i < r.rowCount(); ++i) {
        TZTEntry e;
        e.ZTRemark = r.text(i, QStringLiteral("cUnitName"));
        const QVariant acc = r.value(i, QStringLiteral("PeriodAccId"));
        if (!acc.isNull()) {
            // Texts as VARCHAR(5) conversions give them: at most five characters each.
            const QString accId = acc.toString();
            const QString year = r.text(i, QStringLiteral("iYear"));
            e.cAcc_Id = accId;
            e.iYear = year;
            e.ID = year.left(5) + accId.left(5);
            e.ZTName = accId.left(5) + QLatin1Char('_') + year.left(5) + r.text(i, QStringLiteral("cAcc_Name"));
            e.DBName = QStringLiteral("UFDATA_") + accId + QLatin1Char('_') + year.left(5);
        }
        list.push_back(e);
    }
    return list;
}

const TZTEntry* findZTEntry(const std::vector<TZTEntry>& list, const QString& ztName)
{
    for (const TZTEntry& e : list)
        if (e.ZTName == ztName)
            return &e;
    return nullptr;
}

AccountSets chooseZTEntry(AccountSets sets, ZTServer server, const std::vector<TZTEntry>& list, const QString& text)
{
    const TZTEntry* e = findZTEntry(list, text);
    if (server == ZTServer::Vexa) {
        sets.DBName = e ? e->DBName : QString();
        sets.ZTName = e ? text : QString();
        return sets;
    }
    if (e) {
        sets.DBT3Name = e->DBName;
        sets.ZTT3Name = text;
        sets.ZTT3Code = e->cAcc_Id;
        sets.ZTT3iYear = e->iYear;
    } else {
        sets.DBT3Name.clear();
        sets.ZTT3Name.clear();
    }
    return sets;
}

int vexaVersionCoding(const QString& dbName)
{
    auto conn = db::Connection::open(VexaConStr(dbName));
    const db::QueryResult r = conn->query(
        QStringLiteral("SELECT IfAllow FROM SetSystemInformation WHERE s_FullID='0005000051'"));
    if (r.isEmpty())
        throw core::VexaError(QStringLiteral("账套[%1]中没有版本信息，无法确认账套版本。").arg(dbName));
    const QString version = r.text(0, QStringLiteral("IfAllow"));
    QString digits = version;
    digits.remove(QLatin1Char('.'));
    bool ok = false;
    const int coding = digits.right(3).toInt(&ok);
    if (!ok)
        throw core::VexaError(QStringLiteral("账套[%1]的版本信息[%2]无法识别。").arg(dbName, version));
    return coding;
}

} // namespace connections
