#include "t3/T3AccountInfo.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>

#include "core/IniFile.h"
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
QString firstPeriod(const connections::AccountSets& sets, db::Connection& conn)
{
    using namespace connections;
    const QString acc = db::quoted(sets.ZTT3Code);
    const QString ua = conn.dialect().crossDatabase(QStringLiteral("UFSystem"), QStringLiteral("UA_Account"));
    const QString up = conn.dialect().crossDatabase(QStringLiteral("UFSystem"), QStringLiteral("UA_Period"));
    const db::QueryResult start = conn.query(
        QStringLiteral("SELECT COUNT(*) AS n FROM %1 WHERE cAcc_Id=%2 AND iYear=%3")
            .arg(ua, acc, db::quoted(sets.ZTT3iYear)));
    if (start.isEmpty() || start.value(0, 0).toInt() == 0)
        return QStringLiteral("1");
    const QDate glStart = looseDate(firstText(conn.query(QStringLiteral("select cvalue from accinformation where "
                                                                        "csysid ='GL' and cname = 'dGLStartDate'")),
                                              QStringLiteral("cvalue")));
    if (!glStart.isValid())
        return {};
    const db::QueryResult periods = conn.query(
        QStringLiteral("SELECT iId,dBegin FROM %1 WHERE cAcc_Id=%2 ORDER BY iYear,iId").arg(up, acc));
    for (int i = 0; i < periods.rowCount(); ++i)
        if (looseDate(periods.value(i, QStringLiteral("dBegin"))) == glStart)
            return QString::number(periods.value(i, QStringLiteral("iId")).toInt());
    return {};
}

} // namespace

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

TT3ZTInfo IniT3ZTInfo(const connections::AccountSets& sets, core::TMainState& state, core::Prompter& prompter)
{
    using namespace connections;
    TT3ZTInfo info;
    auto conn = db::Connection::open(T3ConStr(sets.DBT3Name));

    // The categories in the order of the codes' first digit. A category whose accounts begin
    // with two digits appears twice.
    const db::QueryResult classes = conn->query(
        QStringLiteral("SELECT DISTINCT cclass,SUBSTRING(ccode,1,1) AS FirstCode FROM code ORDER BY FirstCode,cclass"));
    for (int i = 0; i < classes.rowCount(); ++i) {
        const QString cclass = classes.text(i, QStringLiteral("cclass"));
        info.CodePosition += cclass + QLatin1Char(':') + classes.text(i, QStringLiteral("FirstCode"))
                             + QLatin1Char(';');
        info.CodeType += cclass + QStringLiteral("=;");
    }
    info.CodeRules = firstText(conn->query(QStringLiteral("SELECT cValue FROM AccInformation WHERE cSysID='AA' AND "
                                                          "cName='cGradeLevel'")),
                               QStringLiteral("cValue"))
                         .remove(QLatin1Char(','));
    info.AccountKind = firstText(
        conn->query(QStringLiteral("SELECT cTradeKind FROM %1 WHERE cAcc_Id=%2")
                        .arg(conn->dialect().crossDatabase(QStringLiteral("UFSystem"), QStringLiteral("UA_Account")),
                             db::quoted(sets.ZTT3Code))),
        QStringLiteral("cTradeKind"));

    info.IfAccountKind = true;
    state.IfAccountKind = true;
    state.T3AccountKind = info.AccountKind;
    state.T3iYear = sets.ZTT3iYear;
    info.T3iYear = sets.ZTT3iYear;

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
        const core::IniFile rules(core::GetApplicationPath() + kAccountRuleFile);
        if (!info.AccountKind.isEmpty() && rules.exists() && rules.hasSection(info.AccountKind)) {
            info.AccountType = rules.readString(info.AccountKind, QStringLiteral("AccountType"));
            info.AccountTypeStr = rules.readString(info.AccountKind, QStringLiteral("AccountTypeStr"));
            known = true;
        }
    }
    if (!known) {
        info.AccountType = info.CodePosition;
        info.AccountTypeStr = info.CodeType;
        if (!state.T3Check)
            prompter.info(kUnlistedStandard);
        info.IfAccountKind = false;
        state.IfAccountKind = false;
    }

    info.T3PeriodNo = firstPeriod(sets, *conn);
    state.T3PeriodNo = info.T3PeriodNo;
    return info;
}

