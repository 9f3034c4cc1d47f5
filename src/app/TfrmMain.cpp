/*
 * Runs the main window: it builds the top strip, the navigation tabs and five stacked pages, then
 * routes clicks to them. A navigation click or a tab change leads to ButtonGroup1ButtonClicked,
 * which checks the chosen account sets and shows a page through visibleShow; a click on the
 * multi-account item goes through prepareMoreZTPage instead. The pages and handlers share m_state,
 * m_excel with its model, and the pair of bgIndex and m_bgGroup. The T3 export and the one-key run
 * work on copies in the background and hand them back at the end, and closeEvent holds the window
 * open while a run is going.
 */
#include "app/TfrmMain.h"
#include "app/ChosenAccountSets.h"
#include "t3/T3OneKeyRun.h"
#include "app/VexaApplication.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QSaveFile>
#include <QScopeGuard>
#include <QScreen>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include "app/BackgroundRun.h"
#include "app/DesktopChoices.h"
#include "app/MessageBoxPrompter.h"
#include "app/OneKeyRelay.h"
#include "app/ImportDispatch.h"
#include "app/models/ExcelTableModel.h"
#include "app/dialogs/ShowDBConfig.h"
#include "app/pages/AccountSettings.h"
#include "app/pages/InitResetPage.h"
#include "app/pages/RedNote.h"
#include "app/pages/SheetImportPage.h"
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
#include "export/Template.h"
#include "export/WorkbookFile.h"
#include "import/ImportRun.h"
#include "help/HelpColumns.h"
#include "t3/T3Export.h"

namespace {

constexpr int kMoreZTItem = 3;

// These captions are both the text on the buttons and the keys by which the click handlers tell
// the items apart, so the text and the comparison must come from the same constant.
const QString kMoreZTCaption = QStringLiteral("T3一键导入多账套");
const QString kVerificationCaption = QStringLiteral("T3基础数据校验");
const QString kOneKeyCaption = QStringLiteral("T3一键导入");
const QString kUfoCaption = QStringLiteral("T3UFO报表导入");

// Returns the pointer in its own type, so a widget can be created, named and stored in a typed
// member in one expression.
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
        // The period page is put in by hand ahead of the others, which follow the order of
        // importKinds(). The list is built on the first call and kept, so a later change to that
        // table would not show here.
        QStringList out{kPeriodPage};
        for (const imports::ImportKind& k : imports::importKinds())
            out << k.caption;
        return out;
    }();
    return items;
}

// ---- creation -----------------------------------------------------------------------------

TfrmMain::TfrmMain(core::Prompter* prompter, QWidget* parent) : QMainWindow(parent)
{
    // Every standard dialog of the window speaks Chinese, as the window does.
    app::installChineseTranslations();
    if (prompter) {
        // A prompter passed in is borrowed and must outlive its use by the window; without one the
        // window makes and owns a message-box prompter. This is settled before buildLayout,
        // because the pages are constructed with a reference to it.
        m_prompter = prompter;
    } else {
        m_ownPrompter = std::make_unique<MessageBoxPrompter>(this);
        m_prompter = m_ownPrompter.get();
    }
    // These function members hold the real dialogs and actions by default. They can be replaced
    // after construction, since the callers look them up at the moment of use.
    chooseSaveFile = [this](const QString& title, const QString& proposed, const QString& filter) {
        return app::chooseSaveFileInDialog(this, title, proposed, filter);
    };
    openUrl = &app::openWithDesktop;
    chooseOpenFile = [this](const QString& filter) {
        return QFileDialog::getOpenFileName(this, QString(), QString(), filter);
    };
    runT3Checks = [this](const QStringList& kinds) {
        return t3::runT3Checks(app::chosenAccountSets(), kinds, *m_prompter);
    };

    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(kCaption);
    // The order of these calls matters: the general import page takes the model by reference,
    // setUpGrids needs the pages, and the handlers are connected last, so that a tab change made
    // by FormCreate opens no page and asks nothing.
    m_excelModel = new app::ExcelTableModel(m_excel, this);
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
    // The stretch of 1 gives the main area all the width that the fixed navigation column leaves.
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
    // Both wait for the public tab; PageControl2Change enables them there and disables them again
    // on the T3 tab.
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
    // The group arrives without a parent; adding it to the tab's layout gives it one, and with it
    // an owner.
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
    // The general page is built first because the connect below uses m_ui.SheetImportPage, which
    // buildGeneralImportPage sets.
    m_ui.gpnlMain = buildGeneralImportPage();
    // A close asked for during a run was put off by closeEvent; the end of the run carries it out.
    connect(m_ui.SheetImportPage, &app::SheetImportPage::runEnded, this, [this] {
        if (m_closeAfterRun)
            close();
    });
    // The lock is a pair of callbacks into this window, so a page can stop the navigation without
    // knowing the window's widgets. The verification page and the multi-account page are given the
    // same pair.
    const reports::NavigationLock lock{[this] { ImportLock(); }, [this] { ImportUnLock(); }};

    auto* verification = new app::T3VerificationPage(*m_prompter, m_state, lock, showAccountSets());
    m_ui.T3VerificationPage = verification;
    // The page is kept under two pointers: one of its own type for its methods, one as a plain
    // frame for showing and hiding. The other page groups follow the same pattern where the window
    // needs their methods.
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
    // All pages go into the same grid cell, so each fills the whole area and visibility alone
    // decides what is seen beneath the multi-account page. They start hidden, so the area stays
    // empty until an item is opened.
    for (QFrame* page : {m_ui.gpnlMain, m_ui.pT3Verification, m_ui.pT3Import, m_ui.pT3UFO, m_ui.pgMoreZT}) {
        g->addWidget(page, 0, 0);
        page->hide();
    }
    m_ui.pgMoreZT->raise();
    return area;
}

