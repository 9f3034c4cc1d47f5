// How verdicts are worded and what they tell: the verification page's lines built from the
// verdicts known so far, the comparison lines of the two account sets, and what a one-key
// step takes from its checks. Window and command line both show these lines.

#include <gtest/gtest.h>

#include "ChosenSets.h"
#include "t3/T3DataVer.h"
#include "t3/T3OneKeySteps.h"
#include "t3/T3Verification.h"

namespace {

// A check that ran and held. The initializer is positional: the first flag says the check ran, the
// second that it passed, the last carries the multi-currency setting. Two neighbouring bools swap
// without a compile error, so keep their order in step with T3Verdict.
t3::T3Verdict passed(const char* kind, const char* message = "已符合。")
{
    return {QString::fromUtf8(kind), true, true, QString::fromUtf8(message), false};
}
// Ran but did not hold, which differs from missing(): here the message itself is expected in the
// printed line.
t3::T3Verdict failed(const char* kind, const char* message)
{
    return {QString::fromUtf8(kind), true, false, QString::fromUtf8(message), false};
}
// A check that could not run has both flags false. The page lines print 未校验 in place of this
// message, while a one-key step reports the message itself.
t3::T3Verdict missing(const char* kind)
{
    return {QString::fromUtf8(kind), false, false, QStringLiteral("脚本不存在"), false};
}
// Passes whether multi-currency is on or off, since being off is a setting and not a failure. The
// wording and the last flag both come from the same argument, so they cannot disagree.
t3::T3Verdict multiCurrency(bool on)
{
    return {QStringLiteral("币种校验"), true, true,
            on ? QStringLiteral("已启用多币种管理。") : QStringLiteral("没有启用多币种管理。"), on};
}

// Drops the pass flags, so a comparison through this helper covers wording and order only; flags
// need their own check.
QStringList texts(const std::vector<t3::T3ReportLine>& lines)
{
    QStringList out;
    for (const auto& l : lines)
        out << l.text;
    return out;
}

} // namespace

TEST(T3VerificationLines, AreBuiltFromTheVerdictsKnownSoFar)
{
    // The order matters as well as the wording, because the next test picks lines by their
    // position in this list.
    const QStringList before{"部门基本信息：未校验", "职员基本信息：未校验", "往来单位信息：未校验",
                             "存货基本信息：未校验", "项目基本信息：未校验", "币种基本信息：未校验",
                             "会计科目信息：未校验", "科目期初信息：未校验", "凭证制单人员：未校验",
                             "凭证明细行数：未校验"};
    EXPECT_EQ(texts(t3::t3VerificationLines({})), before);
    // An unchecked line must count as not passing, or an empty run would look like a success.
    for (const auto& l : t3::t3VerificationLines({}))
        EXPECT_FALSE(l.passes);

    // A run that reached the currencies: the lines after them still read as before a run.
    const std::vector<t3::T3Verdict> half{passed("部门"),     missing("职员"), passed("往来单位", "没有数据。"),
                                          passed("存货级层"), passed("项目"),  passed("币种查询")};
    // The missing 职员 verdict reads the same as one that never arrived. The currency line passes
    // here with no 币种校验 verdict at all, whereas a 币种校验 that could not run makes it fail, as the
    // next test shows.
    const std::vector<t3::T3ReportLine> lines = t3::t3VerificationLines(half);
    const std::vector<t3::T3ReportLine> expected{
        {"部门基本信息：已符合。", true}, {"职员基本信息：未校验", false},  {"往来单位信息：没有数据。", true},
        {"存货基本信息：已符合。", true}, {"项目基本信息：已符合。", true}, {"币种基本信息：已符合。", true},
        {"会计科目信息：未校验", false},  {"科目期初信息：未校验", false},  {"凭证制单人员：未校验", false},
        {"凭证明细行数：未校验", false},
    };
    EXPECT_EQ(lines, expected);
}

