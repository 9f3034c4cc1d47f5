/*
 * Lays out a two-row strip of settings: a list of accounting standards with the two edits it
 * fills, and three read-only fields below. A choice by the user and a preset from an account set
 * write the same two edits, and each also decides whether they are open for typing. The choice
 * takes its texts from the fixed table, while the preset brings its own and only moves the list to
 * a matching name.
 */
#include "app/pages/AccountSettings.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>

namespace app {

// Built on the first call and kept for the whole run, so the returned reference stays valid. The
// order is that of the drop-down list, with kCustom first because the constructor selects index 0.
const std::vector<AccountSettings::TStandard>& AccountSettings::standards()
{
    // The third text holds category=direction pairs, 0 for 借 and 1 for 贷 as the legend label says:
    // 资产=0;负债=1; puts 资产 on 借 and 负债 on 贷. Names must stay unique, since cmbZhunZeClick stops at
    // the first match.
    static const std::vector<TStandard> all = {
        {QStringLiteral("自定义"), QStringLiteral("42222"), QStringLiteral("资产=0;负债=1;权益=1;成本=0;损益=1;")},
        {QStringLiteral("2013小企业会计准则"), QStringLiteral("42222"),
         QStringLiteral("资产=0;负债=1;权益=1;成本=0;损益=1;")},
        {QStringLiteral("2007新会计准则"), QStringLiteral("42222"),
         QStringLiteral("资产=0;负债=1;共同=0;权益=1;成本=0;损益=1;")},
        {QStringLiteral("小企业会计制度"), QStringLiteral("42222"),
         QStringLiteral("资产=0;负债=1;权益=1;成本=0;损益=1;")},
        {QStringLiteral("新会计制度科目"), QStringLiteral("42222"),
         QStringLiteral("资产=0;负债=1;权益=1;成本=0;损益=1;")},
        {QStringLiteral("建设单位"), QStringLiteral("322"), QStringLiteral("占用=0;来源=1;")},
        {QStringLiteral("新会计准则（含明细）"), QStringLiteral("422"),
         QStringLiteral("资产=0;负债=1;共同=0;权益=1;成本=0;损益=1;")},
        {QStringLiteral("2013事业单位会计制度"), QStringLiteral("422"),
         QStringLiteral("资产=0;负债=1;净资产=1;收入=1;支出=0;")},
        {QStringLiteral("2011年医院会计制度"), QStringLiteral("4222"),
         QStringLiteral("资产=0;负债=1;净资产=1;收入=1;费用=0;")},
    };
    return all;
}

namespace {
QLineEdit* readOnlyField(const QString& name, QWidget* parent)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    // Read-only rather than disabled, so the text can still be selected and copied.
    e->setReadOnly(true);
    return e;
}
} // namespace

AccountSettings::AccountSettings(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("AccountSettings"));
    m_cmbZhunZe = new QComboBox(this);
    m_cmbZhunZe->setObjectName(QStringLiteral("cmbZhunZe"));
    m_cmbZhunZe->setEditable(false);
    for (const TStandard& s : standards())
        m_cmbZhunZe->addItem(s.name);
    m_cmbZhunZe->setCurrentIndex(0);
    // activated, not currentIndexChanged: only the user's choice fills the edits, a preset
    // from the account set does not.
    connect(m_cmbZhunZe, &QComboBox::activated, this, &AccountSettings::cmbZhunZeClick);

    m_edtCodeRule = new QLineEdit(QStringLiteral("42332"), this);
    m_edtCodeRule->setObjectName(QStringLiteral("edtCodeRule"));
    m_edtCodeRule->setMaxLength(9);
    // The validator limits typing only. setText skips it, though the maximum length of 9 still
    // cuts a longer text.
    m_edtCodeRule->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,9}")), m_edtCodeRule));

    m_edtAccounts = new QLineEdit(this);
    m_edtAccounts->setObjectName(QStringLiteral("edtAccounts"));

    m_edtT3AccountKind = readOnlyField(QStringLiteral("edtT3AccountKind"), this);
    m_edtT3CodeRules = readOnlyField(QStringLiteral("edtT3CodeRules"), this);
    m_edtT3CodePosition = readOnlyField(QStringLiteral("edtT3CodePosition"), this);

    auto* legend = new QLabel(QStringLiteral("准则说明:0=借;1=贷"), this);
    legend->setObjectName(QStringLiteral("lblAccountsLegend"));

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(4, 4, 4, 4);
    auto label = [this](const QString& text) { return new QLabel(text, this); };
    grid->addWidget(label(QStringLiteral("Vexa会计准则")), 0, 0);
    grid->addWidget(m_cmbZhunZe, 0, 1);
    grid->addWidget(label(QStringLiteral("Vexa编码规则")), 0, 2);
    grid->addWidget(m_edtCodeRule, 0, 3);
    grid->addWidget(label(QStringLiteral("Vexa准则配置")), 0, 4);
    grid->addWidget(m_edtAccounts, 0, 5);
    grid->addWidget(legend, 0, 6);
    grid->addWidget(label(QStringLiteral("T3会计准则")), 1, 0);
    grid->addWidget(m_edtT3AccountKind, 1, 1);
    grid->addWidget(label(QStringLiteral("T3编码规则")), 1, 2);
    grid->addWidget(m_edtT3CodeRules, 1, 3);
    grid->addWidget(label(QStringLiteral("T3编码顺位")), 1, 4);
    grid->addWidget(m_edtT3CodePosition, 1, 5, 1, 2);
    grid->setColumnStretch(1, 2);
    grid->setColumnStretch(3, 1);
    grid->setColumnStretch(5, 4);
}

void AccountSettings::cmbZhunZeClick()
{
    const QString text = m_cmbZhunZe->currentText();
    const bool custom = text == kCustom;
    // Only kCustom opens the edits, but it has a table entry too, so choosing it also replaces
    // what was typed before.
    m_edtAccounts->setEnabled(custom);
    m_edtCodeRule->setEnabled(custom);
    for (const TStandard& s : standards()) {
        if (s.name == text) {
            m_edtCodeRule->setText(s.codeRule);
            m_edtAccounts->setText(s.accounts);
            break;
        }
    }
}

void AccountSettings::presetFromAccountSet(const QString& accountKind, const QString& accounts, const QString& codeRule)
{
    m_edtAccounts->setText(accounts);
    m_edtCodeRule->setText(codeRule);
    // Moving the list by code does not emit activated, so the account set's own texts written
    // above are not overwritten by the table's.
    const int i = m_cmbZhunZe->findText(accountKind, Qt::MatchExactly);
    const bool listed = i >= 0 && !accountKind.isEmpty();
    if (listed)
        m_cmbZhunZe->setCurrentIndex(i);
    m_edtCodeRule->setEnabled(!listed);
    m_edtAccounts->setEnabled(!listed);
}

void AccountSettings::clearT3Fields()
{
    m_edtT3AccountKind->clear();
    m_edtT3CodeRules->clear();
    m_edtT3CodePosition->clear();
}

} // namespace app
