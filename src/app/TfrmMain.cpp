#include "app/TfrmMain.h"
#include "app/ChosenAccountSets.h"
#include "t3/T3OneKeyRun.h"
#include "app/VexaApplication.h"

#include "app/ImportDispatch.h"

#include <algorithm>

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
#include <QStandardPaths>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QSaveFile>
#include <QScreen>
#include <QSignalBlocker>
#include <QSpinBox>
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
#include "app/dialogs/ImportHistoryDialog.h"
#include "app/dialogs/ShowDBConfig.h"
#include "app/pages/AccountSettings.h"
#include "app/pages/InitResetPage.h"
#include "app/pages/RedNote.h"
#include "app/pages/T3ImportFields.h"
#include "app/pages/T3MoreZTPage.h"
#include "app/pages/T3OneKeyPage.h"
#include "app/pages/T3UfoPage.h"
#include "app/pages/T3VerificationPage.h"
#include "app/NavButtonGroup.h"
#include "core/IniFile.h"
#include "connections/PublicMethod.h"
#include "t3/T3OneKeySteps.h"
#include "t3/T3Reconcile.h"
#include "core/VexaError.h"
#include "export/FailedRows.h"
#include "export/Template.h"
#include "export/WorkbookFile.h"
#include "import/ImportRun.h"
#include "import/engine/StagedImport.h"
#include "help/HelpColumns.h"
#include "import/MapChoices.h"
#include "import/Undo.h"
#include "import/engine/FieldDefinitions.h"
#include "sheet/WorkbookReader.h"
#include "t3/T3Export.h"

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
        // A workbook's save asks about an existing file itself, in the product's words; the
        // dialog asking first would make the person answer twice.
        if (filter.contains(QLatin1String("*.xls")))
            dlg.setOption(QFileDialog::DontConfirmOverwrite);
        // A name typed without extension gets the one of the type shown in the dialog.
        const auto suffixOf = [](const QString& f) {
            const qsizetype dot = f.indexOf(QLatin1String("*."));
            return dot < 0 ? QString() : f.mid(dot + 2).section(QLatin1Char(')'), 0, 0).section(QLatin1Char(' '), 0, 0);
        };
        dlg.setDefaultSuffix(suffixOf(filter.section(QStringLiteral(";;"), 0, 0)));
        connect(&dlg, &QFileDialog::filterSelected, &dlg,
                [&dlg, suffixOf](const QString& f) { dlg.setDefaultSuffix(suffixOf(f)); });
        dlg.selectFile(QFileInfo(proposed).fileName());
        return dlg.exec() == QDialog::Accepted && !dlg.selectedFiles().isEmpty()
                   ? dlg.selectedFiles().constFirst()
                   : QString();
    };
    openUrl = [](const QUrl& url) {
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
        // Without any of the programs Qt hands a file to, Qt only prints an English line on
        // the error output; the caller tells the person instead.
        static const char* const launchers[] = {"xdg-open", "gio", "gnome-open", "kde-open5", "kde-open", "kfmclient"};
        if (std::none_of(std::begin(launchers), std::end(launchers), [](const char* name) {
                return !QStandardPaths::findExecutable(QString::fromLatin1(name)).isEmpty();
            }))
            return false;
#endif
        return QDesktopServices::openUrl(url);
    };
    chooseOpenFile = [this](const QString& filter) {
        return QFileDialog::getOpenFileName(this, QString(), QString(), filter);
    };
    runT3Checks = [this](const QStringList& kinds) {
        return t3::runT3Checks(app::chosenAccountSets(), kinds, *m_prompter);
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
    auto* note1 = app::redNote(QStringLiteral("特别说明1：本工具适用于Vexa通用财务15.0.0.8及以上版本，"
                                              "数据库为SQL Server 2005及以上版本。"),
                               notes);
    note1->setObjectName(QStringLiteral("lblNote1"));
    note1->setWordWrap(true);
    auto* note2 = app::redNote(QStringLiteral("特别说明2：本版本暂不支持现金流量项目导入，出纳导入。\n")
                                   + QString(22, QLatin1Char(' ')) + QStringLiteral("系统日期格式必须是:YYYY-MM-DD"),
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
    const reports::NavigationLock lock{[this] { ImportLock(); }, [this] { ImportUnLock(); }};

    auto* verification = new app::T3VerificationPage(*m_prompter, m_state, lock, [this] {
        IniYearPeriod();
        IniT3ZTInfo();
    });
    m_ui.T3VerificationPage = verification;
    m_ui.pT3Verification = verification;
    m_ui.btnT3Verification = verification->btnT3Verification();
    m_ui.vlblDept = verification->vlblDept();
    m_ui.vlblEmp = verification->vlblEmp();
    m_ui.vlblUnits = verification->vlblUnits();
    m_ui.vlblProduct = verification->vlblProduct();
    m_ui.vlblProject = verification->vlblProject();
    m_ui.vlblCurrency = verification->vlblCurrency();
    m_ui.vlblAccount = verification->vlblAccount();
    m_ui.vlblAccountQC = verification->vlblAccountQC();
    m_ui.vlblUserName = verification->vlblUserName();
    m_ui.vlblRowSum = verification->vlblRowSum();
    m_ui.vlblT3AccountKind = verification->vlblT3AccountKind();
    m_ui.vlblT3PeriodNo = verification->vlblT3PeriodNo();

    auto* oneKey = new app::T3OneKeyPage(m_state);
    m_ui.T3OneKeyPage = oneKey;
    m_ui.pT3Import = oneKey;
    m_ui.btnT3Import = oneKey->btnT3Import();
    m_ui.picImport = oneKey->picImport();
    m_ui.ilblImport = oneKey->ilblImport();
    m_ui.T3ImportFields = oneKey->fields();

    m_ui.pT3UFO = buildT3UfoPage();

    auto* moreZT = new app::T3MoreZTPage(*m_prompter, m_state, lock);
    connect(moreZT, &app::T3MoreZTPage::runEnded, this, [this] {
        // The code rule of the last account set set up, as the one-key page shows one.
        if (const QString rule = m_ui.T3MoreZTPage->lastOutcome().IedtCodeRule; !rule.isEmpty())
            m_ui.T3ImportFields->IedtCodeRule()->setText(rule);
        if (m_closeAfterRun)
            close();
    });
    m_ui.T3MoreZTPage = moreZT;
    m_ui.pgMoreZT = moreZT;
    m_ui.letT3SQLIP = moreZT->letT3SQLIP();
    m_ui.letT3SQLSa = moreZT->letT3SQLSa();
    m_ui.letT3SQLPass = moreZT->letT3SQLPass();
    m_ui.btnT3testCon = moreZT->btnT3testCon();
    m_ui.img1 = moreZT->img1();
    m_ui.letVexaSQLIP = moreZT->letVexaSQLIP();
    m_ui.letVexaSQLSa = moreZT->letVexaSQLSa();
    m_ui.letVexaSQLPass = moreZT->letVexaSQLPass();
    m_ui.btnVexatestCon = moreZT->btnVexatestCon();
    m_ui.img2 = moreZT->img2();
    m_ui.cxLookupComboBox1 = moreZT->cxLookupComboBox1();
    m_ui.letT3AccountKind = moreZT->letT3AccountKind();
    m_ui.btnSerchT3List = moreZT->btnSerchT3List();
    m_ui.img3 = moreZT->img3();
    m_ui.edtVexaZTName = moreZT->edtVexaZTName();
    m_ui.letVexaDBName = moreZT->letVexaDBName();
    m_ui.img4 = moreZT->img4();
    m_ui.btnImport = moreZT->btnImport();
    m_ui.ProgressBar2 = moreZT->ProgressBar2();
    m_ui.Memo1 = moreZT->Memo1();
    m_ui.Button3 = moreZT->Button3();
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
    m_ui.btnOutputFailed = named(new QPushButton(QStringLiteral("导出失败行"), strip), "btnOutputFailed");
    m_ui.btnTemplate = named(new QPushButton(QStringLiteral("下载模板"), strip), "btnTemplate");
    m_ui.btnRehearse = named(new QPushButton(QStringLiteral("试导入"), strip), "btnRehearse");
    m_ui.btnRehearse->setToolTip(QStringLiteral("照常导入并显示每行结果，然后撤销对账套的全部改动"));
    m_ui.btnGOAccount = named(new QPushButton(QStringLiteral("导入"), strip), "btnGOAccount");
    m_ui.btnImportHistory = named(new QPushButton(QStringLiteral("导入记录"), strip), "btnImportHistory");
    m_ui.btnImportHistory->setToolTip(QStringLiteral("每次导入、试导入、一键导入和撤销的记录"));
    m_ui.btnUndoImport = named(new QPushButton(QStringLiteral("撤销上次导入"), strip), "btnUndoImport");
    m_ui.btnUndoImport->setToolTip(QStringLiteral("把所选账套恢复到上次导入之前"));
    for (QPushButton* b : {m_ui.btnOutputFailed, m_ui.btnTemplate, m_ui.btnRehearse, m_ui.btnGOAccount,
                           m_ui.btnImportHistory, m_ui.btnUndoImport})
        b->setFixedSize(100, 34);
    h->addWidget(icon);
    h->addLayout(bars, 1);
    h->addWidget(m_ui.btnImportHistory);
    h->addWidget(m_ui.btnUndoImport);
    h->addWidget(m_ui.btnTemplate);
    h->addWidget(m_ui.btnOutputFailed);
    h->addWidget(m_ui.btnRehearse);
    h->addWidget(m_ui.btnGOAccount);
    m_ui.Timer1 = named(new QTimer(this), "Timer1");
    m_ui.Timer1->setInterval(1000);
    return strip;
}

QFrame* TfrmMain::buildT3UfoPage()
{
    auto* page = named(new QFrame, "pT3UFO");
    auto* l = new QVBoxLayout(page);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(new T3UfoPage(*m_prompter, m_state, {[this] { ImportLock(); }, [this] { ImportUnLock(); }}, page));
    return page;
}

void TfrmMain::connectHandlers()
{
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
    connect(m_ui.cbSheet, &QComboBox::activated, this, [this](int) { sheetChoiceChanged(); });
    connect(m_ui.edtHeaderRow, &QSpinBox::valueChanged, this, [this](int) { sheetChoiceChanged(); });
    on(m_ui.btnGOAccount, &QPushButton::clicked, &TfrmMain::btnGOAccountClick);
    on(m_ui.btnRehearse, &QPushButton::clicked, &TfrmMain::btnRehearseClick);
    on(m_ui.btnImportHistory, &QPushButton::clicked, &TfrmMain::btnImportHistoryClick);
    on(m_ui.btnUndoImport, &QPushButton::clicked, &TfrmMain::btnUndoImportClick);
    for (ImportPage& p : m_pages) {
        if (!p.restoreDefault)
            continue;
        const QString pageName = p.pageName;
        connect(p.restoreDefault, &QPushButton::clicked, this, [this, pageName] {
            guarded([&] {
                if (ImportPage* page = importPage(pageName))
                    btnMapDefaultClick(*page);
            });
        });
    }
    on(m_ui.btnT3Import, &QPushButton::clicked, &TfrmMain::btnT3ImportClick);
    on(m_ui.T3OneKeyPage->btnT3Reconcile(), &QPushButton::clicked, &TfrmMain::btnT3ReconcileClick);
    on(m_ui.T3OneKeyPage->btnT3ReconcileExport(), &QPushButton::clicked, &TfrmMain::btnT3ReconcileExportClick);
    on(m_ui.btnCreateT3, &QPushButton::clicked, &TfrmMain::btnCreateT3Click);
    on(m_ui.btnOutputT3, &QPushButton::clicked, &TfrmMain::btnOutputT3Click);
    on(m_ui.btnOutputFailed, &QPushButton::clicked, &TfrmMain::btnOutputFailedClick);
    on(m_ui.btnTemplate, &QPushButton::clicked, &TfrmMain::btnTemplateClick);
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
    m_ui.T3MoreZTPage->prepare();
    m_ui.pgMoreZT->show();
    m_ui.pgMoreZT->raise();
}

void TfrmMain::clearExcelGrid()
{
    m_excel.clear();
    m_gridImported = false;
    m_resultsBeforeRehearsal.reset();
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
    if (app::chosenAccountSets().ZTName.isEmpty()) {
        m_prompter->info(kNoAccountSet);
        return;
    }
    if (Index < 0)
        return;
    clearExcelGrid();
    m_ui.lblMsgInfo->clear();

    if (isT3TabActive()) {
        const QString caption = m_ui.ButtonGroup1->caption(Index);
        const bool t3Linked = !app::chosenAccountSets().ZTT3Name.trimmed().isEmpty();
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
    {
        const QSignalBlocker blockSheet(m_ui.cbSheet), blockRow(m_ui.edtHeaderRow);
        m_ui.cbSheet->clear();
        m_ui.edtHeaderRow->setValue(1);
        m_sheetsOf.clear();
    }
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
    for (QWidget* w : std::initializer_list<QWidget*>{m_ui.btnQHZT, m_ui.btnT3, m_ui.PageControl2, m_ui.btnT3Import})
        w->setEnabled(false);
    if (auto* ufo = findChild<T3UfoPage*>())
        ufo->setReportButtonsEnabled(false);
    m_ui.lblS->clear();
    m_ui.lblE->clear();
    m_ui.lblS->setText(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
}

void TfrmMain::ImportUnLock()
{
    for (QWidget* w : std::initializer_list<QWidget*>{m_ui.btnQHZT, m_ui.btnT3, m_ui.PageControl2, m_ui.btnT3Import})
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
    for (ImportPage& p : m_pages) {
        if (p.check && !p.keepsDesignPlace)
            p.check->move(width - p.check->width() - 4, kCheckBoxTop);
        if (p.update && p.check)
            p.update->move(p.check->x() - p.update->width() - 12, kCheckBoxTop);
    }
    m_ui.T3OneKeyPage->placePicture();
}

void TfrmMain::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    FormResize();
}

void TfrmMain::closeEvent(QCloseEvent* event)
{
    // The multi-account run ends its current step first; the window closes once it has.
    if (m_ui.T3MoreZTPage->running()) {
        event->ignore();
        if (!m_closeAfterRun && m_prompter->ask(kCloseDuringMoreZT, QStringLiteral("询问"))) {
            m_closeAfterRun = true;
            m_ui.T3MoreZTPage->requestStop();
        }
        return;
    }
    if (imports::importRunning()) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}

bool TfrmMain::eventFilter(QObject* watched, QEvent* event)
{
    // The pages get their final sizes from the layouts after the window's own resize (the
    // one-key page places its picture itself).
    if (event->type() == QEvent::Resize && watched == m_ui.PageControl1)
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
    QCoreApplication::processEvents();
}

void TfrmMain::Timer1Timer()
{
    m_ui.ProgressBar1->setValue(qMin(m_ui.ProgressBar1->value() + 1, m_ui.ProgressBar1->maximum()));
}

// ---- buttons ------------------------------------------------------------------------------

void TfrmMain::btnHelpClick()
{
    // The product's own help file when it is there; else the HTML help the build puts
    // beside the program, in the system's browser.
    const QString chm = core::GetApplicationPath() + kHelpFile;
    const QString html = core::shippedFile(help::kHelpPage);
    const QString file = QFileInfo::exists(chm) ? chm : QFileInfo::exists(html) ? html : QString();
    if (file.isEmpty()) {
        m_prompter->info(QStringLiteral("帮助文件不存在！"));
        return;
    }
    // Where the desktop has no program for the file (no browser set up), the person is told
    // where it is rather than left with nothing happening.
    if (!openUrl || !openUrl(QUrl::fromLocalFile(file)))
        m_prompter->info(helpNotShownText(file));
}

QString TfrmMain::helpNotShownText(const QString& file)
{
    const QString path = QDir::toNativeSeparators(QFileInfo(file).absoluteFilePath());
#ifdef Q_OS_WIN
    const QString how = QStringLiteral("请在资源管理器中双击该文件打开。");
#else
    const QString how = QStringLiteral("请用浏览器打开该文件：把上面的路径粘贴到浏览器的地址栏，\n"
                                       "或在终端中运行：xdg-open \"%1\"")
                            .arg(path);
#endif
    return QStringLiteral("无法自动打开帮助：系统中没有设置打开此类文件的程序。\n帮助文件在：\n%1\n%2").arg(path, how);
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

void TfrmMain::IniYearPeriod() { m_ui.InitResetPage->IniYearPeriod(m_state, m_ui.AccountSettings); }

bool TfrmMain::CheckT3AccountKind()
{
    IniYearPeriod();
    IniT3ZTInfo();
    return t3::SameAccountKind(m_state.VexaAccountKind, m_state.T3AccountKind);
}

void TfrmMain::btnT3VerificationClick() { m_ui.T3VerificationPage->btnT3VerificationClick(); }

void TfrmMain::IniT3ZTInfo()
{
    const t3::TT3ZTInfo info = t3::IniT3ZTInfo(app::chosenAccountSets(), m_state, *m_prompter);
    app::showT3ZTInfo(info, m_state.T3oneKey, *m_ui.T3ImportFields, *m_ui.AccountSettings);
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

void setUpGridView(QTableView* view)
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

} // namespace

int TfrmMain::gridColumnCap(const QTableView* view) { return view->fontMetrics().averageCharWidth() * 40; }

void TfrmMain::fitColumnsToContent(QTableView* view, int onlyColumn)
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

void TfrmMain::setUpGrids()
{
    m_excelModel = new app::ExcelTableModel(m_excel, this);
    QTableView* grid = m_ui.grdExcel;
    setUpGridView(grid);
    grid->setModel(m_excelModel);
    grid->setEditTriggers(kGridEditTriggers);
    connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& current) {
        if (current.isValid())
            grdExcelFocusedRecordChanged(current.row());
    });
    connect(this, &TfrmMain::excelTableReset, m_excelModel, &app::ExcelTableModel::reload);
    connect(m_excelModel, &QAbstractItemModel::modelReset, grid, [grid] { fitColumnsToContent(grid); });
    // The one-key page reads the same rows, read-only, while they concern it; an emptied grid
    // concerns no page.
    QTableView* oneKeyRows = m_ui.T3OneKeyPage->grdT3Rows();
    setUpGridView(oneKeyRows);
    oneKeyRows->setModel(m_excelModel);
    connect(this, &TfrmMain::excelTableReset, m_ui.T3OneKeyPage, &app::T3OneKeyPage::hideRows);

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
    const bool editable = !hasResult || engine::rowVerdict(m_excel, row) != engine::RowVerdict::Succeeded;
    m_ui.grdExcel->setEditTriggers(editable ? kGridEditTriggers : QAbstractItemView::NoEditTriggers);
}

void TfrmMain::refreshExcelGrid()
{
    if (m_excelModel)
        m_excelModel->refresh();
    // The verdicts just written may be wider than the empty result column was.
    fitColumnsToContent(m_ui.grdExcel, 0);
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
    // The one-key steps' data are named by the product itself: nothing of a person's to recall.
    if (page.kind)
        imports::preselectMap(*page.kind, page.map, m_excel,
                              m_state.T3oneKey ? imports::MapChoices()
                                               : imports::rememberedChoices(*page.kind, m_excel));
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
                const ImportPage* shown = activeImportPage();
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
            m_excel = sheet::readSheet(file, currentSheetChoice());
            previous = exporting::takePreviousVerdicts(m_excel);
        }
        m_excelModel->setPreviousVerdicts(std::move(previous));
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
                m_oneKeyVerdicts.clear();
                if (!app::chosenAccountSets().DBT3Name.isEmpty() && runT3Checks) {
                    m_oneKeyVerdicts = runT3Checks(t3::t3OneKeyChecks(kind->oneKeyStep()));
                    t3::takeOneKeyVerdicts(m_oneKeyVerdicts, m_state);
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
    m_gridImported = false;
    m_resultsBeforeRehearsal.reset();
}

sheet::SheetChoice TfrmMain::currentSheetChoice() const
{
    sheet::SheetChoice choice;
    // The first sheet is the default and is not named, so a workbook whose first sheet is
    // renamed still loads as before.
    if (m_ui.cbSheet->currentIndex() > 0)
        choice.sheet = m_ui.cbSheet->currentText();
    choice.headerRow = m_ui.edtHeaderRow->value();
    return choice;
}

void TfrmMain::sheetChoiceChanged()
{
    if (m_state.T3oneKey || m_sheetsOf.isEmpty() || m_ui.bedtLoadExcel->text().trimmed() != m_sheetsOf)
        return;
    m_state.T3Load = true;
    bedtLoadExcelRightButtonClick();
}

void TfrmMain::btnGOAccountClick() { importFromPage(false); }

void TfrmMain::btnRehearseClick() { importFromPage(true); }

void TfrmMain::btnUndoImportClick()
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
        QString done;
        {
            WaitCursor wait;
            done = imports::undoLastImport(app::chosenAccountSets());
        }
        m_prompter->info(done);
    } catch (const core::VexaError& e) {
        m_prompter->error(e.message());
    }
    if (m_historyDialog)
        m_historyDialog->reload();
}

