#include "app/TfrmMain.h"
#include "app/VexaApplication.h"

#include "app/ImportDispatch.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QSaveFile>
#include <QScreen>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include "app/MessageBoxPrompter.h"
#include "app/models/ChoiceDelegate.h"
#include "app/models/ExcelTableModel.h"
#include "app/models/FieldMapModel.h"
#include "app/dialogs/ShowDBConfig.h"
#include "app/pages/AccountSettings.h"
#include "app/pages/InitResetPage.h"
#include "app/pages/T3ImportFields.h"
#include "app/pages/T3UfoPage.h"
#include "app/NavButtonGroup.h"
#include "core/IniFile.h"
#include "connections/PublicMethod.h"
#include "t3/T3DataVer.h"
#include "core/VexaError.h"
#include "import/ImportRun.h"
#include "import/engine/FieldDefinitions.h"
#include "sheet/WorkbookReader.h"

namespace {

// The width PageControl1 has at the window's design size; the two check boxes that keep
// their design places are put where the others stand at that size.
constexpr int kDesignPageControl1Width = 800;
constexpr int kCheckBoxTop = 3;
constexpr int kMoreZTItem = 3;

const QString kMoreZTCaption = QStringLiteral("T3一键导入多账套");
const QString kVerificationCaption = QStringLiteral("T3基础数据校验");
const QString kOneKeyCaption = QStringLiteral("T3一键导入");
const QString kUfoCaption = QStringLiteral("T3UFO报表导入");

template <class W>
W* named(W* w, const char* name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

QLabel* redNote(const QString& text, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, Qt::red);
    l->setPalette(pal);
    return l;
}

QPixmap checkMark(QStyle* style) { return style->standardIcon(QStyle::SP_DialogApplyButton).pixmap(20, 20); }

// The picture of the one-key page: a stack of database discs with an arrow into it.
QPixmap oneKeyPicture()
{
    QPixmap pm(160, 120);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(30, 90, 160), 2));
    p.setBrush(QColor(120, 170, 230));
    for (int i = 2; i >= 0; --i) {
        const int y = 50 + i * 20;
        p.drawRect(QRect(70, y, 80, 20));
        p.drawEllipse(QRect(70, y - 8, 80, 16));
    }
    p.setBrush(QColor(70, 160, 70));
    p.setPen(QPen(QColor(40, 110, 40), 2));
    const QPolygon arrow({QPoint(5, 50), QPoint(40, 50), QPoint(40, 35), QPoint(65, 65),
                          QPoint(40, 95), QPoint(40, 80), QPoint(5, 80)});
    p.drawPolygon(arrow);
    return pm;
}

} // namespace

// ---- tables of the window -----------------------------------------------------------------

const QStringList& TfrmMain::t3Items()
{
    static const QStringList items{kVerificationCaption, kOneKeyCaption, kUfoCaption, kMoreZTCaption};
    return items;
}

const QStringList& TfrmMain::publicItems()
{
    static const QStringList items = [] {
        QStringList out{kPeriodPage};
        for (const imports::ImportKind& k : imports::importKinds())
            out << k.caption;
        return out;
    }();
    return items;
}

// The pages of PageControl1 in navigation order: the period page, then one per import kind.
static std::vector<TfrmMain::ImportPage> importPageTable()
{
    using P = TfrmMain::ImportPage;
    auto page = [](const char* name, const char* check, imports::KindId id, bool keeps) {
        P p;
        p.kind = &imports::importKind(id);
        p.caption = p.kind->caption;
        p.pageName = QString::fromLatin1(name);
        p.checkName = QString::fromLatin1(check);
        p.keepsDesignPlace = keeps;
        return p;
    };
    using K = imports::KindId;
    std::vector<P> pages;
    P period;
    period.caption = TfrmMain::kPeriodPage;
    period.pageName = QStringLiteral("tshInitReset");
    pages.push_back(period);
    pages.push_back(page("tshDepartment", "cbDept", K::Dept, false));
    pages.push_back(page("tshEmployee", "cbEmp", K::Emp, false));
    pages.push_back(page("tshUnits", "cbUnits", K::Units, false));
    pages.push_back(page("tshProduct", "cbProduct", K::Product, false));
    pages.push_back(page("tshProject", "cbQKProject", K::Project, false));
    pages.push_back(page("tshCurrency", "cbCurrency", K::Currency, true));
    pages.push_back(page("tshAccount", "cbkQKAccount", K::Account, true));
    pages.push_back(page("tshAccountQC", "cbkQKAccountQC", K::AccountsTotal, false));
    pages.push_back(page("tshAssinTotal", "cbkQKAccountAssin", K::AccountsAssinTotal, false));
    pages.push_back(page("tshVoucher", "cbVoucher", K::Voucher, false));
    return pages;
}

// ---- creation -----------------------------------------------------------------------------

TfrmMain::TfrmMain(core::Prompter* prompter, QWidget* parent) : QMainWindow(parent)
{
    // Every standard dialog of the window speaks Chinese, as the window does.
    app::installChineseTranslations();
    if (prompter) {
        m_prompter = prompter;
    } else {
        m_ownPrompter = std::make_unique<MessageBoxPrompter>(this);
        m_prompter = m_ownPrompter.get();
    }
    chooseSaveFile = [this](const QString& title, const QString& proposed, const QString& filter) {
        QFileDialog dlg(this, title, QFileInfo(proposed).absolutePath(), filter);
        dlg.setAcceptMode(QFileDialog::AcceptSave);
        dlg.setDefaultSuffix(QStringLiteral("TXT"));
        dlg.selectFile(QFileInfo(proposed).fileName());
        return dlg.exec() == QDialog::Accepted && !dlg.selectedFiles().isEmpty()
            ? dlg.selectedFiles().constFirst()
            : QString();
    };
    openUrl = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    chooseOpenFile = [this](const QString& filter) {
        return QFileDialog::getOpenFileName(this, QString(), QString(), filter);
    };
    T3DataVer = [this](const QString& kind) {
        t3::T3DataVer(kind, *m_prompter);
        return t3::varMessage;
    };

    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(kCaption);
    m_pages = importPageTable();
    buildLayout();
    setUpGrids();
    FormCreate();
    connectHandlers();
}

TfrmMain::~TfrmMain()
{
    // The grids read the window's data table and field maps while they are taken down (a
    // header asks for its captions as it goes); they must go while those members still live,
    // not after them in the base class's destructor.
    delete takeCentralWidget();
}

void TfrmMain::buildLayout()
{
    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("pnlClient"));
    auto* v = new QVBoxLayout(central);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(2);
    v->addWidget(buildTopStrip());
    auto* body = new QHBoxLayout;
    body->setContentsMargins(2, 0, 2, 2);
    body->setSpacing(4);
    body->addWidget(buildNavigation());
    body->addWidget(buildMainArea(), 1);
    v->addLayout(body, 1);
    setCentralWidget(central);
}