QFrame* TfrmMain::buildGeneralImportPage()
{
    app::SheetImportPage::Host host;
    // An emptied function member answers as a cancelled dialog would, with an empty name;
    // runT3Checks below likewise gives an empty list of verdicts.
    host.chooseOpenFile = [this](const QString& filter) { return chooseOpenFile ? chooseOpenFile(filter) : QString(); };
    host.chooseSaveFile = [this](const QString& title, const QString& proposed, const QString& filter) {
        return chooseSaveFile ? chooseSaveFile(title, proposed, filter) : QString();
    };
    host.runT3Checks = [this](const QStringList& kinds) {
        return runT3Checks ? runT3Checks(kinds) : std::vector<t3::T3Verdict>();
    };
    host.lockedDuringRun = [this] { return QList<QWidget*>{m_ui.PageControl2, m_ui.PnlZT}; };
    auto* page = new app::SheetImportPage(*m_prompter, m_state, m_excel, *m_excelModel, std::move(host));
    m_ui.SheetImportPage = page;
    // Copies the page's control pointers into the part of m_ui that has the same type, so the
    // window reaches them through m_ui like its own. It replaces that whole part at once, so
    // anything stored there earlier would be lost.
    static_cast<app::SheetImportPage::Controls&>(m_ui) = page->ui();
    connect(page, &app::SheetImportPage::excelTableReset, this, &TfrmMain::excelTableReset);
    connect(page, &app::SheetImportPage::fieldMapReset, this, &TfrmMain::fieldMapReset);
    return page;
}

void TfrmMain::setUpGrids()
{
    // The one-key page reads the data grid's rows, read-only, while they concern it; an
    // emptied grid concerns no page.
    QTableView* oneKeyRows = m_ui.T3OneKeyPage->grdT3Rows();
    app::SheetImportPage::setUpGridView(oneKeyRows);
    // This is the model the general page was given, so rows that a handler puts into m_excel reach
    // the one-key page too once the model is reloaded.
    oneKeyRows->setModel(m_excelModel);
    connect(this, &TfrmMain::excelTableReset, m_ui.T3OneKeyPage, &app::T3OneKeyPage::hideRows);
}

void TfrmMain::refreshExcelGrid() { m_ui.SheetImportPage->refreshExcelGrid(); }

void TfrmMain::bedtLoadExcelRightButtonClick() { m_ui.SheetImportPage->bedtLoadExcelRightButtonClick(); }

TfrmMain::ImportPage* TfrmMain::activeImportPage() { return m_ui.SheetImportPage->activeImportPage(); }

void TfrmMain::fitColumnsToContent(QTableView* view, int onlyColumn)
{
    app::SheetImportPage::fitColumnsToContent(view, onlyColumn);
}

QFrame* TfrmMain::buildT3UfoPage()
{
    auto* page = named(new QFrame, "pT3UFO");
    auto* l = new QVBoxLayout(page);
    l->setContentsMargins(0, 0, 0, 0);
    // The page itself is not kept in m_ui; ImportLock and ImportUnLock find it by its type among
    // the window's children.
    l->addWidget(new T3UfoPage(*m_prompter, m_state, {[this] { ImportLock(); }, [this] { ImportUnLock(); }}, page));
    return page;
}

