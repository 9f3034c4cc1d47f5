#pragma once
#include <QWidget>

#include "t3/T3AccountInfo.h"

class QLineEdit;
class QLabel;

namespace app {

class AccountSettings;

// The facts of the linked T3 account set on the one-key page: its standard, code rule and
// category order, and the two hidden fields that carry the code rule and the category
// configuration over to the chart import.
class T3ImportFields : public QWidget {
    Q_OBJECT
public:
    explicit T3ImportFields(QWidget* parent = nullptr);

    QLineEdit* IedtT3AccountKind() const { return m_kind; }
    QLineEdit* IedtT3CodeRules() const { return m_rules; }
    QLineEdit* IedtT3CodePosition() const { return m_position; }
    QLineEdit* IedtCodeRule() const { return m_codeRule; }
    QLineEdit* IedtAccounts() const { return m_accounts; }

    void clear();

private:
    QLineEdit* m_kind;
    QLineEdit* m_rules;
    QLineEdit* m_position;
    QLineEdit* m_codeRule;
    QLineEdit* m_accounts;
};

// Shows what IniT3ZTInfo found: the one-key page's fields always; the chart page's code rule
// and configuration when the one-key page is shown or the chart page's standard is not
// "自定义"; the chart page's three T3 fields always.
void showT3ZTInfo(const t3::TT3ZTInfo& info, bool T3oneKey, T3ImportFields& fields, AccountSettings& settings);

} // namespace app