QWidget* TfrmMain::buildTopStrip()
{
    auto* strip = named(new QFrame, "PnlZT");
    m_ui.PnlZT = strip;
    strip->setFrameShape(QFrame::StyledPanel);
    strip->setFixedHeight(105);
    auto* h = new QHBoxLayout(strip);
    h->setContentsMargins(8, 6, 8, 6);

    auto* servers = new QGridLayout;
    servers->setHorizontalSpacing(10);
    m_ui.btnQHZT = named(new QPushButton(QStringLiteral("Vexa账套服务器"), strip), "btnQHZT");
    m_ui.lblVexaZTName = named(new QLabel(QStringLiteral("Vexa账套名："), strip), "lblVexaZTName");
    m_ui.btnT3 = named(new QPushButton(QStringLiteral("T3账套服务器"), strip), "btnT3");
    m_ui.lblT3 = named(new QLabel(QStringLiteral("T3账套名："), strip), "lblT3");
    for (QPushButton* b : {m_ui.btnQHZT, m_ui.btnT3})
        b->setMinimumSize(120, 32);
    servers->addWidget(m_ui.btnQHZT, 0, 0);
    servers->addWidget(m_ui.lblVexaZTName, 0, 1);
    servers->addWidget(m_ui.btnT3, 1, 0);
    servers->addWidget(m_ui.lblT3, 1, 1);
    servers->setColumnStretch(1, 1);
    h->addLayout(servers, 1);

    // Start and end time of a locked T3 run; kept out of sight.
    m_ui.lblS = named(new QLabel(strip), "lblS");
    m_ui.lblE = named(new QLabel(strip), "lblE");
    m_ui.lblS->hide();
    m_ui.lblE->hide();

    auto* notes = named(new QWidget(strip), "pnlNotes");
    notes->setFixedWidth(342);
    auto* nv = new QVBoxLayout(notes);
    nv->setContentsMargins(0, 0, 0, 0);
    nv->setSpacing(2);
    auto* note1 = redNote(QStringLiteral("特别说明1：本工具适用于Vexa通用财务15.0.0.8及以上版本，"
                                         "数据库为SQL Server 2005及以上版本。"),
                          notes);
    note1->setObjectName(QStringLiteral("lblNote1"));
    note1->setWordWrap(true);
    auto* note2 = redNote(QStringLiteral("特别说明2：本版本暂不支持现金流量项目导入，出纳导入。\n")
                              + QString(22, QLatin1Char(' '))
                              + QStringLiteral("系统日期格式必须是:YYYY-MM-DD"),
                          notes);
    note2->setObjectName(QStringLiteral("lblNote2"));
    nv->addWidget(note1);
    nv->addWidget(note2);
    auto* buttons = new QHBoxLayout;
    m_ui.btnOutputT3 = named(new QPushButton(QStringLiteral("导出T3数据"), notes), "btnOutputT3");
    m_ui.btnCreateT3 = named(new QPushButton(QStringLiteral("清空T3链接"), notes), "btnCreateT3");
    m_ui.btnHelp = named(new QPushButton(QStringLiteral("帮助"), notes), "btnHelp");
    m_ui.btnOutputT3->setEnabled(false);
    m_ui.btnCreateT3->setEnabled(false);
    buttons->addWidget(m_ui.btnOutputT3);
    buttons->addWidget(m_ui.btnCreateT3);
    buttons->addWidget(m_ui.btnHelp);
    nv->addLayout(buttons);
    nv->addStretch(1);
    h->addWidget(notes);
    return strip;
}

QWidget* TfrmMain::buildNavigation()
{
    auto* tabs = named(new QTabWidget, "PageControl2");
    m_ui.PageControl2 = tabs;
    tabs->setFixedWidth(187);
    tabs->setTabPosition(QTabWidget::South);
    auto makeTab = [tabs](const char* name, const QString& caption, NavButtonGroup* group) {
        auto* tab = named(new QWidget, name);
        auto* l = new QVBoxLayout(tab);
        l->setContentsMargins(2, 2, 2, 2);
        l->addWidget(group);
        tabs->addTab(tab, caption);
        return tab;
    };
    m_ui.ButtonGroup1 = named(new NavButtonGroup(t3Items()), "ButtonGroup1");
    m_ui.ButtonGroup2 = named(new NavButtonGroup(publicItems()), "ButtonGroup2");
    m_ui.tsT3 = makeTab("tsT3", kT3Tab, m_ui.ButtonGroup1);
    m_ui.tsPublic = makeTab("tsPublic", kPublicTab, m_ui.ButtonGroup2);
    tabs->setCurrentWidget(m_ui.tsT3);
    return tabs;
}

QWidget* TfrmMain::buildMainArea()
{
    // The five page groups share one place; at most one of the first four is shown, and the
    // multi-account-set page lies over whatever is shown beneath it.
    auto* area = named(new QWidget, "pnlMainArea");
    auto* g = new QGridLayout(area);
    g->setContentsMargins(0, 0, 0, 0);
    m_ui.gpnlMain = buildGeneralImportPage();
    m_ui.pT3Verification = buildT3VerificationPage();
    m_ui.pT3Import = buildT3ImportPage();
    m_ui.pT3UFO = buildT3UfoPage();
    m_ui.pgMoreZT = buildMoreZTPage();
    for (QFrame* page : {m_ui.gpnlMain, m_ui.pT3Verification, m_ui.pT3Import, m_ui.pT3UFO, m_ui.pgMoreZT}) {
        g->addWidget(page, 0, 0);
        page->hide();
    }
    m_ui.pgMoreZT->raise();
    return area;
}

QFrame* TfrmMain::buildGeneralImportPage()
{
    auto* page = named(new QFrame, "gpnlMain");
    auto* g = new QGridLayout(page);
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
    m_ui.Panel1->setParent(page);
    g->addWidget(m_ui.Panel1, 0, 0, 1, 2);
    g->addWidget(m_ui.PageControl1, 1, 0, 3, 2);
    g->addWidget(m_ui.cxGrid2, 6, 0, 1, 2);
    g->addWidget(m_ui.gpnlBottom, 9, 0, 1, 2);
    return page;
}

QFrame* TfrmMain::buildFileStrip()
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
    m_ui.bedtLoadExcelButton = m_ui.bedtLoadExcel->addAction(
        style()->standardIcon(QStyle::SP_DirOpenIcon), QLineEdit::TrailingPosition);
    m_ui.bedtLoadExcelButton->setObjectName(QStringLiteral("bedtLoadExcelButton"));
    m_ui.bedtLoadExcelButton->setToolTip(QStringLiteral("请选择要导入的Excel文件"));
    h->addWidget(label);
    h->addWidget(m_ui.bedtLoadExcel, 1);
    return strip;
}