void TfrmMain::connectHandlers()
{
    // Binds a signal to a member handler and runs the handler through guarded. The lambda takes no
    // arguments, which lets Qt connect it to signals that carry some, such as clicked(bool) or
    // currentChanged(int).
    auto on = [this](auto* sender, auto signal, void (TfrmMain::*handler)()) {
        connect(sender, signal, this, [this, handler] { guarded([&] { (this->*handler)(); }); });
    };
    on(m_ui.ButtonGroup1, &NavButtonGroup::clicked, &TfrmMain::ButtonGroup1Click);
    on(m_ui.ButtonGroup2, &NavButtonGroup::clicked, &TfrmMain::ButtonGroup1Click);
    on(m_ui.PageControl2, &QTabWidget::currentChanged, &TfrmMain::PageControl2Change);
    on(m_ui.btnHelp, &QPushButton::clicked, &TfrmMain::btnHelpClick);
    on(m_ui.Button3, &QPushButton::clicked, &TfrmMain::Button3Click);
    on(m_ui.btnQHZT, &QPushButton::clicked, &TfrmMain::btnQHZTClick);
    on(m_ui.btnT3, &QPushButton::clicked, &TfrmMain::btnT3Click);
    on(m_ui.btnT3Import, &QPushButton::clicked, &TfrmMain::btnT3ImportClick);
    connect(m_ui.T3OneKeyPage->btnT3Cancel(), &QPushButton::clicked, this, [this] {
        // Cancelling is only a request: the run ends later, and btnT3ImportClick then tells the
        // person. The button is disabled at once to show that the request was taken.
        m_oneKeyCancel.cancel();
        m_ui.T3OneKeyPage->btnT3Cancel()->setEnabled(false);
    });
    on(m_ui.T3OneKeyPage->btnT3Reconcile(), &QPushButton::clicked, &TfrmMain::btnT3ReconcileClick);
    on(m_ui.T3OneKeyPage->btnT3ReconcileExport(), &QPushButton::clicked, &TfrmMain::btnT3ReconcileExportClick);
    on(m_ui.btnCreateT3, &QPushButton::clicked, &TfrmMain::btnCreateT3Click);
    on(m_ui.btnOutputT3, &QPushButton::clicked, &TfrmMain::btnOutputT3Click);
    connect(m_ui.ButtonGroup1, &NavButtonGroup::itemMoved, this,
            [this](int from, int to) { onItemMoved(m_ui.ButtonGroup1, from, to); });
    connect(m_ui.ButtonGroup2, &NavButtonGroup::itemMoved, this,
            [this](int from, int to) { onItemMoved(m_ui.ButtonGroup2, from, to); });
}

