#pragma once
#include <QFrame>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "core/Cancel.h"
#include "core/ImportProgress.h"
#include "core/MainState.h"
#include "core/Prompter.h"
#include "import/ImportRun.h"
#include "import/engine/FieldMap.h"
#include "sheet/DataTable.h"
#include "sheet/SheetChoice.h"
#include "t3/T3Verification.h"

class QAction;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTableView;
class QTimer;

namespace app {

class AccountSettings;
class ExcelTableModel;
class FieldMapModel;
class ImportHistoryDialog;
class InitResetPage;

// What the window shows of an import kind beyond the kind itself: the object names of its
// page, map grid and clear-first box (the names the product's users and tests know), where
// the box stands and whether the loader hides the sheet column sGroup.
struct KindPageNames {
    const char* pageName;     // tsh...
    const char* checkName;    // its clear-first check box
    const char* mapGridName;  // its map grid
    bool keepsDesignPlace;    // check box not moved as the window is resized
    bool hidesSGroup = false; // the loader hides the sheet column sGroup on this page
};
KindPageNames kindPageNames(imports::KindId id);

// One page of PageControl1. The period page has no kind, map grid, check box or table
// content.
struct KindPage {
    QString caption;                           // its navigation item
    QString pageName;                          // tsh...
    const imports::ImportKind* kind = nullptr; // what it imports: map grid, fill, caption of the check box
    QString checkName;                         // its clear-first check box
    QString mapGridName;                       // its map grid
    bool keepsDesignPlace = false;             // check box not moved by placeCheckBoxes
    bool hidesSGroup = false;                  // the loader hides the sheet column sGroup
    QWidget* page = nullptr;
    QTableView* grid = nullptr;
    QCheckBox* check = nullptr;
    // "更新已有记录", left of the clear-first box, on the pages of kinds that update by code:
    // cbUpdate<page name without tsh>. It and the clear-first box exclude each other.
    QCheckBox* update = nullptr;
    QPushButton* restoreDefault = nullptr; // "恢复默认": btnMapDefault<page name without tsh>
    engine::FieldMapTable map;
    FieldMapModel* model = nullptr; // the grid's view of map
};

// The general import page (gpnlMain): the workbook strip, one page per import kind (and the
// period page) with its map grid, the data grid and the bottom strip with the progress, the
// summary and the import buttons. It loads workbooks into the window's data table and runs
// the kind imports on a worker thread, the window staying live; 取消 stops a run after its
// current batch.
class SheetImportPage : public QFrame, public core::ImportProgress {
    Q_OBJECT
public:
    static inline const QString kPeriodPage = QStringLiteral("期间重置");

    // What the page asks of the window; each is looked up when it is needed.
    struct Host {
        std::function<QString(const QString& filter)> chooseOpenFile;
        std::function<QString(const QString& title, const QString& proposedPath, const QString& filter)> chooseSaveFile;
        std::function<std::vector<t3::T3Verdict>(const QStringList& kinds)> runT3Checks;
        // Disabled while an import runs (with the page's own file strip, pages and buttons).
        std::function<QList<QWidget*>()> lockedDuringRun;
    };

    SheetImportPage(core::Prompter& prompter, core::TMainState& state, sheet::DataTable& excel,
                    ExcelTableModel& excelModel, Host host, QWidget* parent = nullptr);

    // The named controls, each carrying its name as object name too.
    struct Controls {
        QGridLayout* gpnlMainLayout = nullptr;
        QFrame* Panel1 = nullptr;
        QLineEdit* bedtLoadExcel = nullptr;
        QAction* bedtLoadExcelButton = nullptr; // the button at the file field's right end
        QComboBox* cbSheet = nullptr;           // the workbook's sheets, the first by default
        QSpinBox* edtHeaderRow = nullptr;       // the sheet row of the column names
        QTabWidget* PageControl1 = nullptr;
        QWidget* accountSettingsArea = nullptr;          // tshAccount: the rows above its map grid
        app::AccountSettings* AccountSettings = nullptr; // cmbZhunZe, edtCodeRule, edtAccounts, edtT3…
        app::InitResetPage* InitResetPage = nullptr;     // the content of tshInitReset
        QFrame* cxGrid2 = nullptr;
        QTableView* grdExcel = nullptr;
        QFrame* gpnlBottom = nullptr;
        QProgressBar* ProgressBar1 = nullptr;
        QLabel* lblMsgInfo = nullptr;
        QPushButton* btnOutputFailed = nullptr;  // 导出失败行
        QPushButton* btnTemplate = nullptr;      // 下载模板
        QPushButton* btnRehearse = nullptr;      // 试导入
        QPushButton* btnImportHistory = nullptr; // 导入记录
        QPushButton* btnUndoImport = nullptr;    // 撤销上次导入
        QPushButton* btnGOAccount = nullptr;
        QPushButton* btnCancelRun = nullptr; // 取消: shown while an import runs
        QTimer* Timer1 = nullptr;
    };
    const Controls& ui() const { return m_ui; }

    std::vector<KindPage>& importPages() { return m_pages; }
    KindPage* importPage(const QString& pageName);
    KindPage* importPageByCaption(const QString& caption);
    KindPage* activeImportPage(); // the active page of PageControl1
    KindPage* pageOfKind(const imports::ImportKind* kind);