void TfrmMain::btnImportHistoryClick()
{
    if (!m_historyDialog)
        m_historyDialog = new app::ImportHistoryDialog(this);
    m_historyDialog->reload();
    m_historyDialog->show();
    m_historyDialog->raise();
}

void TfrmMain::importFromPage(bool rehearse)
{
    // A click that reaches the handler while a run is going on (queued before the lock) does
    // nothing: the two runs would share the data grid.
    if (imports::importRunning())
        return;
    app::ImportContext context{*m_prompter, *this, {}};
    imports::ImportRequest& request = context.request;
    request.sets = app::chosenAccountSets();
    ImportPage* shownPage = activeImportPage();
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

    // While the run pumps events, neither a second run, nor a load, nor another page or
    // account set may start under it.
    context.lockedDuringRun = {m_ui.btnGOAccount, m_ui.btnRehearse, m_ui.PageControl2,
                               m_ui.PageControl1, m_ui.Panel1,      m_ui.PnlZT};
    // The staged rows carry each row's result, and a row that failed before is passed over:
    // a run after a rehearsal starts from the results the rows had before it, and a rehearsal
    // after one does too.
    QStringList before;
    context.beforeRun = [this, &before, rehearse] {
        if (m_resultsBeforeRehearsal && int(m_resultsBeforeRehearsal->size()) == m_excel.rowCount())
            for (int r = 0; r < m_excel.rowCount(); ++r)
                m_excel.setResult(r, m_resultsBeforeRehearsal->at(r));
        m_resultsBeforeRehearsal.reset();
        for (int r = 0; r < m_excel.rowCount(); ++r)
            before << m_excel.result(r);
        m_rehearsing = rehearse;
    };
    struct RehearsalEnd {
        TfrmMain* w;
        const QStringList& before;
        ~RehearsalEnd()
        {
            if (w->m_rehearsing)
                w->m_resultsBeforeRehearsal = before;
            w->m_rehearsing = false;
        }
    } rehearsalEnd{this, before};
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
    const bool ran = app::btnGOAccountClick(context);
    // The map grid shows the order each date column was read in.
    if (ran && shownPage && shownPage->model) {
        shownPage->map.dateOrders.insert(context.outcome.dateOrders);
        shownPage->model->reload();
    }
    if (ran && !context.outcome.rehearsed)
        m_gridImported = true;
}