bool SameAccountKind(const QString& vexaAccountKind, const QString& t3AccountKind)
{
    if (vexaAccountKind == t3AccountKind)
        return true;
    static const char* const pairs[][2] = {
        {"新会计制度科目", "新会计制度科目"},      {"2013小企业会计准则", "小企业会计准则（2013年）"},
        {"Small2013", "小企业会计准则（2013年）"}, {"2007新会计准则", "2007年新会计准则"},
        {"Enterprise", "小企业会计制度"},          {"小企业会计制度", "小企业会计制度"},
    };
    for (const auto& p : pairs)
        if (vexaAccountKind == QString::fromUtf8(p[0]) && t3AccountKind == QString::fromUtf8(p[1]))
            return true;
    return false;
}

bool CheckT3PeriodNo(const connections::AccountSets& sets, core::TMainState& state)
{
    using namespace connections;
    state.iPeriodNoType.clear();
    if (state.VexaiYear != state.T3iYear || state.VexaPeriodNo != state.T3PeriodNo) {
        state.iPeriodNoType = QStringLiteral("期间");
        return false;
    }
    const auto dayText = [](const QVariant& v) { return looseDate(v).toString(QStringLiteral("yyyy-MM-dd")); };

    QStringList t3Begins, t3Ends;
    {
        auto conn = db::Connection::open(T3ConStr(sets.DBT3Name));
        const QString acc = db::quoted(sets.ZTT3Code);
        const QString year = db::quoted(sets.ZTT3iYear);
        const QString ua = conn->dialect().crossDatabase(QStringLiteral("UFSystem"), QStringLiteral("UA_Account"));
        const QString up = conn->dialect().crossDatabase(QStringLiteral("UFSystem"), QStringLiteral("UA_Period"));
        const db::QueryResult start = conn->query(
            QStringLiteral("SELECT COUNT(*) AS n FROM %1 WHERE cAcc_Id=%2 AND iYear=%3").arg(ua, acc, year));
        const db::QueryResult periods = conn->query(
            QStringLiteral("SELECT iId,dBegin,dEnd FROM %1 WHERE cAcc_Id=%2 AND iYear=%3 AND bIsDelete=0 ORDER BY iId")
                .arg(up, acc, year));
        // In the start year the periods count from the ledger's start date.
        QDate from;
        const bool startYear = !start.isEmpty() && start.value(0, 0).toInt() > 0;
        if (startYear)
            from = looseDate(firstText(conn->query(QStringLiteral("select cvalue from accinformation where csysid "
                                                                  "='GL' and cname = 'dGLStartDate'")),
                                       QStringLiteral("cvalue")));
        for (int i = 0; i < periods.rowCount(); ++i) {
            const QDate begin = looseDate(periods.value(i, QStringLiteral("dBegin")));
            if (startYear ? (from.isValid() && begin.isValid() && begin >= from)
                          : periods.value(i, QStringLiteral("iId")).toInt() >= 1) {
                t3Begins << dayText(periods.value(i, QStringLiteral("dBegin")));
                t3Ends << dayText(periods.value(i, QStringLiteral("dEnd")));
            }
        }
    }
    if (t3Begins.isEmpty()) {
        state.iPeriodNoType = QStringLiteral("日期");
        return false;
    }
    auto vexa = db::Connection::open(VexaConStr(sets.DBName));
    const db::QueryResult rows = vexa->query(QStringLiteral(
        "SELECT * FROM T_Account_Period where YearNo=(select IfAllow from SetSysteminformation where "
        "s_FullID='0005000003')"
        "  AND PeriodNo>=(SELECT IfAllow FROM SetSystemInformation WHERE s_FullID IN ('0005000005')) order by YEARNo, "
        "PeriodNo"));
    if (rows.rowCount() != t3Begins.size()) {
        state.iPeriodNoType = QStringLiteral("日期");
        return false;
    }
    for (int i = 0; i < rows.rowCount(); ++i) {
        if (dayText(rows.value(i, QStringLiteral("BeginDate"))) != t3Begins[i]
            || dayText(rows.value(i, QStringLiteral("EndDate"))) != t3Ends[i]) {
            state.iPeriodNoType = QStringLiteral("日期");
            return false;
        }
    }
    return true;
}

} // namespace t3
