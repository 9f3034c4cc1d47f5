#pragma once
#include <QMainWindow>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "app/AccountSetsRead.h"
#include "app/Guard.h"
#include "core/Cancel.h"
#include "app/pages/SheetImportPage.h"
#include "core/MainState.h"
#include "core/Prompter.h"
#include "import/ImportRun.h"
#include "import/engine/FieldMap.h"
#include "sheet/DataTable.h"
#include "t3/T3Reconcile.h"
#include "t3/T3Verification.h"

class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QSpinBox;
class QPushButton;
class QTabWidget;
class QTableView;
class QTimer;
class QVBoxLayout;
class NavButtonGroup;
namespace app {
class AccountSettings;
class ImportHistoryDialog;
class ExcelTableModel;
class FieldMapModel;
class InitResetPage;
class T3ImportFields;
class T3MoreZTPage;
class T3OneKeyPage;
class T3VerificationPage;
} // namespace app

// The main window: the top strip with the two account-set servers, the navigation column
// with its two tabs, and the five page groups of the main area (the general import page is
// app::SheetImportPage). It owns the shared state and the data grid's table, which the
// general import page and the one-key page show.
class TfrmMain : public QMainWindow {
    Q_OBJECT
public:
    static inline const QString kCaption = QStringLiteral("Vexa通用财务版Excel导入工具【15.0.1.8】");
    static inline const QString kT3Tab = QStringLiteral("T3专用导入");
    static inline const QString kPublicTab = QStringLiteral("Vexa通用导入");
    static inline const QString& kPeriodPage = app::SheetImportPage::kPeriodPage;
    static inline const QString& kNoAccountSet = imports::kNoAccountSetChosen;
    static inline const QString kNoT3AccountSet = QStringLiteral("请先选择需要导入的T3账套!");
    static inline const QString kHelpFile = QStringLiteral("Excel导入帮助.CHM");
    // What 帮助 says when the desktop could not show the help file: its path and how to open it.
    static QString helpNotShownText(const QString& file);
    // Gives each shown column of a grid the width of its content and caption, within
    // gridColumnCap (only that column when one is named); the grid scrolls sideways beyond.
    static void fitColumnsToContent(QTableView* view, int onlyColumn = -1);
    static int gridColumnCap(const QTableView* view) { return app::SheetImportPage::gridColumnCap(view); }
    static inline const QString kCloseDuringImport = QStringLiteral(
        "导入正在进行，是否在当前批次完成后停止导入并关闭程序？（已导入的数据保留。）");
    static inline const QString kCloseDuringMoreZT = QStringLiteral(
        "多账套导入正在进行，是否在当前步骤完成后停止导入并关闭程序？（已完成的账套保留，未完成的账套将被删除。）");

    static const QStringList& t3Items();     // ButtonGroup1, in design order
    static const QStringList& publicItems(); // ButtonGroup2, in design order

    using ImportPage = app::KindPage;

