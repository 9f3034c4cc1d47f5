/*
 * Migrates each fiscal year of a T3 account into a Vexa account set of its own. inputmoreZT
 * settles whether a run may start; CreateTreadDoWork then reads the years newest first, checks
 * them all without creating anything, and in a second pass creates, fills and reconciles one
 * account set after another. The order matters: the newest year becomes the main database, and the
 * account sets made after it are registered there. One AccountSets value, relinked for each year,
 * carries source and target to the checks and steps, while log lines and bar updates go to the
 * observer as the run proceeds.
 */
#include "t3/T3MoreZTRun.h"

#include <QDir>
#include <QFileInfo>
#include <QStringEncoder>
#include <algorithm>
#include <iterator>
#include <optional>

#include "connections/PublicMethod.h"
#include "core/ApplicationPath.h"
#include "core/Cancel.h"
#include "core/VexaError.h"
#include "db/Connection.h"
#include "db/Quote.h"
#include "import/engine/AccountSetConnection.h"
#include "sheet/DataTable.h"
#include "t3/CreateVexaAccountSet.h"
#include "t3/T3OneKeyRun.h"
#include "t3/T3OneKeySteps.h"
#include "t3/T3Reconcile.h"
#include "t3/T3Verification.h"
#include "t3/UnfinishedAccountSets.h"

