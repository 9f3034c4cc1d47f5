#pragma once
#include <QFrame>
#include <functional>
#include <vector>

#include "app/AccountSetsRead.h"
#include "core/MainState.h"
#include "core/Prompter.h"
#include "reports/UfoReport.h"
#include "t3/T3Verification.h"

class QLabel;
class QPushButton;

namespace app {

// The page "T3基础数据校验" (pT3Verification): the red note, the twelve verdict labels and the
// button "校验" that runs every check of the linked T3 account set and compares the two
// account sets' standards and period calendars.
class T3VerificationPage : public QFrame {
    Q_OBJECT
public:
    // Before they are compared the chosen Vexa and the linked T3 account set are read again
    // (on the run's worker); showAccountSets shows what was read on the window's pages.
    T3VerificationPage(core::Prompter& prompter, core::TMainState& state, reports::NavigationLock lock,
                       std::function<void(const AccountSetsRead&)> showAccountSets, QWidget* parent = nullptr);

    QPushButton* btnT3Verification() const { return m_button; }
    QLabel* vlblDept() const { return m_checkLabels[0]; }
    QLabel* vlblEmp() const { return m_checkLabels[1]; }
    QLabel* vlblUnits() const { return m_checkLabels[2]; }
    QLabel* vlblProduct() const { return m_checkLabels[3]; }
    QLabel* vlblProject() const { return m_checkLabels[4]; }
    QLabel* vlblCurrency() const { return m_checkLabels[5]; }
    QLabel* vlblAccount() const { return m_checkLabels[6]; }
    QLabel* vlblAccountQC() const { return m_checkLabels[7]; }
    QLabel* vlblUserName() const { return m_checkLabels[8]; }
    QLabel* vlblRowSum() const { return m_checkLabels[9]; }
    QLabel* vlblT3AccountKind() const { return m_vlblT3AccountKind; }
    QLabel* vlblT3PeriodNo() const { return m_vlblT3PeriodNo; }

    // "校验": refused without a linked T3 account set; otherwise the navigation is locked,
    // each verdict goes on its label as it comes, and the run ends unlocked with T3Check
    // false however it ends. The checks and the reading run on a worker while the window stays
    // live; the button is still meanwhile. Database errors propagate as core::VexaError after that.
    void btnT3VerificationClick();

    // The verdicts of the last run (as far as it got).
    const std::vector<t3::T3Verdict>& verdicts() const { return m_verdicts; }

private:
    void showVerdicts();

    core::Prompter& m_prompter;
    core::TMainState& m_state;
    reports::NavigationLock m_lock;
    std::function<void(const AccountSetsRead&)> m_showAccountSets;
    std::vector<t3::T3Verdict> m_verdicts;
    std::vector<QLabel*> m_checkLabels; // top to bottom, as t3VerificationLines gives them
    QLabel* m_vlblT3AccountKind = nullptr;
    QLabel* m_vlblT3PeriodNo = nullptr;
    QPushButton* m_button = nullptr;
};

} // namespace app
