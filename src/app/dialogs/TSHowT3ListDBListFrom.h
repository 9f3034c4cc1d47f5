#pragma once
#include <QDialog>
#include <vector>

#include "core/Prompter.h"
#include "t3/T3MoreZTRun.h"

class QPushButton;
class QTableWidget;

namespace app {

// The window "子账套列表": every fiscal year of the main T3 account set's account, oldest
// first, each with its account-set id, name, year, database and remark; the year whose
// database is the main one carries the mark "主账套标识". Read-only; "关闭" closes it.
class TSHowT3ListDBListFrom : public QDialog {
    Q_OBJECT
public:
    explicit TSHowT3ListDBListFrom(core::Prompter& prompter, QWidget* parent = nullptr);

    // Set before the window is shown.
    QString MainT3DBName;
    QString MainT3ZTID;
    QString MainT3ZTCode;
    QString MainT3ZTYear;
    QString MaincAcc_id;

    QTableWidget* cxGrid1() const { return m_grid; }
    QPushButton* btnClose() const { return m_close; }
    // The rows as listed when the window was last shown.
    const std::vector<t3::TT3SubZT>& rows() const { return m_rows; }

    // Reads the years of MaincAcc_id from the T3 server into the list (done on showing); a
    // database error is told and leaves the list empty.
    void FormShow();

protected:
    void showEvent(QShowEvent* event) override;

private:
    core::Prompter& m_prompter;
    QTableWidget* m_grid = nullptr;
    QPushButton* m_close = nullptr;
    std::vector<t3::TT3SubZT> m_rows;
};

} // namespace app
