#pragma once
#include <QWidget>
#include <vector>

#include "connections/AccountPeriods.h"
#include "core/MainState.h"
#include "core/Prompter.h"

class QLabel;
class QPushButton;
class QSpinBox;
class QTableWidget;

namespace app {

class AccountSettings;

// The content of the page "期间重置" (tshInitReset): fiscal year and first period, the periods
// of the year, and the two buttons that rewrite or extend the calendar of the chosen Vexa
// account set.
class InitResetPage : public QWidget {
    Q_OBJECT
public:
    explicit InitResetPage(core::Prompter& prompter, QWidget* parent = nullptr);

    QSpinBox* sedtYear() const { return m_sedtYear; }
    QSpinBox* sedtPeriod() const { return m_sedtPeriod; }
    QTableWidget* grdPeriods() const { return m_grdPeriods; }
    QPushButton* Button1() const { return m_button1; }
    QPushButton* Button2() const { return m_button2; }

    // Reads the chosen account set's year, first period, standard and code rule into the page,
    // the state (VexaiYear, VexaPeriodNo, VexaAccountKind) and, when given, the chart page's
    // settings rows; then shows the periods of the year. Raises core::VexaError on database
    // errors or a stored year that is not a whole number.
    void IniYearPeriod(core::TMainState& state, AccountSettings* settings);
    // The same with what was read already (p, and the periods of its year): no server call
    // unless the year lies outside the year field's range.
    void showYearPeriod(const connections::TVexaYearPeriod& p, const std::vector<connections::TPeriodRow>& periods,
                        core::TMainState& state, AccountSettings* settings);

    // Fills the grid with the periods of the year (stored, or twelve months proposed). The grid
    // is emptied first, so it stays empty when this raises core::VexaError.
    void InitPeriodList(const QString& aYear);

    // The grid's rows as texts, in grid order.
    std::vector<connections::TPeriodRow> periodRows() const;
    void setPeriodRows(const std::vector<connections::TPeriodRow>& rows);

public Q_SLOTS:
    void sedtYearChange(const QString& text);
    void Button1Click(); // 重置期间
    void Button2Click(); // 追加期间

private:
    core::Prompter& m_prompter;
    QLabel* m_lblYear;
    QSpinBox* m_sedtYear;
    QLabel* m_lblPeriod;
    QSpinBox* m_sedtPeriod;
    QTableWidget* m_grdPeriods;
    QPushButton* m_button1;
    QPushButton* m_button2;
};

} // namespace app
