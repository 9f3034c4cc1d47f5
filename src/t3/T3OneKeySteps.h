#pragma once
#include <QString>
#include <QStringList>
#include <vector>

#include "core/MainState.h"
#include "t3/T3Verification.h"

// The ten steps of a one-key run and what the loader's checks tell each of them.
namespace t3 {

// The prefix a step's result stands under on the one-key page: "部门基本信息导入：" for step 1 …
// "会计凭证信息导入：" for step 10; empty for another number.
QString t3OneKeyStepPrefix(int step);
// The text of a step's label before a run: its prefix + "未完成".
QString t3OneKeyStepNotDone(int step);

// The checks the one-key loader runs before it maps step `step` (1-10), in order; none for
// another number.
const QStringList& t3OneKeyChecks(int step);

// What the verdicts of a one-key step tell the run: "币种校验" sets state.bISEnabled from
// multiCurrency; "制单人" puts its message into state.T3oneKeyMessage.
void takeOneKeyVerdicts(const std::vector<T3Verdict>& verdicts, core::TMainState& state);

// The text a one-key step is judged by: the message of the first check that did not run or
// did not pass, else that of the last check ("已符合。" lets the step import; "没有数据。" and
// every other text skip it with that reason). Empty for no verdicts.
QString t3OneKeyStepVerdict(const std::vector<T3Verdict>& verdicts);

} // namespace t3
