#pragma once
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "connections/AccountSets.h"
#include "core/MainState.h"
#include "core/Prompter.h"

// The T3 checks as values, and the texts the verification run shows for them. Every front
// end (the verification page, the one-key loader, vexa-import t3check) runs the checks
// through runT3Checks and words them through the functions below, so they cannot tell the
// same account set differently.
namespace t3 {

// The verdict of one check.
struct T3Verdict {
    QString kind;     // "部门", "币种校验", … (t3CheckKinds())
    bool ran = false; // false when the kind's script is missing; the prompter was told
    bool passes = false;
    QString message;            // the verdict text; "已符合。" when it passed without a remark of
                                // its own; the missing-script text when it did not run
    bool multiCurrency = false; // "币种校验": the account set uses multi-currency management

    bool operator==(const T3Verdict&) const = default;
};

using T3VerdictObserver = std::function<void(const T3Verdict&)>;

// Runs the checks of the linked T3 account set of sets (DBT3Name) in the order
// given, one verdict per kind. Each verdict goes to onVerdict as soon as it is known, so a
// run that a database error ends has shown what it reached. A missing script is told
// through the prompter and the later checks still run. An unknown kind and database errors
// raise core::VexaError.
std::vector<T3Verdict> runT3Checks(connections::AccountSets sets, const QStringList& kinds, core::Prompter& prompter,
                                   const T3VerdictObserver& onVerdict = {});

// The kinds the verification page runs, in its order: the first ten of t3CheckKinds(),
// without the two opening-balance queries.
const QStringList& t3VerificationKinds();

// ---- texts ------------------------------------------------------------------------------

inline const QString kNotChecked = QStringLiteral("未校验");
inline const QString kErrorFileNote = QStringLiteral("(已在当前目录下生成Error.txt文件。)");

// The caption a kind's verdict stands under: "部门基本信息：", "存货基本信息：" (存货级层),
// "币种校验：", "科目期初查询：" …; empty for an unknown kind.
QString t3VerdictCaption(const QString& kind);
// The verdict as shown after its caption: "未校验" when it did not run, else its message; a
// failing "制单人" adds the note that Error.txt was written.
QString t3VerdictText(const T3Verdict& verdict);
// Caption and text: "部门基本信息：已符合。".
QString t3VerdictLine(const T3Verdict& verdict);

// One line of a verification run's report as the page shows it.
struct T3ReportLine {
    QString text;        // "币种基本信息：已符合。（已启用多币种管理。）"
    bool passes = false; // every check behind the line ran and passed

    bool operator==(const T3ReportLine&) const = default;
};

// The ten check lines of the verification page, top to bottom (部门, 职员, 往来单位, 存货,
// 项目, 币种, 会计科目, 科目期初, 凭证制单人员, 凭证明细行数), from the verdicts known so far. A
// line whose check has no verdict yet reads caption + "未校验", as before a run. The currency
// line adds the multi-currency verdict in brackets once it ran (and does not pass when that
// check could not run); the chart line and the opening-balance line both carry the verdict
// of "科目".
std::vector<T3ReportLine> t3VerificationLines(const std::vector<T3Verdict>& verdicts);

// ---- the comparison of the two account sets ---------------------------------------------

// The texts of the standard and period lines before the first run, and once a run started.
inline const QString kAccountKindNotChecked = QStringLiteral("T3系统会计准则：未校验");
inline const QString kPeriodNoNotChecked = QStringLiteral("T3系统会计期间：未校验");
inline const QString kAccountKindRunning = QStringLiteral("T3会计准则：未校验");
inline const QString kPeriodNoRunning = QStringLiteral("T3会计期间：未校验");

struct T3Comparison {
    bool passes = false;
    QString text; // the line: "T3系统会计准则：已符合", …

    bool operator==(const T3Comparison&) const = default;
};

// Reads the chosen Vexa account set (year, first period, standard) and the linked T3 account
// set (IniT3ZTInfo) into the state, as the verification run does before it compares them.
// The numbers are kept as the window shows them ("01" reads "1"). With state.T3Check set an
// unlisted standard is not told. Database errors raise core::VexaError.
void readComparedAccountSets(const connections::AccountSets& sets, core::TMainState& state, core::Prompter& prompter);

// The standards of the two account sets as read into the state (VexaAccountKind,
// T3AccountKind, IfAccountKind): the same known standard passes.
T3Comparison compareT3AccountKind(const core::TMainState& state);

// The period calendars (CheckT3PeriodNo). When the first periods differ and the T3 one is
// blank, state.T3PeriodNo becomes "【未取到期间】", the text the line names it by.
T3Comparison compareT3PeriodNo(const connections::AccountSets& sets, core::TMainState& state);

} // namespace t3