void TfrmMain::FormCreate()
{
    m_state.reset();

    if (QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen()) {
        // The window takes about nine tenths of the screen's height and is centred. On a 1920 by
        // 1080 screen at the origin the height is 1080 - 108 = 972 and the centre (959, 539), so
        // the window goes to (458, 53).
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
    // A hidden tab must not stay the current one, so the T3 tab is put in front.
    if (!visibleTarnSheet)
        m_ui.PageControl2->setCurrentWidget(m_ui.tsT3);
}

// ---- lookups ------------------------------------------------------------------------------

bool TfrmMain::isT3TabActive() const { return m_ui.PageControl2->currentWidget() == m_ui.tsT3; }
bool TfrmMain::isPublicTabActive() const { return m_ui.PageControl2->currentWidget() == m_ui.tsPublic; }

// ---- page switching -----------------------------------------------------------------------

void TfrmMain::visibleShow(int iShow)
{
    // The numbers are 1 for verification, 2 for one-key import, 3 for general import and 4 for
    // UFO; another number leaves everything as it is. The multi-account page has no number, as it
    // lies on top and is shown and hidden apart from these.
    if (iShow < 1 || iShow > 4)
        return;
    m_ui.pT3Verification->setVisible(iShow == 1);
    m_ui.pT3Import->setVisible(iShow == 2);
    m_ui.gpnlMain->setVisible(iShow == 3);
    m_ui.pT3UFO->setVisible(iShow == 4);
    if (iShow == 3)
        m_ui.PageControl1->show();
    // The flag follows the page on every switch; IniT3ZTInfo passes it on when the T3 details are
    // displayed.
    m_state.T3oneKey = iShow == 2;
    if (iShow == 2)
        FormResize();
}

void TfrmMain::ButtonGroup1Click()
{
    // Hiding the multi-account page uncovers whatever lies beneath. If the one-key page was open
    // at index 1 and the user comes back to that item, index and group still match, so the page
    // reappears as it was and is not opened again.
    m_ui.pgMoreZT->hide();
    if (isT3TabActive()) {
        NavButtonGroup* group = m_ui.ButtonGroup1;
        // The multi-account-set item is told by its caption, so it keeps working after the
        // user has dragged the items into another order.
        if (group->caption(group->itemIndex()) == kMoreZTCaption) {
            // bgIndex is left alone here, so the page beneath still counts as the open one.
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
    // The multi-account page has server fields of its own, so the strip with the chosen account
    // sets is hidden; ButtonGroup1Click shows it again for the other items.
    m_ui.PnlZT->hide();
    m_ui.T3MoreZTPage->prepare();
    m_ui.pgMoreZT->show();
    m_ui.pgMoreZT->raise();
}

void TfrmMain::ButtonGroup1ButtonClicked(int Index)
{
    // The check comes before anything is cleared or recorded, so a refused click leaves the grid,
    // the visible page and bgIndex as they were.
    if (app::chosenAccountSets().ZTName.isEmpty()) {
        m_prompter->info(kNoAccountSet);
        return;
    }
    if (Index < 0)
        return;
    // The rows and the message belong to the page being left and must not turn up on the next one.
    m_ui.SheetImportPage->clearExcelGrid();
    m_ui.lblMsgInfo->clear();

    if (isT3TabActive()) {
        // Items are told apart by caption, since dragging changes their indexes; Index serves only
        // to find the caption and to record the position.
        const QString caption = m_ui.ButtonGroup1->caption(Index);
        const bool t3Linked = !app::chosenAccountSets().ZTT3Name.trimmed().isEmpty();
        if (caption == kVerificationCaption) {
            if (t3Linked) {
                visibleShow(1);
                setBgIndex(m_ui.ButtonGroup1, Index);
            } else {
                // On refusal the position is not recorded, so bgIndex and m_bgGroup go on naming
                // the page opened last. The one-key branch below does the same.
                m_ui.gpnlMain->hide();
                m_prompter->info(kNoT3AccountSet);
            }
        } else if (caption == kOneKeyCaption) {
            if (t3Linked) {
                auto* from = findChild<QLineEdit*>(QStringLiteral("edtAccounts"));
                auto* to = findChild<QLineEdit*>(QStringLiteral("IedtAccounts"));
                // Both fields are looked up by object name across the window, and the text is
                // carried over only when both are found.
                if (from && to)
                    to->setText(from->text());
                visibleShow(2);
                setBgIndex(m_ui.ButtonGroup1, Index);
            } else {
                m_ui.gpnlMain->hide();
                m_prompter->info(kNoT3AccountSet);
            }
        } else if (caption == kUfoCaption) {
            // Unlike the two pages above, this one opens without a linked T3 account set.
            visibleShow(4);
            setBgIndex(m_ui.ButtonGroup1, Index);
        } else {
            // What is left is the multi-account item, met here when a tab change finds it
            // selected. Its page is opened by ButtonGroup1Click, so only the position is noted.
            setBgIndex(m_ui.ButtonGroup1, Index);
        }
        return;
    }

    if (!isPublicTabActive())
        return;
    // When openPage returns false the visible page is not switched, yet the steps after it still
    // run and the position is recorded.
    if (m_ui.SheetImportPage->openPage(m_ui.ButtonGroup2->caption(Index)))
        visibleShow(3);
    m_ui.SheetImportPage->showPartsOfPage();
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
    // Changing the tab opens the page of its selected item; with none selected, qMax(-1, 0) gives
    // the first. The call goes past the comparison in ButtonGroup1Click, so an index equal to the
    // recorded one does not keep the page from being opened.
    ButtonGroup1ButtonClicked(qMax(group->itemIndex(), 0));
}

// Both groups count from 0, so an index means something only together with its group; the two are
// therefore set in one place.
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
    // The shown item either moved itself and takes the new position, or it lay in the stretch that
    // was shifted and gives way by one. With bg at 2, a move from 0 to 3 makes it 1; with bg at 1,
    // a move from 3 to 0 makes it 2, and a move from 2 to 4 leaves it alone.
    if (bg == from)
        bg = to;
    else if (from < bg && bg <= to)
        --bg;
    else if (to <= bg && bg < from)
        ++bg;
}

// Disables the server buttons, the navigation, the one-key button and the UFO report buttons, and
// stamps the start time into the hidden lblS. Locks are not counted: a single ImportUnLock enables
// everything again, however often this was called.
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
    // lblS keeps its value, so after a run the two labels hold its start and its end.
    m_ui.lblE->setText(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
}

bool TfrmMain::selectTab(const QString& caption)
{
    for (int i = 0; i < m_ui.PageControl2->count(); ++i) {
        // A hidden tab counts as not found. Choosing the tab that is already current returns true
        // but causes no change signal, so its page is not opened again.
        if (m_ui.PageControl2->tabText(i) == caption && m_ui.PageControl2->isTabVisible(i)) {
            m_ui.PageControl2->setCurrentIndex(i);
            return true;
        }
    }
    return false;
}

bool TfrmMain::clickItem(const QString& caption)
{
    // Only the group of the current tab is searched, so an item of the other tab needs selectTab
    // first. The result tells that the item exists, not that its page opened: a missing account
    // set can still refuse it.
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
    // The check boxes and the picture are positioned by code and not by a layout, so this runs on
    // every resize and again when their pages are opened.
    m_ui.SheetImportPage->placeCheckBoxes();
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
        // Each branch that finds a run refuses the close. Where the person is asked,
        // m_closeAfterRun remembers a yes, so further attempts do not ask again, and the code that
        // handles the end of the run closes the window. A no leaves the run going and the flag
        // unset.
        event->ignore();
        if (!m_closeAfterRun && m_prompter->ask(kCloseDuringMoreZT, QStringLiteral("询问"))) {
            m_closeAfterRun = true;
            m_ui.T3MoreZTPage->requestStop();
        }
        return;
    }
    // An import on the general page stops after its current batch; the window closes once it
    // has, so no worker is left running as the program ends.
    if (m_ui.SheetImportPage->running()) {
        event->ignore();
        if (!m_closeAfterRun && m_prompter->ask(kCloseDuringImport, QStringLiteral("询问"))) {
            m_closeAfterRun = true;
            m_ui.SheetImportPage->btnCancelRunClick();
        }
        return;
    }
    // An export cannot be stopped halfway: the window closes once it has ended.
    if (m_exportRunning) {
        event->ignore();
        // There is no question here; btnOutputT3Click reads the flag once its lock is released and
        // then closes the window.
        m_closeAfterRun = true;
        return;
    }
    if (m_oneKeyRunning) {
        event->ignore();
        if (!m_closeAfterRun && m_prompter->ask(kCloseDuringImport, QStringLiteral("询问"))) {
            m_closeAfterRun = true;
            // The token only asks the run to end; the close itself is posted by the Running guard
            // in btnT3ImportClick.
            m_oneKeyCancel.cancel();
        }
        return;
    }
    // Holds the window for an import that the checks above did not recognise. It refuses without a
    // message and sets no flag, so the person has to close the window again later.
    if (imports::importRunning()) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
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
    // The form of arg with two arguments fills both places in one pass, so a percent sign followed
    // by a digit inside the path is not taken for a place to fill.
    return QStringLiteral("无法自动打开帮助：系统中没有设置打开此类文件的程序。\n帮助文件在：\n%1\n%2").arg(path, how);
}

void TfrmMain::Button3Click()
{
    const QString proposed = core::GetApplicationPath() + QStringLiteral("T3导入日志")
                             + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(".TXT");
    QString path = chooseSaveFile(QStringLiteral("保存文件路径"), proposed, QStringLiteral("文本文件(*.TXT)"));
    if (path.isEmpty())
        return;
    // A name typed without an ending gets one: log becomes log.TXT, while log.txt is kept as it
    // is.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".TXT");

#ifdef Q_OS_WIN
    const QString eol = QStringLiteral("\r\n");
#else
    const QString eol = QStringLiteral("\n");
#endif
    const QString text = m_ui.Memo1->toPlainText();
    QString out;
    // Each line gets an ending, the last one too, so the lines a and b are written as a, ending,
    // b, ending. Empty text is left out of the loop, since splitting it gives one empty piece and
    // the file would then hold a blank line.
    if (!text.isEmpty()) {
        for (const QString& line : text.split(QLatin1Char('\n')))
            out += line + eol;
    }
    // Written aside and put in place at the end, so a failed save leaves an existing file whole.
    QSaveFile file(path);
    // The conditions run from left to right and stop at the first failure, so commit is reached
    // only after the whole text was written. The exception leaves this handler for guarded to deal
    // with.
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
    // The dialog is handed the T3 label and IniT3ZTInfo, where btnQHZTClick hands over the Vexa
    // label and IniYearPeriod.
    app::ShowDBT3Config(this, {m_prompter, &m_state, m_ui.lblT3, [this] { IniT3ZTInfo(); }});
}

void TfrmMain::IniYearPeriod() { m_ui.InitResetPage->IniYearPeriod(m_state, m_ui.AccountSettings); }

bool TfrmMain::CheckT3AccountKind()
{
    // Both loaders are handed m_state, from which the comparison then reads the two account kinds,
    // so they have to go first.
    IniYearPeriod();
    IniT3ZTInfo();
    return t3::SameAccountKind(m_state.VexaAccountKind, m_state.T3AccountKind);
}

void TfrmMain::btnT3VerificationClick() { m_ui.T3VerificationPage->btnT3VerificationClick(); }

void TfrmMain::IniT3ZTInfo()
{
    // T3oneKey goes along with the fields of the one-key page and those of the account settings,
    // so showT3ZTInfo can tell which page is in use.
    const t3::TT3ZTInfo info = t3::IniT3ZTInfo(app::chosenAccountSets(), m_state, *m_prompter);
    app::showT3ZTInfo(info, m_state.T3oneKey, *m_ui.T3ImportFields, *m_ui.AccountSettings);
}

// ---- workbooks written from the window -----------------------------------------------------

namespace {

const QString kT3ExportFilter = QStringLiteral("Excel文件(*.xls);;Excel文件(*.xlsx)");
const QString kReconcileFilter = QStringLiteral("Excel文件(*.xlsx)");
// The product's plain boxes carry 提示; only the T3 export's own "数据导出完毕！" is titled 系统提示.
const QString& kDoneTitle = app::kApplicationTitle;

} // namespace

void TfrmMain::btnOutputT3Click()
{
    // The loader that follows would pull the rows from under a run.
    if (imports::importRunning() || m_exportRunning)
        return;
    const ImportPage* page = activeImportPage();
    const imports::ImportKind* kind = page ? page->kind : nullptr;
    // The query and the writing go on a worker with their own state; the file is chosen and
    // the questions asked on the UI thread. The page, the navigation and the servers are still
    // meanwhile.
    core::TMainState runState = m_state;
    app::UiThreadPrompter prompter(*m_prompter, this);
    t3::T3ExportOutcome outcome;
    core::CancelToken cancel;
    {
        // The block ends before the state is taken back and close() may be called: by then the
        // widgets are free again and m_exportRunning is false, or closeEvent would refuse the
        // close.
        const app::RunLock lock(
            QList<QWidget*>{m_ui.PnlZT, m_ui.PageControl2} + m_ui.SheetImportPage->widgetsLockedDuringRun());
        m_exportRunning = true;
        m_ui.SheetImportPage->offerCancel(&cancel);
        // Declared after the lock, so it runs before the lock is lifted, and on an exception too.
        // The page is given a null token while cancel, a local variable, still exists.
        const QScopeGuard ended([this] {
            m_ui.SheetImportPage->offerCancel(nullptr);
            m_exportRunning = false;
        });
        app::runInBackground([&] {
            outcome = t3::exportT3Data(
                app::chosenAccountSets(), kind, runState, prompter,
                [&] {
                    // The worker needs the file name, but the dialog belongs to the UI thread. The
                    // question is sent there, the answer is written into this local variable, and
                    // the worker returns it to the export.
                    QString chosen;
                    app::callOnUiThread(this, [&] {
                        const QString proposed = core::GetApplicationPath() + QStringLiteral("T3") + kind->alias
                                                 + QStringLiteral(".xls");
                        chosen = chooseSaveFile(QStringLiteral("导出T3数据"), proposed, kT3ExportFilter);
                    });
                    return chosen;
                },
                &cancel);
        });
    }
    // The state is taken back whether the export was written or stopped, and before sT3FileName is
    // read from it below.
    m_state = runState;
    if (outcome.end == t3::T3ExportEnd::Stopped)
        m_prompter->info(core::kCancelledText);
    if (m_closeAfterRun) {
        close();
        return;
    }
    if (!outcome.written())
        return;
    m_ui.bedtLoadExcel->setText(m_state.sT3FileName);
    // The flag and the file name are both in place before the loader is started, as the loader is
    // given no arguments and has to find them there.
    m_state.T3Load = true;
    bedtLoadExcelRightButtonClick();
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
    // The window and the page are kept as references and must outlive the run. gridLoaded is
    // called for each step whose rows have come in.
    WindowOneKeyObserver(TfrmMain& window, app::T3OneKeyPage& page, TfrmMain::ShowRead show,
                         std::function<void()> gridLoaded)
        : m_window(window), m_page(page), m_show(std::move(show)), m_loaded(std::move(gridLoaded))
    {
    }
    void labelsReset() override { m_page.resetStepLabels(); }
    void readAccountSets(const connections::AccountSets& sets, core::TMainState& state, core::Prompter& p) override
    {
        m_show(app::readAccountSets(sets, state, p));
    }
    void stepsStarted(bool multiYear, const QString&) override
    {
        m_page.showRunning(multiYear);
        m_window.ImportLock();
        m_locked = true;
    }
    // The rows passed in are not needed: when the event comes through the relay, the window's own
    // grid already holds them.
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
    }
    void runEnded() override
    {
        m_page.hideRunning();
        // The lock of the steps, or the one the refusals left as it was.
        if (m_locked)
            m_window.ImportUnLock();
        m_window.refreshExcelGrid();
    }
    core::ImportProgress& progress() override { return *m_window.ui().SheetImportPage; }

private:
    TfrmMain& m_window;
    app::T3OneKeyPage& m_page;
    TfrmMain::ShowRead m_show;
    std::function<void()> m_loaded;
    bool m_locked = false;
};

} // namespace