// ---- workbooks written from the window -----------------------------------------------------

namespace {

const QString kT3ExportFilter = QStringLiteral("Excel文件(*.xls);;Excel文件(*.xlsx)");
const QString kFailedRowsFilter = QStringLiteral("Excel文件(*.xlsx);;Excel文件(*.xls)");
const QString kTemplateFilter = QStringLiteral("Excel文件(*.xlsx)");
const QString& kReconcileFilter = kTemplateFilter;
// The product's plain boxes carry 提示; only the T3 export's own "数据导出完毕！" is titled 系统提示.
const QString& kDoneTitle = app::kApplicationTitle;

} // namespace

void TfrmMain::btnOutputT3Click()
{
    // The loader that follows would pull the rows from under a run.
    if (imports::importRunning())
        return;
    const ImportPage* page = activeImportPage();
    const imports::ImportKind* kind = page ? page->kind : nullptr;
    const t3::T3ExportOutcome outcome = t3::exportT3Data(app::chosenAccountSets(), kind, m_state, *m_prompter, [&] {
        const QString proposed = core::GetApplicationPath() + QStringLiteral("T3") + kind->alias
                                 + QStringLiteral(".xls");
        return chooseSaveFile(QStringLiteral("导出T3数据"), proposed, kT3ExportFilter);
    });
    if (!outcome.written())
        return;
    m_ui.bedtLoadExcel->setText(m_state.sT3FileName);
    m_state.T3Load = true;
    bedtLoadExcelRightButtonClick();
}

