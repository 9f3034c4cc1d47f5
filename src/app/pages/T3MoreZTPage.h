#pragma once
#include <QFrame>
#include <QPointer>
#include <atomic>
#include <exception>
#include <functional>
#include <vector>

#include "core/MainState.h"
#include "core/Prompter.h"
#include "reports/UfoReport.h"
#include "t3/T3MoreZTRun.h"
#include "t3/T3ZTList.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QThread;

namespace app {

class TSHowT3ListDBListFrom;

// The page "T3一键导入多账套" (pgMoreZT): four numbered rows (T3 server, Vexa server, main T3
// account set, Vexa account-set name), each with the check mark shown when it is valid; the
// start button with its progress bar; the log and "保存日志".
//
// The run goes on a thread of its own: the window stays responsive, the bar and the log
// follow the run as it reports, and the start button, the rows and the window's navigation
// stay locked until it ends. The run works on its own copy of the account sets, moved from
// year to year on its thread; the window's choice stays as it is. It still owns the T3 check
// message while it goes on; the lock keeps the rest of the window away from that.
class T3MoreZTPage : public QFrame {
    Q_OBJECT
public:
    T3MoreZTPage(core::Prompter& prompter, core::TMainState& state, reports::NavigationLock lock,
                 QWidget* parent = nullptr);
    // A run still going on is stopped at its next step and waited for.
    ~T3MoreZTPage() override;

    // row 1
    QLineEdit* letT3SQLIP() const { return m_letT3SQLIP; }
    QLineEdit* letT3SQLSa() const { return m_letT3SQLSa; }
    QLineEdit* letT3SQLPass() const { return m_letT3SQLPass; }
    QPushButton* btnT3testCon() const { return m_btnT3testCon; }
    QLabel* img1() const { return m_img1; }
    // row 2
    QLineEdit* letVexaSQLIP() const { return m_letVexaSQLIP; }
    QLineEdit* letVexaSQLSa() const { return m_letVexaSQLSa; }
    QLineEdit* letVexaSQLPass() const { return m_letVexaSQLPass; }
    QPushButton* btnVexatestCon() const { return m_btnVexatestCon; }
    QLabel* img2() const { return m_img2; }
    // row 3
    QComboBox* cxLookupComboBox1() const { return m_cxLookupComboBox1; }
    QLineEdit* letT3AccountKind() const { return m_letT3AccountKind; }
    QPushButton* btnSerchT3List() const { return m_btnSerchT3List; }
    QLabel* img3() const { return m_img3; }
    // row 4
    QLineEdit* edtVexaZTName() const { return m_edtVexaZTName; }
    QLineEdit* letVexaDBName() const { return m_letVexaDBName; }
    QLabel* img4() const { return m_img4; }
    // the run
    QPushButton* btnImport() const { return m_btnImport; }
    // "取消" (btnMoreZTCancel): shown while the run goes on; it stops after the current step.
    QPushButton* btnCancel() const { return m_btnCancel; }
    QProgressBar* ProgressBar2() const { return m_progressBar2; }
    QPlainTextEdit* Memo1() const { return m_memo1; }
    QPushButton* Button3() const { return m_button3; }

    // Fills rows 1 and 2 from the settings files that report a tested connection and tests
    // them again (check marks 1 and 2); the lookup and the name field are enabled exactly
    // when their server row is valid. Whatever fails on the way is left for the person to
    // fix on the page: nothing is reported.
    void prepare();

    // Empty when a login to the server's master database succeeds, else the reason.
    QString TestAdoCon(const QString& server, const QString& user, const QString& password);
    // Reloads the T3 account-set list of the lookup (cxLookupComboBox1), keeping the choice
    // when it is still listed. Database errors raise core::VexaError.
    void IniT3ZTList();
    const std::vector<t3::TT3ZTEntry>& t3ZTList() const { return m_t3List; }

    // ---- event handlers ----------------------------------------------------------------
    // The three row buttons: test and save a server row, or show the main account's years.
    void btinTestcon(QObject* sender);
    void btnT3testConClick();
    // The database name follows the account-set name.
    void edtVexaZTNameChange();
    // The choice of the main T3 account set: its mark and standard.
    void cxLookupComboBox1Change();
    // "开始执行导入": the start's checks, then the run on its thread.
    void btnImportClick();

    // Opens the window "子账套列表" modally; replaceable by tests.
    std::function<void(TSHowT3ListDBListFrom&)> showSubList;

    // ---- the run -----------------------------------------------------------------------
    bool running() const { return m_thread != nullptr; }
    // Asks the run to stop after the step it is in (the account set it is making goes).
    void requestStop() { m_stop = true; }
    // How the last run ended (as far as it got).
    const t3::TMoreZTOutcome& lastOutcome() const { return m_outcome; }

Q_SIGNALS:
    void runStarted();
    // The run ended, whichever way; the page is unlocked and any error told.
    void runEnded();

private:
    class RunObserver;
    class ThreadPrompter;
    friend class RunObserver;
    friend class ThreadPrompter;

    void applyStart(const t3::TMoreZTStart& start);
    void CreateTreadDoWork(const t3::TMoreZTRequest& request);
    // The bar as the run's last progress message left it (0x88AE).
    void GetWM_CreateZT_MYMessage(const t3::TMoreZTProgress& bar);
    void appendLog(const QString& line);
    void setLocked(bool locked);
    void onRunFinished();
    void stopAndWait();

    core::Prompter& m_prompter;
    core::TMainState& m_state;
    reports::NavigationLock m_lock;
    std::vector<t3::TT3ZTEntry> m_t3List;
    QThread* m_thread = nullptr;
    std::atomic<bool> m_stop = false;
    std::atomic<bool> m_closing = false;
    t3::TMoreZTOutcome m_outcome;
    std::exception_ptr m_error;
    // Receives what the run's thread hands to this one.
    QObject* m_bridge = nullptr;
    QLineEdit* m_letT3SQLIP = nullptr;
    QLineEdit* m_letT3SQLSa = nullptr;
    QLineEdit* m_letT3SQLPass = nullptr;
    QPushButton* m_btnT3testCon = nullptr;
    QLabel* m_img1 = nullptr;
    QLineEdit* m_letVexaSQLIP = nullptr;
    QLineEdit* m_letVexaSQLSa = nullptr;
    QLineEdit* m_letVexaSQLPass = nullptr;
    QPushButton* m_btnVexatestCon = nullptr;
    QLabel* m_img2 = nullptr;
    QComboBox* m_cxLookupComboBox1 = nullptr;
    QLineEdit* m_letT3AccountKind = nullptr;
    QPushButton* m_btnSerchT3List = nullptr;
    QLabel* m_img3 = nullptr;
    QLineEdit* m_edtVexaZTName = nullptr;
    QLineEdit* m_letVexaDBName = nullptr;
    QLabel* m_img4 = nullptr;
    QPushButton* m_btnImport = nullptr;
    QPushButton* m_btnCancel = nullptr;
    QProgressBar* m_progressBar2 = nullptr;
    QPlainTextEdit* m_memo1 = nullptr;
    QPushButton* m_button3 = nullptr;
};

} // namespace app
