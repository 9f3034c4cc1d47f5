#pragma once
#include <QString>
#include <QWidget>
#include <vector>

class QComboBox;
class QLineEdit;
class QLabel;

namespace app {

// The two settings rows above the chart-of-accounts map: the Vexa standard with its code
// rule and category configuration, and the three read-only facts of the linked T3 account set.
class AccountSettings : public QWidget {
    Q_OBJECT
public:
    // One item of the standard list: its name as the Vexa account set knows it, and what
    // choosing it fills in.
    struct TStandard {
        QString name;
        QString codeRule;
        QString accounts;
    };
    static const std::vector<TStandard>& standards();
    static inline const QString kCustom = QStringLiteral("自定义");

    explicit AccountSettings(QWidget* parent = nullptr);

    QComboBox* cmbZhunZe() const { return m_cmbZhunZe; }
    QLineEdit* edtCodeRule() const { return m_edtCodeRule; }
    QLineEdit* edtAccounts() const { return m_edtAccounts; }
    QLineEdit* edtT3AccountKind() const { return m_edtT3AccountKind; }
    QLineEdit* edtT3CodeRules() const { return m_edtT3CodeRules; }
    QLineEdit* edtT3CodePosition() const { return m_edtT3CodePosition; }

    // What confirming a Vexa account set puts here: the account set's own code rule and
    // configuration; when its standard is one of the list, that entry is selected (without the
    // click handling) and both edits are locked. Otherwise the selection stays as it is and both
    // edits are open, so the account set's texts can be seen to and changed before an import.
    void presetFromAccountSet(const QString& accountKind, const QString& accounts, const QString& codeRule);

    // Empties the three T3 fields (the T3 link was dropped).
    void clearT3Fields();

public Q_SLOTS:
    // The user chose an item of the standard list.
    void cmbZhunZeClick();

private:
    QComboBox* m_cmbZhunZe;
    QLineEdit* m_edtCodeRule;
    QLineEdit* m_edtAccounts;
    QLineEdit* m_edtT3AccountKind;
    QLineEdit* m_edtT3CodeRules;
    QLineEdit* m_edtT3CodePosition;
};

} // namespace app