void TfrmMain::btnOutputFailedClick()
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
    const QString chosen = chooseSaveFile(QStringLiteral("导出失败行"), proposed, kFailedRowsFilter);
    if (chosen.isEmpty())
        return;
    const QString file = exporting::workbookFileName(chosen, sheet::WorkbookType::Xlsx);
    if (!exporting::mayReplace(file, *m_prompter))
        return;
    const int rows = exporting::writeFailedRows(m_excel, file, app::chosenAccountSets());
    m_prompter->info(exporting::failedRowsWritten(rows, file), kDoneTitle);
}

void TfrmMain::btnTemplateClick()
{
    const ImportPage* page = activeImportPage();
    if (!page || !page->kind) {
        m_prompter->info(t3::kExportNotImplemented);
        return;
    }
    const QString proposed = core::GetApplicationPath() + page->kind->alias + QStringLiteral("导入模板.xlsx");
    const QString chosen = chooseSaveFile(QStringLiteral("下载模板"), proposed, kTemplateFilter);
    if (chosen.isEmpty())
        return;
    const QString file = exporting::templateFileName(chosen);
    if (!exporting::mayReplace(file, *m_prompter))
        return;
    m_prompter->info(exporting::templateWritten(
                         exporting::writeTemplate(QString::fromUtf8(page->kind->definition), file)),
                     kDoneTitle);
}

