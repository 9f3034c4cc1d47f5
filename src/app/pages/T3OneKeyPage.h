#pragma once
#include "t3/T3OneKeyRun.h"
#include <QFrame>
#include <vector>

#include "core/MainState.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QTableView;
class QVBoxLayout;

namespace app {

class T3ImportFields;

// The page "T3一键导入" (pT3Import): the red note, the check box "导入多年账"
// (cbT3YearsOfAccounts), the facts of the linked T3 account set (T3ImportFields), the ten
// step labels, the waiting picture picImport with its note ilblImport (both hidden until a
// run shows them), the buttons "一键导入" (btnT3Import), "核对" and "导出核对结果", and under
// them the rows a run refused or a reconciliation found different.
class T3OneKeyPage : public QFrame {
    Q_OBJECT
public:
    static inline const QString& kRunning = t3::kOneKeyRunning;
    static inline const QString& kRunningYears = t3::kOneKeyRunningYears;
    static constexpr int kSteps = 10;
    // The captions of the rows under the buttons.
    static inline const QString kRefusedRowsCaption = QStringLiteral("以下行未导入，原因见“导入结果”列：");
    static inline const QString kDifferencesCaption = QStringLiteral("核对结果的不一致之处：");

    explicit T3OneKeyPage(core::TMainState& state, QWidget* parent = nullptr);

    T3ImportFields* fields() const { return m_fields; }
    QCheckBox* cbT3YearsOfAccounts() const { return m_years; }
    QPushButton* btnT3Import() const { return m_button; }
    QLabel* picImport() const { return m_picture; }
    QLabel* ilblImport() const { return m_note; }
    // The label of step 1-10 (ilblDept … ilblVoucher); null for another number.
    QLabel* stepLabel(int step) const;
    // Beside each step label: how many of its rows were refused (ilblDeptRefused …), hidden
    // while none was.
    QLabel* refusedLabel(int step) const;
    // The reconciliation's verdict (ilblReconcile), its whole report as the tool tip; and the
    // button "核对" (btnT3Reconcile) that runs it on demand.
    QLabel* ilblReconcile() const { return m_reconcile; }
    QPushButton* btnT3Reconcile() const { return m_reconcileButton; }
    // "导出核对结果" (btnT3ReconcileExport): saves the last reconciliation's report as a
    // workbook; disabled until there is a report.
    QPushButton* btnT3ReconcileExport() const { return m_exportButton; }
    // "取消" (btnT3Cancel): shown with the running note, it stops the run after its batch.
    QPushButton* btnT3Cancel() const { return m_cancelButton; }
    // Under the buttons: the rows the window's data grid holds when they concern this page
    // (the rows a run refused with their reasons, the reconciliation's differences), read-only,
    // under a caption (lblT3Rows) saying what they are. Hidden until showRows; the window
    // gives the table its model.
    QTableView* grdT3Rows() const { return m_rows; }
    QLabel* lblT3Rows() const { return m_rowsCaption; }
    void showRows(const QString& caption);
    void hideRows();
    void setStepRefused(int step, int count);
    void setReconciliation(const QStringList& lines);

    // Every step label back to its text before a run ("部门基本信息导入：未完成" …), the rows
    // under the buttons hidden.
    void resetStepLabels();
    // The step's label: its prefix + result ("完成。", or the reason it was skipped).
    void setStepResult(int step, const QString& result);
    // Shows the picture and the note of a running import (the slower wording for several
    // years), centred on the page; hideRunning hides both again.
    void showRunning(bool multiYear);
    void hideRunning();
    // Centres the picture and its note on the page and brings them to the front.
    void placePicture();

    // Any click on "导入多年账", checking or unchecking, starts a multi-year migration again
    // from its first year: bT3Years and bT3QC become true.
    void cbT3YearsOfAccountsClick();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    core::TMainState& m_state;
    T3ImportFields* m_fields = nullptr;
    QCheckBox* m_years = nullptr;
    std::vector<QLabel*> m_stepLabels;
    std::vector<QLabel*> m_refusedLabels;
    QLabel* m_reconcile = nullptr;
    QPushButton* m_reconcileButton = nullptr;
    QPushButton* m_exportButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
    QVBoxLayout* m_column = nullptr;
    QLabel* m_rowsCaption = nullptr;
    QTableView* m_rows = nullptr;
    QLabel* m_picture = nullptr;
    QLabel* m_note = nullptr;
    QPushButton* m_button = nullptr;
};

} // namespace app
