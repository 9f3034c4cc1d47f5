/*
 * Holds the fixed texts and check lists of the ten one-key steps and turns check verdicts into
 * what the run acts on. Step numbers count from 1 and index both tables at step - 1, so the tables
 * must stay in the same order. Numbers outside the range give an empty text or list.
 */
#include "t3/T3DataVer.h"
#include "t3/T3OneKeySteps.h"

#include <iterator>

namespace t3 {

namespace {

const char* const kPrefixes[] = {
    "部门基本信息导入：", "职员基本信息导入：", "往来单位信息导入：", "存货基本信息导入：", "项目基本信息导入：",
    "币种基本信息导入：", "会计科目信息导入：", "科目期初信息导入：", "期初辅助信息导入：", "会计凭证信息导入：",
};

} // namespace

QString t3OneKeyStepPrefix(int step)
{
    return step >= 1 && step <= int(std::size(kPrefixes)) ? QString::fromUtf8(kPrefixes[step - 1]) : QString();
}

QString t3OneKeyStepNotDone(int step) { return t3OneKeyStepPrefix(step) + QStringLiteral("未完成"); }

const QStringList& t3OneKeyChecks(int step)
{
    static const std::vector<QStringList> checks{
        {QStringLiteral("部门")},         {QStringLiteral("职员")},
        {QStringLiteral("往来单位")},     {QStringLiteral("存货级层")},
        {QStringLiteral("项目")},         {QStringLiteral("币种校验"), QStringLiteral("币种查询")},
        {QStringLiteral("科目")},         {QStringLiteral("期初查询")},
        {QStringLiteral("期初辅助查询")}, {QStringLiteral("制单人")},
    };
    // The function returns a reference, so the empty list has to outlive the call.
    static const QStringList none;
    return step >= 1 && step <= int(checks.size()) ? checks[size_t(step - 1)] : none;
}

void takeOneKeyVerdicts(const std::vector<T3Verdict>& verdicts, core::TMainState& state)
{
    for (const T3Verdict& v : verdicts) {
        if (v.kind == QStringLiteral("币种校验"))
            state.bISEnabled = v.multiCurrency;
        if (v.kind == QStringLiteral("制单人")) {
            if (state.T3oneKeyMessage == QStringLiteral("已符合") || v.message == kCheckPasses)
                state.T3oneKeyMessage = v.message;
            else
                state.T3oneKeyMessage += v.message;
        }
    }
}

QString t3OneKeyStepVerdict(const std::vector<T3Verdict>& verdicts)
{
    // The first check that did not run or pass decides. For step 6, a failing 币种校验 gives its
    // message whatever 币种查询 says; when both pass, the message of 币种查询 is returned.
    for (const T3Verdict& v : verdicts)
        if (!v.ran || !v.passes)
            return v.message;
    return verdicts.empty() ? QString() : verdicts.back().message;
}

} // namespace t3
