#include "app/pages/SheetImportPage.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include "app/BackgroundRun.h"
#include "app/ChosenAccountSets.h"
#include "app/Guard.h"
#include "app/ImportDispatch.h"
#include "app/VexaApplication.h"
#include "app/dialogs/ImportHistoryDialog.h"
#include "app/models/ChoiceDelegate.h"
#include "app/models/ExcelTableModel.h"
#include "app/models/FieldMapModel.h"
#include "app/pages/AccountSettings.h"
#include "app/pages/InitResetPage.h"
#include "connections/PublicMethod.h"
#include "core/ApplicationPath.h"
#include "core/VexaError.h"
#include "export/FailedRows.h"
#include "export/Template.h"
#include "export/WorkbookFile.h"
#include "import/ImportRun.h"
#include "import/MapChoices.h"
#include "import/Undo.h"
#include "import/engine/RowVerdict.h"
#include "sheet/WorkbookReader.h"
#include "t3/T3Export.h"
#include "t3/T3OneKeySteps.h"
#include "t3/T3Verification.h"

namespace app {

namespace {

// The width PageControl1 has at the window's design size; the two check boxes that keep
// their design places are put where the others stand at that size.
constexpr int kDesignPageControl1Width = 800;
constexpr int kCheckBoxTop = 3;

template <class W>
W* named(W* w, const char* name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

} // namespace

KindPageNames kindPageNames(imports::KindId id)
{
    using K = imports::KindId;
    switch (id) {
    case K::Dept: return {"tshDepartment", "cbDept", "grdDeptFieldColMap", false};
    case K::Emp: return {"tshEmployee", "cbEmp", "grdEmpFieldColMap", false, true};
    case K::Units: return {"tshUnits", "cbUnits", "grdUnitsFieldColMap", false, true};
    case K::Product: return {"tshProduct", "cbProduct", "grdProductFieldColMap", false, true};
    case K::Project: return {"tshProject", "cbQKProject", "grdProjectFieldColMap", false};
    case K::Currency: return {"tshCurrency", "cbCurrency", "cxGridCurrencyMap", true};
    case K::Account: return {"tshAccount", "cbkQKAccount", "grdFieldColMap", true};
    case K::AccountsTotal: return {"tshAccountQC", "cbkQKAccountQC", "grdQCFieldColMap", false};
    case K::AccountsAssinTotal: return {"tshAssinTotal", "cbkQKAccountAssin", "grdQCAssinFieldColMap", false};
    case K::Voucher: return {"tshVoucher", "cbVoucher", "grdVoucherFieldColMap", false};
    }
    return {"", "", "", false};
}

SheetImportPage::SheetImportPage(core::Prompter& prompter, core::TMainState& state, sheet::DataTable& excel,
                                 ExcelTableModel& excelModel, Host host, QWidget* parent)
    : QFrame(parent), m_prompter(&prompter), m_state(state), m_excel(excel), m_excelModel(&excelModel),
      m_host(std::move(host))
{
    setObjectName(QStringLiteral("gpnlMain"));
    // The period page, then one page per import kind in the kind table's order.
    KindPage period;
    period.caption = kPeriodPage;
    period.pageName = QStringLiteral("tshInitReset");
    m_pages.push_back(period);
    for (const imports::ImportKind& k : imports::importKinds()) {
        const KindPageNames names = kindPageNames(k.id);
        KindPage p;
        p.kind = &k;
        p.caption = k.caption;
        p.pageName = QString::fromLatin1(names.pageName);
        p.checkName = QString::fromLatin1(names.checkName);
        p.mapGridName = QString::fromLatin1(names.mapGridName);
        p.keepsDesignPlace = names.keepsDesignPlace;
        p.hidesSGroup = names.hidesSGroup;
        m_pages.push_back(p);
    }

    auto* g = new QGridLayout(this);
    m_ui.gpnlMainLayout = g;
    g->setContentsMargins(2, 2, 2, 2);
    g->setVerticalSpacing(2);
    g->setColumnStretch(0, 1);
    g->setColumnStretch(1, 1);
    // Rows 1 and 2 share the free height about 40 : 60 with row 3 and the data grid's row.
    g->setRowStretch(1, 2);
    g->setRowStretch(2, 3);
    g->setRowStretch(3, 6);
    g->setRowStretch(6, 8);
    m_ui.Panel1 = buildFileStrip();
    m_ui.PageControl1 = buildImportPages();
    m_ui.cxGrid2 = buildDataGrid();
    m_ui.gpnlBottom = buildBottomStrip();
    m_ui.Panel1->setParent(this);
    g->addWidget(m_ui.Panel1, 0, 0, 1, 2);
    g->addWidget(m_ui.PageControl1, 1, 0, 3, 2);
    g->addWidget(m_ui.cxGrid2, 6, 0, 1, 2);
    g->addWidget(m_ui.gpnlBottom, 9, 0, 1, 2);
    setUpGrids();
    connectHandlers();
}

KindPage* SheetImportPage::pageOfKind(const imports::ImportKind* kind)
{
    for (KindPage& p : m_pages)
        if (kind && p.kind == kind)
            return &p;
    return nullptr;
}

bool SheetImportPage::openPage(const QString& caption)
{
    m_ui.Panel1->show();
    placePageControl1();
    KindPage* p = importPageByCaption(caption);
    if (!p)
        return false;
    m_ui.PageControl1->setCurrentWidget(p->page);
    if (p->caption != kPeriodPage) {
        // The map is rebuilt from the field definition on every opening, so choices made
        // on an earlier visit are gone.
        if (p->kind)
            p->kind->fill(p->map);
        else
            p->map.clear();
        Q_EMIT fieldMapReset(p->pageName);
    }
    return true;
}

void SheetImportPage::showPartsOfPage()
{
    const KindPage* active = activeImportPage();
    if (active && active->caption == kPeriodPage) {
        m_ui.cxGrid2->hide();
        m_ui.Panel1->hide();
        m_ui.gpnlBottom->hide();
    } else if (m_ui.PageControl1->currentIndex() >= 0) {
        m_ui.cxGrid2->show();
        m_ui.Panel1->show();
        m_ui.gpnlBottom->show();
    } else {
        m_ui.PageControl1->hide();
        m_ui.cxGrid2->hide();
        m_ui.Panel1->hide();
        m_ui.gpnlBottom->hide();
    }
    m_ui.bedtLoadExcel->clear();
    const QSignalBlocker blockSheet(m_ui.cbSheet), blockRow(m_ui.edtHeaderRow);
    m_ui.cbSheet->clear();
    m_ui.edtHeaderRow->setValue(1);
    m_sheetsOf.clear();
}

void SheetImportPage::placeCheckBoxes()
{
    const int width = m_ui.PageControl1->width();
    for (KindPage& p : m_pages) {
        if (p.check && !p.keepsDesignPlace)
            p.check->move(width - p.check->width() - 4, kCheckBoxTop);
        if (p.update && p.check)
            p.update->move(p.check->x() - p.update->width() - 12, kCheckBoxTop);
    }
}

bool SheetImportPage::eventFilter(QObject* watched, QEvent* event)
{
    // The pages get their final sizes from the layouts after the window's own resize.
    if (event->type() == QEvent::Resize && watched == m_ui.PageControl1)
        placeCheckBoxes();
    return QFrame::eventFilter(watched, event);
}

void SheetImportPage::showStepRows(const imports::ImportKind* kind)
{
    m_excelModel->reload();
    for (int c = 0; c < m_excel.columnCount(); ++c)
        m_ui.grdExcel->setColumnHidden(c, false);
    if (const KindPage* p = pageOfKind(kind); p && p->hidesSGroup)
        hideSGroupColumn();
}

KindPage* SheetImportPage::importPage(const QString& pageName)
{
    for (KindPage& p : m_pages)
        if (p.pageName == pageName)
            return &p;
    return nullptr;
}

KindPage* SheetImportPage::importPageByCaption(const QString& caption)
{
    for (KindPage& p : m_pages)
        if (p.caption == caption)
            return &p;
    return nullptr;
}

KindPage* SheetImportPage::activeImportPage()
{
    QWidget* current = m_ui.PageControl1->currentWidget();
    for (KindPage& p : m_pages)
        if (p.page == current)
            return &p;
    return nullptr;
}

void SheetImportPage::clearExcelGrid()
{
    m_excel.clear();
    m_gridImported = false;
    m_resultsBeforeRehearsal.reset();
    Q_EMIT excelTableReset();
}

void SheetImportPage::placePageControl1()
{
    QGridLayout* g = m_ui.gpnlMainLayout;
    const int at = g->indexOf(m_ui.PageControl1);
    int row = -1, col = -1, rowSpan = 0, colSpan = 0;
    if (at >= 0)
        g->getItemPosition(at, &row, &col, &rowSpan, &colSpan);
    if (row != 1 || col != 0 || rowSpan != 3 || colSpan != 2) {
        if (at >= 0)
            g->removeWidget(m_ui.PageControl1);
        g->addWidget(m_ui.PageControl1, 1, 0, 3, 2);
    }
}

void SheetImportPage::PageControl1Change()
{
    const KindPage* active = activeImportPage();
    m_ui.cxGrid2->setVisible(!(active && active->caption == kPeriodPage));
}

void SheetImportPage::Account_Ready(int WParam)
{
    m_ui.lblMsgInfo->setText(QStringLiteral("正在组织数据..."));
    if (WParam == 0) {
        m_ui.ProgressBar1->setRange(0, qMax(m_excel.rowCount(), 1));
        m_ui.ProgressBar1->setValue(0);
    } else if (WParam == 1) {
        m_ui.ProgressBar1->setValue(qMin(m_ui.ProgressBar1->value() + 1, m_ui.ProgressBar1->maximum()));
    }
}

void SheetImportPage::Account_Import(int WParam, int LParam)
{
    // The success count the event carries is not what the summary tells: that counts the
    // grid's rows by their results, so a row two passes applied cannot hide a failed one.
    Q_UNUSED(LParam);
    if (WParam == 0) {
        m_ui.ProgressBar1->setValue(0);
        m_ui.ProgressBar1->setRange(0, qMax(m_excel.rowCount(), 1));
        m_ui.ProgressBar1->setValue(0);
        m_ui.Timer1->start();
    } else if (WParam == 1) {
        m_ui.Timer1->stop();
        m_ui.lblMsgInfo->setText(m_rehearsing ? imports::rehearsalSummary(m_excel) : imports::importSummary(m_excel));
        m_ui.ProgressBar1->setRange(0, qMax(m_excel.rowCount(), 1));
        m_ui.ProgressBar1->setValue(0);
        // After a rehearsal the rows are still to be imported.
        if (!m_rehearsing)
            m_state.IfImport = true;
    }
}

void SheetImportPage::Timer1Timer()
{
    m_ui.ProgressBar1->setValue(qMin(m_ui.ProgressBar1->value() + 1, m_ui.ProgressBar1->maximum()));
}

QFrame* SheetImportPage::buildFileStrip()
{
    auto* strip = named(new QFrame, "Panel1");
    strip->setFrameShape(QFrame::StyledPanel);
    strip->setFixedHeight(50);
    auto* h = new QHBoxLayout(strip);
    h->setContentsMargins(8, 4, 8, 4);
    auto* label = named(new QLabel(QStringLiteral("请选择要导入的Excel文档    "), strip), "lblLoadExcel");
    m_ui.bedtLoadExcel = named(new QLineEdit(strip), "bedtLoadExcel");
    m_ui.bedtLoadExcel->setReadOnly(true);
    m_ui.bedtLoadExcel->setPlaceholderText(QStringLiteral("请选择要导入的Excel文件"));
    m_ui.bedtLoadExcel->setToolTip(QStringLiteral("请选择要导入的Excel文件"));
    m_ui.bedtLoadExcelButton = m_ui.bedtLoadExcel->addAction(style()->standardIcon(QStyle::SP_DirOpenIcon),
                                                             QLineEdit::TrailingPosition);
    m_ui.bedtLoadExcelButton->setObjectName(QStringLiteral("bedtLoadExcelButton"));
    m_ui.bedtLoadExcelButton->setToolTip(QStringLiteral("请选择要导入的Excel文件"));
    m_ui.cbSheet = named(new QComboBox(strip), "cbSheet");
    m_ui.cbSheet->setToolTip(QStringLiteral("要导入的工作表（默认第一张）"));
    m_ui.cbSheet->setMinimumWidth(120);
    m_ui.edtHeaderRow = named(new QSpinBox(strip), "edtHeaderRow");
    m_ui.edtHeaderRow->setRange(1, 1000);
    m_ui.edtHeaderRow->setValue(1);
    m_ui.edtHeaderRow->setToolTip(QStringLiteral("列名所在的行；其上的行不导入"));
    h->addWidget(label);
    h->addWidget(m_ui.bedtLoadExcel, 1);
    h->addWidget(named(new QLabel(QStringLiteral("工作表"), strip), "lblSheet"));
    h->addWidget(m_ui.cbSheet);
    h->addWidget(named(new QLabel(QStringLiteral("标题行"), strip), "lblHeaderRow"));
    h->addWidget(m_ui.edtHeaderRow);
    return strip;
}

QTabWidget* SheetImportPage::buildImportPages()
{
    auto* pc = named(new QTabWidget, "PageControl1");
    pc->tabBar()->hide();
    pc->setMinimumHeight(150);
    for (KindPage& p : m_pages) {
        QWidget* w = nullptr;
        if (!p.kind) {
            // The period page: its grid, spinners and buttons are added into this layout.
            w = new QWidget;
            auto* l = new QVBoxLayout(w);
            l->setContentsMargins(2, 2, 2, 2);
            m_ui.InitResetPage = new app::InitResetPage(*m_prompter, w);
            l->addWidget(m_ui.InitResetPage);
        } else if (p.pageName == QStringLiteral("tshAccount")) {
            w = buildAccountPage(p);
        } else {
            w = buildImportPage(p);
        }
        w->setObjectName(p.pageName);
        p.page = w;
        pc->addTab(w, p.caption);
    }
    pc->setCurrentIndex(0);
    pc->installEventFilter(this);
    return pc;
}

// A map grid with its clear-first check box over its top right corner; FormResize keeps the
// box at the right edge.
QWidget* SheetImportPage::buildImportPage(KindPage& p)
{
    auto* w = new QWidget;
    auto* l = new QVBoxLayout(w);
    l->setContentsMargins(2, 24, 2, 2);
    p.grid = new QTableView(w);
    p.grid->setObjectName(p.mapGridName);
    l->addWidget(p.grid);
    p.check = new QCheckBox(p.kind->clearCaption, w);
    p.check->setObjectName(p.checkName);
    p.check->setChecked(true);
    p.check->adjustSize();
    p.check->move(kDesignPageControl1Width - p.check->width() - 4, kCheckBoxTop);
    if (p.kind->updatesByCode) {
        p.update = new QCheckBox(imports::kUpdateCaption, w);
        p.update->setObjectName(QStringLiteral("cbUpdate") + p.pageName.mid(3));
        p.update->setToolTip(QStringLiteral("编码已存在的行更新该记录的已对应字段，新编码照常导入"));
        p.update->adjustSize();
        p.update->move(p.check->x() - p.update->width() - 12, kCheckBoxTop);
        QCheckBox* clear = p.check;
        QCheckBox* update = p.update;
        connect(update, &QCheckBox::toggled, clear, [clear](bool on) {
            if (on)
                clear->setChecked(false);
        });
        connect(clear, &QCheckBox::toggled, update, [update](bool on) {
            if (on)
                update->setChecked(false);
        });
    }
    // Across from the check box, in the strip the layout leaves free above the grid.
    p.restoreDefault = new QPushButton(QStringLiteral("恢复默认"), w);
    p.restoreDefault->setObjectName(QStringLiteral("btnMapDefault") + p.pageName.mid(3));
    p.restoreDefault->setToolTip(QStringLiteral("忘记为这些列名记住的字段对应，按列名重新对应"));
    p.restoreDefault->setFixedHeight(22);
    p.restoreDefault->adjustSize();
    p.restoreDefault->move(2, 1);
    return w;
}

QWidget* SheetImportPage::buildAccountPage(KindPage& p)
{
    auto* w = buildImportPage(p);
    auto* l = static_cast<QVBoxLayout*>(w->layout());
    // The standard, code rule and T3 fields of the chart of accounts go in here.
    m_ui.accountSettingsArea = named(new QWidget(w), "pnlAccountSettings");
    auto* sl = new QVBoxLayout(m_ui.accountSettingsArea);
    sl->setContentsMargins(0, 0, 0, 0);
    m_ui.AccountSettings = new app::AccountSettings(m_ui.accountSettingsArea);
    sl->addWidget(m_ui.AccountSettings);
    l->insertWidget(0, m_ui.accountSettingsArea);
    return w;
}

QFrame* SheetImportPage::buildDataGrid()
{
    auto* frame = named(new QFrame, "cxGrid2");
    frame->setMinimumHeight(120);
    auto* l = new QVBoxLayout(frame);
    l->setContentsMargins(0, 0, 0, 0);
    m_ui.grdExcel = named(new QTableView(frame), "grdExcel");
    m_ui.grdExcel->verticalHeader()->setFixedWidth(24);
    l->addWidget(m_ui.grdExcel);
    return frame;
}

QFrame* SheetImportPage::buildBottomStrip()
{
    auto* strip = named(new QFrame, "gpnlBottom");
    strip->setFrameShape(QFrame::StyledPanel);
    auto* h = new QHBoxLayout(strip);
    h->setContentsMargins(6, 4, 6, 4);
    auto* icon = named(new QLabel(strip), "imgBottom");
    icon->setFixedSize(30, 30);
    icon->setPixmap(style()->standardIcon(QStyle::SP_FileDialogDetailedView).pixmap(30, 30));
    auto* bars = new QVBoxLayout;
    bars->setSpacing(2);
    m_ui.ProgressBar1 = named(new QProgressBar(strip), "ProgressBar1");
    m_ui.ProgressBar1->setTextVisible(false);
    m_ui.ProgressBar1->setRange(0, 100);
    m_ui.ProgressBar1->setValue(0);
    m_ui.ProgressBar1->setFixedHeight(16);
    m_ui.lblMsgInfo = named(new QLabel(strip), "lblMsgInfo");
    bars->addWidget(m_ui.ProgressBar1);
    bars->addWidget(m_ui.lblMsgInfo);
    m_ui.btnOutputFailed = named(new QPushButton(QStringLiteral("导出失败行"), strip), "btnOutputFailed");
    m_ui.btnTemplate = named(new QPushButton(QStringLiteral("下载模板"), strip), "btnTemplate");
    m_ui.btnRehearse = named(new QPushButton(QStringLiteral("试导入"), strip), "btnRehearse");
    m_ui.btnRehearse->setToolTip(QStringLiteral("照常导入并显示每行结果，然后撤销对账套的全部改动"));
    m_ui.btnGOAccount = named(new QPushButton(QStringLiteral("导入"), strip), "btnGOAccount");
    m_ui.btnImportHistory = named(new QPushButton(QStringLiteral("导入记录"), strip), "btnImportHistory");
    m_ui.btnImportHistory->setToolTip(QStringLiteral("每次导入、试导入、一键导入和撤销的记录"));
    m_ui.btnUndoImport = named(new QPushButton(QStringLiteral("撤销上次导入"), strip), "btnUndoImport");
    m_ui.btnUndoImport->setToolTip(QStringLiteral("把所选账套恢复到上次导入之前"));
    m_ui.btnCancelRun = named(new QPushButton(QStringLiteral("取消"), strip), "btnCancelRun");
    m_ui.btnCancelRun->setToolTip(QStringLiteral("当前批次完成后停止导入，已导入的数据保留"));
    m_ui.btnCancelRun->hide();
    for (QPushButton* b : {m_ui.btnOutputFailed, m_ui.btnTemplate, m_ui.btnRehearse, m_ui.btnGOAccount,
                           m_ui.btnImportHistory, m_ui.btnUndoImport, m_ui.btnCancelRun})
        b->setFixedSize(100, 34);
    h->addWidget(icon);
    h->addLayout(bars, 1);
    h->addWidget(m_ui.btnImportHistory);
    h->addWidget(m_ui.btnUndoImport);
    h->addWidget(m_ui.btnTemplate);
    h->addWidget(m_ui.btnOutputFailed);
    h->addWidget(m_ui.btnRehearse);
    h->addWidget(m_ui.btnGOAccount);
    h->addWidget(m_ui.btnCancelRun);
    m_ui.Timer1 = named(new QTimer(this), "Timer1");
    m_ui.Timer1->setInterval(1000);
    return strip;
}

void SheetImportPage::connectHandlers()
{
    auto on = [this](auto* sender, auto signal, void (SheetImportPage::*handler)()) {
        connect(sender, signal, this, [this, handler] { guarded(*m_prompter, [&] { (this->*handler)(); }); });
    };
    on(m_ui.Timer1, &QTimer::timeout, &SheetImportPage::Timer1Timer);
    on(m_ui.bedtLoadExcelButton, &QAction::triggered, &SheetImportPage::bedtLoadExcelRightButtonClick);
    connect(m_ui.cbSheet, &QComboBox::activated, this, [this](int) { sheetChoiceChanged(); });
    connect(m_ui.edtHeaderRow, &QSpinBox::valueChanged, this, [this](int) { sheetChoiceChanged(); });
    on(m_ui.PageControl1, &QTabWidget::currentChanged, &SheetImportPage::PageControl1Change);
    on(m_ui.btnGOAccount, &QPushButton::clicked, &SheetImportPage::btnGOAccountClick);
    on(m_ui.btnRehearse, &QPushButton::clicked, &SheetImportPage::btnRehearseClick);
    on(m_ui.btnCancelRun, &QPushButton::clicked, &SheetImportPage::btnCancelRunClick);
    on(m_ui.btnImportHistory, &QPushButton::clicked, &SheetImportPage::btnImportHistoryClick);
    on(m_ui.btnUndoImport, &QPushButton::clicked, &SheetImportPage::btnUndoImportClick);
    on(m_ui.btnOutputFailed, &QPushButton::clicked, &SheetImportPage::btnOutputFailedClick);
    on(m_ui.btnTemplate, &QPushButton::clicked, &SheetImportPage::btnTemplateClick);
    for (KindPage& p : m_pages) {
        if (!p.restoreDefault)
            continue;
        const QString pageName = p.pageName;
        connect(p.restoreDefault, &QPushButton::clicked, this, [this, pageName] {
            guarded(*m_prompter, [&] {
                if (KindPage* page = importPage(pageName))
                    btnMapDefaultClick(*page);
            });
        });
    }
}

// ---- the data grid and the map grids --------------------------------------------------------

namespace {

const QString kLoading = QStringLiteral("正在加载文档...");
const QString kLoaded = QStringLiteral("文档加载完毕...");
const QString kLoadFailed = QStringLiteral("打开Excel失败,错误信息：\r\n");
const QString kSGroup = QStringLiteral("sGroup");
constexpr QAbstractItemView::EditTriggers kGridEditTriggers =
    QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed
    | QAbstractItemView::AnyKeyPressed;

} // namespace

void SheetImportPage::setUpGridView(QTableView* view)
{
    view->setSortingEnabled(false);
    view->setWordWrap(false);
    view->horizontalHeader()->setSectionsMovable(false);
    // Each column as wide as its content (within a cap) and the grid scrolling sideways: a
    // wide sheet squeezed into the window reads "201…" for its dates.
    view->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    view->horizontalHeader()->setStretchLastSection(true);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    view->horizontalHeader()->setHighlightSections(false);
    // Rows of one height let the view lay out 100,000 rows without measuring them.
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 6);
}

int SheetImportPage::gridColumnCap(const QTableView* view) { return view->fontMetrics().averageCharWidth() * 40; }

void SheetImportPage::fitColumnsToContent(QTableView* view, int onlyColumn)
{
    const QAbstractItemModel* model = view->model();
    if (!model)
        return;
    QHeaderView* header = view->horizontalHeader();
    // The rows in sight and a few hundred more are measured, not all of a 100,000-row sheet.
    header->setResizeContentsPrecision(300);
    const int cap = gridColumnCap(view);
    const int least = view->fontMetrics().averageCharWidth() * 4;
    // A sheet may have thousands of columns; those beyond the first few hundred keep the
    // default width rather than be measured one by one.
    constexpr int kMeasuredColumns = 256;
    for (int c = 0; c < qMin(model->columnCount(), kMeasuredColumns); ++c) {
        if ((onlyColumn >= 0 && c != onlyColumn) || view->isColumnHidden(c))
            continue;
        const int wanted = qMax(static_cast<QAbstractItemView*>(view)->sizeHintForColumn(c), header->sectionSizeHint(c))
                           + 4;
        header->resizeSection(c, qBound(least, wanted, cap));
    }
}

namespace {

struct WaitCursor {
    WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
};

} // namespace

void SheetImportPage::setUpGrids()
{
    QTableView* grid = m_ui.grdExcel;
    setUpGridView(grid);
    grid->setModel(m_excelModel);
    grid->setEditTriggers(kGridEditTriggers);
    connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& current) {
        if (current.isValid())
            grdExcelFocusedRecordChanged(current.row());
    });
    connect(this, &SheetImportPage::excelTableReset, m_excelModel, &app::ExcelTableModel::reload);
    connect(m_excelModel, &QAbstractItemModel::modelReset, grid, [grid] { fitColumnsToContent(grid); });

    for (KindPage& p : m_pages) {
        if (!p.grid)
            continue;
        setUpGridView(p.grid);
        p.model = new app::FieldMapModel(p.map, p.grid);
        p.grid->setModel(p.model);
        p.grid->setEditTriggers(QAbstractItemView::AllEditTriggers);
        engine::FieldMapTable* map = &p.map;
        p.grid->setItemDelegateForColumn(app::FieldMapModel::ChoiceColumn,
                                         new app::ChoiceDelegate([map] { return map->choices; }, p.grid));
        p.grid->setItemDelegateForColumn(app::FieldMapModel::DateOrderColumn,
                                         new app::ChoiceDelegate([] { return app::FieldMapModel::dateOrderChoices(); },
                                                                 p.grid));
        // Resetting a model shows every column again, so the hidden ones are hidden anew; the
        // column of date orders shows only on a page with a date field.
        QTableView* view = p.grid;
        app::FieldMapModel* model = p.model;
        auto hideInner = [view, model] {
            for (int c = 2; c < engine::FieldMapTable::ColumnCount; ++c)
                view->setColumnHidden(c, true);
            view->setColumnHidden(app::FieldMapModel::DateOrderColumn, !model->hasDateField());
        };
        connect(p.model, &QAbstractItemModel::modelReset, view, hideInner);
        connect(p.model, &QAbstractItemModel::modelReset, view, [view] { fitColumnsToContent(view); });
        hideInner();
    }
    connect(this, &SheetImportPage::fieldMapReset, this, [this](const QString& pageName) {
        if (KindPage* p = importPage(pageName); p && p->model)
            p->model->reload();
    });
}

