/*
 * Works out which other headings a sheet may use for the fields of an import kind.
 * headerSynonymsOf first derives names from the system names by swapping common words, then adds
 * the hand-written names of the kind. Both go through one helper that drops repeats, and the
 * result maps each system name to its list in the order the names were added.
 */
#include "import/MapChoices.h"

#include <vector>

namespace imports {

namespace {

// Holds bare pointers, so the texts must outlive it: string literals do, a text built at run time
// would not. They are read as UTF-8.
struct Names {
    const char* sysName;
    std::vector<const char*> others;
};

// Word swaps that hold in every kind: a field named with one word may be headed with the
// other in a customer's sheet.
const std::vector<std::pair<const char*, std::vector<const char*>>> kWordSwaps = {
    {"上级编码", {"父级编码", "上级代码", "父级代码", "父编码"}},
    {"编码", {"代码", "编号"}},
    {"名称", {"名字"}},
};

// What sheets of each kind call their columns besides the system names. A name stands for
// one field of its kind only (a test holds every kind to that).
std::vector<Names> ownNames(KindId id)
{
    // There is no default, so a compiler that checks enum switches can point at a kind added
    // without a case. A value outside the enum gets an empty list and is left with the word swaps
    // alone.
    switch (id) {
    case KindId::Dept:
        return {{"部门编码", {"编码", "代码"}}, {"部门名称", {"名称", "部门"}}, {"上级编码", {"上级部门编码"}}};
    case KindId::Emp:
        return {{"职员编码", {"编码", "员工编码", "人员编码", "工号"}},
                {"职员名称", {"名称", "姓名", "职员姓名", "员工姓名", "人员姓名"}},
                {"大类", {"类别", "职员类别", "人员类别"}},
                {"部门名称", {"部门", "所属部门"}}};
    case KindId::Units:
        return {{"编码", {"单位编码", "往来单位编码"}},
                {"名称", {"单位名称", "往来单位名称"}},
                {"别名", {"简称", "单位简称"}},
                {"往来类别", {"单位类别", "类别"}},
                {"单位税号", {"税号", "纳税人识别号"}},
                {"开户行及账号", {"开户行", "开户银行", "银行账号"}},
                {"联系电话", {"电话"}},
                {"移动电话", {"手机", "手机号", "手机号码"}},
                {"联系地址", {"地址"}},
                {"Email邮箱", {"Email", "邮箱", "电子邮箱", "电子邮件"}},
                {"邮政编码", {"邮编"}}};
    case KindId::Product:
        return {{"编码", {"存货编码", "商品编码"}},
                {"名称", {"存货名称", "商品名称"}},
                {"基本单位", {"计量单位", "主计量单位", "单位"}},
                {"助记码", {"拼音码"}},
                {"规格", {"规格型号"}},
                {"辅助单位", {"辅助单位1", "辅计量单位"}},
                {"换算率", {"换算率1"}}};
    case KindId::Project:
        return {{"项目编码", {"编码"}}, {"项目名称", {"名称"}}, {"大类", {"项目大类", "类别"}}, {"是否结算", {"结算"}}};
    // 币种代码 does not contain 编码, so no word swap reaches it; 币种编码 and 币种编号 have to be listed here.
    case KindId::Currency:
        return {{"币种代码", {"币种编码", "币种编号", "代码", "编码"}},
                {"币种名称", {"名称", "币种"}},
                {"币符", {"币种符号", "货币符号", "符号"}},
                {"是否本位币", {"本位币"}},
                {"汇率设置方式", {"汇率方式"}}};
    case KindId::Account:
        return {{"类型", {"科目类型", "科目类别", "类别"}},
                {"科目编码", {"编码"}},
                {"科目名称", {"名称"}},
                {"余额方向", {"方向", "科目方向"}},
                {"助记码", {"拼音码"}},
                {"计量单位", {"单位"}},
                {"币种", {"外币币种"}}};
    case KindId::AccountsTotal:
        return {{"年初金额", {"年初余额"}},
                {"期初金额", {"期初余额"}},
                {"借方金额", {"借方累计", "累计借方", "借方发生额", "借方"}},
                {"贷方金额", {"贷方累计", "累计贷方", "贷方发生额", "贷方"}}};
    // The system name here is 期初余额 and 期初金额 the other name, the reverse of AccountsTotal, so the
    // two lists cannot be shared.
    case KindId::AccountsAssinTotal:
        return {{"年初金额", {"年初余额"}},
                {"期初余额", {"期初金额"}},
                {"借方金额", {"借方累计", "累计借方", "借方发生额", "借方"}},
                {"贷方金额", {"贷方累计", "累计贷方", "贷方发生额", "贷方"}},
                {"商品编码", {"存货编码"}}};
    case KindId::Voucher:
        return {{"日期", {"凭证日期", "制单日期"}},
                {"类别", {"凭证类别", "凭证字", "凭证类型"}},
                {"凭证号", {"凭证编号"}},
                {"附单据数", {"附件数", "附单据"}},
                {"借方", {"借方金额"}},
                {"贷方", {"贷方金额"}},
                {"外币", {"外币金额"}},
                {"存货编码", {"商品编码"}}};
    }
    return {};
}

} // namespace

// For Dept with 上级编码 among sysNames, the first swap gives 父级编码, 上级代码, 父级代码 and 父编码. The swap of 编码
// then offers 上级代码 again, which is dropped, and 上级编号, which is added. The kind's own 上级部门编码 comes
// last.
engine::HeaderSynonyms headerSynonymsOf(KindId id, const QStringList& sysNames)
{
    engine::HeaderSynonyms out;
    auto add = [&](const QString& sysName, const QString& other) {
        QStringList& list = out[sysName];
        // The system name itself is refused whatever its letter case, while repeats within the
        // list are found by exact text only.
        if (other.compare(sysName, Qt::CaseInsensitive) != 0 && !list.contains(other))
            list << other;
    };
    for (const QString& sysName : sysNames) {
        for (const auto& [word, others] : kWordSwaps) {
            const QString w = QString::fromUtf8(word);
            if (!sysName.contains(w))
                continue;
            // replace changes its string in place, so each swap starts from a fresh copy of the
            // system name.
            for (const char* other : others)
                add(sysName, QString(sysName).replace(w, QString::fromUtf8(other)));
        }
    }
    // Own names are not checked against sysNames: one whose system name is absent there still gets
    // an entry.
    for (const Names& n : ownNames(id))
        for (const char* other : n.others)
            add(QString::fromUtf8(n.sysName), QString::fromUtf8(other));
    return out;
}

} // namespace imports
