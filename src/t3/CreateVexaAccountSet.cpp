/*
 * Creates a Vexa account set from a T3 one: restores the template database under the new name,
 * then fills its settings, periods and currency from the T3 databases. createAccountSetFromT3
 * drives the whole path: it clears an unfinished earlier attempt, calls CreateVexaDBZT, runs the
 * update script, lets TCreateT3ZTToVexa copy the settings, and lists the set in the main database.
 * The restore must come first, since the later steps connect to the new database. Creation steps
 * report failure as a message, with an empty string for success, while the copying steps throw
 * VexaError. A failed creation or copy takes back the database and its row in master.dbo.Sub_List,
 * but a failed script is only a warning.
 */
#include "t3/CreateVexaAccountSet.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <map>

#include "core/IniFile.h"
#include "connections/PublicMethod.h"
#include "core/VexaError.h"
#include "db/Quote.h"
#include "db/ServerAdmin.h"
#include "import/accounting/CheckPeriod.h"
#include "t3/UnfinishedAccountSets.h"

namespace t3 {

namespace {

int toIntOr(const QVariant& v, int fallback)
{
    bool ok = false;
    const int n = v.toInt(&ok);
    return ok ? n : fallback;
}

// Reads the first cell as a number; no rows or an unreadable value count as 0.
int countOf(db::Connection& conn, const QString& sql)
{
    const db::QueryResult r = conn.query(sql);
    return r.isEmpty() ? 0 : toIntOr(r.value(0, 0), 0);
}

QString dataFolder() { return QDir::toNativeSeparators(core::GetApplicationPath() + QStringLiteral("Data/")); }

// The device is needed only while the template is being restored, so both the success path and the
// undo path end here.
void dropDevice(db::Connection& master)
{
    try {
        if (countOf(master, QStringLiteral("SELECT Count(*) FROM sysdevices  where [name]=%1 ")
                                .arg(db::quoted(kTemplateDevice)))
            > 0)
            master.call(QStringLiteral("sp_dropdevice"), {kTemplateDevice});
    } catch (const core::VexaError&) {
        // A device left behind is replaced by the next creation.
    }
}

// Matches both names and flgVer=15, the value CreateVexaDBZT inserts, so other rows of the list
// stay. Errors are swallowed so that the remaining steps of an undo still run.
void unregister(db::Connection& master, const QString& zt, const QString& dbName)
{
    try {
        master.exec(QStringLiteral("Delete from master.dbo.Sub_List where flgVer=15 and ZTName=%1 and DBName=%2")
                        .arg(db::quoted(zt), db::quoted(dbName)));
    } catch (const core::VexaError&) {
    }
}

// A best effort for undo paths: an error here must not hide the failure that led to the undo.
// removeAccountSet is the variant that reports errors.
void dropDatabase(db::Connection& master, const QString& dbName)
{
    try {
        master.admin()->dropDatabase(dbName);
    } catch (const core::VexaError&) {
    }
}

} // namespace

// CreateVexaDBZT runs this in each database it makes. SetZTInfoTOMainDB later writes to the table
// in the main account set's database and does not create it there.
QString t3ZTListInfoStatement(const db::Dialect& dialect)
{
    return dialect.createTableIfMissing(QStringLiteral("T3_ZTListInfo"),
                                        dialect.identityColumn(QStringLiteral("ListId"))
                                            + QStringLiteral(", YearNO varchar(20), ZTName varchar(500), DBName "
                                                             "varchar(500), ZTRemark varchar(500),"
                                                             " bMainDB bit default 0"));
}

QString missingTemplateMessage(const QString& programFolder)
{
    return QStringLiteral("创建账套失败,路径：") + programFolder
           + QStringLiteral("下的数据库模版文件(DBDemo.sys)不存在!");
}

QString templatePath() { return QDir::toNativeSeparators(core::shippedFile(kTemplateFile)); }

db::BackupFiles templateFilesOf(const db::BackupFiles& listed)
{
    // A template whose file list names both files is restored by those names; otherwise by
    // the names the template has always had.
    if (!listed.dataLogical.isEmpty() && !listed.logLogical.isEmpty())
        return listed;
    // Both names are replaced together: if only one is listed, it is not mixed with a default one.
    return {kTemplateDataFile, kTemplateLogFile};
}

// Registers the template file as a backup device, after dropping whatever holds either the logical
// name or the file path, since each may belong to a different device. Returns 0, or -101 for an
// error as well as for a non-zero return value of the procedure.
int AddSysDevice(db::Connection& master, const QString& DevName, const QString& PhysicalName)
{
    try {
        const db::QueryResult found = master.query(
            QStringLiteral(" SELECT name,phyname FROM sysdevices  where [name]=%1 or phyname=%2")
                .arg(db::quoted(DevName), db::quoted(PhysicalName)));
        if (!found.isEmpty()) {
            db::Batch drops;
            // sp_dropdevice cannot run inside a transaction, so the batch must not be wrapped in
            // one.
            drops.setAtomic(false);
            for (int i = 0; i < found.rowCount(); ++i)
                drops.call(QStringLiteral("sp_dropdevice"), {found.text(i, QStringLiteral("name"))});
            master.execute(drops);
        }
        const int rc = master.callReturnValue(QStringLiteral("sp_addumpdevice"),
                                              {QStringLiteral("@devtype"), QStringLiteral("@logicalname"),
                                               QStringLiteral("@physicalname")},
                                              {QStringLiteral("DISK"), DevName, PhysicalName});
        return rc == 0 ? 0 : -101;
    } catch (const core::VexaError&) {
        return -101;
    }
}

// Makes an empty account set out of the template and returns an empty string, or the message to
// show. Everything that can refuse the request is tested before the server is changed; after that,
// the order is device, list row, restore, rebuild. Failures of those steps that are caught here
// undo what came before them.
QString CreateVexaDBZT(const QString& server, const QString& user, const QString& password, const QString& VexaZTName,
                       const QString& VexaDBName, const QString& VexaZTRemark, const QString& YearNO,
                       const QString& MainDBName, const std::function<void()>& beforeMaking)
{
    Q_UNUSED(YearNO);
    // A set whose database is the main one gets a row in Sub_List; a further year under an
    // existing main set does not.
    const bool isMain = VexaDBName == MainDBName;
    auto master = db::Connection::open(db::GetConStr(server, user, password, QStringLiteral("master")));
    const std::unique_ptr<db::ServerAdmin> admin = master->admin();

    const QString tpl = templatePath();
    if (!QFileInfo(tpl).isFile())
        return missingTemplateMessage(QDir::toNativeSeparators(core::GetApplicationPath()));
    // The name becomes the database's file names on either server.
    if (!db::ServerAdmin::isValidDatabaseName(VexaDBName))
        return kMsgRestoreFailed;
    // Only a main set claims a name in the list, so a further year may carry the name of its main
    // set.
    if (isMain
        && countOf(*master, QStringLiteral("select Count(*) from master.dbo.Sub_List where ZTName=%1")
                                .arg(db::quoted(VexaZTName)))
               > 0)
        return kMsgNameTaken;
    if (countOf(*master,
                QStringLiteral("select Count(*) from master.dbo.Sub_List where DBName=%1").arg(db::quoted(VexaDBName)))
        > 0)
        return kMsgDatabaseTaken;
    // A database of that name that is not listed is someone else's: never restored over.
    if (admin->hasDatabase(VexaDBName))
        return kMsgDatabaseTaken;
    // Called after the refusals and before the first change on the server, so a caller can record
    // what is about to be made and find it again if the run is cut short.
    if (beforeMaking)
        beforeMaking();
    if (AddSysDevice(*master, kTemplateDevice, tpl) < 0)
        return kMsgDeviceFailed;
    // The row goes in before the long restore; if this fails, only the device has to be taken
    // back.
    if (isMain) {
        try {
            master->exec(QStringLiteral("Insert into master.dbo.Sub_List (ZTName, DBName, ZTRemark, flgUse, flgVer ) "
                                        "Values ( %1, %2, %3, 0, 15 )")
                             .arg(db::quoted(VexaZTName), db::quoted(VexaDBName), db::quoted(VexaZTRemark)));
        } catch (const core::VexaError&) {
            dropDevice(*master);
            return kMsgRegisterFailed;
        }
    }
    QDir().mkpath(core::GetApplicationPath() + QStringLiteral("Data"));

    // What was made so far goes again when a later step fails.
    auto undo = [&](bool restored) {
        // Undone in the reverse order of making: database, list row, device. The database is
        // dropped only when the restore had completed.
        if (restored)
            dropDatabase(*master, VexaDBName);
        if (isMain)
            unregister(*master, VexaZTName, VexaDBName);
        dropDevice(*master);
    };

    db::BackupFiles files;
    try {
        files = templateFilesOf(admin->backupFiles(tpl));
    } catch (const core::VexaError&) {
        undo(false);
        return kMsgFileListFailed;
    }
    try {
        admin->restoreDatabase(VexaDBName, kTemplateDevice, files, dataFolder());
    } catch (const core::VexaError&) {
        undo(false);
        return kMsgRestoreFailed;
    }

    // Opening the new database is part of the guarded step, so a failed connection is undone just
    // like a failed rebuild.
    try {
        auto db = db::Connection::open(db::GetConStr(server, user, password, VexaDBName));
        const int rc = db->callReturnValue(QStringLiteral("P_TarnDJSysRebuild;1"), {QStringLiteral("@i_Content")},
                                           {QStringLiteral("111111111")});
        // Only -1 counts as failure here; other return values go on to the creation of the table.
        if (rc == -1) {
            undo(true);
            return kMsgEmptyFailed;
        }
        db->exec(t3ZTListInfoStatement(db->dialect()));
    } catch (const core::VexaError&) {
        undo(true);
        return kMsgEmptyFailed;
    }
    // On success the database and its list row stay, and only the device goes.
    dropDevice(*master);
    return {};
}

// Chooses the Vexa standard for a T3 one in three steps. A name in kKnown gets a fixed code and
// fixed directions, and codeType, which was worked out from the chart, is ignored. A name in
// kByName keeps its own name and takes codeType. Any other name is marked custom and starts from
// Small2013 with codeType; GetT3InfoTOVexaInfo later writes the T3 name over that.
TVexaStandard vexaStandardOf(const QString& t3Standard, const QString& codeType)
{
    static const QString kCompany = QStringLiteral("资产=0;负债=1;权益=1;成本=0;损益=1;");
    static const QString kCommon = QStringLiteral("资产=0;负债=1;共同=0;权益=1;成本=0;损益=1;");
    static const std::map<QString, std::pair<QString, QString>> kKnown = {
        {QStringLiteral("小企业会计准则（2013年）"), {QStringLiteral("Small2013"), kCompany}},
        {QStringLiteral("2007年新会计准则"), {QStringLiteral("Enterprise2007"), kCommon}},
        {QStringLiteral("小企业会计制度"), {QStringLiteral("Enterprise"), kCompany}},
        {QStringLiteral("新会计准则（含明细）"), {QStringLiteral("新会计准则"), kCommon}},
        {QStringLiteral("新会计制度科目"), {QStringLiteral("新会计制度行业"), kCompany}},
    };
    static const QStringList kByName =
        {QStringLiteral("医院"),
         QStringLiteral("行政"),
         QStringLiteral("普通事业"),
         QStringLiteral("高校"),
         QStringLiteral("建设单位"),
         QStringLiteral("2011年医院会计制度"),
         QStringLiteral("2013事业单位会计制度"),
         QStringLiteral("2014新高等院校会计准则"),
         QStringLiteral("担保企业"),
         QStringLiteral("民间非营利组织"),
         QStringLiteral("2014行政单位会计制度"),
         QStringLiteral("2014中小学会计制度"),
         QStringLiteral("村集体经济组织会计制度")};
    const auto it = kKnown.find(t3Standard);
    if (it != kKnown.end())
        return {it->second.first, it->second.second, false};
    if (kByName.contains(t3Standard))
        return {t3Standard, codeType, false};
    return {QStringLiteral("Small2013"), codeType, true};
}

// Forces each account class to its fixed direction, whatever the chart said: "负债=0;" becomes
// "负债=1;". Text that matches no rule stays as it is.
QString normaliseDirections(QString s)
{
    static const std::pair<const char*, const char*> kRules[] =
        {{"资产=1", "资产=0"}, {"负债=0", "负债=1"},     {"权益=0", "权益=1"},         {"成本=1", "成本=0"},
         {"损益=0", "损益=1"}, {"共同=1", "共同=0"},     {"净资产=0", "净资产=1"},     {"收入=0", "收入=1"},
         {"支出=1", "支出=0"}, {"表外科=0", "表外科=1"}, {"收入费用=0", "收入费用=1"}, {"占用=1", "占用=0"},
         {"来源=0", "来源=1"}};
    // The order of the rules matters because 净资产 ends in 资产. "净资产=1" is first turned into "净资产=0"
    // by the 资产 rule, and the later 净资产 rule turns it back into "净资产=1".
    for (const auto& [from, to] : kRules)
        s.replace(QString::fromUtf8(from), QString::fromUtf8(to));
    return s;
}

// Tells the income and expense classes from the class names found in the chart. The first match
// decides, and 收入费用 must be tested before 费用, which it contains; otherwise the joint class would
// be reported as two. No match gives an empty string.
QString typeSYNameOf(const QString& p)
{
    if (p.contains(QStringLiteral("损益")))
        return QStringLiteral("损益,");
    if (p.contains(QStringLiteral("支出")))
        return QStringLiteral("收入,支出,");
    if (p.contains(QStringLiteral("收入费用")))
        return QStringLiteral("收入费用,");
    if (p.contains(QStringLiteral("费用")))
        return QStringLiteral("收入,费用,");
    return {};
}

void TCreateT3ZTToVexa::Execute() { GetT3InfoTOVexaInfo(); }

// Reads the chart, code levels, account record and periods from T3 first and opens the Vexa
// database only afterwards, so an error while reading leaves the new database as it was. The names
// of both databases, the T3 code and the year must have been set before the call.
void TCreateT3ZTToVexa::GetT3InfoTOVexaInfo()
{
    using db::quoted;
    auto t3 = db::Connection::open(connections::T3ConStr(FT3DBName));

    // The chart read once; positions, directions and the longest code come from it.
    const db::QueryResult chart = t3->query(QStringLiteral("SELECT cclass,ccode,bproperty FROM code ORDER BY ccode"));
    std::map<QString, QString> firstOfClass;                // cclass -> smallest first character
    std::map<std::pair<QString, QString>, QString> pairDir; // (first character, cclass) -> direction
    int nowMaxLevel = 0;
    for (int i = 0; i < chart.rowCount(); ++i) {
        const QString cls = chart.text(i, QStringLiteral("cclass"));
        const QString code = chart.text(i, QStringLiteral("ccode"));
        const QString first = code.left(1);
        nowMaxLevel = std::max(nowMaxLevel, int(code.size()));
        auto f = firstOfClass.find(cls);
        // A class may span several first characters; the smallest one stands for it. With codes
        // under 5 and 6, 损益 is placed at 5.
        if (f == firstOfClass.end() || first < f->second)
            firstOfClass[cls] = first;
        const auto key = std::make_pair(first, cls);
        // A bproperty of 1 gives |1 - 1| = 0, and 0 gives |0 - 1| = 1. A value that cannot be read
        // counts as 0 and so gives 1.
        if (!pairDir.count(key)) // rows come by code: the first is the smallest
            pairDir[key] = QString::number(std::abs(toIntOr(chart.value(i, QStringLiteral("bproperty")), 0) - 1));
    }
    std::vector<std::pair<QString, QString>> byFirst;
    for (const auto& [cls, first] : firstOfClass)
        byFirst.push_back({first, cls});
    // The map is ordered by class name; sorting by first character makes the position string
    // follow the chart, as in "资产=1;负债=2;".
    std::sort(byFirst.begin(), byFirst.end());
    QString CodePosition, CodeType;
    for (const auto& [first, cls] : byFirst)
        CodePosition += cls + QLatin1Char('=') + first + QLatin1Char(';');
    // One item for each pair of first character and class, so a class that spans two first
    // characters appears twice here but once in CodePosition.
    for (const auto& [key, dir] : pairDir)
        CodeType += key.second + QLatin1Char('=') + dir + QLatin1Char(';');

    const db::QueryResult grade = t3->query(
        QStringLiteral("SELECT cValue FROM AccInformation WHERE cSysID='AA' AND cName='cGradeLevel'"));
    // The level lengths are kept without commas, so "4,2,2" becomes "422"; a missing setting gives
    // an empty string.
    const QString CodeRules = grade.isEmpty() ? QString()
                                              : grade.text(0, QStringLiteral("cValue")).remove(QLatin1Char(','));
    const QString ua = t3->dialect().crossDatabase(QStringLiteral("UFSystem"), QStringLiteral("UA_Account"));
    const db::QueryResult acc = t3->query(
        QStringLiteral("SELECT cTradeKind,iYear,iMonth,cCurCode,cCurName FROM %1 WHERE cAcc_Id=%2")
            .arg(ua, quoted(FT3Code)));
    if (acc.isEmpty())
        throw core::VexaError(QStringLiteral("T3系统中没有账套号为%1的账套。").arg(FT3Code));
    cTradeKind = acc.text(0, QStringLiteral("cTradeKind"));
    // Start year, start month and currency set beforehand are kept; only blank ones come from the
    // T3 account record.
    if (FStartYear.isEmpty())
        FStartYear = acc.text(0, QStringLiteral("iYear"));
    if (FStarperiod.isEmpty())
        FStarperiod = acc.text(0, QStringLiteral("iMonth"));
    if (cCurName.isEmpty()) {
        cCurCode = acc.text(0, QStringLiteral("cCurCode"));
        cCurName = acc.text(0, QStringLiteral("cCurName"));
    }

    const QString TypeSYName = typeSYNameOf(CodePosition);
    const TVexaStandard standard = vexaStandardOf(cTradeKind, CodeType);
    const QString AccountLevel = CodeRules;
    const QString AccountTypeStr = normaliseDirections(standard.AccountTypeStr);
    fNowInputAccountLevel = AccountLevel;

    // Emptied first, so a second run on the same object does not list the periods twice.
    TVexaPeriodList.clear();
    const QString up = t3->dialect().crossDatabase(QStringLiteral("UFSystem"), QStringLiteral("UA_Period"));
    const db::QueryResult periods = t3->query(
        QStringLiteral(
            "select iYear AS YearNo,iId AS PeriodNo,dBegin AS BeginDate,dEnd AS EndDate FROM %1 where cAcc_Id=%2"
            " and iYear=%3 order by iId  ")
            .arg(up, quoted(FT3Code), quoted(FYearNO)));
    for (int i = 0; i < periods.rowCount(); ++i) {
        TVexaPeriodInfo p;
        p.YearNo = periods.text(i, QStringLiteral("YearNo"));
        p.PeriodNo = toIntOr(periods.value(i, QStringLiteral("PeriodNo")), 0);
        // Only the first ten characters are parsed, which drops a time of day after the date.
        const QDate b = QDate::fromString(periods.text(i, QStringLiteral("BeginDate")).left(10), Qt::ISODate);
        const QDate e = QDate::fromString(periods.text(i, QStringLiteral("EndDate")).left(10), Qt::ISODate);
        p.BeginDate = b.toString(Qt::ISODate);
        p.EndDate = e.toString(Qt::ISODate);
        // Both end days count: 1 to 31 January is 30 days apart and gives 31.
        p.Days = int(b.daysTo(e)) + 1;
        TVexaPeriodList.push_back(p);
    }

    auto vexa = db::Connection::open(connections::VexaConStr(FVexaDBName));
    auto set = [](const QString& id, const QString& assignments) {
        return QStringLiteral("UPDATE SetSystemInformation SET %1 WHERE s_FullID=%2").arg(assignments, quoted(id));
    };
    // A set begun in an earlier or other year starts this year at period 1. Begun in month 7 of
    // 2019, it starts at 7 for year 2019 and at 1 for year 2020.
    const QString startPeriod = FStartYear != FYearNO ? QStringLiteral("1") : FStarperiod;
    // Settings, periods, currency and the two build procedures go in one batch, with the
    // procedures last, so they run on the values written before them.
    db::Batch b;
    b.sql(set(QStringLiteral("0005000002"),
              QStringLiteral("IfAllow=%1,IfZero=%2").arg(quoted(standard.uFastCode), quoted(AccountTypeStr))))
        .sql(set(QStringLiteral("0005000003"), QStringLiteral("IfAllow=%1").arg(quoted(FYearNO))))
        .sql(set(QStringLiteral("0005000004"), QStringLiteral("IfAllow=%1,s_IFZero=%1").arg(quoted(AccountLevel))))
        .sql(set(QStringLiteral("0005000005"), QStringLiteral("IfAllow=%1").arg(quoted(startPeriod))))
        .sql(set(QStringLiteral("0005000013"), QStringLiteral("IfAllow='1'")))
        .sql(set(QStringLiteral("0005000001"), QStringLiteral("IfAllow='1'")))
        .sql(set(QStringLiteral("0005000050"), QStringLiteral("IfAllow='4'")))
        .sql(QStringLiteral("DELETE FROM T_Account_Period WHERE YearNO<>%1").arg(quoted(FYearNO)))
        .sql(QStringLiteral("UPDATE SetSystemInformation SET IfAllow='1' WHERE s_FullID LIKE '0005000022%'"));
    // Each period is updated if it exists and inserted if not. The update comes first, so a row
    // just inserted is not written twice, and the NOT EXISTS test keeps a year and period from
    // appearing twice.
    for (const TVexaPeriodInfo& p : TVexaPeriodList) {
        const QString y = quoted(p.YearNo), n = quoted(QString::number(p.PeriodNo)), bd = quoted(p.BeginDate),
                      ed = quoted(p.EndDate), d = quoted(QString::number(p.Days));
        b.sql(QStringLiteral("UPDATE T_Account_Period SET BeginDate=%3,EndDate=%4,Days=%5 WHERE YearNO=%1 AND "
                             "PeriodNO=%2")
                  .arg(y, n, bd, ed, d));
        b.sql(
            QStringLiteral("INSERT INTO T_Account_Period(YearNO,PeriodNO,BeginDate,EndDate,Days) SELECT %1,%2,%3,%4,%5"
                           " WHERE NOT EXISTS (SELECT 1 FROM T_Account_Period WHERE YearNO=%1 AND PeriodNO=%2)")
                .arg(y, n, bd, ed, d));
    }
    const QString cur = quoted(cCurName);
    // Exactly the rows with this currency name get the mark and the others of the same style lose
    // it. If no row has the name, the EXISTS test is false and the present standard currency
    // stays.
    b.sql(QStringLiteral("UPDATE T_CN_CurrencyType SET bStandard=CASE WHEN u_Name=%1 THEN 1 ELSE 0 END"
                         " WHERE COALESCE(iTypeStyle,0)=0 AND EXISTS (SELECT 1 FROM T_CN_CurrencyType WHERE "
                         "COALESCE(iTypeStyle,0)=0 AND u_Name=%1)")
              .arg(cur));
    // A negative return value undoes the batch like an error does.
    b.callChecked(QStringLiteral("P_Tarn_BuildZTIniSysData"), {1, QStringLiteral("42222"), QStringLiteral("42222")});
    b.callChecked(QStringLiteral("P_BuildZTIniBaseInfoData"), {1});
    vexa->execute(b);

    // For a standard Vexa does not know, the first batch ran the build procedures under Small2013.
    // Only now is that code replaced by the T3 name, the standard added to T_SysAccountInfo with
    // the data worked out from the chart, and the cash project accounts emptied.
    if (standard.custom) {
        db::Batch c;
        c.sql(set(QStringLiteral("0005000002"),
                  QStringLiteral("IfAllow=%1,IfZero=%2").arg(quoted(cTradeKind), quoted(AccountTypeStr))))
            .sql(set(QStringLiteral("0005000004"), QStringLiteral("IfAllow=%1,s_IFAllow=%1").arg(quoted(AccountLevel))))
            .sql(QStringLiteral(
                     " insert into T_SysAccountInfo(TypeID,uFastCode,uAllName,AccountTypeStr,AccountLevel,NowMaxLevel,"
                     "TypeBeginCodeStr,TypeSYName,bShow) values(99999,%1,%1,%2,%3,%4,%5,%6,0)")
                     .arg(quoted(cTradeKind), quoted(AccountTypeStr), quoted(AccountLevel),
                          QString::number(nowMaxLevel), quoted(CodePosition), quoted(TypeSYName)))
            .sql(QStringLiteral(" update T_Tarn_CashAccPrjUse set "
                                "CashAccountProjectDebitAccounts='',CashAccountProjectCreditAccounts='' "));
        vexa->execute(c);
    }
}

// Returns an empty string, or the message of the error. Unlike the quiet helpers above, it lets
// the caller know that something was left behind.
QString removeAccountSet(const QString& ztName, const QString& dbName, bool isMain)
{
    try {
        QString ip, sa, pass;
        connections::ReadDBConfig(ip, sa, pass);
        auto master = db::Connection::open(db::GetConStr(ip, sa, pass, QStringLiteral("master")));
        const std::unique_ptr<db::ServerAdmin> admin = master->admin();
        // A database that is already gone is no error, so a removal can be repeated. The list row
        // goes only after the drop, and so remains if the drop fails.
        if (admin->hasDatabase(dbName))
            admin->dropDatabase(dbName);
        if (isMain)
            master->exec(QStringLiteral("Delete from master.dbo.Sub_List where flgVer=15 and ZTName=%1 and DBName=%2")
                             .arg(db::quoted(ztName), db::quoted(dbName)));
    } catch (const core::VexaError& e) {
        return e.message();
    }
    return {};
}

// Keeps one row per year in the main set's list: the old row of that year is deleted whatever set
// it names, then the new one is inserted, both in one batch. Errors come out as exceptions; the
// return value is always true.
bool SetZTInfoTOMainDB(const QString& MainDBName, const QString& YearNO, const QString& ZTName, const QString& ZTRemark,
                       const QString& DBName)
{
    const int bMainDB = MainDBName == DBName ? 1 : 0;
    // Written on the main account set itself, so both servers take the same statements.
    auto conn = db::Connection::open(connections::VexaConStr(MainDBName));
    const QString table = QStringLiteral("T3_ZTListInfo");
    db::Batch b;
    b.sql(QStringLiteral(" delete from %1 where YearNo=%2").arg(table, db::quoted(YearNO)));
    b.sql(QStringLiteral(" insert into %1(YearNO,ZTName,DBName,ZTRemark,bMainDB)  values(%2,%3,%4,%5,%6 ) ")
              .arg(table, db::quoted(YearNO), db::quoted(ZTName), db::quoted(DBName), db::quoted(ZTRemark))
              .arg(bMainDB));
    conn->execute(b);
    return true;
}

// Runs the script for the server's dialect on the new database. A missing file is not an error and
// gives an empty string; an unreadable file or a failing statement gives a message.
QString updateScript(const QString& VexaDBName)
{
    try {
        auto conn = db::Connection::open(connections::VexaConStr(VexaDBName));
        const QString sub = conn->dialect().scriptSubfolder();
        QFile f(core::t3ScriptPath(sub, QStringLiteral("F_ReplaceExcelInPutSQL.sql")));
        if (!f.exists())
            return {};
        if (!f.open(QIODevice::ReadOnly))
            throw core::VexaError(f.errorString());
        const QStringList lines = core::IniFile::decode(f.readAll()).split(QLatin1Char('\n'));
        QString batch;
        for (QString line : lines) {
            if (line.endsWith(QLatin1Char('\r')))
                line.chop(1);
            // GO is a separator for client tools and not a statement the server knows, so the
            // script is cut at lines holding just that word, in any letter case, and the pieces
            // are run one by one.
            if (line.trimmed().compare(QLatin1String("GO"), Qt::CaseInsensitive) == 0) {
                // Two separators in a row leave a blank piece, which is not sent.
                if (!batch.trimmed().isEmpty())
                    conn->exec(batch);
                batch.clear();
            } else {
                batch += line + QLatin1Char('\n');
            }
        }
        // The last piece need not be closed by a GO line.
        if (!batch.trimmed().isEmpty())
            conn->exec(batch);
    } catch (const core::VexaError& e) {
        return QStringLiteral("执行F_ReplaceExcelInPutSQL.sql失败：") + e.message();
    }
    return {};
}

// Runs the fold on both totals tables in one batch. Errors come out as exceptions; the return
// value is always true.
bool CheckMoreYearPeriod(const QString& DBName)
{
    auto conn = db::Connection::open(connections::VexaConStr(DBName));
    db::Batch b;
    // The fold the opening-balance imports end with, here without its condition.
    for (const char* table : {"T_Accounts_Total", "T_Accounts_AssinTotal"})
        b.sql(accounting::openingFoldStatement(QString::fromUtf8(table)));
    conn->execute(b);
    return true;
}

// Returns an empty string on success and the failure message otherwise. Things the user should
// know that did not stop the creation go to warning, which may be null.
QString createAccountSetFromT3(const QString& ztName, const QString& dbName, const QString& remark,
                               const QString& t3Code, const QString& year, const QString& mainDbNameGiven,
                               QString* warning)
{
    // Without a main database the new set is its own main one, which also makes CreateVexaDBZT
    // list it in Sub_List.
    const QString mainDbName = mainDbNameGiven.isEmpty() ? dbName : mainDbNameGiven;
    QString ip, sa, pass;
    connections::ReadDBConfig(ip, sa, pass);
    QStringList notices;
    if (const std::optional<TUnfinishedAccountSets> left = findUnfinished(ztName, dbName)) {
        // Tested before the removal: what another live run is still making must not be deleted
        // under it.
        if (stillRunning(*left))
            return QStringLiteral("创建账套失败：账套“%1”正由另一次运行创建（进程%2），请等它结束后再试。")
                .arg(ztName)
                .arg(left->pid);
        if (const QString failed = removeUnfinished(*left); !failed.isEmpty())
            return QStringLiteral("创建账套失败：上次未完成的账套未能删除（%1），请在数据库服务器上删除数据库：%2")
                .arg(failed, left->dbNames.join(QStringLiteral("、")));
        notices << unfinishedRemovedLine(*left);
    }
    // The note carries a list name only for a main set, since only that has a row in Sub_List to
    // clean up.
    UnfinishedNote note(ztName, dbName, mainDbName == dbName ? dbName : QString());
    const QString failed = CreateVexaDBZT(ip, sa, pass, ztName, dbName, remark, year, mainDbName, [&] {
        note.add(dbName);
    });
    // Filled in before the result is looked at, so the caller learns of a removed leftover even
    // when the creation fails; it is written again once the script has run.
    if (warning)
        *warning = notices.join(QLatin1Char('\n'));
    if (!failed.isEmpty()) {
        note.done(); // the creation took back what it made
        return failed;
    }
    const QString scriptFailed = updateScript(dbName);
    if (!scriptFailed.isEmpty())
        notices << scriptFailed;
    if (warning)
        *warning = notices.join(QLatin1Char('\n'));
    try {
        TCreateT3ZTToVexa create;
        create.setVexaDBName(dbName);
        create.setVexaZTName(ztName);
        create.setVexaZTRemark(remark);
        create.setMainDBName(mainDbName);
        create.setYearNO(year);
        create.setT3Code(t3Code);
        // The T3 database name is built from code and year: 001 and 2020 give UFDATA_001_2020.
        create.setT3DBName(QStringLiteral("UFDATA_") + t3Code + QLatin1Char('_') + year);
        create.Execute();
        // Comes last, so the main set's list is not touched when copying the settings fails, and
        // is inside the try, so a failure here takes the new set back too.
        SetZTInfoTOMainDB(mainDbName, year, ztName, remark, dbName);
    } catch (const core::VexaError& e) {
        // CreateVexaDBZT has finished by now and dropped its device, so what remains to take back
        // is the database and, for a main set, its list row.
        auto master = db::Connection::open(db::GetConStr(ip, sa, pass, QStringLiteral("master")));
        dropDatabase(*master, dbName);
        if (mainDbName == dbName)
            unregister(*master, ztName, dbName);
        note.done();
        return QStringLiteral("创建账套失败：") + e.message() + QStringLiteral("（新账套已删除）");
    }
    note.done();
    return {};
}

} // namespace t3