    // Shows the page of that navigation item in PageControl1 with a map rebuilt from its
    // field definition; false when the caption names no page.
    bool openPage(const QString& caption);
    // Shows or hides the file strip, the data grid and the bottom strip as the page shown
    // asks, and forgets the workbook chosen.
    void showPartsOfPage();
    // Puts PageControl1 back into its place in the page's layout.
    void placePageControl1();
    // The clear-first and update boxes at the right edge of PageControl1.
    void placeCheckBoxes();
    // Empties the data grid (rows and columns).
    void clearExcelGrid();
    void PageControl1Change();

    // Gives each shown column of a grid the width of its content and caption, within
    // gridColumnCap (only that column when one is named); the grid scrolls sideways beyond.
    static void fitColumnsToContent(QTableView* view, int onlyColumn = -1);
    static int gridColumnCap(const QTableView* view);
    // The data grids' common set-up: no sorting, columns as wide as their content, rows of
    // one height.
    static void setUpGridView(QTableView* view);

    void bedtLoadExcelRightButtonClick();
    // The sheet or header row changed: the loaded workbook is read again with them.
    void sheetChoiceChanged();
    sheet::SheetChoice currentSheetChoice() const;
    // Editing of grdExcel follows the focused row: a row imported with "成功" is locked.
    void grdExcelFocusedRecordChanged(int row);
    // Redraws grdExcel after its table's texts changed in place (import results).
    void refreshExcelGrid();
    // A one-key step's rows were put into the data table: they are shown as a load shows them.
    void showStepRows(const imports::ImportKind* kind);
    void btnGOAccountClick();
    // "试导入": the import of the page as "导入" runs it, every verdict in the grid and the
    // summary after "试导入：", then undone in the account set. The grid keeps those verdicts
    // for reading; the next "导入" starts from the results the rows had before.
    void btnRehearseClick();
    // "取消": the run going on stops after its current batch.
    void btnCancelRunClick();
    // The widgets that stay still while a run works on the page's rows (取消 is not one).
    QList<QWidget*> widgetsLockedDuringRun() const;
    // Those and what the window adds (the server strip, the navigation).
    QList<QWidget*> widgetsStillDuringRun() const;
    // Another run of the window over the page (the T3 export): 取消 is shown and sets token;
    // nullptr hides it again.
    void offerCancel(core::CancelToken* token);
    // Whether one of the page's imports is going on (its worker has not ended).
    bool running() const { return m_running; }
    // "撤销上次导入": the core's plan, confirmed, then the undo; refusals as plain messages.
    void btnUndoImportClick();
    // "导入记录": the history of imports in a window of its own (shown, not waited for).
    void btnImportHistoryClick();
    ImportHistoryDialog* importHistoryDialog() const { return m_historyDialog; }
    // "恢复默认" of an import page: forgets the choices remembered for its kind and the loaded
    // sheet's headers, and pre-selects the map anew from the sheet's names alone.
    void btnMapDefaultClick(KindPage& page);
    // "导出失败行": the rows of the last import run that did not go in, for correcting.
    void btnOutputFailedClick();
    // "下载模板": the blank workbook of the page's kind.
    void btnTemplateClick();
    // The verdicts of the checks that the last one-key load ran (empty outside one-key mode
    // or without a linked T3 account set).
    const std::vector<t3::T3Verdict>& oneKeyVerdicts() const { return m_oneKeyVerdicts; }

    // ---- progress events of an import run (on the UI thread) ------------------------------
    void Account_Ready(int WParam);
    void Account_Import(int WParam, int LParam);
    void Timer1Timer();
    void buildStarted() override { Account_Ready(0); }
    void rowBuilt() override { Account_Ready(1); }
    void applyStarted() override { Account_Import(0, 1); }
    void applyFinished(int okCount) override
    {
        refreshExcelGrid();
        Account_Import(1, okCount);
    }
    // The bar after that many rows were built since buildStarted.
    void rowsBuilt(int count);

Q_SIGNALS:
    // grdExcel's table was emptied (rows and columns).
    void excelTableReset();
    // The map table of that page was rebuilt from its field definition.
    void fieldMapReset(const QString& pageName);
    // An import run of the page ended (its verdicts and summary are shown).
    void runEnded();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QFrame* buildFileStrip();
    QTabWidget* buildImportPages();
    QWidget* buildImportPage(KindPage& p);
    QWidget* buildAccountPage(KindPage& p);
    QFrame* buildDataGrid();
    QFrame* buildBottomStrip();
    void setUpGrids();
    void connectHandlers();
    void loadMapGridData(KindPage& page);
    void hideSGroupColumn();
    // The import of the page shown, as "导入" or as "试导入" starts it.
    void importFromPage(bool rehearse);

    core::Prompter* m_prompter;
    core::TMainState& m_state;
    sheet::DataTable& m_excel;
    ExcelTableModel* m_excelModel;
    Host m_host;
    Controls m_ui;
    std::vector<KindPage> m_pages;
    std::vector<t3::T3Verdict> m_oneKeyVerdicts;
    // An import ran over the rows the grid holds (their verdicts are in it).
    bool m_gridImported = false;
    // The workbook whose sheets cbSheet lists: choosing another file lists its sheets anew
    // (and what was remembered for it), another sheet or header row reloads the same file.
    QString m_sheetsOf;
    ImportHistoryDialog* m_historyDialog = nullptr;
    bool m_rehearsing = false;
    // The grid's results before the last rehearsal, while the grid shows its verdicts.
    std::optional<QStringList> m_resultsBeforeRehearsal;
    // An import of the page is on its worker; the user's stop of it, or of the window's run
    // that offerCancel named.
    bool m_running = false;
    core::CancelToken m_cancel;
    core::CancelToken* m_otherCancel = nullptr;
};

} // namespace app
