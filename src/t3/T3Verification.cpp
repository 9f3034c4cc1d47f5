#include "t3/T3Verification.h"

#include "connections/AccountPeriods.h"
#include "core/VexaError.h"
#include "t3/T3AccountInfo.h"
#include "t3/T3DataVer.h"

namespace t3 {

namespace {

const QString kMakers = QStringLiteral("制单人");

struct Caption {
    const char* kind;
    const char* caption;
};

// The verification page's captions; the last three kinds are not on the page and stand
// under names of their own.
const Caption kCaptions[] = {
    {"部门", "部门基本信息："},     {"职员", "职员基本信息："},     {"往来单位", "往来单位信息："},
    {"存货级层", "存货基本信息："}, {"项目", "项目基本信息："},     {"币种查询", "币种基本信息："},
    {"科目", "会计科目信息："},     {"制单人", "凭证制单人员："},   {"凭证行数", "凭证明细行数："},
    {"币种校验", "币种校验："},     {"期初查询", "科目期初查询："}, {"期初辅助查询", "科目期初辅助核算查询："},
};

const T3Verdict* verdictOf(const std::vector<T3Verdict>& verdicts, const QString& kind)
{
    for (const T3Verdict& v : verdicts)
        if (v.kind == kind)
            return &v;
    return nullptr;
}

} // namespace

std::vector<T3Verdict> runT3Checks(connections::AccountSets sets, const QStringList& kinds, core::Prompter& prompter,
                                   const T3VerdictObserver& onVerdict)
{
    // The check runner tells a missing script through the prompter and leaves its message as
    // it was; a message cleared before each check therefore tells a check that did not run
    // (false, no message) from one that passed without a remark (a blank script, or no
    // inventory level returned).
    struct Told : core::Prompter {
        core::Prompter& to;
        QString last;
        explicit Told(core::Prompter& p) : to(p) {}
        void info(const QString& text, const QString& title) override
        {
            last = text;
            to.info(text, title);
        }
        void error(const QString& text, const QString& title) override
        {
            last = text;
            to.error(text, title);
        }
        bool ask(const QString& text, const QString& title) override { return to.ask(text, title); }
    } told(prompter);

    std::vector<T3Verdict> verdicts;
    verdicts.reserve(size_t(kinds.size()));
    for (const QString& kind : kinds) {
        told.last.clear();
        QString remark;
        T3Verdict v;
        v.kind = kind;
        v.passes = T3DataVer(sets, kind, told, &remark);
        v.ran = v.passes || !remark.isEmpty();
        if (v.ran)
            v.message = remark.isEmpty() ? kCheckPasses : remark;
        else
            v.message = told.last;
        v.multiCurrency = v.ran && kind == QStringLiteral("币种校验") && v.message == kMultiCurrencyOn;
        verdicts.push_back(v);
        if (onVerdict)
            onVerdict(verdicts.back());
    }
    return verdicts;
}

const QStringList& t3VerificationKinds()
{
    static const QStringList kinds = t3CheckKinds().mid(0, 10);
    return kinds;
}

QString t3VerdictCaption(const QString& kind)
{
    for (const Caption& c : kCaptions)
        if (kind == QString::fromUtf8(c.kind))
            return QString::fromUtf8(c.caption);
    return {};
}

QString t3VerdictText(const T3Verdict& verdict)
{
    if (!verdict.ran)
        return kNotChecked;
    if (verdict.kind == kMakers && !verdict.passes)
        return verdict.message + kErrorFileNote;
    return verdict.message;
}

QString t3VerdictLine(const T3Verdict& verdict) { return t3VerdictCaption(verdict.kind) + t3VerdictText(verdict); }

std::vector<T3ReportLine> t3VerificationLines(const std::vector<T3Verdict>& verdicts)
{
    const auto line = [&](const QString& kind, const QString& caption) {
        const T3Verdict* v = verdictOf(verdicts, kind);
        if (!v)
            return T3ReportLine{caption + kNotChecked, false};
        return T3ReportLine{caption + t3VerdictText(*v), v->ran && v->passes};
    };
    const auto of = [&](const char* kind) {
        const QString k = QString::fromUtf8(kind);
        return line(k, t3VerdictCaption(k));
    };
    std::vector<T3ReportLine> lines{of("部门"), of("职员"), of("往来单位"), of("存货级层"), of("项目"), of("币种查询")};
    // The multi-currency verdict stands in brackets behind the currencies' once it ran; one
    // whose script is missing adds nothing to the text but the line does not pass.
    if (const T3Verdict* multi = verdictOf(verdicts, QStringLiteral("币种校验"))) {
        if (multi->ran)
            lines.back().text += QStringLiteral("（") + multi->message + QStringLiteral("）");
        lines.back().passes = lines.back().passes && multi->ran && multi->passes;
    }
    lines.push_back(of("科目"));
    lines.push_back(line(QStringLiteral("科目"), QStringLiteral("科目期初信息：")));
    lines.push_back(of("制单人"));
    lines.push_back(of("凭证行数"));
    return lines;
}

void readComparedAccountSets(const connections::AccountSets& sets, core::TMainState& state, core::Prompter& prompter)
{
    const connections::TVexaYearPeriod p = connections::ReadVexaYearPeriod(sets);
    // The period page shows the numbers in spin boxes, and the comparison has always been
    // made with what they show.
    bool yearOk = false, periodOk = false;
    const int year = p.YearNO.toInt(&yearOk);
    const int period = p.PeriodNO.toInt(&periodOk);
    state.VexaiYear = yearOk ? QString::number(year) : p.YearNO;
    state.VexaPeriodNo = periodOk ? QString::number(period) : p.PeriodNO;
    state.VexaAccountKind = p.VexaAccountKind;
    if (!yearOk)
        throw core::VexaError(QStringLiteral("当前账套的会计年度[%1]不是有效的整数。").arg(p.YearNO));
    IniT3ZTInfo(sets, state, prompter);
}

T3Comparison compareT3AccountKind(const core::TMainState& state)
{
    if (!SameAccountKind(state.VexaAccountKind, state.T3AccountKind))
        return {false, QStringLiteral("T3系统会计准则：和Vexa通用财务系统会计准则不一致。（T3系统会计准则：")
                           + state.T3AccountKind + QStringLiteral("；Vexa通用财务系统会计准则：")
                           + state.VexaAccountKind + QStringLiteral("）")};
    if (state.IfAccountKind)
        return {true, QStringLiteral("T3系统会计准则：已符合")};
    return {false,
            QStringLiteral("T3系统会计准则：Vexa通用财务系统不存在当前T3系统账套使用的会计准则或准则细节不一致。")};
}

T3Comparison compareT3PeriodNo(const connections::AccountSets& sets, core::TMainState& state)
{
    if (CheckT3PeriodNo(sets, state))
        return {true, QStringLiteral("T3系统会计期间：已符合")};
    if (state.iPeriodNoType == QStringLiteral("期间")) {
        if (state.T3PeriodNo.trimmed().isEmpty())
            state.T3PeriodNo = QStringLiteral("【未取到期间】");
        return {false,
                QStringLiteral("T3系统会计期间：和Vexa通用财务系统会计期间不一致。（T3系统期间：") + state.T3iYear
                    + QStringLiteral("年") + state.T3PeriodNo + QStringLiteral("期；Vexa通用财务系统期间：")
                    + state.VexaiYear + QStringLiteral("年") + state.VexaPeriodNo + QStringLiteral("期）")};
    }
    return {false, QStringLiteral("T3系统会计日期：和Vexa通用财务系统会计日期不一致。")};
}

} // namespace t3