void TfrmMain::btnT3ImportClick()
{
    if (imports::importRunning() || m_state.T3Check || m_oneKeyRunning)
        return;
    app::T3OneKeyPage& page = *m_ui.T3OneKeyPage;
    // The callback reads T3oneKeyType from the window's state. The relay has just overwritten that
    // state with the run's, so it names the step that was loaded.
    WindowOneKeyObserver observer(*this, page, showAccountSets(), [this] {
        m_ui.SheetImportPage->showStepRows(imports::importKindOfStep(m_state.T3oneKeyType));
    });
    const t3::OneKeyOptions options{page.cbT3YearsOfAccounts()->isChecked()};
    // The report of an earlier run or "核对" no longer holds once the books are written again.
    setReconcileReport(std::nullopt);
    // The run works on the account sets chosen when it starts, on a worker with its own
    // state and rows; the window shows them as each
    // step's events hand them over, and takes them when the run has ended.
    const connections::AccountSets sets = app::chosenAccountSets();
    core::TMainState runState = m_state;
    sheet::DataTable runGrid = m_excel;
    // The token is a member and outlives a run, so a cancel left from an earlier one would
    // otherwise still be set when this one starts.
    m_oneKeyCancel.reset();
    app::QueuedImportProgress progress(*m_ui.SheetImportPage, this, m_oneKeyCancel, &runGrid, &m_excel,
                                       [this](int built) { m_ui.SheetImportPage->rowsBuilt(built); });
    // The relay, the prompter and the progress refer to locals of this function and are used from
    // the worker. The work must therefore be over when runInBackground returns, which the reading
    // of outcome after it relies on as well.
    app::UiThreadOneKeyObserver relay(observer, this, m_state, runState, m_excel, runGrid, progress, showAccountSets());
    app::UiThreadPrompter prompter(*m_prompter, this);
    t3::OneKeyOutcome outcome;
    m_oneKeyRunning = true;
    {
        // The destructor hands the run's state and rows to the window even when the run throws.
        // The model is reloaded because m_excel was replaced under it. The close is queued so that
        // it does not happen inside the destructor, and m_oneKeyRunning is already false by then,
        // so closeEvent does not hold the window on its account.
        struct Running {
            TfrmMain* w;
            sheet::DataTable& grid;
            core::TMainState& state;
            ~Running()
            {
                w->m_state = std::move(state);
                w->m_excel = std::move(grid);
                w->m_excelModel->reload();
                w->m_oneKeyRunning = false;
                if (w->m_closeAfterRun)
                    QMetaObject::invokeMethod(w, &QWidget::close, Qt::QueuedConnection);
            }
        } running{this, runGrid, runState};
        // Still from the start: the account sets are read again on the worker before the steps lock.
        const app::RunLock still({m_ui.PnlZT, m_ui.PageControl2, m_ui.btnT3Import});
        // On leaving the block the lock is lifted first and the destructor of running comes
        // second, in the reverse order of their declaration.
        app::runInBackground([&] { outcome = t3::runOneKey(sets, options, runState, runGrid, prompter, relay); });
    }
    // Only the report is moved out of outcome; its other parts are still read below.
    setReconcileReport(std::move(outcome.report));
    // Stopped between two steps, no label tells it.
    if (outcome.cancelled)
        m_prompter->info(core::kCancelledText);
    // The rows any step refused, with their reasons, take the grid after the run and are shown
    // on the page; the last step's rows, all in, stay in the grid unshown there.
    sheet::DataTable refused = t3::refusedRowsTable(outcome);
    if (refused.rowCount() > 0) {
        // The order is fixed: the new table first, then the model's reload and the grid's refresh,
        // and showOneKeyRows last, because it counts the rows of m_excel and fits the columns to
        // them.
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
        // The comparison runs in this handler, without a worker. If it fails with a VexaError, the
        // message is shown here and the earlier report, its export button and the grid stay as
        // they were.
        report = t3::reconcileChosen(app::chosenAccountSets());
    } catch (const core::VexaError& e) {
        m_prompter->error(e.message());
        return;
    }
    m_ui.T3OneKeyPage->setReconciliation(report.lines());
    // The table of differences replaces whatever rows the grid held, a loaded sheet included.
    m_excel = t3::reconcileTable(report);
    m_excelModel->reload();
    refreshExcelGrid();
    showOneKeyRows(app::T3OneKeyPage::kDifferencesCaption);
    // The verdict is taken before the report is moved into the member, since the box that shows it
    // comes only after that.
    const QString verdict = report.verdictLine();
    setReconcileReport(std::move(report));
    m_prompter->info(verdict);
}