void SheetImportPage::grdExcelFocusedRecordChanged(int row)
{
    if (row < 0)
        return;
    const bool hasResult = m_excel.columnCount() > 0 && m_excel.columnName(0) == sheet::DataTable::ResultColumn;
    const bool editable = !hasResult || engine::rowVerdict(m_excel, row) != engine::RowVerdict::Succeeded;
    m_ui.grdExcel->setEditTriggers(editable ? kGridEditTriggers : QAbstractItemView::NoEditTriggers);
}

void SheetImportPage::refreshExcelGrid()
{
    if (m_excelModel)
        m_excelModel->refresh();
    // The verdicts just written may be wider than the empty result column was.
    fitColumnsToContent(m_ui.grdExcel, 0);
    const QModelIndex current = m_ui.grdExcel->currentIndex();
    if (current.isValid())
        grdExcelFocusedRecordChanged(current.row());
}

void SheetImportPage::hideSGroupColumn()
{
    for (int c = 0; c < m_excel.columnCount(); ++c)
        if (m_excel.columnName(c) == kSGroup)
            m_ui.grdExcel->setColumnHidden(c, true);
}

void SheetImportPage::loadMapGridData(KindPage& page)
{
    // The one-key steps' data are named by the product itself: nothing of a person's to recall.
    if (page.kind)
        imports::preselectMap(*page.kind, page.map, m_excel,
                              m_state.T3oneKey ? imports::MapChoices()
                                               : imports::rememberedChoices(*page.kind, m_excel));
    if (page.model)
        page.model->reload();
}