namespace t3 {

namespace {

// The first level of GB2312 is ordered by pinyin: each initial covers a range of zone-position
// numbers (zone × 100 + position). I, U and V begin no Chinese syllable.
struct InitialRange {
    char letter;
    int from;
    int to;
};
// Both ends of a range are inclusive and the ranges follow each other without a gap from 1601 to
// 5589, so a number in that span matches exactly one entry. Numbers outside it match none, and
// GetPYStr then writes nothing for the character.
constexpr InitialRange kInitials[] = {
    {'A', 1601, 1636}, {'B', 1637, 1832}, {'C', 1833, 2077}, {'D', 2078, 2273}, {'E', 2274, 2301}, {'F', 2302, 2432},
    {'G', 2433, 2593}, {'H', 2594, 2786}, {'J', 2787, 3105}, {'K', 3106, 3211}, {'L', 3212, 3471}, {'M', 3472, 3634},
    {'N', 3635, 3722}, {'O', 3723, 3729}, {'P', 3730, 3857}, {'Q', 3858, 4026}, {'R', 4027, 4085}, {'S', 4086, 4389},
    {'T', 4390, 4557}, {'W', 4558, 4683}, {'X', 4684, 4924}, {'Y', 4925, 5248}, {'Z', 5249, 5589},
};

const QString kStars = QString(55, QLatin1Char('*'));
const QString kSlashes = QString(68, QLatin1Char('/'));
const QString kEndSlashes = QString(48, QLatin1Char('/'));

// The checks of the check phase before the voucher makers', with the caption of each line.
struct CheckLine {
    // The kinds are handed to runT3Checks in the order of the table below, and each verdict takes
    // its caption by position. A new row therefore needs its kind and caption together, and it
    // also adds a progress message to every checked year.
    const char* kind;
    const char* caption;
};
constexpr CheckLine kCheckLines[] = {
    {"部门", "部门基本信息："},     {"职员", "职员基本信息："}, {"往来单位", "往来单位信息："},
    {"存货级层", "存货基本信息："}, {"项目", "项目基本信息："}, {"币种查询", "币种基本信息："},
    {"科目", "会计科目信息："},
};
const QString kMakers = QStringLiteral("制单人");
const QString kMakersCaption = QStringLiteral("凭证制单人员：");

// A check lets the year through when it ran and its message tells no fault.
bool checkPasses(const T3Verdict& v)
{
    // A check that did not run fails the year whatever its message says.
    if (!v.ran)
        return false;
    // The verdict is read from the wording: one of these fragments anywhere in the message is
    // enough. A kind without data passes as well. Changing the text of a check's message can
    // therefore turn a pass into a failure.
    for (const char* fine : {"没有数据", "已符合", "多币种"})
        if (v.message.contains(QString::fromUtf8(fine)))
            return true;
    return false;
}

// The one-key steps report their imports' progress to the run's observer.
class StepObserver : public OneKeyObserver {
public:
    // Only the import progress is passed on; the other notices of a step keep the base class's
    // behaviour. The observer is held by reference and has to outlive this object.
    explicit StepObserver(MoreZTObserver& to) : m_to(to) {}
    core::ImportProgress& progress() override { return m_to.importProgress(); }

private:
    MoreZTObserver& m_to;
};

const QString kStopped = QStringLiteral("程序关闭，导入已停止。");
const QString kNoYears = QStringLiteral("T3账套[%1]没有会计期间，没有可以导入的会计年度。");

QString stepPrefix(int step)
{
    // The auxiliary opening balances go by their fuller name in this run's log.
    return step == 9 ? QStringLiteral("科目期初辅助项明细导入：") : t3OneKeyStepPrefix(step);
}

} // namespace

// ---- names ---------------------------------------------------------------------------------

QString GetPYStr(const QString& text)
{
    // GB18030 writes the GB2312 characters as the same two bytes GB2312 uses, which is what the
    // range table relies on. Stateless makes each character encode independently of the one before
    // it.
    QStringEncoder gb("GB18030", QStringConverter::Flag::Stateless);
    QString out;
    for (qsizetype i = 0; i < text.size();) {
        // A surrogate pair is taken as one character, so it is neither split nor encoded by
        // halves. It gives four bytes in GB18030 and is copied to the result unchanged.
        const qsizetype n = text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()
                                ? 2
                                : 1;
        const QString ch = text.mid(i, n);
        i += n;
        const QByteArray bytes = gb.isValid() ? QByteArray(gb.encode(ch)) : QByteArray();
        // Only a character of two bytes, both at least 160, can have a zone and position. ASCII,
        // four-byte characters and two-byte characters with a lower byte are kept as they are, as
        // is everything when the encoder is not available. The cast to quint8 matters because char
        // may be signed.
        if (bytes.size() != 2 || quint8(bytes[0]) < 160 || quint8(bytes[1]) < 160) {
            out += ch;
            continue;
        }
        // Each byte is its zone or position plus 160, so 160 × 100 + 160 = 16160 is taken off
        // once. For 中, bytes 214 and 208: 21400 + 208 - 16160 = 5448, which lies in 5249 to 5589
        // and gives Z.
        const int zone = quint8(bytes[0]) * 100 + quint8(bytes[1]) - 16160;
        for (const InitialRange& r : kInitials)
            if (zone >= r.from && zone <= r.to) {
                out += QLatin1Char(r.letter);
                break;
            }
    }
    return out;
}

// The fixed prefix makes the name start with a letter, but the rest may still hold characters a
// database name may not have: 中A-1 gives VexaCZA-1, which CheckCanCreateZT refuses for its hyphen.
QString vexaDBNameOf(const QString& ztName) { return QStringLiteral("VexaC") + GetPYStr(ztName); }

QString CheckCanCreateZT(const QString& name)
{
    // An empty name passes here, so a caller that needs one must test for it first, as inputmoreZT
    // does.
    if (name.isEmpty())
        return {};
    // This catches only a first character outside the basic plane. A name starting with an
    // ordinary Chinese character falls through to the loop and gets the general message about
    // permitted characters.
    if (name.at(0).isHighSurrogate())
        return QStringLiteral("【数据库名称】不能以中文开头!");
    if (name.at(0) >= QLatin1Char('0') && name.at(0) <= QLatin1Char('9'))
        return QStringLiteral("【数据库名称】不能以数字开头!");
    for (const QChar c : name) {
        const bool allowed = (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
                             || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
                             || (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || c == QLatin1Char('_');
        if (!allowed)
            return QStringLiteral("【数据库名称】只能由数字、字母和下划线组成!");
    }
    return {};
}

QString TestAdoCon(const QString& server, const QString& user, const QString& password)
{
    if (server.isEmpty())
        return QStringLiteral("SQL地址不能为空！");
    if (user.isEmpty())
        return QStringLiteral("SQL用户不能为空！");
    // The password is not tested for being empty; a blank one goes to the login like any other.
    return connections::TestConnect(server, user, password) ? QString() : QStringLiteral("数据库连接失败！");
}

// ---- the years of an account -------------------------------------------------------------------

QString subAccountSetsSql(const db::Dialect& d, const QString& cAcc_Id, bool newestFirst)
{
    const QString year = QStringLiteral("ub.iYear");
    const QString acc = QStringLiteral("ua.cAcc_Id");
    // The period table has several rows for a year, so DISTINCT reduces them to one per account
    // and year before the join. Account 001 and year 2023 give the ID 2023001 and the database
    // UFDATA_001_2023. The texts are filled in by one call of arg, so a percent sign inside the
    // quoted account id is not taken for a place marker.
    return QStringLiteral("SELECT %1 AS ID,%2 AS ZTName,ub.iYear,%3 AS DBName,ua.cUnitName,ua.cTradeKind "
                          "FROM %4 ua INNER JOIN (SELECT DISTINCT cAcc_Id,iYear FROM %5) ub ON ub.cAcc_Id=ua.cAcc_Id "
                          "WHERE ua.cAcc_Id=%6 ORDER BY ub.cAcc_id,ub.iYear%7")
        .arg(d.concat({year, acc}), d.concat({acc, QStringLiteral("'_'"), year, QStringLiteral("ua.cAcc_Name")}),
             d.concat({QStringLiteral("'UFDATA_'"), acc, QStringLiteral("'_'"), year}),
             d.crossDatabase(QStringLiteral("UFSystem"), QStringLiteral("ua_account")),
             d.crossDatabase(QStringLiteral("UFSystem"), QStringLiteral("UA_Period")), db::quoted(cAcc_Id),
             newestFirst ? QStringLiteral(" desc") : QString());
}

std::vector<TT3SubZT> subAccountSets(const QString& cAcc_Id, bool newestFirst)
{
    auto conn = db::Connection::open(connections::T3ConStr(QStringLiteral("Master")));
    const db::QueryResult r = conn->query(subAccountSetsSql(conn->dialect(), cAcc_Id, newestFirst));
    std::vector<TT3SubZT> out;
    out.reserve(size_t(r.rowCount()));
    for (int i = 0; i < r.rowCount(); ++i) {
        const auto t = [&](const char* column) { return r.text(i, QString::fromLatin1(column)); };
        // The values are assigned by position and must stay in the order in which TT3SubZT
        // declares its fields.
        out.push_back({t("ID"), t("ZTName"), t("iYear"), t("DBName"), t("cUnitName"), t("cTradeKind")});
    }
    return out;
}

// ---- the start -----------------------------------------------------------------------------------

TMoreZTStart inputmoreZT(const QString& lookupText, const QString& ztName, const QString& dbName)
{
    TMoreZTStart s;
    if (!QFileInfo(templatePath()).isFile()) {
        s.message = QStringLiteral("路径：") + templatePath()
                    + QStringLiteral("模版文件不存,请确认1、导入工具是否放在服务器目录下，2、确认模版文件是否存在");
        return s;
    }
    // The run always works with the saved settings, whatever was typed into the rows since.
    TMoreZTServer t3, vexa;
    connections::ReadDBT3Config(t3.SQLIP, t3.SQLSa, t3.SQLPass);
    connections::ReadDBConfig(vexa.SQLIP, vexa.SQLSa, vexa.SQLPass);
    // The settings are handed back before they are tested, so the page can show the rows that
    // failed. Marks and lists belonging to checks not reached stay unset.
    s.t3 = t3;
    s.vexa = vexa;

    if (const QString failed = TestAdoCon(t3.SQLIP, t3.SQLSa, t3.SQLPass); !failed.isEmpty()) {
        s.img1 = false;
        s.message = QStringLiteral("1、T3数据库配置错误：") + failed;
        return s;
    }
    s.t3List = IniT3ZTList();
    s.img1 = true;
    if (const QString failed = TestAdoCon(vexa.SQLIP, vexa.SQLSa, vexa.SQLPass); !failed.isEmpty()) {
        s.img2 = false;
        s.message = QStringLiteral("2、Vexa数据库配置错误：") + failed;
        return s;
    }
    s.img2 = true;
    // The list was filled a few lines above, after the T3 login succeeded, so it can be
    // dereferenced here.
    const TT3ZTChoice choice = mainT3AccountChosen(*s.t3List, lookupText);
    if (!choice.img3) {
        s.img3 = false;
        s.message = QStringLiteral("3、T3主账套选择错误：请选择正确的账套");
        return s;
    }
    s.img3 = true;
    s.main = choice.entry;

    const QString nameError = QStringLiteral("4、Vexa账套名称错误：");
    if (ztName.isEmpty()) {
        s.message = nameError + QStringLiteral("请填写账套名称");
        return s;
    }
    // This test has to come before CheckCanCreateZT, which lets an empty name pass.
    if (dbName.isEmpty()) {
        s.message = nameError + QStringLiteral("数据库名称不能为空");
        return s;
    }
    if (const QString bad = CheckCanCreateZT(dbName); !bad.isEmpty()) {
        s.message = nameError + bad;
        return s;
    }
    // Leftovers are looked for before the two duplicate checks, because the databases and register
    // entries of an unfinished run would otherwise make its own name count as taken.
    if (const std::optional<TUnfinishedAccountSets> left = findUnfinished(ztName, dbName)) {
        // The account sets of a run that is still going must not be removed, so this test comes
        // before the removal.
        if (stillRunning(*left)) {
            s.message = nameError
                        + QStringLiteral("该账套正由另一次运行创建（进程%1），请等它结束后再试。").arg(left->pid);
            return s;
        }
        if (const QString failed = removeUnfinished(*left); !failed.isEmpty()) {
            s.message = nameError
                        + QStringLiteral("上次未完成的账套未能删除（%1），请在数据库服务器上删除数据库：%2")
                              .arg(failed, left->dbNames.join(QStringLiteral("、")));
            return s;
        }
        s.notes << unfinishedRemovedLine(*left);
    }
    auto master = db::Connection::open(connections::VexaConStr(QStringLiteral("Master")));
    // The account-set name and the database name are separate keys: the first is looked up in the
    // register Sub_List, the second among the server's databases. Either one being taken refuses
    // the start.
    if (!master
             ->query(QStringLiteral("select ID from Master.dbo.Sub_List with (NoLock) where ZTName=")
                     + db::quoted(ztName))
             .isEmpty()) {
        s.message = nameError + QStringLiteral("该【账套名称】重复,请重新输入!");
        return s;
    }
    if (!master->query(QStringLiteral("select dbID from Master.dbo.SysDatabases where Name=") + db::quoted(dbName))
             .isEmpty()) {
        s.message = nameError + QStringLiteral("该【数据库名称】重复,请重新输入!");
        return s;
    }
    return s;
}

// ---- progress ------------------------------------------------------------------------------------

QStringList TMoreZTProgress::GetWM_CreateZT_MYMessage(int wParam, int lParam)
{
    switch (wParam) {
    // Each checked year sends ten of these messages: one at the start, one after each of the seven
    // base checks and two around the makers' check. That makes 100 units, exactly the share a year
    // has in the check half of the bar. lParam plays no part in cases 0 and 1.
    case 0: position += 10; break;
    case 1: position = std::min(position + iOneStep, maximum); break;
    case 2:
        // The end of an account set puts the bar where that set's share ends.
        position = std::min(lParam, maximum);
        break;
    case 100: position = maximum; return {QStringLiteral("数据导入完成"), kEndSlashes};
    default: break;
    }
    return {};
}

// ---- the run -------------------------------------------------------------------------------------

TMoreZTOutcome CreateTreadDoWork(const TMoreZTRequest& request, core::Prompter& prompter, MoreZTObserver& observer)
{
    // The run moves from year to year on account sets of its own, handed to the steps of each
    // year: it starts from none chosen, links each year before it is checked and names each new
    // Vexa account set before its steps run, so what a front end has chosen plays no part.
    connections::AccountSets sets;
    TMoreZTOutcome outcome;
    TMoreZTProgress& bar = outcome.bar;
    // The bar is changed first, then any lines of the message are logged, then the observer sees
    // the new position. Keeping all progress in this one place keeps log and bar in step.
    const auto send = [&](int wParam, int lParam) {
        for (const QString& line : bar.GetWM_CreateZT_MYMessage(wParam, lParam))
            observer.log(line);
        observer.progressChanged(bar);
    };
    const TT3ZTEntry& main = request.main;

    bar.iEveryCount = 100;
    const std::vector<TT3SubZT> years = subAccountSets(main.cAcc_Id, true);
    outcome.years = int(years.size());
    const int checkWeight = outcome.years * 100;
    // Half the bar belongs to the checks and half to the creation. Three years give 300 + 300 =
    // 600. An account without years gives a maximum of 0, which the observer is told of before the
    // run returns.
    bar.maximum = outcome.years * bar.iEveryCount + checkWeight;
    observer.progressChanged(bar);
    if (years.empty()) {
        prompter.info(kNoYears.arg(main.ZTName));
        return outcome;
    }
    // Sets only the T3 side. The Vexa names stay unset during the checks and are filled in when
    // the account set is about to be created.
    const auto linkYear = [&](const TT3SubZT& y) {
        sets.DBT3Name = y.DBName;
        sets.ZTT3Name = y.ZTName;
        sets.ZTT3Code = main.cAcc_Id;
        sets.ZTT3iYear = y.iYear;
    };

    // A stop asked for between two steps: the window closing, or its 取消 (Ctrl-C on the command
    // line) as the imports' observer answers it.
    auto stopAsked = [&] {
        if (observer.stopRequested()) {
            observer.log(kStopped);
            return true;
        }
        // Both ways stop the run at the same places, but only this one marks the outcome as
        // cancelled; a closing window is told by the end value alone.
        if (observer.importProgress().cancelRequested()) {
            observer.log(core::kCancelledText);
            outcome.cancelled = true;
            return true;
        }
        return false;
    };

    // Every year is checked before anything is made: one failing year stops them all.
    bool allPass = true;
    QStringList kinds;
    for (const CheckLine& c : kCheckLines)
        kinds << QString::fromUtf8(c.kind);
    for (const TT3SubZT& y : years) {
        if (stopAsked()) {
            outcome.end = MoreZTEnd::Stopped;
            return outcome;
        }
        linkYear(y);
        observer.log(kStars);
        observer.log(QStringLiteral("开始检测T3账套[") + y.ZTName + QStringLiteral("]基本信息"));
        send(0, 1);
        int number = 1;
        runT3Checks(sets, kinds, prompter, [&](const T3Verdict& v) {
            // number starts at 1 and rises with each verdict, so the index moves from 0 to 6 over
            // the seven kinds. This relies on one verdict for each kind, in the order asked.
            observer.log(QString::fromUtf8(kCheckLines[number - 1].caption) + v.message);
            // One failure keeps allPass false for good, but the loop goes on, so the log ends up
            // with the faults of all years and not just the first.
            allPass = checkPasses(v) && allPass;
            send(0, ++number);
        });
        send(0, 9);
        runT3Checks(sets, {kMakers}, prompter, [&](const T3Verdict& v) {
            observer.log(kMakersCaption + v.message);
            allPass = checkPasses(v) && allPass;
        });
        send(0, 10);
        observer.log(QStringLiteral("T3账套[") + y.ZTName + QStringLiteral("]基本信息检测完成。"));
    }
    if (!allPass) {
        observer.log(kStars);
        observer.log(QStringLiteral("所有即将导入的T3账套检测完毕：因有账套的基本数据不符合，请修改T3账套数据。待全部账"
                                    "套检测通过后将一键导入所有账套。"));
        observer.log(kStars);
        prompter.info(kMoreZTChecksFailed);
        return outcome;
    }

    // 100 / 20 gives 5 units a message. A year sends at most twelve of them, two for the creation
    // and ten for the steps, so it reaches 60 of its 100 units; message 2 covers the rest.
    bar.iOneStep = std::max(1, bar.iEveryCount / 20);
    QString ip, sa, pass;
    connections::ReadDBConfig(ip, sa, pass);
    const QString& name = request.ztName;
    // Until every year has its account set, a note beside the program says which ones this
    // run began: if it is killed or ends early, the next run under the name takes them away
    // and starts afresh.
    UnfinishedNote note(name, request.dbName, request.dbName);
    if (!note.written())
        observer.log(
            QStringLiteral("无法在程序目录中记下正在创建的账套（%1）；若运行中断，请在数据库服务器上删除未完成的账套。")
                .arg(kUnfinishedFile));
    // How a run that ends early leaves the server: the account sets finished stay, the one
    // being made goes, and the log tells which is which.
    const auto tellFinished = [&] {
        if (outcome.finished.isEmpty())
            observer.log(QStringLiteral("没有已完成的账套。"));
        else
            observer.log(QStringLiteral("已完成的账套：") + outcome.finished.join(QStringLiteral("、")));
    };
    // The database passed here is not yet in outcome.finished, so the closing line names only
    // account sets that stay.
    const auto removeHalfMade = [&](const QString& database, bool isMain) {
        const QString failed = removeAccountSet(name, database, isMain);
        if (failed.isEmpty())
            observer.log(QStringLiteral("已删除未完成的账套：") + name + QStringLiteral("数据库：") + database);
        else
            observer.log(QStringLiteral("未完成的账套未能删除（") + failed
                         + QStringLiteral("），请在数据库服务器上删除数据库：") + database);
        tellFinished();
    };

    int count = 0;
    for (const TT3SubZT& y : years) {
        ++count;
        if (stopAsked()) {
            tellFinished();
            outcome.end = MoreZTEnd::Stopped;
            return outcome;
        }
        observer.log(kSlashes);
        const bool isMain = count == 1;
        // With the name VexaCAB and the years 2023 and 2022, the newest goes into VexaCAB and the
        // older one into VexaCAB_2022.
        const QString database = isMain ? request.dbName : request.dbName + QLatin1Char('_') + y.iYear;
        // The imports write into the new account set.
        sets.DBName = database;
        sets.ZTName = name;
        linkYear(y);

        observer.log(QStringLiteral("开始创建账套：") + name + QStringLiteral("数据库：") + database);
        // The callback enters the database in the note as part of the creation, so that an
        // interrupted run leaves a record of it. The main database's name goes along for every
        // year.
        const QString failed = CreateVexaDBZT(ip, sa, pass, name, database, y.cUnitName, y.iYear, request.dbName, [&] {
            note.add(database);
        });
        if (!failed.isEmpty()) {
            // The creation takes back what it made itself.
            observer.log(failed);
            tellFinished();
            outcome.end = MoreZTEnd::Failed;
            return outcome;
        }
        try {
            observer.log(
                QStringLiteral("账套：") + name + QStringLiteral("数据库：") + database + QStringLiteral(":创建完成"));
            send(1, 1);
            observer.log(
                QStringLiteral("开始将T3账套数据库：") + y.DBName + QStringLiteral("导入到Vexa数据库：") + database);
            // A failing update script is shown to the person but does not end the run.
            if (const QString scriptFailed = updateScript(database); !scriptFailed.isEmpty())
                prompter.info(scriptFailed);

            TCreateT3ZTToVexa create;
            create.setYearNO(y.iYear);
            create.setVexaDBName(database);
            create.setVexaZTName(name);
            create.setVexaZTRemark(y.cUnitName);
            create.setMainDBName(request.dbName);
            create.setT3Code(main.cAcc_Id);
            create.setT3DBName(y.DBName);
            // Start period, currency and trade kind come from the main entry and are the same for
            // every account set; only the year, unit name and database names change with y.
            create.FStartYear = main.StartYear;
            create.FStarperiod = main.StartMonth;
            create.cCurCode = main.cCurCode;
            create.cCurName = main.cCurName;
            create.cTradeKind = main.cTradeKind;
            try {
                create.Execute();
            } catch (...) {
                // The bar still gets its message when the creation fails; the exception then goes
                // on to the outer handlers, which remove the account set.
                send(1, 2);
                throw;
            }
            send(1, 2);
            outcome.IedtCodeRule = create.fNowInputAccountLevel;

            // The state is new for each year, so no message or flag of one year's steps reaches
            // the next.
            core::TMainState state;
            state.T3oneKey = true;
            StepObserver steps(observer);
            sheet::DataTable grid;
            for (int step = 1; step <= 10; ++step) {
                if (stopAsked()) {
                    removeHalfMade(database, isMain);
                    outcome.end = MoreZTEnd::Stopped;
                    return outcome;
                }
                // The departments always go in afresh; the other kinds follow the clear choice.
                state.bT3Years = step == 1 || request.bT3Years;
                const OneKeyStepResult r = runOneKeyStep(sets, step, state, grid, prompter, steps);
                if (r.cancelled) {
                    // Stopped between two batches of the step: a year half made goes, as at any
                    // other stop.
                    observer.log(stepPrefix(step) + r.result);
                    outcome.cancelled = true;
                    removeHalfMade(database, isMain);
                    outcome.end = MoreZTEnd::Stopped;
                    return outcome;
                }
                // Missing data gives up the whole year, whereas a blank script or a failed check,
                // handled below, skips just its own step. A year with skipped steps still counts
                // as finished.
                if (r.noData) {
                    observer.log(stepPrefix(step) + r.result);
                    removeHalfMade(database, isMain);
                    outcome.end = MoreZTEnd::Failed;
                    return outcome;
                }
                if (!r.done) {
                    observer.log(stepPrefix(step) + r.result);
                    continue;
                }
                // Rows are counted from 0 in the grid and from 1 in the log. The number is put in
                // first and the two texts together after it, so a percent sign in a code or reason
                // does no harm.
                for (const RefusedRow& refused : r.refused)
                    observer.log(
                        QStringLiteral("    第%1行 %2：%3").arg(refused.row + 1).arg(refused.code, refused.reason));
                if (step == 8 || step == 9)
                    CheckMoreYearPeriod(database);
                observer.log(labelWithRefusals(stepPrefix(step) + QStringLiteral("完成"), int(r.refused.size())));
                send(1, step + 2);
            }
            // Comes after the steps, so an account set given up part-way does not get this far.
            // The main database is the target for every year, the main one included.
            SetZTInfoTOMainDB(request.dbName, y.iYear, name, y.cUnitName, database);
        } catch (const core::VexaError& e) {
            observer.log(e.message());
            // The account set is removed before the exception leaves. The caller gets no outcome
            // in that case, so the log is the only record of what was finished.
            removeHalfMade(database, isMain);
            throw;
        } catch (...) {
            removeHalfMade(database, isMain);
            throw;
        }
        // From here on the account set counts as made. The line stands after the handlers above,
        // so a comparison that goes wrong can no longer lead to its removal.
        outcome.finished << database;
        // Each account set is proved against its T3 year before the next one is made.
        try {
            const ReconcileReport report = reconcileT3Year(y.DBName, database, y.iYear.toInt());
            for (const QString& line : report.lines())
                observer.log(line);
            outcome.differences += int(report.differences.size());
            if (!report.equal())
                ++outcome.unequalYears;
        } catch (const core::VexaError& e) {
            observer.log(QStringLiteral("核对未能完成：") + e.message());
            // A comparison that could not be completed counts as an unequal year but adds nothing
            // to the differences, so the closing line can tell of one unequal account set and 0
            // differences.
            ++outcome.unequalYears;
        }
        // Puts the bar at the end of this year's share whatever steps were skipped: with three
        // years, the first ends at 100 + 300 = 400 of 600.
        send(2, bar.iEveryCount * count + checkWeight);
        outcome.sT3PreviousDBName = y.DBName;
    }
    // Only a run that got through every year closes its note; the early returns above do not come
    // here, so the next start can find what was begun.
    note.done();
    send(100, 0);
    outcome.end = MoreZTEnd::Finished;
    outcome.reconciliationLine = outcome.unequalYears == 0
                                     ? QStringLiteral("核对结果：%1个账套均与T3账套一致。").arg(outcome.finished.size())
                                     : QStringLiteral("核对结果：%1个账套中有%2个与T3账套不一致，共%3处不一致。")
                                           .arg(outcome.finished.size())
                                           .arg(outcome.unequalYears)
                                           .arg(outcome.differences);
    observer.log(outcome.reconciliationLine);
    return outcome;
}

} // namespace t3
