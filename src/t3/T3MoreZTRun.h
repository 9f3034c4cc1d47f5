#pragma once
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "core/ImportProgress.h"
#include "core/Prompter.h"
#include "db/Dialect.h"
#include "t3/T3ZTList.h"

// Every fiscal year of one T3 account into a Vexa account set of its own, in one run: all
// years are checked first, then, newest year first, each year's account set is made from
// the template and filled by the ten one-key steps. The newest year is the main account set
// under the name given; the others carry their year in their database names and are found
// through the main one's register T3_ZTListInfo.
namespace t3 {

// ---- the account-set name and its database name ------------------------------------------

// The initials of a name: each character of the first level of GB2312 (ordered by pinyin)
// gives its initial letter, other Chinese characters nothing, every other character itself.
QString GetPYStr(const QString& text);
// "VexaC" + the initials of the account-set name.
QString vexaDBNameOf(const QString& ztName);
// Empty when the database name may be used, else why not.
QString CheckCanCreateZT(const QString& name);

// Empty when a login to the server's master database succeeds, else the reason.
QString TestAdoCon(const QString& server, const QString& user, const QString& password);

// ---- the years of one T3 account ---------------------------------------------------------

// One year of a T3 account, as the window "子账套列表" lists it.
struct TT3SubZT {
    QString ID;        // year + account id ("账套标识")
    QString ZTName;    // account id + "_" + year + account name ("账套名称")
    QString iYear;     // "年度"
    QString DBName;    // "UFDATA_" + account id + "_" + year ("数据库名称")
    QString cUnitName; // "备注"
    QString cTradeKind;
};
// The statement on the T3 server's master database; newest year first or oldest first.
QString subAccountSetsSql(const db::Dialect& dialect, const QString& cAcc_Id, bool newestFirst);
// Reads the years of the account from the T3 server of the settings. Database errors raise
// core::VexaError.
std::vector<TT3SubZT> subAccountSets(const QString& cAcc_Id, bool newestFirst);

// ---- the start ---------------------------------------------------------------------------

// A server row of the page as the settings file holds it.
struct TMoreZTServer {
    QString SQLIP, SQLSa, SQLPass;
};

// What the start button found (inputmoreZT). The page takes the saved settings into its rows,
// the reloaded list into its lookup and the marks as told, then shows the message when
// there is one: the run starts only without one.
struct TMoreZTStart {
    QString message;                 // the refusal, word for word; empty: the run may start
    std::optional<TMoreZTServer> t3; // the settings reloaded into rows 1 and 2
    std::optional<TMoreZTServer> vexa;
    std::optional<bool> img1, img2, img3;          // marks shown (true) or hidden (false); unset: as they are
    std::optional<std::vector<TT3ZTEntry>> t3List; // the T3 account-set list, reloaded
    std::optional<TT3ZTEntry> main;                // the main T3 account set chosen
    QStringList notes; // lines for the log before the run: what an earlier, unfinished run left was taken away
    explicit operator bool() const { return message.isEmpty(); }
};

// The checks of the start, in their order: the template beside the program, the two saved
// server settings (each tested), the main T3 account set by the lookup's text, the name and
// its database name, and neither of them taken on the Vexa server. Database errors of the
// last two raise core::VexaError. What an earlier run of that name and database left
// unfinished (its note says which account sets it began) is taken away before the last
// check, and notes tells so; a run of it that still goes on refuses the start.
TMoreZTStart inputmoreZT(const QString& lookupText, const QString& ztName, const QString& dbName);

// ---- progress ----------------------------------------------------------------------------

// The progress bar of the run and the arithmetic of its message (0x88AE).
struct TMoreZTProgress {
    int position = 0;
    int maximum = 100;
    int iEveryCount = 0; // units per account set
    int iOneStep = 0;    // units per creation step

    // One message: 0 a check (+10), 1 a creation step (+iOneStep, at most the maximum), 2
    // the end of an account set (position lParam, at most the maximum), 100 the end of the
    // run (full bar). Returns the lines the end of the run adds to the log.
    QStringList GetWM_CreateZT_MYMessage(int wParam, int lParam);
};

// ---- the run -----------------------------------------------------------------------------

inline const QString kMoreZTChecksFailed = QStringLiteral("所有账套信息已检查完成：存在错误基本信息请修改后在进行导入");

struct TMoreZTRequest {
    TT3ZTEntry main;      // the main T3 account set (its newest year)
    QString ztName;       // edtVexaZTName
    QString dbName;       // letVexaDBName: the database of the main account set
    bool bT3Years = true; // steps 2-10 clear their target data first
};

// What a front end shows of a run. Observers are called on the thread that runs it.
class MoreZTObserver {
public:
    virtual ~MoreZTObserver() = default;
    // One line of the log, in order.
    virtual void log(const QString& line) { (void)line; }
    // The bar after each progress message.
    virtual void progressChanged(const TMoreZTProgress& bar) { (void)bar; }
    // Asked between steps: true ends the run there (the account set being made goes again).
    virtual bool stopRequested() { return false; }
    // The import progress of the steps' imports.
    virtual core::ImportProgress& importProgress() { return m_null; }

private:
    core::NullImportProgress m_null;
};

enum class MoreZTEnd {
    ChecksFailed, // a year's check failed: nothing was created
    Failed,       // a creation or a data step failed part-way; the finished account sets stay
    Stopped,      // stopRequested or a cancel ended it between two steps (or two batches of one)
    Finished,     // every year has its account set
};

struct TMoreZTOutcome {
    MoreZTEnd end = MoreZTEnd::ChecksFailed;
    int years = 0;
    QStringList finished;      // databases of the finished account sets, in the order made
    QString IedtCodeRule;      // the code rule of the last account set set up
    QString sT3PreviousDBName; // the T3 database of the last finished year
    TMoreZTProgress bar;
    int unequalYears = 0;       // account sets whose reconciliation found differences (or failed)
    int differences = 0;        // differences over all account sets
    QString reconciliationLine; // the run's last log line: equal, or how many differences
    // Stopped by importProgress().cancelRequested() (the window's 取消, Ctrl-C): the account sets
    // finished before stay, the one being made went; the log's last line is core::kCancelledText.
    bool cancelled = false;
};

// The run (CreateTreadDoWork). It works on account sets of its own, moved from year to year
// and handed to each year's steps: the T3 year checked or migrated, the Vexa account set it
// creates for it. A front end's choice is neither read nor changed. A database error
// ends it like a failed step (the half-made account set goes, the log tells what was
// finished) and is then raised as core::VexaError.
TMoreZTOutcome CreateTreadDoWork(const TMoreZTRequest& request, core::Prompter& prompter, MoreZTObserver& observer);

} // namespace t3
