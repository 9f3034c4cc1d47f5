#pragma once
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "db/Connection.h"
#include "db/ServerAdmin.h"

// A new Vexa account set for one fiscal year of a T3 account: the template restored under a
// new database, its demo data emptied, the account set registered, and its settings,
// standard, periods and home currency taken from the T3 year.
namespace t3 {

inline const QString kTemplateDevice = QStringLiteral("DBDemo");
inline const QString kTemplateFile = QStringLiteral("Backup/DBdemo.sys");
// Logical file names assumed when the backup's file list names none.
inline const QString kTemplateDataFile = QStringLiteral("wg_yyy_data");
inline const QString kTemplateLogFile = QStringLiteral("wg_yyy_log");

inline const QString kMsgNameTaken = QStringLiteral("创建账套失败:账套名称已经存在");
inline const QString kMsgDatabaseTaken = QStringLiteral("创建账套失败,存在相同数据库！");
inline const QString kMsgDeviceFailed = QStringLiteral("创建账套失败,数据库备份设备创建失败！");
inline const QString kMsgRegisterFailed = QStringLiteral("创建账套失败,系统账套信息列表创建失败！");
inline const QString kMsgFileListFailed = QStringLiteral("创建账套失败(filelistonly Error)！");
inline const QString kMsgRestoreFailed = QStringLiteral(
    "账套创建失败,应用服务程序操作权限不够或磁盘空间不足或文件名不能带特殊符(*-+|)等,文件名不能以数字和中文开头！\r\n"
    "请通知系统管理员使用【系统管理员】身份启用【Vexa通用财务版Excel导入工具】");
inline const QString kMsgEmptyFailed = QStringLiteral("空账套创建失败！目前为演示账套。");
// "创建账套失败,路径：" + program folder + this
QString missingTemplateMessage(const QString& programFolder);

// The template's full path beside the program.
QString templatePath();

// The logical file names the restore of the template uses: those of the template's file list
// when it names both, else the template's usual ones.
db::BackupFiles templateFilesOf(const db::BackupFiles& listed);
// The statement that creates the year register T3_ZTListInfo when it is missing.
QString t3ZTListInfoStatement(const db::Dialect& dialect);

// Backup device: replaces any device of that name or file. 0 on success, -101 when the
// server refuses it.
int AddSysDevice(db::Connection& master, const QString& DevName, const QString& PhysicalName);

// Creates the account set; empty on success, else the failure message. Nothing half-made
// stays behind on failure: the database and its registration are removed again. beforeMaking
// is called once the name and the database have passed their checks, right before anything
// is made on the server (a run notes there what it is about to make).
QString CreateVexaDBZT(const QString& server, const QString& user, const QString& password, const QString& VexaZTName,
                       const QString& VexaDBName, const QString& VexaZTRemark, const QString& YearNO,
                       const QString& MainDBName, const std::function<void()>& beforeMaking = {});

struct TVexaPeriodInfo {
    QString YearNo;
    QString BeginDate; // yyyy-mm-dd
    QString EndDate;
    int PeriodNo = 0;
    int Days = 0;
};

// The standard's Vexa code and configuration from a T3 standard name.
struct TVexaStandard {
    QString uFastCode;
    QString AccountTypeStr;
    bool custom = false;
};
TVexaStandard vexaStandardOf(const QString& t3Standard, const QString& codeType);
// Puts each category's direction the way the Vexa product reads it.
QString normaliseDirections(QString accountTypeStr);
// The P&L categories named in the category positions.
QString typeSYNameOf(const QString& codePosition);

// The initial system data of one new account set from its T3 year.
class TCreateT3ZTToVexa {
public:
    explicit TCreateT3ZTToVexa(void* formHandle = nullptr) : FFormHandle(formHandle) {}

    void setVexaDBName(const QString& v) { FVexaDBName = v; }
    void setVexaZTName(const QString& v) { FVexaZTName = v; }
    void setVexaZTRemark(const QString& v) { FVexaZTRemark = v; }
    void setYearNO(const QString& v) { FYearNO = v; }
    void setMainDBName(const QString& v) { FMainDBName = v; }
    void setT3DBName(const QString& v) { FT3DBName = v; }
    void setT3Code(const QString& v) { FT3Code = v; }

    // Reads the T3 year and writes the Vexa account set; errors raise core::VexaError.
    void Execute();

    void* FFormHandle = nullptr;
    QString FVexaDBName;
    QString FVexaZTName, FVexaZTRemark;
    QString FMainDBName;
    QString FYearNO;
    QString FT3DBName;
    QString FT3Code;
    std::vector<TVexaPeriodInfo> TVexaPeriodList;
    QString fNowInputAccountLevel;
    QString FStartYear, FStarperiod;
    QString cCurCode, cCurName;
    QString cTradeKind;

private:
    void GetT3InfoTOVexaInfo();
};

// Takes away an account set made on the stored Vexa server that could not be finished: its
// database and, for the main one, its row in Sub_List. Empty when it is gone, else the
// server's message.
QString removeAccountSet(const QString& ztName, const QString& dbName, bool isMain);

// Writes the year's row of the register T3_ZTListInfo in the main account set.
bool SetZTInfoTOMainDB(const QString& MainDBName, const QString& YearNO, const QString& ZTName, const QString& ZTRemark,
                       const QString& DBName);

// Runs the optional script F_ReplaceExcelInPutSQL.sql of the script folder beside the program
// (T3SQL, or T3SQL/embedded for the embedded server) on the new account set, batch by batch
// (a line GO ends one). Empty when it ran or is missing, else "执行F_ReplaceExcelInPutSQL.sql失败：" +
// the error; the creation goes on either way.
QString updateScript(const QString& VexaDBName);

// Opening balances after a multi-year import: movements zeroed, the first-period balance
// set from the year's opening one, in T_Accounts_Total and T_Accounts_AssinTotal.
bool CheckMoreYearPeriod(const QString& DBName);

// The whole creation of the account set of one T3 year on the stored Vexa server: the
// account set from the template, its initial data from the T3 year and its row in the main
// account set's register. The main one (mainDbName empty or equal to dbName) is listed in
// Sub_List; the account sets of further years are found through the main one's register.
// Empty on success, else the message; a failing step removes what was made. A creation of
// that name and database that an earlier program left unfinished (killed part-way) is taken
// away first; warning then tells so.
QString createAccountSetFromT3(const QString& ztName, const QString& dbName, const QString& remark,
                               const QString& t3Code, const QString& year, const QString& mainDbName = {},
                               QString* warning = nullptr);

} // namespace t3