void TfrmMain::btnT3ReconcileExportClick()
{
    if (imports::importRunning() || !m_reconcileReport)
        return;
    const t3::ReconcileReport& report = *m_reconcileReport;
    // The proposed name is made from the database and year stored in the report, so it still fits
    // the contents when another account set has been chosen in the meantime.
    const QString proposed = core::GetApplicationPath()
                             + QStringLiteral("核对结果_%1_%2.xlsx").arg(report.vexaDatabase).arg(report.year);
    const QString chosen = chooseSaveFile(QStringLiteral("导出核对结果"), proposed, kReconcileFilter);
    if (chosen.isEmpty())
        return;
    // The report is always an .xlsx, one sheet per kind.
    const QString file = exporting::templateFileName(chosen);
    // The question concerns the final name, which can differ from the one chosen in the dialog.
    if (!exporting::mayReplace(file, *m_prompter))
        return;
    t3::writeReconcileWorkbook(report, file);
    m_prompter->info(t3::reconcileWorkbookWritten(file), kDoneTitle);
}

void TfrmMain::setReconcileReport(std::optional<t3::ReconcileReport> report)
{
    // The report and the button change together, so the export is offered just when there is a
    // report to write; std::nullopt withdraws both.
    m_reconcileReport = std::move(report);
    m_ui.T3OneKeyPage->btnT3ReconcileExport()->setEnabled(m_reconcileReport.has_value());
}