    // The named controls, each carrying its name as object name too; those of the general
    // import page are its own (app::SheetImportPage::Controls).
    struct Controls : app::SheetImportPage::Controls {
        // top strip
        QFrame* PnlZT = nullptr;
        QPushButton* btnQHZT = nullptr;
        QLabel* lblVexaZTName = nullptr;
        QPushButton* btnT3 = nullptr;
        QLabel* lblT3 = nullptr;
        QPushButton* btnOutputT3 = nullptr;
        QPushButton* btnCreateT3 = nullptr;
        QPushButton* btnHelp = nullptr;
        QLabel* lblS = nullptr;
        QLabel* lblE = nullptr;
        // navigation
        QTabWidget* PageControl2 = nullptr;
        QWidget* tsT3 = nullptr;
        QWidget* tsPublic = nullptr;
        NavButtonGroup* ButtonGroup1 = nullptr;
        NavButtonGroup* ButtonGroup2 = nullptr;
        // general-import page: gpnlMain, with its controls as the base holds them
        QFrame* gpnlMain = nullptr;
        app::SheetImportPage* SheetImportPage = nullptr;
        // T3 pages
        app::T3VerificationPage* T3VerificationPage = nullptr; // pT3Verification
        app::T3OneKeyPage* T3OneKeyPage = nullptr;             // pT3Import
        app::T3MoreZTPage* T3MoreZTPage = nullptr;             // pgMoreZT
        QFrame* pT3Verification = nullptr;
        QPushButton* btnT3Verification = nullptr;
        QLabel* vlblDept = nullptr;
        QLabel* vlblEmp = nullptr;
        QLabel* vlblUnits = nullptr;
        QLabel* vlblProduct = nullptr;
        QLabel* vlblProject = nullptr;
        QLabel* vlblCurrency = nullptr;
        QLabel* vlblAccount = nullptr;
        QLabel* vlblAccountQC = nullptr;
        QLabel* vlblUserName = nullptr;
        QLabel* vlblRowSum = nullptr;
        QLabel* vlblT3AccountKind = nullptr;
        QLabel* vlblT3PeriodNo = nullptr;
        QFrame* pT3Import = nullptr;
        QPushButton* btnT3Import = nullptr;
        QLabel* picImport = nullptr;
        QLabel* ilblImport = nullptr;
        app::T3ImportFields* T3ImportFields = nullptr; // IedtT3AccountKind, IedtT3CodeRules, …
        QFrame* pT3UFO = nullptr;
        // multi-account-set page
        QFrame* pgMoreZT = nullptr;
        QLineEdit* letT3SQLIP = nullptr;
        QLineEdit* letT3SQLSa = nullptr;
        QLineEdit* letT3SQLPass = nullptr;
        QPushButton* btnT3testCon = nullptr;
        QLabel* img1 = nullptr;
        QLineEdit* letVexaSQLIP = nullptr;
        QLineEdit* letVexaSQLSa = nullptr;
        QLineEdit* letVexaSQLPass = nullptr;
        QPushButton* btnVexatestCon = nullptr;
        QLabel* img2 = nullptr;
        QComboBox* cxLookupComboBox1 = nullptr;
        QLineEdit* letT3AccountKind = nullptr;
        QPushButton* btnSerchT3List = nullptr;
        QLabel* img3 = nullptr;
        QLineEdit* edtVexaZTName = nullptr;
        QLineEdit* letVexaDBName = nullptr;
        QLabel* img4 = nullptr;
        QPushButton* btnImport = nullptr;
        QProgressBar* ProgressBar2 = nullptr;
        QPlainTextEdit* Memo1 = nullptr;
        QPushButton* Button3 = nullptr;
    };

    // Without a prompter the window shows message boxes.
    explicit TfrmMain(core::Prompter* prompter = nullptr, QWidget* parent = nullptr);
    ~TfrmMain() override;

    core::Prompter& prompter() { return *m_prompter; }
    core::TMainState& state() { return m_state; }
    const core::TMainState& state() const { return m_state; }
    sheet::DataTable& excelTable() { return m_excel; }
    const Controls& ui() const { return m_ui; }

    std::vector<ImportPage>& importPages() { return m_ui.SheetImportPage->importPages(); }
    ImportPage* importPage(const QString& pageName) { return m_ui.SheetImportPage->importPage(pageName); }
    ImportPage* activeImportPage(); // the active page of PageControl1

    // Runs an event handler and shows what it throws in the error box.
    template <class Fn>
    bool guarded(Fn&& fn)
    {
        return app::guarded(*m_prompter, std::forward<Fn>(fn));
    }

    // ---- operations of the window --------------------------------------------------------
    void visibleShow(int iShow);
    void ButtonGroup1ButtonClicked(int Index);
    void ButtonGroup1Click();
    void PageControl2Change();
    void FormResize();
    void btnHelpClick();
    void Button3Click();
    void btnQHZTClick();
    void btnT3Click();
    // Loads the chosen Vexa account set's year, first period and standard (the period page,
    // the chart page's settings rows, the state); raises core::VexaError on database errors.
    void IniYearPeriod();
    // Reads the linked T3 account set into the one-key page, the chart page and the state.
    void IniT3ZTInfo();
    // Shows what app::readAccountSets read (on a worker) as the two above would have.
    using ShowRead = std::function<void(const app::AccountSetsRead&)>;
    ShowRead showAccountSets()
    {
        return [this](const app::AccountSetsRead& r) {
            app::showAccountSets(r, m_state, *m_ui.InitResetPage, *m_ui.AccountSettings, *m_ui.T3ImportFields);
        };
    }
    void bedtLoadExcelRightButtonClick();
    // Redraws grdExcel after its table's texts changed in place (import results).
    void refreshExcelGrid();
    app::ExcelTableModel* excelModel() const { return m_excelModel; }
    void btnGOAccountClick() { m_ui.SheetImportPage->btnGOAccountClick(); }
    // "一键导入" on the one-key page: the one-key run of the linked T3 year, the window locked
    // meanwhile, each step's rows in the data grid and its result on its label; after the run
    // the rows any step refused, with their reasons, in the grid and shown on the page.
    void btnT3ImportClick();
    // "核对" on the one-key page: the linked T3 year against the chosen account set; the
    // differences go into the data grid, shown under the page's buttons.
    void btnT3ReconcileClick();
    // "导出核对结果" on the one-key page: the last reconciliation's report (of "核对" or of the
    // run's end) saved as an .xlsx the person chooses, an existing file replaced after Yes.
    void btnT3ReconcileExportClick();
    // Chooses and confirms an account set of the configured server as its dialog does, unshown
    // (the start options, tests). False with the reason when it cannot be chosen.
    bool confirmAccountSet(bool vexa, const QString& name, QString& error);
    // "清空T3链接": forgets the linked T3 account set.
    void btnCreateT3Click();
    // "导出T3数据": the T3 data of the page shown written to a workbook the person chooses, then
    // loaded into the grid without asking again.
    void btnOutputT3Click();
    void picImportClick() {}
    void vlblProjectClick() {}
    // Empty when a login to the server's master database succeeds, else the reason.
    QString TestAdoCon(const QString& server, const QString& user, const QString& password);
    void IniT3ZTList();