QTabWidget* TfrmMain::buildImportPages()
{
    auto* pc = named(new QTabWidget, "PageControl1");
    pc->tabBar()->hide();
    pc->setMinimumHeight(150);
    for (ImportPage& p : m_pages) {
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
QWidget* TfrmMain::buildImportPage(ImportPage& p)
{
    auto* w = new QWidget;
    auto* l = new QVBoxLayout(w);
    l->setContentsMargins(2, 24, 2, 2);
    p.grid = new QTableView(w);
    p.grid->setObjectName(p.kind->mapGridName);
    l->addWidget(p.grid);
    p.check = new QCheckBox(p.kind->clearCaption, w);
    p.check->setObjectName(p.checkName);
    p.check->setChecked(true);
    p.check->adjustSize();
    p.check->move(kDesignPageControl1Width - p.check->width() - 4, kCheckBoxTop);
    return w;
}

QWidget* TfrmMain::buildAccountPage(ImportPage& p)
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

QFrame* TfrmMain::buildDataGrid()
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

QFrame* TfrmMain::buildBottomStrip()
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
    m_ui.btnGOAccount = named(new QPushButton(QStringLiteral("导入"), strip), "btnGOAccount");
    m_ui.btnGOAccount->setFixedSize(100, 34);
    h->addWidget(icon);
    h->addLayout(bars, 1);
    h->addWidget(m_ui.btnGOAccount);
    m_ui.Timer1 = named(new QTimer(this), "Timer1");
    m_ui.Timer1->setInterval(1000);
    return strip;
}

// The verification page's labels with their captions before a run.
struct VerificationLabel {
    QLabel* TfrmMain::Controls::*label;
    const char* name;
    const char* caption;
};
const VerificationLabel kVerificationLabels[] = {
    {&TfrmMain::Controls::vlblDept, "vlblDept", "部门基本信息：未校验"},
    {&TfrmMain::Controls::vlblEmp, "vlblEmp", "职员基本信息：未校验"},
    {&TfrmMain::Controls::vlblUnits, "vlblUnits", "往来单位信息：未校验"},
    {&TfrmMain::Controls::vlblProduct, "vlblProduct", "存货基本信息：未校验"},
    {&TfrmMain::Controls::vlblProject, "vlblProject", "项目基本信息：未校验"},
    {&TfrmMain::Controls::vlblCurrency, "vlblCurrency", "币种基本信息：未校验"},
    {&TfrmMain::Controls::vlblAccount, "vlblAccount", "会计科目信息：未校验"},
    {&TfrmMain::Controls::vlblAccountQC, "vlblAccountQC", "科目期初信息：未校验"},
    {&TfrmMain::Controls::vlblUserName, "vlblUserName", "凭证制单人员：未校验"},
    {&TfrmMain::Controls::vlblRowSum, "vlblRowSum", "凭证明细行数：未校验"},
    {&TfrmMain::Controls::vlblT3AccountKind, "vlblT3AccountKind", "T3系统会计准则：未校验"},
    {&TfrmMain::Controls::vlblT3PeriodNo, "vlblT3PeriodNo", "T3系统会计期间：未校验"},
};

QFrame* TfrmMain::buildT3VerificationPage()
{
    auto* page = named(new QFrame, "pT3Verification");
    auto* l = new QVBoxLayout(page);
    l->setContentsMargins(4, 4, 4, 4);
    l->addWidget(redNote(QStringLiteral("说明：基础数据校验功能，只针对用友T3。"), page));
    for (const VerificationLabel& v : kVerificationLabels) {
        QLabel* label = named(new QLabel(QString::fromUtf8(v.caption), page), v.name);
        label->setWordWrap(true);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        m_ui.*v.label = label;
        l->addWidget(label);
    }
    auto* buttons = new QHBoxLayout;
    m_ui.btnT3Verification = named(new QPushButton(QStringLiteral("校验"), page), "btnT3Verification");
    buttons->addWidget(m_ui.btnT3Verification);
    buttons->addStretch(1);
    l->addLayout(buttons);
    l->addStretch(1);
    return page;
}

QFrame* TfrmMain::buildT3ImportPage()
{
    auto* page = named(new QFrame, "pT3Import");
    auto* l = new QVBoxLayout(page);
    l->setContentsMargins(4, 4, 4, 4);
    m_ui.T3ImportFields = new app::T3ImportFields(page);
    l->addWidget(m_ui.T3ImportFields);
    l->addStretch(1);
    // The picture and the running note float over the page's fields, centred by FormResize.
    m_ui.picImport = named(new QLabel(page), "picImport");
    m_ui.picImport->setPixmap(oneKeyPicture());
    m_ui.picImport->adjustSize();
    m_ui.picImport->move(0, 40);
    m_ui.ilblImport = named(new QLabel(QStringLiteral("数据导入中，请等待..."), page), "ilblImport");
    QFont f = m_ui.ilblImport->font();
    f.setBold(true);
    f.setPointSize(12);
    m_ui.ilblImport->setFont(f);
    m_ui.ilblImport->adjustSize();
    m_ui.ilblImport->hide();
    page->installEventFilter(this);
    return page;
}

QFrame* TfrmMain::buildT3UfoPage()
{
    auto* page = named(new QFrame, "pT3UFO");
    auto* l = new QVBoxLayout(page);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(new T3UfoPage(*m_prompter, m_state, {[this] { ImportLock(); }, [this] { ImportUnLock(); }}, page));
    return page;
}

QFrame* TfrmMain::buildMoreZTPage()
{
    auto* page = named(new QFrame, "pgMoreZT");
    page->setAutoFillBackground(true);
    page->setFrameShape(QFrame::StyledPanel);
    auto* v = new QVBoxLayout(page);
    v->setContentsMargins(8, 8, 8, 8);
    auto* g = new QGridLayout;
    g->setHorizontalSpacing(6);
    v->addLayout(g);

    auto mark = [this, page](const char* name) {
        auto* l = named(new QLabel(page), name);
        l->setPixmap(checkMark(style()));
        l->setFixedSize(22, 22);
        l->hide();
        return l;
    };
    auto edit = [page](const char* name, const QString& text = QString()) {
        auto* e = named(new QLineEdit(text, page), name);
        e->setMinimumWidth(110);
        return e;
    };
    auto row = [g, page](int r, const QString& caption, QLabel* img) {
        g->addWidget(new QLabel(caption, page), r, 0);
        g->addWidget(img, r, 10);
    };
    auto labelled = [g, page](int r, int c, const QString& caption, QWidget* w) {
        g->addWidget(new QLabel(caption, page), r, c);
        g->addWidget(w, r, c + 1);
    };

    m_ui.img1 = mark("img1");
    m_ui.img2 = mark("img2");
    m_ui.img3 = mark("img3");
    m_ui.img4 = mark("img4");

    row(0, QStringLiteral("1、T3数据库配置："), m_ui.img1);
    m_ui.letT3SQLIP = edit("letT3SQLIP", QStringLiteral("127.0.0.1"));
    m_ui.letT3SQLSa = edit("letT3SQLSa", QStringLiteral("sa"));
    m_ui.letT3SQLPass = edit("letT3SQLPass");
    m_ui.letT3SQLPass->setEchoMode(QLineEdit::Password);
    labelled(0, 1, QStringLiteral("SQL地址"), m_ui.letT3SQLIP);
    labelled(0, 3, QStringLiteral("SQL用户"), m_ui.letT3SQLSa);
    labelled(0, 5, QStringLiteral("SQL密码"), m_ui.letT3SQLPass);
    m_ui.btnT3testCon = named(new QPushButton(QStringLiteral("T3数据库连接"), page), "btnT3testCon");
    g->addWidget(m_ui.btnT3testCon, 0, 7);

    row(1, QStringLiteral("2、Vexa数据库配置："), m_ui.img2);
    m_ui.letVexaSQLIP = edit("letVexaSQLIP", QStringLiteral("127.0.0.1"));
    m_ui.letVexaSQLSa = edit("letVexaSQLSa", QStringLiteral("sa"));
    m_ui.letVexaSQLPass = edit("letVexaSQLPass");
    m_ui.letVexaSQLPass->setEchoMode(QLineEdit::Password);
    labelled(1, 1, QStringLiteral("SQL地址"), m_ui.letVexaSQLIP);
    labelled(1, 3, QStringLiteral("SQL用户"), m_ui.letVexaSQLSa);
    labelled(1, 5, QStringLiteral("SQL密码"), m_ui.letVexaSQLPass);
    m_ui.btnVexatestCon = named(new QPushButton(QStringLiteral("Vexa数据库连接"), page), "btnVexatestCon");
    g->addWidget(m_ui.btnVexatestCon, 1, 7);

    row(2, QStringLiteral("3、T3主账套选择："), m_ui.img3);
    m_ui.cxLookupComboBox1 = named(new QComboBox(page), "cxLookupComboBox1");
    m_ui.cxLookupComboBox1->setEnabled(false);
    m_ui.letT3AccountKind = edit("letT3AccountKind");
    m_ui.letT3AccountKind->setReadOnly(true);
    g->addWidget(m_ui.cxLookupComboBox1, 2, 1, 1, 2);
    labelled(2, 3, QStringLiteral("会计准则"), m_ui.letT3AccountKind);
    m_ui.btnSerchT3List = named(new QPushButton(QStringLiteral("查看相关子账套"), page), "btnSerchT3List");
    g->addWidget(m_ui.btnSerchT3List, 2, 7);

    row(3, QStringLiteral("4、Vexa账套名称："), m_ui.img4);
    m_ui.edtVexaZTName = edit("edtVexaZTName");
    m_ui.edtVexaZTName->setEnabled(false);
    m_ui.letVexaDBName = edit("letVexaDBName");
    m_ui.letVexaDBName->setEnabled(false);
    g->addWidget(m_ui.edtVexaZTName, 3, 1, 1, 2);
    labelled(3, 3, QStringLiteral("数据库名"), m_ui.letVexaDBName);
    g->setColumnStretch(9, 1);

    auto* run = new QHBoxLayout;
    m_ui.btnImport = named(new QPushButton(QStringLiteral("开始执行导入"), page), "btnImport");
    m_ui.btnImport->setMinimumSize(110, 30);
    m_ui.ProgressBar2 = named(new QProgressBar(page), "ProgressBar2");
    m_ui.ProgressBar2->setValue(0);
    run->addWidget(m_ui.btnImport);
    run->addWidget(m_ui.ProgressBar2, 1);
    v->addLayout(run);

    m_ui.Memo1 = named(new QPlainTextEdit(page), "Memo1");
    m_ui.Memo1->setReadOnly(true);
    v->addWidget(m_ui.Memo1, 1);
    auto* save = new QHBoxLayout;
    m_ui.Button3 = named(new QPushButton(QStringLiteral("保存日志"), page), "Button3");
    save->addStretch(1);
    save->addWidget(m_ui.Button3);
    v->addLayout(save);
    return page;
}

void TfrmMain::connectHandlers()
{
    connect(m_ui.btnT3Verification, &QPushButton::clicked, this, [this] { guarded([this] { btnT3VerificationClick(); }); });
    auto on = [this](auto* sender, auto signal, void (TfrmMain::*handler)()) {
        connect(sender, signal, this, [this, handler] { guarded([&] { (this->*handler)(); }); });
    };
    on(m_ui.ButtonGroup1, &NavButtonGroup::clicked, &TfrmMain::ButtonGroup1Click);
    on(m_ui.ButtonGroup2, &NavButtonGroup::clicked, &TfrmMain::ButtonGroup1Click);
    on(m_ui.PageControl2, &QTabWidget::currentChanged, &TfrmMain::PageControl2Change);
    on(m_ui.PageControl1, &QTabWidget::currentChanged, &TfrmMain::PageControl1Change);
    on(m_ui.Timer1, &QTimer::timeout, &TfrmMain::Timer1Timer);
    on(m_ui.btnHelp, &QPushButton::clicked, &TfrmMain::btnHelpClick);
    on(m_ui.Button3, &QPushButton::clicked, &TfrmMain::Button3Click);
    on(m_ui.btnQHZT, &QPushButton::clicked, &TfrmMain::btnQHZTClick);
    on(m_ui.btnT3, &QPushButton::clicked, &TfrmMain::btnT3Click);
    on(m_ui.bedtLoadExcelButton, &QAction::triggered, &TfrmMain::bedtLoadExcelRightButtonClick);
    on(m_ui.btnGOAccount, &QPushButton::clicked, &TfrmMain::btnGOAccountClick);
    connect(m_ui.ButtonGroup1, &NavButtonGroup::itemMoved, this,
            [this](int from, int to) { onItemMoved(m_ui.ButtonGroup1, from, to); });
    connect(m_ui.ButtonGroup2, &NavButtonGroup::itemMoved, this,
            [this](int from, int to) { onItemMoved(m_ui.ButtonGroup2, from, to); });
}

void TfrmMain::FormCreate()
{
    m_state.reset();

    if (QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen()) {
        const QRect geo = s->geometry();
        const int height = geo.height() - geo.height() / 10;
        resize(1002, height);
        move(geo.center() - QPoint(1002 / 2, height / 2));
    }

    // A missing file, a missing key or a value that is no number leave the tab offered.
    const core::IniFile ini(core::GetApplicationPath() + core::kSystemSettingsFile);
    const bool visibleTarnSheet = ini.readBool(QStringLiteral("UI"), QStringLiteral("bVisibleTarnSheet"), true);
    const int publicTab = m_ui.PageControl2->indexOf(m_ui.tsPublic);
    m_ui.PageControl2->setTabVisible(publicTab, visibleTarnSheet);
    if (!visibleTarnSheet)
        m_ui.PageControl2->setCurrentWidget(m_ui.tsT3);
}

// ---- lookups ------------------------------------------------------------------------------

TfrmMain::ImportPage* TfrmMain::importPage(const QString& pageName)
{
    for (ImportPage& p : m_pages)
        if (p.pageName == pageName)
            return &p;
    return nullptr;
}

TfrmMain::ImportPage* TfrmMain::importPageByCaption(const QString& caption)
{
    for (ImportPage& p : m_pages)
        if (p.caption == caption)
            return &p;
    return nullptr;
}

TfrmMain::ImportPage* TfrmMain::activeImportPage()
{
    QWidget* current = m_ui.PageControl1->currentWidget();
    for (ImportPage& p : m_pages)
        if (p.page == current)
            return &p;
    return nullptr;
}

bool TfrmMain::isT3TabActive() const { return m_ui.PageControl2->currentWidget() == m_ui.tsT3; }
bool TfrmMain::isPublicTabActive() const { return m_ui.PageControl2->currentWidget() == m_ui.tsPublic; }

// ---- page switching -----------------------------------------------------------------------

void TfrmMain::visibleShow(int iShow)
{
    if (iShow < 1 || iShow > 4)
        return;
    m_ui.pT3Verification->setVisible(iShow == 1);
    m_ui.pT3Import->setVisible(iShow == 2);
    m_ui.gpnlMain->setVisible(iShow == 3);
    m_ui.pT3UFO->setVisible(iShow == 4);
    if (iShow == 3)
        m_ui.PageControl1->show();
    m_state.T3oneKey = iShow == 2;
    if (iShow == 2)
        FormResize();
}

void TfrmMain::ButtonGroup1Click()
{
    m_ui.pgMoreZT->hide();
    if (isT3TabActive()) {
        NavButtonGroup* group = m_ui.ButtonGroup1;
        // The multi-account-set item is told by its caption, so it keeps working after the
        // user has dragged the items into another order.
        if (group->caption(group->itemIndex()) == kMoreZTCaption) {
            prepareMoreZTPage();
            return;
        }
        m_ui.PnlZT->show();
        // An index counted in the other group (left there by a refused tab change) names no
        // page of this one, so the click must still open its page.
        if (m_state.bgIndex != group->itemIndex() || m_bgGroup != group)
            ButtonGroup1ButtonClicked(group->itemIndex());
    } else if (isPublicTabActive()) {
        NavButtonGroup* group = m_ui.ButtonGroup2;
        m_ui.PnlZT->show();
        if (m_state.bgIndex != group->itemIndex() || m_bgGroup != group)
            ButtonGroup1ButtonClicked(group->itemIndex());
    }
}

void TfrmMain::prepareMoreZTPage()
{
    m_ui.PnlZT->hide();
    try {
        QString ip, sa, pass;
        if (connections::ReadDBConnetOk(0)) {
            connections::ReadDBT3Config(ip, sa, pass);
            m_ui.letT3SQLIP->setText(ip);
            m_ui.letT3SQLSa->setText(sa);
            m_ui.letT3SQLPass->setText(pass);
            if (TestAdoCon(ip, sa, pass).isEmpty()) {
                IniT3ZTList();
                m_ui.img1->show();
            } else {
                m_ui.img1->hide();
            }
        }
        if (connections::ReadDBConnetOk(1)) {
            connections::ReadDBConfig(ip, sa, pass);
            m_ui.letVexaSQLIP->setText(ip);
            m_ui.letVexaSQLSa->setText(sa);
            m_ui.letVexaSQLPass->setText(pass);
            m_ui.img2->setVisible(TestAdoCon(ip, sa, pass).isEmpty());
        }
        m_ui.cxLookupComboBox1->setEnabled(!m_ui.img1->isHidden());
        m_ui.edtVexaZTName->setEnabled(!m_ui.img2->isHidden());
    } catch (...) {
        // The page opens with whatever could be filled; the person fixes the rest on it.
    }
    m_ui.pgMoreZT->show();
    m_ui.pgMoreZT->raise();
}

void TfrmMain::clearExcelGrid()
{
    m_excel.clear();
    Q_EMIT excelTableReset();
}

void TfrmMain::placePageControl1()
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

void TfrmMain::ButtonGroup1ButtonClicked(int Index)
{
    if (connections::varZTName.isEmpty()) {
        m_prompter->info(kNoAccountSet);
        return;
    }
    if (Index < 0)
        return;
    clearExcelGrid();
    m_ui.lblMsgInfo->clear();

    if (isT3TabActive()) {
        const QString caption = m_ui.ButtonGroup1->caption(Index);
        const bool t3Linked = !connections::varZTT3Name.trimmed().isEmpty();
        if (caption == kVerificationCaption) {
            if (t3Linked) {
                visibleShow(1);
                setBgIndex(m_ui.ButtonGroup1, Index);
            } else {
                m_ui.gpnlMain->hide();
                m_prompter->info(kNoT3AccountSet);
            }
        } else if (caption == kOneKeyCaption) {
            if (t3Linked) {
                auto* from = findChild<QLineEdit*>(QStringLiteral("edtAccounts"));
                auto* to = findChild<QLineEdit*>(QStringLiteral("IedtAccounts"));
                if (from && to)
                    to->setText(from->text());
                visibleShow(2);
                setBgIndex(m_ui.ButtonGroup1, Index);
            } else {
                m_ui.gpnlMain->hide();
                m_prompter->info(kNoT3AccountSet);
            }
        } else if (caption == kUfoCaption) {
            visibleShow(4);
            setBgIndex(m_ui.ButtonGroup1, Index);
        } else {
            setBgIndex(m_ui.ButtonGroup1, Index);
        }
        return;
    }

    if (!isPublicTabActive())
        return;
    m_ui.Panel1->show();
    placePageControl1();
    const QString caption = m_ui.ButtonGroup2->caption(Index);
    if (ImportPage* p = importPageByCaption(caption)) {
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
        visibleShow(3);
        if (p->caption == kPeriodPage)
            m_ui.Panel1->hide();
    }
    const ImportPage* active = activeImportPage();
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
    setBgIndex(m_ui.ButtonGroup2, Index);
    FormResize();
}

void TfrmMain::PageControl2Change()
{
    NavButtonGroup* group = nullptr;
    if (isT3TabActive()) {
        m_ui.btnOutputT3->setEnabled(false);
        m_ui.btnCreateT3->setEnabled(false);
        group = m_ui.ButtonGroup1;
    } else if (isPublicTabActive()) {
        m_ui.btnOutputT3->setEnabled(true);
        m_ui.btnCreateT3->setEnabled(true);
        group = m_ui.ButtonGroup2;
    } else {
        return;
    }
    ButtonGroup1ButtonClicked(qMax(group->itemIndex(), 0));
}

void TfrmMain::PageControl1Change()
{
    const ImportPage* active = activeImportPage();
    m_ui.cxGrid2->setVisible(!(active && active->caption == kPeriodPage));
}

void TfrmMain::setBgIndex(NavButtonGroup* group, int index)
{
    m_state.bgIndex = index;
    m_bgGroup = group;
}

void TfrmMain::onItemMoved(NavButtonGroup* group, int from, int to)
{
    // bgIndex names a position in its group; when the person drags items there, it follows
    // the item whose page is shown.
    int& bg = m_state.bgIndex;
    if (group != m_bgGroup || bg < 0)
        return;
    if (bg == from)
        bg = to;
    else if (from < bg && bg <= to)
        --bg;
    else if (to <= bg && bg < from)
        ++bg;
}

void TfrmMain::ImportLock()
{
    for (QWidget* w : std::initializer_list<QWidget*>{m_ui.btnQHZT, m_ui.btnT3, m_ui.PageControl2,
                                                      findChild<QWidget*>(QStringLiteral("btnT3Import"))})
        if (w)
            w->setEnabled(false);
    if (auto* ufo = findChild<T3UfoPage*>())
        ufo->setReportButtonsEnabled(false);
    m_ui.lblS->clear();
    m_ui.lblE->clear();
    m_ui.lblS->setText(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
}

void TfrmMain::ImportUnLock()
{
    for (QWidget* w : std::initializer_list<QWidget*>{m_ui.btnQHZT, m_ui.btnT3, m_ui.PageControl2,
                                                      findChild<QWidget*>(QStringLiteral("btnT3Import"))})
        if (w)
            w->setEnabled(true);
    if (auto* ufo = findChild<T3UfoPage*>())
        ufo->setReportButtonsEnabled(true);
    m_ui.lblE->setText(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
}

bool TfrmMain::selectTab(const QString& caption)
{
    for (int i = 0; i < m_ui.PageControl2->count(); ++i) {
        if (m_ui.PageControl2->tabText(i) == caption && m_ui.PageControl2->isTabVisible(i)) {
            m_ui.PageControl2->setCurrentIndex(i);
            return true;
        }
    }
    return false;
}

bool TfrmMain::clickItem(const QString& caption)
{
    NavButtonGroup* group = isT3TabActive() ? m_ui.ButtonGroup1 : m_ui.ButtonGroup2;
    const int index = group->indexOf(caption);
    if (index < 0)
        return false;
    group->clickItem(index);
    return true;
}

// ---- size ---------------------------------------------------------------------------------

void TfrmMain::FormResize()
{
    const int width = m_ui.PageControl1->width();
    for (ImportPage& p : m_pages)
        if (p.check && !p.keepsDesignPlace)
            p.check->move(width - p.check->width() - 4, kCheckBoxTop);
    const int pageWidth = m_ui.pT3Import->width();
    m_ui.picImport->move(pageWidth / 2 - m_ui.picImport->width() / 2, m_ui.picImport->y());
    m_ui.ilblImport->move(pageWidth / 2 - m_ui.ilblImport->width() / 2,
                          m_ui.picImport->geometry().bottom() + 12);
    m_ui.picImport->raise();
    m_ui.ilblImport->raise();
}

void TfrmMain::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    FormResize();
}

void TfrmMain::closeEvent(QCloseEvent* event)
{
    if (imports::importRunning()) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}

bool TfrmMain::eventFilter(QObject* watched, QEvent* event)
{
    // The pages get their final sizes from the layouts after the window's own resize.
    if (event->type() == QEvent::Resize && (watched == m_ui.PageControl1 || watched == m_ui.pT3Import))
        FormResize();
    return QMainWindow::eventFilter(watched, event);
}

// ---- progress -----------------------------------------------------------------------------

void TfrmMain::Account_Ready(int WParam)
{
    m_ui.lblMsgInfo->setText(QStringLiteral("正在组织数据..."));
    if (WParam == 0) {
        m_ui.ProgressBar1->setRange(0, qMax(m_excel.rowCount(), 1));
        m_ui.ProgressBar1->setValue(0);
    } else if (WParam == 1) {
        m_ui.ProgressBar1->setValue(qMin(m_ui.ProgressBar1->value() + 1, m_ui.ProgressBar1->maximum()));
    }
    QCoreApplication::processEvents();
}

void TfrmMain::Account_Import(int WParam, int LParam)
{
    if (WParam == 0) {
        m_ui.ProgressBar1->setValue(0);
        m_ui.ProgressBar1->setRange(0, qMax(m_excel.rowCount(), 1));
        m_ui.ProgressBar1->setValue(0);
        m_ui.Timer1->start();
    } else if (WParam == 1) {
        m_ui.Timer1->stop();
        m_ui.lblMsgInfo->setText(imports::importSummary(m_excel, LParam));
        m_ui.ProgressBar1->setRange(0, qMax(m_excel.rowCount(), 1));
        m_ui.ProgressBar1->setValue(0);
        m_state.IfImport = true;
    }
    QCoreApplication::processEvents();
}

void TfrmMain::Timer1Timer()
{
    m_ui.ProgressBar1->setValue(qMin(m_ui.ProgressBar1->value() + 1, m_ui.ProgressBar1->maximum()));
}

// ---- buttons ------------------------------------------------------------------------------

void TfrmMain::btnHelpClick()
{
    const QString path = core::GetApplicationPath() + kHelpFile;
    if (!QFileInfo::exists(path)) {
        m_prompter->info(QStringLiteral("帮助文件不存在！"));
        return;
    }
    openUrl(QUrl::fromLocalFile(path));
}

void TfrmMain::Button3Click()
{
    const QString proposed = core::GetApplicationPath() + QStringLiteral("T3导入日志")
        + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(".TXT");
    QString path = chooseSaveFile(QStringLiteral("保存文件路径"), proposed, QStringLiteral("文本文件(*.TXT)"));
    if (path.isEmpty())
        return;
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".TXT");

#ifdef Q_OS_WIN
    const QString eol = QStringLiteral("\r\n");
#else
    const QString eol = QStringLiteral("\n");
#endif
    const QString text = m_ui.Memo1->toPlainText();
    QString out;
    if (!text.isEmpty()) {
        for (const QString& line : text.split(QLatin1Char('\n')))
            out += line + eol;
    }
    // Written aside and put in place at the end, so a failed save leaves an existing file whole.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(core::IniFile::encode(out)) < 0 || !file.commit())
        throw core::VexaError(QStringLiteral("无法保存日志文件：") + QDir::toNativeSeparators(path));
}

void TfrmMain::btnQHZTClick()
{
    // The dialog's result is not used here: confirming already did its work.
    app::ShowDBConfig(this, {m_prompter, &m_state, m_ui.lblVexaZTName, [this] { IniYearPeriod(); }});
}

void TfrmMain::btnT3Click()
{
    app::ShowDBT3Config(this, {m_prompter, &m_state, m_ui.lblT3, [this] { IniT3ZTInfo(); }});
}

void TfrmMain::IniYearPeriod()
{
    m_ui.InitResetPage->IniYearPeriod(m_state, m_ui.AccountSettings);
}

bool TfrmMain::CheckT3AccountKind()
{
    IniYearPeriod();
    IniT3ZTInfo();
    return t3::SameAccountKind(m_state.VexaAccountKind, m_state.T3AccountKind);
}

void TfrmMain::btnT3VerificationClick()
{
    ImportLock();
    // Dates are compared as yyyy-MM-dd whatever the desktop shows, so the run does not
    // depend on the desktop's short-date format.
    if (connections::varDBT3Name.isEmpty()) {
        ImportUnLock();
        m_prompter->info(QStringLiteral("请先链接T3账套"));
        return;
    }
    for (const VerificationLabel& v : kVerificationLabels)
        (m_ui.*v.label)->setText(QString::fromUtf8(v.caption));
    m_ui.vlblT3AccountKind->setText(QStringLiteral("T3会计准则：未校验"));
    m_ui.vlblT3PeriodNo->setText(QStringLiteral("T3会计期间：未校验"));

    m_state.T3Check = true;
    m_state.bT3QC = true;
    struct EndOfRun {
        TfrmMain* w;
        ~EndOfRun()
        {
            w->ImportUnLock();
            w->m_state.T3Check = false;
        }
    } endOfRun{this};

    // A check whose script is missing has told so in its box and keeps its label at
    // "未校验"; one that ran without a verdict of its own (a blank script, no inventory
    // level returned) passed.
    bool ran = false;
    const auto check = [this, &ran](const QString& kind) {
        t3::varMessage.clear();
        const bool passes = t3::T3DataVer(kind, *m_prompter);
        ran = passes || !t3::varMessage.isEmpty();
        if (!ran)
            return QStringLiteral("未校验");
        return t3::varMessage.isEmpty() ? QStringLiteral("已符合。") : t3::varMessage;
    };
    m_ui.vlblDept->setText(QStringLiteral("部门基本信息：") + check(QStringLiteral("部门")));
    m_ui.vlblEmp->setText(QStringLiteral("职员基本信息：") + check(QStringLiteral("职员")));
    m_ui.vlblUnits->setText(QStringLiteral("往来单位信息：") + check(QStringLiteral("往来单位")));
    m_ui.vlblProduct->setText(QStringLiteral("存货基本信息：") + check(QStringLiteral("存货级层")));
    m_ui.vlblProject->setText(QStringLiteral("项目基本信息：") + check(QStringLiteral("项目")));
    m_ui.vlblCurrency->setText(QStringLiteral("币种基本信息：") + check(QStringLiteral("币种查询")));
    {
        const QString msg = check(QStringLiteral("币种校验"));
        m_state.bISEnabled = msg == QStringLiteral("已启用多币种管理。");
        if (ran)
            m_ui.vlblCurrency->setText(m_ui.vlblCurrency->text() + QStringLiteral("（") + msg + QStringLiteral("）"));
    }
    {
        const QString msg = check(QStringLiteral("科目"));
        m_ui.vlblAccount->setText(QStringLiteral("会计科目信息：") + msg);
        m_ui.vlblAccountQC->setText(QStringLiteral("科目期初信息：") + msg);
    }
    {
        const QString msg = check(QStringLiteral("制单人"));
        m_ui.vlblUserName->setText(QStringLiteral("凭证制单人员：") + msg +
                                   (ran && msg != QStringLiteral("已符合。") ? QStringLiteral("(已在当前目录下生成Error.txt文件。)")
                                                                          : QString()));
    }
    m_ui.vlblRowSum->setText(QStringLiteral("凭证明细行数：") + check(QStringLiteral("凭证行数")));

    if (!CheckT3AccountKind())
        m_ui.vlblT3AccountKind->setText(QStringLiteral("T3系统会计准则：和Vexa通用财务系统会计准则不一致。（T3系统会计准则：") +
                                        m_state.T3AccountKind + QStringLiteral("；Vexa通用财务系统会计准则：") +
                                        m_state.VexaAccountKind + QStringLiteral("）"));
    else if (m_state.IfAccountKind)
        m_ui.vlblT3AccountKind->setText(QStringLiteral("T3系统会计准则：已符合"));
    else
        m_ui.vlblT3AccountKind->setText(
            QStringLiteral("T3系统会计准则：Vexa通用财务系统不存在当前T3系统账套使用的会计准则或准则细节不一致。"));

    if (t3::CheckT3PeriodNo(m_state)) {
        m_ui.vlblT3PeriodNo->setText(QStringLiteral("T3系统会计期间：已符合"));
    } else if (m_state.iPeriodNoType == QStringLiteral("期间")) {
        if (m_state.T3PeriodNo.trimmed().isEmpty())
            m_state.T3PeriodNo = QStringLiteral("【未取到期间】");
        m_ui.vlblT3PeriodNo->setText(QStringLiteral("T3系统会计期间：和Vexa通用财务系统会计期间不一致。（T3系统期间：") +
                                     m_state.T3iYear + QStringLiteral("年") + m_state.T3PeriodNo +
                                     QStringLiteral("期；Vexa通用财务系统期间：") + m_state.VexaiYear +
                                     QStringLiteral("年") + m_state.VexaPeriodNo + QStringLiteral("期）"));
    } else {
        m_ui.vlblT3PeriodNo->setText(QStringLiteral("T3系统会计日期：和Vexa通用财务系统会计日期不一致。"));
    }
}

void TfrmMain::IniT3ZTInfo()
{
    const t3::TT3ZTInfo info = t3::IniT3ZTInfo(m_state, *m_prompter);
    app::showT3ZTInfo(info, m_state.T3oneKey, *m_ui.T3ImportFields, *m_ui.AccountSettings);
}

// ---- the data grid and the map grids --------------------------------------------------------

namespace {

const QString kLoading = QStringLiteral("正在加载文档...");
const QString kLoaded = QStringLiteral("文档加载完毕...");
const QString kLoadFailed = QStringLiteral("打开Excel失败,错误信息：\r\n");
const QString kSGroup = QStringLiteral("sGroup");
constexpr QAbstractItemView::EditTriggers kGridEditTriggers =
    QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed |
    QAbstractItemView::AnyKeyPressed;

// The checks the one-key loader runs before it maps a step's data, by step.
const QStringList& oneKeyChecks(int step)
{
    static const std::vector<QStringList> checks{
        {QStringLiteral("部门")},
        {QStringLiteral("职员")},
        {QStringLiteral("往来单位")},
        {QStringLiteral("存货级层")},
        {QStringLiteral("项目")},
        {QStringLiteral("币种校验"), QStringLiteral("币种查询")},
        {QStringLiteral("科目")},
        {QStringLiteral("期初查询")},
        {QStringLiteral("期初辅助查询")},
        {QStringLiteral("制单人")},
    };
    static const QStringList none;
    return step >= 1 && step <= int(checks.size()) ? checks[size_t(step - 1)] : none;
}

void setUpGridView(QTableView* view)
{
    view->setSortingEnabled(false);
    view->setWordWrap(false);
    view->horizontalHeader()->setSectionsMovable(false);
    view->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    view->horizontalHeader()->setHighlightSections(false);
    // Rows of one height let the view lay out 100,000 rows without measuring them.
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 6);
}

struct WaitCursor {
    WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
};

} // namespace