void TfrmMain::btnMapDefaultClick(ImportPage& page)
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

void TfrmMain::IniT3ZTList() { m_ui.T3MoreZTPage->IniT3ZTList(); }

QString TfrmMain::TestAdoCon(const QString& server, const QString& user, const QString& password)
{
    return m_ui.T3MoreZTPage->TestAdoCon(server, user, password);
}

namespace {

// The one-key run as the window shows it.
class WindowOneKeyObserver : public t3::OneKeyObserver {
public:
    WindowOneKeyObserver(TfrmMain& window, app::T3OneKeyPage& page, std::function<void()> readAccountSets,
                         std::function<void()> gridLoaded)
        : m_window(window), m_page(page), m_read(std::move(readAccountSets)), m_loaded(std::move(gridLoaded))
    {
    }
    void labelsReset() override { m_page.resetStepLabels(); }
    void readAccountSets(const connections::AccountSets&, core::TMainState&, core::Prompter&) override { m_read(); }
    void stepsStarted(bool multiYear, const QString&) override
    {
        m_page.showRunning(multiYear);
        m_window.ImportLock();
        m_locked = true;
        QCoreApplication::processEvents();
    }
    void stepLoaded(int, sheet::DataTable&) override { m_loaded(); }
    void stepRefused(int step, const std::vector<t3::RefusedRow>& rows) override
    {
        m_page.setStepRefused(step, int(rows.size()));
    }
    void reconciled(const QStringList& lines) override { m_page.setReconciliation(lines); }
    void stepEnded(int step, const QString& label, bool) override
    {
        m_page.stepLabel(step)->setText(label);
        m_window.refreshExcelGrid();
        QCoreApplication::processEvents();
    }
    void runEnded() override
    {
        m_page.hideRunning();
        // The lock of the steps, or the one the refusals left as it was.
        if (m_locked)
            m_window.ImportUnLock();
        m_window.refreshExcelGrid();
    }
    core::ImportProgress& progress() override { return m_window; }

private:
    TfrmMain& m_window;
    app::T3OneKeyPage& m_page;
    std::function<void()> m_read;
    std::function<void()> m_loaded;
    bool m_locked = false;
};

} // namespace

