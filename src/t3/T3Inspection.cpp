/*
 * Reads the key facts of the linked T3 account set: its account categories, code rules, accounting
 * standard and first period in use. The account set is taken from the shared variables
 * varDBT3Name, varZTT3Code and varZTT3iYear, so these must be set before IniT3ZTInfo is called.
 * The category settings come from the built-in standards, else from the rule file, else from the
 * chart of accounts itself. The result is returned, and the standard, year, period and whether the
 * standard was recognised are also copied into the main state.
 */
#include "t3/T3Inspection.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>

#include "connections/IniFile.h"
#include "connections/PublicMethod.h"
#include "core/VexaError.h"
#include "db/Connection.h"
#include "db/Quote.h"

namespace t3 {

namespace {

// T3 keeps dates as dates; the embedded stand-in and AccInformation keep them as text
// (yyyy-MM-dd, sometimes with dots or slashes, sometimes with a time part).
QDate looseDate(const QVariant& v)
{
    if (v.typeId() == QMetaType::QDate)
        return v.toDate();
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().date();
    QString t = v.toString().trimmed();
    // Dots and slashes become dashes and a time part is cut, so "2013.1.5 00:00:00" ends as
    // "2013-1-5". The strict pattern below rejects that and the looser one reads it. Text that
    // fits neither gives an invalid date, which callers must test for.
    t.replace(QLatin1Char('.'), QLatin1Char('-')).replace(QLatin1Char('/'), QLatin1Char('-'));
    const int cut = t.indexOf(QRegularExpression(QStringLiteral("[ T]")));
    if (cut > 0)
        t = t.left(cut);
    QDate d = QDate::fromString(t, QStringLiteral("yyyy-MM-dd"));
    if (!d.isValid())
        d = QDate::fromString(t, QStringLiteral("yyyy-M-d"));
    return d;
}

QString firstText(const db::QueryResult& r, const QString& column)
{
    return r.isEmpty() ? QString() : r.text(0, column);
}

// First period in use: in the account set's start year the T3 period that begins on the
// general-ledger start date, in any later year 1.
QString firstPeriod(db::Connection& conn)
{
    using namespace connections;
    const QString acc = db::quoted(varZTT3Code);
    const QString ua = conn.dialect().crossDatabase(QStringLiteral("UFSystem"), QStringLiteral("UA_Account"));
    const QString up = conn.dialect().crossDatabase(QStringLiteral("UFSystem"), QStringLiteral("UA_Period"));
    const db::QueryResult start = conn.query(
        QStringLiteral("SELECT COUNT(*) AS n FROM %1 WHERE cAcc_Id=%2 AND iYear=%3").arg(ua, acc, db::quoted(varZTT3iYear)));
    // No UA_Account row for this account set and year means the year is not the start year, so the
    // books are in use from period 1.
    if (start.isEmpty() || start.value(0, 0).toInt() == 0)
        return QStringLiteral("1");
    const QDate glStart = looseDate(firstText(
        conn.query(QStringLiteral("select cvalue from accinformation where csysid ='GL' and cname = 'dGLStartDate'")),
        QStringLiteral("cvalue")));
    // An empty period means that it could not be determined; the same is returned when no period
    // begins on the start date.
    if (!glStart.isValid())
        return {};
    // Periods of all years are read, without a filter on the year; the full date compared below
    // picks out the right one. The order makes the first match the earliest.
    const db::QueryResult periods =
        conn.query(QStringLiteral("SELECT iId,dBegin FROM %1 WHERE cAcc_Id=%2 ORDER BY iYear,iId").arg(up, acc));
    for (int i = 0; i < periods.rowCount(); ++i)
        if (looseDate(periods.value(i, QStringLiteral("dBegin"))) == glStart)
            return QString::number(periods.value(i, QStringLiteral("iId")).toInt());
    return {};
}

} // namespace

// Names are compared exactly with the cTradeKind text of T3, so even a difference in brackets or
// spaces makes a standard unlisted. Both strings of an entry must name the same categories, each
// closed by a semicolon.
const std::vector<TT3Standard>& builtinT3Standards()
{
    static const std::vector<TT3Standard> all = {
        {QStringLiteral("小企业会计准则（2013年）"), QStringLiteral("资产;负债;权益;成本;损益;"),
         QStringLiteral("资产=0;负债=1;权益=1;成本=0;损益=1;")},
        {QStringLiteral("2007年新会计准则"), QStringLiteral("资产;负债;共同;权益;成本;损益;"),
         QStringLiteral("资产=0;负债=1;共同=0;权益=1;成本=0;损益=1;")},
        {QStringLiteral("小企业会计制度"), QStringLiteral("资产;负债;权益;成本;损益;"),
         QStringLiteral("资产=0;负债=1;权益=1;成本=0;损益=1;")},
        {QStringLiteral("新会计制度科目"), QStringLiteral("资产;负债;权益;成本;损益;"),
         QStringLiteral("资产=0;负债=1;权益=1;成本=0;损益=1;")},
        {QStringLiteral("建设单位"), QStringLiteral("占用;来源;"), QStringLiteral("占用=0;来源=1;")},
    };
    return all;
}

TT3ZTInfo IniT3ZTInfo(core::TMainState& state, core::Prompter& prompter)
{
    using namespace connections;
    TT3ZTInfo info;
    auto conn = db::Connection::open(T3ConStr(varDBT3Name));

    // The categories in the order of the codes' first digit. A category whose accounts begin
    // with two digits appears twice.
    const db::QueryResult classes = conn->query(QStringLiteral(
        "SELECT DISTINCT cclass,SUBSTRING(ccode,1,1) AS FirstCode FROM code ORDER BY FirstCode,cclass"));
    for (int i = 0; i < classes.rowCount(); ++i) {
        const QString cclass = classes.text(i, QStringLiteral("cclass"));
        // A category 资产 whose codes begin with 1 adds "资产:1;" here and "资产=;" to CodeType, with
        // nothing after the equals sign.
        info.CodePosition += cclass + QLatin1Char(':') + classes.text(i, QStringLiteral("FirstCode")) + QLatin1Char(';');
        info.CodeType += cclass + QStringLiteral("=;");
    }
    // The commas between the level lengths are dropped, so "4,2,2" becomes "422". Without such a
    // row the rules stay empty.
    info.CodeRules = firstText(conn->query(QStringLiteral(
                                   "SELECT cValue FROM AccInformation WHERE cSysID='AA' AND cName='cGradeLevel'")),
                               QStringLiteral("cValue"))
                         .remove(QLatin1Char(','));
    info.AccountKind = firstText(
        conn->query(QStringLiteral("SELECT cTradeKind FROM %1 WHERE cAcc_Id=%2")
                        .arg(conn->dialect().crossDatabase(QStringLiteral("UFSystem"), QStringLiteral("UA_Account")),
                             db::quoted(varZTT3Code))),
        QStringLiteral("cTradeKind"));

    // Assumed true at first in both places; only the last fallback below sets them back, and the
    // two must stay alike.
    info.IfAccountKind = true;
    state.IfAccountKind = true;
    state.T3AccountKind = info.AccountKind;
    state.T3iYear = varZTT3iYear;
    info.T3iYear = varZTT3iYear;

    bool known = false;
    for (const TT3Standard& s : builtinT3Standards()) {
        if (s.name == info.AccountKind) {
            info.AccountType = s.accountType;
            info.AccountTypeStr = s.accountTypeStr;
            known = true;
            break;
        }
    }
    if (!known) {
        const IniFile rules(GetApplicationPath() + kAccountRuleFile);
        // Having the section is enough to count as known, even if its values are blank. An empty
        // standard name is never looked up.
        if (!info.AccountKind.isEmpty() && rules.exists() && rules.hasSection(info.AccountKind)) {
            info.AccountType = rules.readString(info.AccountKind, QStringLiteral("AccountType"));
            info.AccountTypeStr = rules.readString(info.AccountKind, QStringLiteral("AccountTypeStr"));
            known = true;
        }
    }
    if (!known) {
        // Last resort: the categories found in the chart itself, whose CodeType entries still lack
        // their values.
        info.AccountType = info.CodePosition;
        info.AccountTypeStr = info.CodeType;
        // While state.T3Check is set the person is not told; IfAccountKind still shows that the
        // standard was not recognised.
        if (!state.T3Check)
            prompter.info(kUnlistedStandard);
        info.IfAccountKind = false;
        state.IfAccountKind = false;
    }

    info.T3PeriodNo = firstPeriod(*conn);
    state.T3PeriodNo = info.T3PeriodNo;
    return info;
}

} // namespace t3