void SheetImportPage::bedtLoadExcelRightButtonClick()
{
    // An import run works on the grid's table while it pumps events; a load then would pull
    // the rows from under it.
    if (imports::importRunning())
        return;
    const bool oneKey = m_state.T3oneKey;
    QString file;
    if (!oneKey) {
        if (!m_state.T3Load) {
            const QString chosen = m_host.chooseOpenFile ? m_host.chooseOpenFile(sheet::workbookFileFilter())
                                                         : QString();
            if (chosen.isEmpty())
                return;
            m_ui.bedtLoadExcel->setText(chosen);
        }
        m_ui.lblMsgInfo->setText(kLoading);
        m_ui.lblMsgInfo->repaint();
        file = m_ui.bedtLoadExcel->text().trimmed();
        m_state.T3Load = false;
    }

    // The grid is emptied first; in one-key mode its table is the step's prepared data, which
    // is shown anew rather than thrown away.
    if (!oneKey)
        m_excel.clear();
    m_excelModel->setPreviousVerdicts({});
    m_excelModel->reload();

    try {
        WaitCursor wait;
        QStringList previous;
        if (!oneKey) {
            if (file != m_sheetsOf) {
                // Another workbook: its sheets, and the sheet and header row last used with it.
                const QSignalBlocker blockSheet(m_ui.cbSheet), blockRow(m_ui.edtHeaderRow);
                m_ui.cbSheet->clear();
                m_sheetsOf.clear();
                const QStringList names = sheet::sheetNames(file);
                m_ui.cbSheet->addItems(names);
                m_sheetsOf = file;
                const KindPage* shown = activeImportPage();
                const sheet::SheetChoice remembered =
                    shown && shown->kind ? imports::rememberedSheet(*shown->kind, file) : sheet::SheetChoice{};
                int at = 0;
                try {
                    at = sheet::chooseSheet(names, remembered.sheet, file);
                } catch (const core::VexaError&) {
                    at = 0; // the sheet remembered is gone from the workbook
                }
                m_ui.cbSheet->setCurrentIndex(at);
                m_ui.edtHeaderRow->setValue(remembered.headerRow);
            }
            // The rows are read on a worker into a table of its own, the window live meanwhile
            // (a big workbook takes a while) and what could start a run or load again still.
            sheet::DataTable read;
            const sheet::SheetChoice choice = currentSheetChoice();
            {
                const RunLock lock(widgetsStillDuringRun());
                runInBackground([&] {
                    read = sheet::readSheet(file, choice);
                    previous = exporting::takePreviousVerdicts(read);
                });
            }
            m_excel = std::move(read);
        }
        m_excelModel->setPreviousVerdicts(std::move(previous));
        m_excelModel->reload();
        for (int c = 0; c < m_excel.columnCount(); ++c)
            m_ui.grdExcel->setColumnHidden(c, false);

        const imports::ImportKind* kind = nullptr;
        KindPage* page = nullptr;
        if (!oneKey) {
            page = activeImportPage();
            if (page)
                kind = page->kind;
        } else {
            kind = imports::importKindOfStep(m_state.T3oneKeyType);
            if (kind) {
                page = pageOfKind(kind);
                m_oneKeyVerdicts.clear();
                if (!app::chosenAccountSets().DBT3Name.isEmpty() && m_host.runT3Checks) {
                    m_oneKeyVerdicts = m_host.runT3Checks(t3::t3OneKeyChecks(kind->oneKeyStep()));
                    t3::takeOneKeyVerdicts(m_oneKeyVerdicts, m_state);
                }
            }
        }
        if (page && kind) {
            loadMapGridData(*page);
            if (page->hidesSGroup)
                hideSGroupColumn();
        }
    } catch (const core::VexaError& e) {
        m_prompter->error(kLoadFailed + e.message(), QStringLiteral("错误信息"));
    } catch (const std::exception& e) {
        m_prompter->error(kLoadFailed + QString::fromLocal8Bit(e.what()), QStringLiteral("错误信息"));
    }
    m_ui.lblMsgInfo->setText(kLoaded);
    m_state.IfImport = false;
    m_gridImported = false;
    m_resultsBeforeRehearsal.reset();
}