TEST(T3VerificationLines, CombineAndNoteAsThePageShowsThem)
{
    // The line member is a zero-based index into the page, so 5 is the currency line and 9 the
    // voucher row count.
    struct Case {
        const char* name;
        std::vector<t3::T3Verdict> verdicts;
        int line;
        const char* text;
        bool passes;
    };
    const Case cases[] = {
        {"multi-currency in use",
         {passed("币种查询"), multiCurrency(true)},
         5,
         "币种基本信息：已符合。（已启用多币种管理。）",
         true},
        {"no multi-currency",
         {passed("币种查询", "没有数据"), multiCurrency(false)},
         5,
         "币种基本信息：没有数据（没有启用多币种管理。）",
         true},
        {"multi-currency script missing",
         {passed("币种查询"), missing("币种校验")},
         5,
         "币种基本信息：已符合。",
         false},
        {"currencies script missing",
         {missing("币种查询"), multiCurrency(true)},
         5,
         "币种基本信息：未校验（已启用多币种管理。）",
         false},
        {"chart line",
         {failed("科目", "科目类别 资产 编码第一位有多种定义")},
         6,
         "会计科目信息：科目类别 资产 编码第一位有多种定义",
         false},
        {"opening line carries the chart's verdict",
         {failed("科目", "科目类别 资产 编码第一位有多种定义")},
         7,
         "科目期初信息：科目类别 资产 编码第一位有多种定义",
         false},
        {"makers missing",
         {failed("制单人", "凭证制单人 赵出纳,钱会计 在当前用户表不存在，请在T3添加后再导入！")},
         8,
         "凭证制单人员：凭证制单人 赵出纳,钱会计 "
         "在当前用户表不存在，请在T3添加后再导入！(已在当前目录下生成Error.txt文件。)",
         false},
        {"makers script missing", {missing("制单人")}, 8, "凭证制单人员：未校验", false},
        {"too many voucher rows", {failed("凭证行数", "已超过")}, 9, "凭证明细行数：已超过", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<t3::T3ReportLine> lines = t3::t3VerificationLines(c.verdicts);
        // Fatal on purpose: the indexing below would read outside the vector if the page were
        // shorter.
        ASSERT_EQ(lines.size(), 10u);
        EXPECT_EQ(lines[size_t(c.line)].text, QString::fromUtf8(c.text));
        EXPECT_EQ(lines[size_t(c.line)].passes, c.passes);
    }
}

TEST(T3VerificationLines, EveryKindHasItsOwnLineToo)
{
    // t3VerdictLine words one verdict alone, so 币种校验 gets a line of its own here, although the
    // page folds it into the currency line. The opening-balance queries are worded too, though the
    // page has no line for them.
    const struct {
        t3::T3Verdict verdict;
        const char* line;
    } cases[] = {
        {passed("部门"), "部门基本信息：已符合。"},
        {passed("存货级层"), "存货基本信息：已符合。"},
        {multiCurrency(true), "币种校验：已启用多币种管理。"},
        {passed("期初查询", "没有数据。"), "科目期初查询：没有数据。"},
        {passed("期初辅助查询"), "科目期初辅助核算查询：已符合。"},
        {missing("期初辅助查询"), "科目期初辅助核算查询：未校验"},
        {failed("制单人", "凭证制单人 甲 在当前用户表不存在，请在T3添加后再导入！"),
         "凭证制单人员：凭证制单人 甲 在当前用户表不存在，请在T3添加后再导入！(已在当前目录下生成Error.txt文件。)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(t3::t3VerdictLine(c.verdict), QString::fromUtf8(c.line)) << c.line;
    // A kind without a caption would print a verdict that nobody could attribute to a check.
    for (const QString& kind : t3::t3CheckKinds())
        EXPECT_FALSE(t3::t3VerdictCaption(kind).isEmpty()) << kind.toStdString();
    // The page's kinds are the first ten of all kinds, in the same order. Inserting a kind among
    // those ten changes what the page verifies.
    EXPECT_EQ(t3::t3VerificationKinds(), t3::t3CheckKinds().mid(0, 10));
}

TEST(T3Comparison, StandardsAndFirstPeriodsAreWordedForTheirLines)
{
    // The known flag decides before the names do: the second row has identical names yet fails
    // because it is false. The first row passes although one spelling has 年 and the other does
    // not.
    const struct {
        const char* vexa;
        const char* t3;
        bool known;
        bool passes;
        const char* text;
    } standards[] = {
        {"2007新会计准则", "2007年新会计准则", true, true, "T3系统会计准则：已符合"},
        {"2007年新会计准则", "2007年新会计准则", false, false,
         "T3系统会计准则：Vexa通用财务系统不存在当前T3系统账套使用的会计准则或准则细节不一致。"},
        {"2007新会计准则", "小企业会计制度", true, false,
         "T3系统会计准则：和Vexa通用财务系统会计准则不一致。（T3系统会计准则：小企业会计制度；Vexa通用财务系统会计准则"
         "：2007新会计准则）"},
    };
    for (const auto& c : standards) {
        core::TMainState state;
        state.VexaAccountKind = QString::fromUtf8(c.vexa);
        state.T3AccountKind = QString::fromUtf8(c.t3);
        state.IfAccountKind = c.known;
        EXPECT_EQ(t3::compareT3AccountKind(state), (t3::T3Comparison{c.passes, QString::fromUtf8(c.text)})) << c.text;
    }

    // Years or first periods that differ are told without reading the calendars; a blank T3
    // period is named as not found.
    const struct {
        const char* t3Period;
        const char* text;
        const char* t3PeriodAfter;
    } periods[] = {
        {"3",
         "T3系统会计期间：和Vexa通用财务系统会计期间不一致。（T3系统期间：2013年3期；Vexa通用财务系统期间：2014年1期）",
         "3"},
        {" ",
         "T3系统会计期间：和Vexa通用财务系统会计期间不一致。（T3系统期间：2013年【未取到期间】期；Vexa通用财务系统期间"
         "：2014年1期）",
         "【未取到期间】"},
    };
    for (const auto& c : periods) {
        core::TMainState state;
        state.VexaiYear = QStringLiteral("2014");
        state.VexaPeriodNo = QStringLiteral("1");
        state.T3iYear = QStringLiteral("2013");
        state.T3PeriodNo = QString::fromUtf8(c.t3Period);
        // The state is both input and output: a blank T3 period is replaced in it by the marker
        // that the message shows, so both are checked after the call.
        EXPECT_EQ(t3::compareT3PeriodNo(chosenSets(), state), (t3::T3Comparison{false, QString::fromUtf8(c.text)}));
        EXPECT_EQ(state.T3PeriodNo, QString::fromUtf8(c.t3PeriodAfter));
        EXPECT_EQ(state.iPeriodNoType, QStringLiteral("期间"));
    }
}

TEST(T3OneKeySteps, EachStepHasItsChecksLabelAndVerdict)
{
    // Steps 0 and 11 lie outside the labelled steps: no checks, and a bare 未完成 without a caption.
    // For step 6 the list comparison also fixes the order, 币种校验 before 币种查询.
    const struct {
        int step;
        QStringList checks;
        const char* notDone;
    } steps[] = {
        {0, {}, "未完成"},
        {1, {"部门"}, "部门基本信息导入：未完成"},
        {4, {"存货级层"}, "存货基本信息导入：未完成"},
        {6, {"币种校验", "币种查询"}, "币种基本信息导入：未完成"},
        {8, {"期初查询"}, "科目期初信息导入：未完成"},
        {9, {"期初辅助查询"}, "期初辅助信息导入：未完成"},
        {10, {"制单人"}, "会计凭证信息导入：未完成"},
        {11, {}, "未完成"},
    };
    for (const auto& s : steps) {
        EXPECT_EQ(t3::t3OneKeyChecks(s.step), s.checks) << s.step;
        EXPECT_EQ(t3::t3OneKeyStepNotDone(s.step), QString::fromUtf8(s.notDone)) << s.step;
    }

    // One text stands for the whole step. When all pass, as in the first row, it is the 币种查询
    // message and not the multi-currency one. A check that could not run wins over a later pass,
    // and an empty list gives an empty text.
    const struct {
        const char* name;
        std::vector<t3::T3Verdict> verdicts;
        const char* judged;
    } verdicts[] = {
        {"passes", {multiCurrency(true), passed("币种查询")}, "已符合。"},
        {"no data is a reason to skip", {passed("部门", "没有数据。")}, "没有数据。"},
        {"a check that could not run is the reason", {missing("币种校验"), passed("币种查询")}, "脚本不存在"},
        {"a failing check is the reason", {failed("科目", "科目类别 资产 …")}, "科目类别 资产 …"},
        {"nothing ran", {}, ""},
    };
    for (const auto& c : verdicts)
        EXPECT_EQ(t3::t3OneKeyStepVerdict(c.verdicts), QString::fromUtf8(c.judged)) << c.name;
}

TEST(T3OneKeySteps, VerdictsSetMultiCurrencyAndTheVoucherMakersMessage)
{
    // One state is carried through the calls below, so each expectation also shows that a later
    // call overwrites what an earlier one left.
    core::TMainState state;
    t3::takeOneKeyVerdicts({multiCurrency(true), passed("币种查询")}, state);
    EXPECT_TRUE(state.bISEnabled);
    // Currency verdicts must leave the message alone; in this test only the 制单人 check fills it.
    EXPECT_TRUE(state.T3oneKeyMessage.isEmpty());
    t3::takeOneKeyVerdicts({multiCurrency(false), passed("币种查询")}, state);
    EXPECT_FALSE(state.bISEnabled);
    // A multi-currency check that could not run does not claim multi-currency management.
    state.bISEnabled = true;
    t3::takeOneKeyVerdicts({missing("币种校验")}, state);
    EXPECT_FALSE(state.bISEnabled);

    // A passing maker check stores its message too, so a non-empty message does not by itself mean
    // failure.
    t3::takeOneKeyVerdicts({passed("制单人")}, state);
    EXPECT_EQ(state.T3oneKeyMessage, QStringLiteral("已符合。"));
    // Emptied so that the text expected next can only come from the next call.
    state.T3oneKeyMessage.clear();
    t3::takeOneKeyVerdicts({failed("制单人", "凭证制单人 甲 在当前用户表不存在，请在T3添加后再导入！")}, state);
    // The stored message is the bare verdict text, without the Error.txt remark that the page line
    // appends.
    EXPECT_EQ(state.T3oneKeyMessage, QStringLiteral("凭证制单人 甲 在当前用户表不存在，请在T3添加后再导入！"));
}
