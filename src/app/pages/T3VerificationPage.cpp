#include "app/pages/T3VerificationPage.h"
#include "app/ChosenAccountSets.h"

#include "t3/T3DataVer.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/BackgroundRun.h"
#include "app/Guard.h"
#include "app/ImportDispatch.h"
#include "app/pages/RedNote.h"
#include "connections/PublicMethod.h"

namespace app {

namespace {

// The check labels top to bottom, in the order of t3::t3VerificationLines.
const char* const kCheckLabels[] = {"vlblDept",     "vlblEmp",     "vlblUnits",     "vlblProduct",  "vlblProject",
                                    "vlblCurrency", "vlblAccount", "vlblAccountQC", "vlblUserName", "vlblRowSum"};

} // namespace

T3VerificationPage::T3VerificationPage(core::Prompter& prompter, core::TMainState& state, reports::NavigationLock lock,
                                       std::function<void(const AccountSetsRead&)> showAccountSets, QWidget* parent)
    : QFrame(parent), m_prompter(prompter), m_state(state), m_lock(std::move(lock)),
      m_showAccountSets(std::move(showAccountSets))
{
    setObjectName(QStringLiteral("pT3Verification"));
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(4, 4, 4, 4);
    l->addWidget(redNote(QStringLiteral("说明：基础数据校验功能，只针对用友T3。"), this));
    auto label = [this, l](const char* name, const QString& text) {
        auto* shown = new QLabel(text, this);
        shown->setObjectName(QString::fromLatin1(name));
        shown->setWordWrap(true);
        shown->setTextInteractionFlags(Qt::TextSelectableByMouse);
        l->addWidget(shown);
        return shown;
    };
    const std::vector<t3::T3ReportLine> before = t3::t3VerificationLines({});
    for (size_t i = 0; i < before.size(); ++i)
        m_checkLabels.push_back(label(kCheckLabels[i], before[i].text));
    m_vlblT3AccountKind = label("vlblT3AccountKind", t3::kAccountKindNotChecked);
    m_vlblT3PeriodNo = label("vlblT3PeriodNo", t3::kPeriodNoNotChecked);

    auto* buttons = new QHBoxLayout;
    m_button = new QPushButton(QStringLiteral("校验"), this);
    m_button->setObjectName(QStringLiteral("btnT3Verification"));
    buttons->addWidget(m_button);
    buttons->addStretch(1);
    l->addLayout(buttons);
    l->addStretch(1);

    connect(m_button, &QPushButton::clicked, this,
            [this] { guarded(m_prompter, [this] { btnT3VerificationClick(); }); });
}

void T3VerificationPage::showVerdicts()
{
    const std::vector<t3::T3ReportLine> lines = t3::t3VerificationLines(m_verdicts);
    for (size_t i = 0; i < lines.size() && i < m_checkLabels.size(); ++i)
        m_checkLabels[i]->setText(lines[i].text);
}

void T3VerificationPage::btnT3VerificationClick()
{
    if (m_lock.ImportLock)
        m_lock.ImportLock();
    // Dates are compared as yyyy-MM-dd whatever the desktop shows, so the run does not
    // depend on the desktop's short-date format.
    if (app::chosenAccountSets().DBT3Name.isEmpty()) {
        if (m_lock.ImportUnLock)
            m_lock.ImportUnLock();
        m_prompter.info(t3::kNoT3Link);
        return;
    }
    m_verdicts.clear();
    showVerdicts();
    m_vlblT3AccountKind->setText(t3::kAccountKindRunning);
    m_vlblT3PeriodNo->setText(t3::kPeriodNoRunning);

    m_state.T3Check = true;
    m_state.bT3QC = true;
    struct EndOfRun {
        T3VerificationPage* page;
        ~EndOfRun()
        {
            if (page->m_lock.ImportUnLock)
                page->m_lock.ImportUnLock();
            page->m_state.T3Check = false;
        }
    } endOfRun{this};

    // The checks and the comparison work on the account sets chosen when the run starts, on a
    // worker with its own state; each verdict is shown by the UI thread as it comes, the worker
    // waiting, and the window's state takes the run's once the account sets are read again.
    const connections::AccountSets sets = chosenAccountSets();
    core::TMainState runState = m_state;
    UiThreadPrompter prompter(m_prompter, this);
    AccountSetsRead read;
    t3::T3Comparison kind, periodNo;
    {
        const RunLock still({m_button});
        runInBackground([&] {
            t3::runT3Checks(sets, t3::t3VerificationKinds(), prompter, [&](const t3::T3Verdict& v) {
                if (v.kind == QStringLiteral("币种校验"))
                    runState.bISEnabled = v.multiCurrency;
                callOnUiThread(this, [&] {
                    m_verdicts.push_back(v);
                    if (v.kind == QStringLiteral("币种校验"))
                        m_state.bISEnabled = v.multiCurrency;
                    showVerdicts();
                });
            });
            read = readAccountSets(sets, runState, prompter);
        });
    }
    m_state = runState;
    if (m_showAccountSets)
        m_showAccountSets(read);
    // What the comparison reads of the period calendars is short and goes after the showing,
    // which sets the state's numbers as the period page shows them.
    runState = m_state;
    runInBackground([&] {
        kind = t3::compareT3AccountKind(runState);
        periodNo = t3::compareT3PeriodNo(sets, runState);
    });
    m_state = runState;
    m_vlblT3AccountKind->setText(kind.text);
    m_vlblT3PeriodNo->setText(periodNo.text);
}

} // namespace app