sheet::SheetChoice SheetImportPage::currentSheetChoice() const
{
    sheet::SheetChoice choice;
    // The first sheet is the default and is not named, so a workbook whose first sheet is
    // renamed still loads as before.
    if (m_ui.cbSheet->currentIndex() > 0)
        choice.sheet = m_ui.cbSheet->currentText();
    choice.headerRow = m_ui.edtHeaderRow->value();
    return choice;
}

void SheetImportPage::sheetChoiceChanged()
{
    if (m_state.T3oneKey || m_sheetsOf.isEmpty() || m_ui.bedtLoadExcel->text().trimmed() != m_sheetsOf)
        return;
    m_state.T3Load = true;
    bedtLoadExcelRightButtonClick();
}

void SheetImportPage::btnGOAccountClick() { importFromPage(false); }

void SheetImportPage::btnRehearseClick() { importFromPage(true); }

void SheetImportPage::btnUndoImportClick()
{
    // The restore would pull the account set from under a run.
    if (imports::importRunning())
        return;
    try {
        const imports::UndoPlan plan = imports::undoPlan(app::chosenAccountSets());
        if (!plan.possible) {
            m_prompter->info(plan.text);
            return;
        }
        if (!m_prompter->ask(plan.text, QStringLiteral("请确认")))
            return;
        // The copy back goes on a worker: the window stays live while it waits for the server,
        // and what could start another run or change the rows is still until it has ended.
        QString done;
        {
            const RunLock lock(widgetsStillDuringRun());
            WaitCursor wait;
            const connections::AccountSets sets = app::chosenAccountSets();
            runInBackground([&] { done = imports::undoLastImport(sets); });
        }
        m_prompter->info(done);
    } catch (const core::VexaError& e) {
        m_prompter->error(e.message());
    }
    if (m_historyDialog)
        m_historyDialog->reload();
}