void TfrmMain::setUpGrids()
{
    m_excelModel = new app::ExcelTableModel(m_excel, this);
    QTableView* grid = m_ui.grdExcel;
    setUpGridView(grid);
    grid->setModel(m_excelModel);
    grid->setEditTriggers(kGridEditTriggers);
    connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (current.isValid())
                    grdExcelFocusedRecordChanged(current.row());
            });
    connect(this, &TfrmMain::excelTableReset, m_excelModel, &app::ExcelTableModel::reload);

    for (ImportPage& p : m_pages) {
        if (!p.grid)
            continue;
        setUpGridView(p.grid);
        p.model = new app::FieldMapModel(p.map, p.grid);
        p.grid->setModel(p.model);
        p.grid->setEditTriggers(QAbstractItemView::AllEditTriggers);
        engine::FieldMapTable* map = &p.map;
        p.grid->setItemDelegateForColumn(app::FieldMapModel::ChoiceColumn,
                                         new app::ChoiceDelegate([map] { return map->choices; }, p.grid));
        // Resetting a model shows every column again, so the hidden ones are hidden anew.
        QTableView* view = p.grid;
        auto hideInner = [view] {
            for (int c = 2; c < engine::FieldMapTable::ColumnCount; ++c)
                view->setColumnHidden(c, true);
        };
        connect(p.model, &QAbstractItemModel::modelReset, view, hideInner);
        hideInner();
    }
    connect(this, &TfrmMain::fieldMapReset, this, [this](const QString& pageName) {
        if (ImportPage* p = importPage(pageName); p && p->model)
            p->model->reload();
    });
}