void TfrmMain::btnT3ImportClick()
{
    if (imports::importRunning() || m_state.T3Check)
        return;
    app::T3OneKeyPage& page = *m_ui.T3OneKeyPage;
    WindowOneKeyObserver observer(
        *this, page,
        [this] {
            IniYearPeriod();
            IniT3ZTInfo();
        },
        [this] {
            m_excelModel->reload();
            for (int c = 0; c < m_excel.columnCount(); ++c)
                m_ui.grdExcel->setColumnHidden(c, false);
            if (const imports::ImportKind* kind = imports::importKindOfStep(m_state.T3oneKeyType);
                kind && kind->hidesSGroup)
                hideSGroupColumn();
        });
    const t3::OneKeyOptions options{page.cbT3YearsOfAccounts()->isChecked()};
    // The report of an earlier run or "核对" no longer holds once the books are written again.
    setReconcileReport(std::nullopt);
    // The run works on the account sets chosen when it starts.
    const connections::AccountSets sets = app::chosenAccountSets();
    t3::OneKeyOutcome outcome = t3::runOneKey(sets, options, m_state, m_excel, *m_prompter, observer);
    setReconcileReport(std::move(outcome.report));
    // The rows any step refused, with their reasons, take the grid after the run and are shown
    // on the page; the last step's rows, all in, stay in the grid unshown there.
    sheet::DataTable refused = t3::refusedRowsTable(outcome);
    if (refused.rowCount() > 0) {
        m_excel = std::move(refused);
        m_excelModel->reload();
        refreshExcelGrid();
        showOneKeyRows(app::T3OneKeyPage::kRefusedRowsCaption);
    } else {
        page.hideRows();
    }
}