void SheetImportPage::btnImportHistoryClick()
{
    if (!m_historyDialog)
        m_historyDialog = new app::ImportHistoryDialog(this);
    m_historyDialog->reload();
    m_historyDialog->show();
    m_historyDialog->raise();
}

void SheetImportPage::importFromPage(bool rehearse)
{
    // A click that reaches the handler while a run is going on (queued before the lock) does
    // nothing: the two runs would share the data grid.
    if (imports::importRunning() || m_running)
        return;
    // The worker writes its verdicts into its own copy of the rows; the grid goes on showing
    // the window's table, which takes the verdicts as each batch is read back.
    sheet::DataTable work;
    m_cancel.reset();
    QueuedImportProgress progress(*this, this, m_cancel, &work, &m_excel, [this](int built) { rowsBuilt(built); });
    app::ImportContext context{*m_prompter, progress, {}};
    imports::ImportRequest& request = context.request;
    request.sets = app::chosenAccountSets();
    KindPage* shownPage = activeImportPage();
    if (shownPage) {
        request.kind = shownPage->kind;
        request.map = shownPage->grid ? &shownPage->map : nullptr;
        context.map = shownPage->grid ? &shownPage->map : nullptr;
        request.clear = shownPage->check && shownPage->check->isChecked();
        request.update = shownPage->update && shownPage->update->isChecked();
    }
    request.grid = &m_excel;
    request.chart = {m_ui.AccountSettings->cmbZhunZe()->currentText(), m_ui.AccountSettings->edtCodeRule()->text(),
                     m_ui.AccountSettings->edtAccounts()->text()};
    request.bISEnabled = m_state.bISEnabled;
    request.vexaPeriodNo = m_state.VexaPeriodNo;
    request.t3PeriodNo = m_state.T3PeriodNo;
    request.fileName = m_ui.bedtLoadExcel->text().trimmed();
    request.sheet = currentSheetChoice();
    request.T3oneKey = m_state.T3oneKey;
    request.IfImport = m_state.IfImport;
    request.rememberMap = !m_state.T3oneKey;
    request.rehearse = rehearse;
    context.focus = [this](imports::RefusalField field) {
        if (field == imports::RefusalField::StandardConfiguration)
            m_ui.AccountSettings->edtAccounts()->setFocus();
    };

    // While the run goes on, neither a second run, nor a load, nor an edit of the rows, nor
    // another page or account set may start under it; 取消 stays enabled.
    context.lockedDuringRun = widgetsStillDuringRun();
    // The staged rows carry each row's result, and a row that failed before is passed over:
    // a run after a rehearsal starts from the results the rows had before it, and a rehearsal
    // after one does too.
    QStringList before;
    bool started = false;
    context.beforeRun = [this, &before, rehearse, &work, &request, &started] {
        if (m_resultsBeforeRehearsal && int(m_resultsBeforeRehearsal->size()) == m_excel.rowCount())
            for (int r = 0; r < m_excel.rowCount(); ++r)
                m_excel.setResult(r, m_resultsBeforeRehearsal->at(r));
        m_resultsBeforeRehearsal.reset();
        for (int r = 0; r < m_excel.rowCount(); ++r)
            before << m_excel.result(r);
        m_rehearsing = rehearse;
        work = m_excel;
        request.grid = &work;
        started = true;
    };
    context.runner = [this](const std::function<void()>& run) {
        m_running = true;
        m_ui.btnCancelRun->setEnabled(true);
        m_ui.btnCancelRun->show();
        struct Shown {
            SheetImportPage* w;
            ~Shown()
            {
                w->m_ui.btnCancelRun->hide();
                w->m_running = false;
            }
        } shown{this};
        runInBackground(run);
    };
    struct RunEnd {
        SheetImportPage* w;
        const QStringList& before;
        sheet::DataTable& work;
        const bool& started;
        const imports::ImportOutcome& outcome;
        ~RunEnd()
        {
            // The rows as the run left them, its verdicts read back, whichever way it ended.
            if (started)
                w->m_excel = std::move(work);
            // A run stopped between batches ends before its last batch tells a summary: the
            // one shown is counted from the verdicts the run read back, after "已取消". Its rows
            // count as imported, as those of a finished run do.
            if (started && outcome.cancelled) {
                w->m_ui.lblMsgInfo->setText(
                    core::kCancelledText + QStringLiteral("：")
                    + (w->m_rehearsing ? imports::rehearsalSummary(w->m_excel) : imports::importSummary(w->m_excel)));
                if (!w->m_rehearsing)
                    w->m_state.IfImport = true;
            }
            if (w->m_rehearsing)
                w->m_resultsBeforeRehearsal = before;
            w->m_rehearsing = false;
            // When the run ends without its summary (a database error, or no row to send),
            // the bar must not go on creeping as if the server were still at work.
            w->m_ui.Timer1->stop();
            w->refreshExcelGrid();
            if (started)
                Q_EMIT w->runEnded();
        }
    } runEnd{this, before, work, started, context.outcome};
    const bool ran = app::btnGOAccountClick(context);
    // The map grid shows the order each date column was read in.
    if (ran && shownPage && shownPage->model) {
        shownPage->map.dateOrders.insert(context.outcome.dateOrders);
        shownPage->model->reload();
    }
    if (ran && !context.outcome.rehearsed)
        m_gridImported = true;
}