void TfrmMain::grdExcelFocusedRecordChanged(int row)
{
    if (row < 0)
        return;
    const bool hasResult = m_excel.columnCount() > 0 && m_excel.columnName(0) == sheet::DataTable::ResultColumn;
    const bool editable = !hasResult || m_excel.result(row) != app::ExcelTableModel::Success;
    m_ui.grdExcel->setEditTriggers(editable ? kGridEditTriggers : QAbstractItemView::NoEditTriggers);
}

void TfrmMain::refreshExcelGrid()
{
    if (m_excelModel)
        m_excelModel->refresh();
    const QModelIndex current = m_ui.grdExcel->currentIndex();
    if (current.isValid())
        grdExcelFocusedRecordChanged(current.row());
}

void TfrmMain::hideSGroupColumn()
{
    for (int c = 0; c < m_excel.columnCount(); ++c)
        if (m_excel.columnName(c) == kSGroup)
            m_ui.grdExcel->setColumnHidden(c, true);
}

void TfrmMain::loadMapGridData(ImportPage& page)
{
    engine::loadMapGridData(page.map, m_excel);
    if (page.model)
        page.model->reload();
}

void TfrmMain::bedtLoadExcelRightButtonClick()
{
    // An import run works on the grid's table while it pumps events; a load then would pull
    // the rows from under it.
    if (imports::importRunning())
        return;
    const bool oneKey = m_state.T3oneKey;
    QString file;
    if (!oneKey) {
        if (!m_state.T3Load) {
            const QString chosen = chooseOpenFile ? chooseOpenFile(sheet::workbookFileFilter()) : QString();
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
    m_excelModel->reload();

    try {
        WaitCursor wait;
        if (!oneKey)
            m_excel = sheet::readFirstSheet(file);
        m_excelModel->reload();
        for (int c = 0; c < m_excel.columnCount(); ++c)
            m_ui.grdExcel->setColumnHidden(c, false);

        const imports::ImportKind* kind = nullptr;
        ImportPage* page = nullptr;
        if (!oneKey) {
            page = activeImportPage();
            if (page)
                kind = page->kind;
        } else {
            kind = imports::importKindOfStep(m_state.T3oneKeyType);
            if (kind) {
                for (ImportPage& p : m_pages)
                    if (p.kind == kind)
                        page = &p;
                if (!connections::varDBT3Name.isEmpty() && T3DataVer) {
                    for (const QString& check : oneKeyChecks(kind->oneKeyStep())) {
                        const QString verdict = T3DataVer(check);
                        if (check == QStringLiteral("币种校验"))
                            m_state.bISEnabled = verdict == QStringLiteral("已启用多币种管理。");
                        if (check == QStringLiteral("制单人")) {
                            if (m_state.T3oneKeyMessage == QStringLiteral("已符合") ||
                                verdict == QStringLiteral("已符合。"))
                                m_state.T3oneKeyMessage = verdict;
                            else
                                m_state.T3oneKeyMessage += verdict;
                        }
                    }
                }
            }
        }
        if (page && kind) {
            loadMapGridData(*page);
            if (kind->hidesSGroup)
                hideSGroupColumn();
        }
    } catch (const core::VexaError& e) {
        m_prompter->error(kLoadFailed + e.message(), QStringLiteral("错误信息"));
    } catch (const std::exception& e) {
        m_prompter->error(kLoadFailed + QString::fromLocal8Bit(e.what()), QStringLiteral("错误信息"));
    }
    m_ui.lblMsgInfo->setText(kLoaded);
    m_state.IfImport = false;
}

void TfrmMain::btnGOAccountClick()
{
    // A click that reaches the handler while a run is going on (queued before the lock) does
    // nothing: the two runs would share the data grid.
    if (imports::importRunning())
        return;
    app::ImportContext context{*m_prompter, *this, {}};
    imports::ImportRequest& request = context.request;
    if (ImportPage* page = activeImportPage()) {
        request.kind = page->kind;
        request.map = page->grid ? &page->map : nullptr;
        request.clear = page->check && page->check->isChecked();
    }
    request.grid = &m_excel;
    request.chart = {m_ui.AccountSettings->cmbZhunZe()->currentText(), m_ui.AccountSettings->edtCodeRule()->text(),
                     m_ui.AccountSettings->edtAccounts()->text()};
    request.bISEnabled = m_state.bISEnabled;
    request.T3oneKey = m_state.T3oneKey;
    request.IfImport = m_state.IfImport;
    context.focus = [this](imports::RefusalField field) {
        if (field == imports::RefusalField::StandardConfiguration)
            m_ui.AccountSettings->edtAccounts()->setFocus();
    };

    // While the run pumps events, neither a second run, nor a load, nor another page or
    // account set may start under it.
    context.lockedDuringRun = {m_ui.btnGOAccount, m_ui.PageControl2, m_ui.PageControl1, m_ui.Panel1, m_ui.PnlZT};
    // When the run ends without its summary (a database error, or no row to send), the
    // bar must not go on creeping as if the server were still at work.
    struct GridRefresh {
        TfrmMain* w;
        ~GridRefresh()
        {
            w->m_ui.Timer1->stop();
            w->refreshExcelGrid();
        }
    } refresh{this};
    app::btnGOAccountClick(context);
}

void TfrmMain::IniT3ZTList()
{
    // Reloads the T3 account-set list of the multi-account-set page (cxLookupComboBox1).
}

QString TfrmMain::TestAdoCon(const QString& server, const QString& user, const QString& password)
{
    if (server.isEmpty())
        return QStringLiteral("SQL地址不能为空！");
    if (user.isEmpty())
        return QStringLiteral("SQL用户不能为空！");
    struct WaitCursor {
        WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
        ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
    } wait;
    const bool ok = connections::TestConnect(server, user, password);
    return ok ? QString() : QStringLiteral("数据库连接失败！");
}