void TfrmMain::btnT3ReconcileClick()
{
    if (imports::importRunning() || m_state.T3Check)
        return;
    t3::ReconcileReport report;
    try {
        report = t3::reconcileChosen(app::chosenAccountSets());
    } catch (const core::VexaError& e) {
        m_prompter->error(e.message());
        return;
    }
    m_ui.T3OneKeyPage->setReconciliation(report.lines());
    m_excel = t3::reconcileTable(report);
    m_excelModel->reload();
    refreshExcelGrid();
    showOneKeyRows(app::T3OneKeyPage::kDifferencesCaption);
    const QString verdict = report.verdictLine();
    setReconcileReport(std::move(report));
    m_prompter->info(verdict);
}

void TfrmMain::btnT3ReconcileExportClick()
{
    if (imports::importRunning() || !m_reconcileReport)
        return;
    const t3::ReconcileReport& report = *m_reconcileReport;
    const QString proposed = core::GetApplicationPath()
                             + QStringLiteral("核对结果_%1_%2.xlsx").arg(report.vexaDatabase).arg(report.year);
    const QString chosen = chooseSaveFile(QStringLiteral("导出核对结果"), proposed, kReconcileFilter);
    if (chosen.isEmpty())
        return;
    // The report is always an .xlsx, one sheet per kind.
    const QString file = exporting::templateFileName(chosen);
    if (!exporting::mayReplace(file, *m_prompter))
        return;
    t3::writeReconcileWorkbook(report, file);
    m_prompter->info(t3::reconcileWorkbookWritten(file), kDoneTitle);
}