void TfrmMain::showOneKeyRows(const QString& caption)
{
    app::T3OneKeyPage& page = *m_ui.T3OneKeyPage;
    // A table without rows hides the part of the page instead of showing bare headings. The caller
    // must have put the new rows into m_excel and reloaded the model before.
    if (m_excel.rowCount() == 0) {
        page.hideRows();
        return;
    }
    page.showRows(caption);
    fitColumnsToContent(page.grdT3Rows());
}

void TfrmMain::btnCreateT3Click()
{
    // Once the link is cleared, the label goes back to its bare caption and the T3 settings on
    // display are emptied, so no details of the former account set stay in view.
    t3::clearT3Link(app::chosenAccountSets(), m_state);
    m_ui.lblT3->setText(QStringLiteral("T3账套名："));
    m_ui.AccountSettings->edtT3AccountKind()->clear();
    m_ui.AccountSettings->edtT3CodeRules()->clear();
    m_ui.AccountSettings->edtT3CodePosition()->clear();
}

bool TfrmMain::confirmAccountSet(bool vexa, const QString& name, QString& error)
{
    // Bundles what the two server buttons give their dialogs, picked by vexa. The label, the
    // follow-up step and the server named below must belong to the same side, or one server's
    // choice would be shown and loaded as the other's.
    const app::TDBDialogHost host{m_prompter, &m_state, vexa ? m_ui.lblVexaZTName : m_ui.lblT3, [this, vexa] {
                                      if (vexa)
                                          IniYearPeriod();
                                      else
                                          IniT3ZTInfo();
                                  }};
    return app::confirmAccountSet(vexa ? connections::ZTServer::Vexa : connections::ZTServer::T3, host, name, error,
                                  this);
}