void SheetImportPage::btnCancelRunClick()
{
    if (m_running)
        m_cancel.cancel();
    else if (m_otherCancel)
        m_otherCancel->cancel();
    m_ui.btnCancelRun->setEnabled(false);
}

QList<QWidget*> SheetImportPage::widgetsLockedDuringRun() const
{
    return {m_ui.btnGOAccount, m_ui.btnRehearse,     m_ui.PageControl1,  m_ui.Panel1,
            m_ui.grdExcel,     m_ui.btnOutputFailed, m_ui.btnUndoImport, m_ui.btnTemplate};
}

QList<QWidget*> SheetImportPage::widgetsStillDuringRun() const
{
    QList<QWidget*> still = widgetsLockedDuringRun();
    if (m_host.lockedDuringRun)
        still << m_host.lockedDuringRun();
    return still;
}

void SheetImportPage::offerCancel(core::CancelToken* token)
{
    m_otherCancel = token;
    m_ui.btnCancelRun->setEnabled(token != nullptr);
    m_ui.btnCancelRun->setVisible(token != nullptr);
}

void SheetImportPage::rowsBuilt(int count)
{
    m_ui.lblMsgInfo->setText(QStringLiteral("正在组织数据..."));
    m_ui.ProgressBar1->setValue(qMin(count, m_ui.ProgressBar1->maximum()));
}