    // While a T3 run or a report store works: the server buttons, the navigation, the one-key
    // button and the report buttons are disabled; the start and end times go to lblS and lblE.
    void ImportLock();
    void ImportUnLock();

    // The verification page's "校验": every T3 check of the linked T3 account set in one
    // run, each verdict on its label, the navigation locked meanwhile.
    void btnT3VerificationClick();
    // Reads the Vexa and the T3 account set again (into the state and the pages showing
    // them) and compares their standards.
    bool CheckT3AccountKind();
    // The verdicts of the checks that the last one-key load ran (empty outside one-key mode
    // or without a linked T3 account set).
    const std::vector<t3::T3Verdict>& oneKeyVerdicts() const { return m_ui.SheetImportPage->oneKeyVerdicts(); }
    app::ImportHistoryDialog* importHistoryDialog() const { return m_ui.SheetImportPage->importHistoryDialog(); }

    // Navigation by the visible texts, as a person does it (used by the screenshot mode).
    bool selectTab(const QString& caption);
    bool clickItem(const QString& caption);

    // ---- the front end's own choices, replaceable by tests -------------------------------
    // Asks for a file to save to; empty when cancelled.
    std::function<QString(const QString& title, const QString& proposedPath, const QString& filter)> chooseSaveFile;
    // Opens a document with the desktop's program for it.
    std::function<bool(const QUrl&)> openUrl;
    // Asks for the workbook to load; empty when cancelled.
    std::function<QString(const QString& filter)> chooseOpenFile;
    // Runs the T3 checks of the one-key loader by their kinds ("部门", "币种校验", ...) and
    // returns their verdicts; t3::runT3Checks by default. Unset, the loader runs no checks.
    std::function<std::vector<t3::T3Verdict>(const QStringList& kinds)> runT3Checks;

Q_SIGNALS:
    // grdExcel's table was emptied (rows and columns).
    void excelTableReset();
    // The map table of that page was rebuilt from its field definition.
    void fieldMapReset(const QString& pageName);

protected:
    void resizeEvent(QResizeEvent* event) override;
    // During an import or a multi-account run closing asks, and the window closes once the
    // run has stopped after its current batch or step.
    void closeEvent(QCloseEvent* event) override;

private:
    void FormCreate();
    void buildLayout();
    QWidget* buildTopStrip();
    QWidget* buildNavigation();
    QWidget* buildMainArea();
    QFrame* buildGeneralImportPage();
    QFrame* buildT3UfoPage();
    void connectHandlers();

    bool isT3TabActive() const;
    bool isPublicTabActive() const;
    void prepareMoreZTPage();
    void setUpGrids();
    void onItemMoved(NavButtonGroup* group, int from, int to);
    void setBgIndex(NavButtonGroup* group, int index);

    std::unique_ptr<core::Prompter> m_ownPrompter;
    core::Prompter* m_prompter = nullptr;
    core::TMainState m_state;
    sheet::DataTable m_excel;
    app::ExcelTableModel* m_excelModel = nullptr;
    // The last reconciliation of the one-key page, for "导出核对结果".
    std::optional<t3::ReconcileReport> m_reconcileReport;
    void setReconcileReport(std::optional<t3::ReconcileReport> report);
    // The one-key page shows the grid's rows under that caption, or hides them when there are
    // none.
    void showOneKeyRows(const QString& caption);
    Controls m_ui;
    // The group whose item bgIndex counts in; the two groups share the one index.
    NavButtonGroup* m_bgGroup = nullptr;
    // Closing was confirmed during a run: the window goes when the run has ended.
    bool m_closeAfterRun = false;
    // The one-key run is going on (on its worker), and the user's stop of it.
    bool m_oneKeyRunning = false;
    // "导出T3数据" is going on (on its worker).
    bool m_exportRunning = false;
    core::CancelToken m_oneKeyCancel;
};