void TfrmMain::setReconcileReport(std::optional<t3::ReconcileReport> report)
{
    m_reconcileReport = std::move(report);
    m_ui.T3OneKeyPage->btnT3ReconcileExport()->setEnabled(m_reconcileReport.has_value());
}

void TfrmMain::showOneKeyRows(const QString& caption)
{
    app::T3OneKeyPage& page = *m_ui.T3OneKeyPage;
    if (m_excel.rowCount() == 0) {
        page.hideRows();
        return;
    }
    page.showRows(caption);
    fitColumnsToContent(page.grdT3Rows());
}

void TfrmMain::btnCreateT3Click()
{
    t3::clearT3Link(app::chosenAccountSets(), m_state);
    m_ui.lblT3->setText(QStringLiteral("T3账套名："));
    m_ui.AccountSettings->edtT3AccountKind()->clear();
    m_ui.AccountSettings->edtT3CodeRules()->clear();
    m_ui.AccountSettings->edtT3CodePosition()->clear();
}

bool TfrmMain::confirmAccountSet(bool vexa, const QString& name, QString& error)
{
    const app::TDBDialogHost host{m_prompter, &m_state, vexa ? m_ui.lblVexaZTName : m_ui.lblT3, [this, vexa] {
                                      if (vexa)
                                          IniYearPeriod();
                                      else
                                          IniT3ZTInfo();
                                  }};
    return app::confirmAccountSet(vexa ? connections::ZTServer::Vexa : connections::ZTServer::T3, host, name, error,
                                  this);
}