namespace {

const QString kFailedRowsFilter = QStringLiteral("Excel文件(*.xlsx);;Excel文件(*.xls)");
const QString kTemplateFilter = QStringLiteral("Excel文件(*.xlsx)");
// The product's plain boxes carry 提示.
const QString& kDoneTitle = app::kApplicationTitle;

} // namespace

void SheetImportPage::btnOutputFailedClick()
{
    if (imports::importRunning())
        return;
    if (!m_gridImported) {
        m_prompter->info(exporting::kNoImportRun);
        return;
    }
    if (exporting::failedRowCount(m_excel) == 0) {
        m_prompter->info(exporting::kNoFailedRows);
        return;
    }
    // Beside the workbook the rows came from, named after it.
    const QFileInfo loaded(m_ui.bedtLoadExcel->text().trimmed());
    const QString proposed =
        loaded.fileName().isEmpty()
            ? core::GetApplicationPath() + QStringLiteral("失败行.xlsx")
            : loaded.absoluteDir().filePath(loaded.completeBaseName() + QStringLiteral("_失败行.xlsx"));
    const QString chosen = m_host.chooseSaveFile(QStringLiteral("导出失败行"), proposed, kFailedRowsFilter);
    if (chosen.isEmpty())
        return;
    const QString file = exporting::workbookFileName(chosen, sheet::WorkbookType::Xlsx);
    if (!exporting::mayReplace(file, *m_prompter))
        return;
    const int rows = exporting::writeFailedRows(m_excel, file, app::chosenAccountSets());
    m_prompter->info(exporting::failedRowsWritten(rows, file), kDoneTitle);
}

