/*
 * Builds one query over the T3 server's account and period tables, reads its rows into entries,
 * and finds the entry behind a shown name. The SQL's column aliases are also the keys the reader
 * uses, so the two must change together. The lookup searches only the list it is given.
 */
#include "t3/T3ZTList.h"

#include "connections/PublicMethod.h"
#include "db/Connection.h"

namespace t3 {

QString iniT3ZTListSql(const db::Dialect& d)
{
    const QString account = d.crossDatabase(QStringLiteral("UFSystem"), QStringLiteral("ua_account"));
    const QString period = d.crossDatabase(QStringLiteral("UFSystem"), QStringLiteral("UA_Period"));
    const QString year = QStringLiteral("p.iYear");
    // Without a year the dialect's concatenation would still give "UFDATA_<id>_".
    const auto whenYear = [](const QString& text) {
        return QStringLiteral("CASE WHEN p.iYear IS NULL THEN NULL ELSE %1 END").arg(text);
    };
    // Grouping before the join keeps one row per account: 001 with years 2022 and 2023 yields ID
    // "2023001" and DBName "UFDATA_001_2023".
    return QStringLiteral("SELECT %1 AS ID,%2 AS ZTName,%3 AS DBName,a.cUnitName AS ZTRemark,a.cAcc_Id,p.iYear,"
                          "a.iYear AS StartYear,a.iMonth AS StartMonth,a.cCurCode,a.cCurName,a.cTradeKind "
                          "FROM %4 a LEFT JOIN (SELECT cAcc_Id,MAX(iYear) AS iYear FROM %5 GROUP BY cAcc_Id) p "
                          "ON p.cAcc_Id=a.cAcc_Id ORDER BY a.cAcc_Id,p.iYear")
        .arg(whenYear(d.concat({year, QStringLiteral("a.cAcc_Id")})),
             d.concat({QStringLiteral("a.cAcc_Id"), QStringLiteral("'_'"), QStringLiteral("a.cAcc_Name")}),
             whenYear(
                 d.concat({QStringLiteral("'UFDATA_'"), QStringLiteral("a.cAcc_Id"), QStringLiteral("'_'"), year})),
             account, period);
}

std::vector<TT3ZTEntry> IniT3ZTList()
{
    // The query qualifies its tables with their database, so it can run from Master.
    auto conn = db::Connection::open(connections::T3ConStr(QStringLiteral("Master")));
    const db::QueryResult r = conn->query(iniT3ZTListSql(conn->dialect()));
    std::vector<TT3ZTEntry> list;
    list.reserve(size_t(r.rowCount()));
    for (int i = 0; i < r.rowCount(); ++i) {
        const auto t = [&](const char* column) { return r.text(i, QString::fromLatin1(column)); };
        // Filled by position: the order must follow TT3ZTEntry's fields, and as all are QString, a
        // swap would still compile.
        list.push_back({t("ID"), t("ZTName"), t("DBName"), t("ZTRemark"), t("cAcc_Id"), t("iYear"), t("StartYear"),
                        t("StartMonth"), t("cCurCode"), t("cCurName"), t("cTradeKind")});
    }
    return list;
}

TT3ZTChoice mainT3AccountChosen(const std::vector<TT3ZTEntry>& list, const QString& shownText)
{
    // The match is exact and case-sensitive, and the first one wins; the entry is copied, so the
    // choice outlives the list.
    for (const TT3ZTEntry& e : list)
        if (e.ZTName == shownText)
            return {true, e.cTradeKind, e};
    return {};
}

} // namespace t3
