/*
 * Builds the databases of a T3 installation: one system database shared by all accounts, and one
 * database per account and year. The functions that write to the system database reach it through
 * ensureUfSystem, so whichever runs first creates it. An account has to be added before a year is
 * created for it, since createT3Year refuses an id it does not find. The year's settings come from
 * the T3Account passed in, not from the stored row, so callers should pass the same values both
 * times.
 */
#include "embedded/T3StandIn.h"

#include <QDate>
#include <QRegularExpression>

#include "core/VexaError.h"
#include "embedded/Sqlite.h"
#include "embedded/Scripts.h"
#include "embedded/Server.h"

namespace embedded {

namespace {

using embedded::sqlite::Handle;
using embedded::sqlite::run;
using embedded::sqlite::scalar;

const QString kUfSystem = QStringLiteral("UFSystem");

QString dateText(const QDate& d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }

} // namespace

// Account "001" and year 2013 give "UFDATA_001_2013".
QString t3DatabaseName(const QString& accountId, int year)
{
    return QStringLiteral("UFDATA_") + accountId + QLatin1Char('_') + QString::number(year);
}

QString ensureUfSystem(Server& server)
{
    // An empty path means the server has no such database. The script runs only on that first
    // creation, so later calls leave existing accounts, periods and users as they are.
    QString file = server.databaseFile(kUfSystem);
    if (!file.isEmpty())
        return file;
    file = server.createDatabase(kUfSystem);
    Handle h(file, Handle::Mode::ReadWrite);
    run(h.get(), sqlScript(QStringLiteral("t3_ufsystem.sql")));
    return file;
}

void addT3Account(Server& server, const T3Account& a)
{
    static const QRegularExpression threeDigits(QStringLiteral("^[0-9]{3}$"));
    // The id becomes part of a database name and of cAcc_Path, so its form is checked before
    // anything is created.
    if (!threeDigits.match(a.id).hasMatch())
        throw core::VexaError(QStringLiteral("T3账套号[%1]不正确，应为三位数字。").arg(a.id));
    if (a.startMonth < 1 || a.startMonth > 12)
        throw core::VexaError(QStringLiteral("T3账套启用月份[%1]不正确。").arg(a.startMonth));
    Handle h(ensureUfSystem(server), Handle::Mode::ReadWrite);
    if (scalar(h.get(), QStringLiteral("SELECT COUNT(*) FROM UA_Account WHERE cAcc_Id=?1"), {a.id}).toInt() > 0)
        throw core::VexaError(QStringLiteral("T3账套号[%1]已经存在。").arg(a.id));
    // The path is derived from the id ("ZT001" for "001"), and the abbreviation is the first four
    // characters of the unit's name.
    run(h.get(),
        QStringLiteral(
            "INSERT INTO UA_Account(cAcc_Id,cAcc_Name,cAcc_Path,iYear,iMonth,cAcc_Master,cCurCode,cCurName,"
            "cUnitName,cUnitAbbre,cTradeKind,cEntType) VALUES(?1,?2,?3,?4,?5,'demo',?6,?7,?8,?9,?10,'工业')"),
        {a.id, a.name, QStringLiteral("ZT") + a.id, a.startYear, a.startMonth, a.curCode, a.curName, a.unitName,
         a.unitName.left(4), a.tradeKind});
}

QString createT3Year(Server& server, const T3Account& a, int year)
{
    const QString name = t3DatabaseName(a.id, year);
    {
        // The inner block closes this handle on the system database before the year's own database
        // is created.
        Handle sys(ensureUfSystem(server), Handle::Mode::ReadWrite);
        if (scalar(sys.get(), QStringLiteral("SELECT COUNT(*) FROM UA_Account WHERE cAcc_Id=?1"), {a.id}).toInt() == 0)
            throw core::VexaError(QStringLiteral("T3账套号[%1]不存在。").arg(a.id));
        run(sys.get(), QStringLiteral("BEGIN"));
        // Removing the year's rows first lets the call be repeated without doubling the twelve
        // periods; the transaction keeps the old rows if an insert fails.
        run(sys.get(), QStringLiteral("DELETE FROM UA_Period WHERE cAcc_Id=?1 AND iYear=?2"), {a.id, year});
        for (int month = 1; month <= 12; ++month) {
            // The end is the day before the next month's first, which takes care of month lengths
            // and leap years: 2024-02-01 leads to 2024-03-01 and back to 2024-02-29.
            const QDate begin(year, month, 1);
            run(sys.get(),
                QStringLiteral("INSERT INTO UA_Period(cAcc_Id,iYear,iId,dBegin,dEnd,bIsDelete) "
                               "VALUES(?1,?2,?3,?4,?5,0)"),
                {a.id, year, month, dateText(begin), dateText(begin.addMonths(1).addDays(-1))});
        }
        run(sys.get(), QStringLiteral("COMMIT"));
    }
    const QString file = server.createDatabase(name);
    Handle h(file, Handle::Mode::ReadWrite);
    // Tables and settings are committed together, so an error before COMMIT leaves neither in the
    // file.
    run(h.get(), QStringLiteral("BEGIN"));
    run(h.get(), sqlScript(QStringLiteral("t3_ufdata.sql")));
    // With a start in July 2013, the year 2013 gets 2013-07-01 and 2014 gets 2014-01-01.
    const QDate glStart(year, year == a.startYear ? a.startMonth : 1, 1);
    // ?5 is used twice, so each setting starts with its value equal to its default.
    const QString insert = QStringLiteral(
        "INSERT INTO AccInformation(cSysID,cID,cName,cCaption,cValue,cDefault) VALUES(?1,?2,?3,?4,?5,?5)");
    run(h.get(), insert,
        {QStringLiteral("AA"), QStringLiteral("01"), QStringLiteral("cGradeLevel"), QStringLiteral("科目编码级次"),
         a.gradeLevel});
    run(h.get(), insert,
        {QStringLiteral("AA"), QStringLiteral("02"), QStringLiteral("cInvClassGrade"),
         QStringLiteral("存货分类编码级次"), QStringLiteral("2,2")});
    run(h.get(), insert,
        {QStringLiteral("AA"), QStringLiteral("03"), QStringLiteral("cDepGrade"), QStringLiteral("部门编码级次"),
         QStringLiteral("2,2")});
    run(h.get(), insert,
        {QStringLiteral("GL"), QStringLiteral("01"), QStringLiteral("dGLStartDate"), QStringLiteral("总账启用日期"),
         dateText(glStart)});
    run(h.get(), insert,
        {QStringLiteral("GL"), QStringLiteral("03"), QStringLiteral("iQuanDecDgt"), QStringLiteral("数量小数位"),
         QStringLiteral("2")});
    run(h.get(), insert,
        {QStringLiteral("GL"), QStringLiteral("04"), QStringLiteral("iPriceDecDgt"), QStringLiteral("单价小数位"),
         QStringLiteral("4")});
    run(h.get(), insert,
        {QStringLiteral("GL"), QStringLiteral("05"), QStringLiteral("bForeignCurrency"), QStringLiteral("外币核算"),
         QStringLiteral("0")});
    run(h.get(), QStringLiteral("COMMIT"));
    return file;
}

void addT3User(Server& server, const QString& id, const QString& name)
{
    Handle h(ensureUfSystem(server), Handle::Mode::ReadWrite);
    // OR REPLACE swaps out a row that collides on a unique key as a whole; nothing of the earlier
    // user is merged in.
    run(h.get(),
        QStringLiteral("INSERT OR REPLACE INTO UA_User(cUser_Id,cUser_Name,cPassword,nState) VALUES(?1,?2,'',0)"),
        {id, name});
}

} // namespace embedded