void SheetImportPage::btnTemplateClick()
{
    const KindPage* page = activeImportPage();
    if (!page || !page->kind) {
        m_prompter->info(t3::kExportNotImplemented);
        return;
    }
    const QString proposed = core::GetApplicationPath() + page->kind->alias + QStringLiteral("导入模板.xlsx");
    const QString chosen = m_host.chooseSaveFile(QStringLiteral("下载模板"), proposed, kTemplateFilter);
    if (chosen.isEmpty())
        return;
    const QString file = exporting::templateFileName(chosen);
    if (!exporting::mayReplace(file, *m_prompter))
        return;
    m_prompter->info(exporting::templateWritten(
                         exporting::writeTemplate(QString::fromUtf8(page->kind->definition), file)),
                     kDoneTitle);
}

void SheetImportPage::btnMapDefaultClick(KindPage& page)
{
    if (imports::importRunning() || !page.kind)
        return;
    if (m_excel.columnCount() > 1) {
        if (!imports::forgetChoices(*page.kind, m_excel))
            throw core::VexaError(QStringLiteral("无法写入字段对应文件：")
                                  + QDir::toNativeSeparators(core::GetApplicationPath() + imports::kFieldMapsFile));
        page.kind->fill(page.map);
        imports::preselectMap(*page.kind, page.map, m_excel);
    } else {
        page.kind->fill(page.map);
    }
    if (page.model)
        page.model->reload();
}
} // namespace app
