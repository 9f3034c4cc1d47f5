#include "app/pages/T3ImportFields.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>

#include "app/pages/AccountSettings.h"

namespace app {

T3ImportFields::T3ImportFields(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("T3ImportFields"));
    auto* form = new QFormLayout(this);
    form->setContentsMargins(0, 0, 0, 0);
    auto field = [&](const char* name, const QString& caption, bool visible) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setReadOnly(true);
        auto* l = new QLabel(caption, this);
        form->addRow(l, e);
        l->setVisible(visible);
        e->setVisible(visible);
        return e;
    };
    m_kind = field("IedtT3AccountKind", QStringLiteral("会计准则："), true);
    m_rules = field("IedtT3CodeRules", QStringLiteral("编码层级："), true);
    m_position = field("IedtT3CodePosition", QStringLiteral("科目类别："), true);
    m_codeRule = field("IedtCodeRule", QStringLiteral("Vexa编码层级："), false);
    m_accounts = field("IedtAccounts", QStringLiteral("Vexa科目类别："), false);
}

void T3ImportFields::clear()
{
    for (QLineEdit* e : {m_kind, m_rules, m_position, m_codeRule, m_accounts})
        e->clear();
}

void showT3ZTInfo(const t3::TT3ZTInfo& info, bool T3oneKey, T3ImportFields& fields, AccountSettings& settings)
{
    fields.IedtT3AccountKind()->setText(info.AccountKind);
    fields.IedtT3CodeRules()->setText(info.CodeRules);
    fields.IedtT3CodePosition()->setText(info.AccountType);
    fields.IedtCodeRule()->setText(info.CodeRules);
    fields.IedtAccounts()->setText(info.AccountTypeStr);
    if (T3oneKey || settings.cmbZhunZe()->currentText() != AccountSettings::kCustom) {
        settings.edtCodeRule()->setText(fields.IedtCodeRule()->text());
        settings.edtAccounts()->setText(fields.IedtAccounts()->text());
    }
    settings.edtT3AccountKind()->setText(fields.IedtT3AccountKind()->text());
    settings.edtT3CodeRules()->setText(fields.IedtT3CodeRules()->text());
    settings.edtT3CodePosition()->setText(fields.IedtT3CodePosition()->text());
}

} // namespace app
