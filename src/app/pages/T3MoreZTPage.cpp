#include "app/pages/T3MoreZTPage.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QThread>
#include <QVBoxLayout>

#include "app/Guard.h"
#include "app/dialogs/TSHowT3ListDBListFrom.h"
#include "connections/Encrypt.h"
#include "connections/PublicMethod.h"
#include "core/ApplicationPath.h"

namespace app {

namespace {

template <class W>
W* named(W* w, const char* name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

} // namespace

T3MoreZTPage::T3MoreZTPage(core::Prompter& prompter, core::TMainState& state, reports::NavigationLock lock,
                           QWidget* parent)
    : QFrame(parent), m_prompter(prompter), m_state(state), m_lock(std::move(lock))
{
    m_bridge = new QObject(this);
    setObjectName(QStringLiteral("pgMoreZT"));
    setAutoFillBackground(true);
    setFrameShape(QFrame::StyledPanel);
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(8, 8, 8, 8);
    auto* g = new QGridLayout;
    g->setHorizontalSpacing(6);
    v->addLayout(g);

    const QPixmap checkMark = style()->standardIcon(QStyle::SP_DialogApplyButton).pixmap(20, 20);
    auto mark = [this, &checkMark](const char* name) {
        auto* l = named(new QLabel(this), name);
        l->setPixmap(checkMark);
        l->setFixedSize(22, 22);
        l->hide();
        return l;
    };
    auto edit = [this](const char* name, const QString& text = QString()) {
        auto* e = named(new QLineEdit(text, this), name);
        e->setMinimumWidth(110);
        return e;
    };
    auto row = [this, g](int r, const QString& caption, QLabel* img) {
        g->addWidget(new QLabel(caption, this), r, 0);
        g->addWidget(img, r, 10);
    };
    auto labelled = [this, g](int r, int c, const QString& caption, QWidget* w) {
        g->addWidget(new QLabel(caption, this), r, c);
        g->addWidget(w, r, c + 1);
    };

    m_img1 = mark("img1");
    m_img2 = mark("img2");
    m_img3 = mark("img3");
    m_img4 = mark("img4");

    row(0, QStringLiteral("1、T3数据库配置："), m_img1);
    m_letT3SQLIP = edit("letT3SQLIP", QStringLiteral("127.0.0.1"));
    m_letT3SQLSa = edit("letT3SQLSa", QStringLiteral("sa"));
    m_letT3SQLPass = edit("letT3SQLPass");
    m_letT3SQLPass->setEchoMode(QLineEdit::Password);
    labelled(0, 1, QStringLiteral("SQL地址"), m_letT3SQLIP);
    labelled(0, 3, QStringLiteral("SQL用户"), m_letT3SQLSa);
    labelled(0, 5, QStringLiteral("SQL密码"), m_letT3SQLPass);
    m_btnT3testCon = named(new QPushButton(QStringLiteral("T3数据库连接"), this), "btnT3testCon");
    g->addWidget(m_btnT3testCon, 0, 7);

    row(1, QStringLiteral("2、Vexa数据库配置："), m_img2);
    m_letVexaSQLIP = edit("letVexaSQLIP", QStringLiteral("127.0.0.1"));
    m_letVexaSQLSa = edit("letVexaSQLSa", QStringLiteral("sa"));
    m_letVexaSQLPass = edit("letVexaSQLPass");
    m_letVexaSQLPass->setEchoMode(QLineEdit::Password);
    labelled(1, 1, QStringLiteral("SQL地址"), m_letVexaSQLIP);
    labelled(1, 3, QStringLiteral("SQL用户"), m_letVexaSQLSa);
    labelled(1, 5, QStringLiteral("SQL密码"), m_letVexaSQLPass);
    m_btnVexatestCon = named(new QPushButton(QStringLiteral("Vexa数据库连接"), this), "btnVexatestCon");
    g->addWidget(m_btnVexatestCon, 1, 7);

    row(2, QStringLiteral("3、T3主账套选择："), m_img3);
    m_cxLookupComboBox1 = named(new QComboBox(this), "cxLookupComboBox1");
    m_cxLookupComboBox1->setEnabled(false);
    m_letT3AccountKind = edit("letT3AccountKind");
    m_letT3AccountKind->setReadOnly(true);
    g->addWidget(m_cxLookupComboBox1, 2, 1, 1, 2);
    labelled(2, 3, QStringLiteral("会计准则"), m_letT3AccountKind);
    m_btnSerchT3List = named(new QPushButton(QStringLiteral("查看相关子账套"), this), "btnSerchT3List");
    g->addWidget(m_btnSerchT3List, 2, 7);

    row(3, QStringLiteral("4、Vexa账套名称："), m_img4);
    m_edtVexaZTName = edit("edtVexaZTName");
    m_edtVexaZTName->setEnabled(false);
    m_letVexaDBName = edit("letVexaDBName");
    m_letVexaDBName->setEnabled(false);
    g->addWidget(m_edtVexaZTName, 3, 1, 1, 2);
    labelled(3, 3, QStringLiteral("数据库名"), m_letVexaDBName);
    g->setColumnStretch(9, 1);

    auto* run = new QHBoxLayout;
    m_btnImport = named(new QPushButton(QStringLiteral("开始执行导入"), this), "btnImport");
    m_btnImport->setMinimumSize(110, 30);
    m_progressBar2 = named(new QProgressBar(this), "ProgressBar2");
    m_progressBar2->setValue(0);
    // Shown while the run goes on: it stops after the step under way.
    m_btnCancel = named(new QPushButton(QStringLiteral("取消"), this), "btnMoreZTCancel");
    m_btnCancel->setMinimumSize(80, 30);
    m_btnCancel->setToolTip(QStringLiteral("当前步骤完成后停止导入（已完成的账套保留，未完成的账套将被删除）"));
    m_btnCancel->hide();
    run->addWidget(m_btnImport);
    run->addWidget(m_btnCancel);
    run->addWidget(m_progressBar2, 1);
    v->addLayout(run);

    m_memo1 = named(new QPlainTextEdit(this), "Memo1");
    m_memo1->setReadOnly(true);
    v->addWidget(m_memo1, 1);
    auto* save = new QHBoxLayout;
    m_button3 = named(new QPushButton(QStringLiteral("保存日志"), this), "Button3");
    save->addStretch(1);
    save->addWidget(m_button3);
    v->addLayout(save);

    const auto on = [this](auto* sender, auto signal, auto handler) {
        connect(sender, signal, this, [this, handler] { guarded(m_prompter, handler); });
    };
    on(m_btnT3testCon, &QPushButton::clicked, [this] { btnT3testConClick(); });
    on(m_btnVexatestCon, &QPushButton::clicked, [this] { btinTestcon(m_btnVexatestCon); });
    on(m_btnSerchT3List, &QPushButton::clicked, [this] { btinTestcon(m_btnSerchT3List); });
    on(m_edtVexaZTName, &QLineEdit::textChanged, [this] { edtVexaZTNameChange(); });
    on(m_cxLookupComboBox1, &QComboBox::currentTextChanged, [this] { cxLookupComboBox1Change(); });
    on(m_btnImport, &QPushButton::clicked, [this] { btnImportClick(); });
    on(m_btnCancel, &QPushButton::clicked, [this] {
        requestStop();
        m_btnCancel->setEnabled(false);
    });
    showSubList = [](TSHowT3ListDBListFrom& window) { window.exec(); };
}

T3MoreZTPage::~T3MoreZTPage() { stopAndWait(); }

void T3MoreZTPage::prepare()
{
    try {
        QString ip, sa, pass;
        if (connections::ReadDBConnetOk(0)) {
            connections::ReadDBT3Config(ip, sa, pass);
            m_letT3SQLIP->setText(ip);
            m_letT3SQLSa->setText(sa);
            m_letT3SQLPass->setText(pass);
            if (TestAdoCon(ip, sa, pass).isEmpty()) {
                IniT3ZTList();
                m_img1->show();
            } else {
                m_img1->hide();
            }
        }
        if (connections::ReadDBConnetOk(1)) {
            connections::ReadDBConfig(ip, sa, pass);
            m_letVexaSQLIP->setText(ip);
            m_letVexaSQLSa->setText(sa);
            m_letVexaSQLPass->setText(pass);
            m_img2->setVisible(TestAdoCon(ip, sa, pass).isEmpty());
        }
        m_cxLookupComboBox1->setEnabled(!m_img1->isHidden());
        m_edtVexaZTName->setEnabled(!m_img2->isHidden());
    } catch (...) {
        // The page opens with whatever could be filled; the person fixes the rest on it.
    }
}

namespace {

struct WaitCursor {
    explicit WaitCursor(Qt::CursorShape shape = Qt::WaitCursor) { QGuiApplication::setOverrideCursor(shape); }
    ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

} // namespace

QString T3MoreZTPage::TestAdoCon(const QString& server, const QString& user, const QString& password)
{
    // The texts for a missing address or user come before any login is tried.
    if (server.isEmpty() || user.isEmpty())
        return t3::TestAdoCon(server, user, password);
    const WaitCursor wait;
    return t3::TestAdoCon(server, user, password);
}

void T3MoreZTPage::IniT3ZTList()
{
    const QString chosen = m_cxLookupComboBox1->currentText();
    m_t3List = t3::IniT3ZTList();
    {
        const QSignalBlocker block(m_cxLookupComboBox1);
        m_cxLookupComboBox1->clear();
        for (const t3::TT3ZTEntry& e : m_t3List)
            m_cxLookupComboBox1->addItem(e.ZTName);
        m_cxLookupComboBox1->setCurrentIndex(m_cxLookupComboBox1->findText(chosen));
    }
    cxLookupComboBox1Change();
}

// ---- the rows ------------------------------------------------------------------------------

void T3MoreZTPage::btnT3testConClick() { btinTestcon(m_btnT3testCon); }

void T3MoreZTPage::btinTestcon(QObject* sender)
{
    if (sender == m_btnSerchT3List) {
        const QString text = m_cxLookupComboBox1->currentText();
        if (text.isEmpty()) {
            m_prompter.error(QStringLiteral("请先选择主账套！"), QStringLiteral("错误信息"));
            return;
        }
        const t3::TT3ZTChoice choice = t3::mainT3AccountChosen(m_t3List, text);
        if (!choice.entry) {
            m_prompter.error(QStringLiteral("请先选择正确的主账套！"), QStringLiteral("错误信息"));
            return;
        }
        m_img3->show();
        TSHowT3ListDBListFrom window(m_prompter, this);
        window.MainT3DBName = choice.entry->DBName;
        window.MainT3ZTID = choice.entry->ID;
        window.MainT3ZTCode = choice.entry->cAcc_Id;
        window.MainT3ZTYear = choice.entry->iYear;
        window.MaincAcc_id = choice.entry->cAcc_Id;
        showSubList(window);
        return;
    }

    const bool t3Row = sender == m_btnT3testCon;
    if (!t3Row && sender != m_btnVexatestCon)
        return;
    QLineEdit* ip = t3Row ? m_letT3SQLIP : m_letVexaSQLIP;
    QLineEdit* sa = t3Row ? m_letT3SQLSa : m_letVexaSQLSa;
    QLineEdit* pass = t3Row ? m_letT3SQLPass : m_letVexaSQLPass;
    QLabel* mark = t3Row ? m_img1 : m_img2;
    QWidget* next = t3Row ? static_cast<QWidget*>(m_cxLookupComboBox1) : m_edtVexaZTName;
    const QString failed = TestAdoCon(ip->text(), sa->text(), pass->text());
    if (!failed.isEmpty()) {
        mark->hide();
        next->setEnabled(false);
        m_prompter.error(failed, QStringLiteral("错误信息"));
        return;
    }
    const QString file = t3Row ? connections::kT3SettingsFile : connections::kVexaSettingsFile;
    const bool saved = connections::SaveServerLogin(file, ip->text(), sa->text(), pass->text(), nullptr, true);
    if (!saved) {
        // The run reads the servers from this file only: an unstored row is no valid row.
        mark->hide();
        next->setEnabled(false);
        m_prompter.error(QStringLiteral("无法写入设置文件[%1]，登录未保存。")
                             .arg(QDir::toNativeSeparators(core::GetApplicationPath() + file)),
                         QStringLiteral("错误信息"));
        return;
    }
    mark->show();
    next->setEnabled(true);
    if (t3Row)
        IniT3ZTList();
}

void T3MoreZTPage::edtVexaZTNameChange()
{
    m_letVexaDBName->setText(t3::vexaDBNameOf(m_edtVexaZTName->text()));
    m_img4->setVisible(!m_edtVexaZTName->text().isEmpty());
}

void T3MoreZTPage::cxLookupComboBox1Change()
{
    const t3::TT3ZTChoice choice = t3::mainT3AccountChosen(m_t3List, m_cxLookupComboBox1->currentText());
    m_img3->setVisible(choice.img3);
    m_letT3AccountKind->setText(choice.letT3AccountKind);
}

// ---- the start -----------------------------------------------------------------------------

void T3MoreZTPage::applyStart(const t3::TMoreZTStart& start)
{
    if (start.t3) {
        m_letT3SQLIP->setText(start.t3->SQLIP);
        m_letT3SQLSa->setText(start.t3->SQLSa);
        m_letT3SQLPass->setText(start.t3->SQLPass);
    }
    if (start.vexa) {
        m_letVexaSQLIP->setText(start.vexa->SQLIP);
        m_letVexaSQLSa->setText(start.vexa->SQLSa);
        m_letVexaSQLPass->setText(start.vexa->SQLPass);
    }
    if (start.t3List) {
        const QString chosen = m_cxLookupComboBox1->currentText();
        m_t3List = *start.t3List;
        const QSignalBlocker block(m_cxLookupComboBox1);
        m_cxLookupComboBox1->clear();
        for (const t3::TT3ZTEntry& e : m_t3List)
            m_cxLookupComboBox1->addItem(e.ZTName);
        m_cxLookupComboBox1->setCurrentIndex(m_cxLookupComboBox1->findText(chosen));
    }
    if (start.img1)
        m_img1->setVisible(*start.img1);
    if (start.img2)
        m_img2->setVisible(*start.img2);
    if (start.img3)
        m_img3->setVisible(*start.img3);
    if (start.main)
        m_letT3AccountKind->setText(start.main->cTradeKind);
    m_cxLookupComboBox1->setEnabled(!m_img1->isHidden());
    m_edtVexaZTName->setEnabled(!m_img2->isHidden());
}

void T3MoreZTPage::btnImportClick()
{
    // One run at a time: the button is locked meanwhile, and a click that still gets here
    // is ignored.
    if (running())
        return;
    m_memo1->clear();
    m_progressBar2->setValue(0);
    m_state.iEveryCount = 0;
    m_state.iOneStep = 0;
    t3::TMoreZTStart start;
    {
        const WaitCursor wait;
        start = t3::inputmoreZT(m_cxLookupComboBox1->currentText(), m_edtVexaZTName->text(), m_letVexaDBName->text());
    }
    applyStart(start);
    for (const QString& line : start.notes)
        appendLog(line);
    if (!start) {
        m_prompter.info(start.message);
        return;
    }
    t3::TMoreZTRequest request;
    request.main = *start.main;
    request.ztName = m_edtVexaZTName->text();
    request.dbName = m_letVexaDBName->text();
    request.bT3Years = m_state.bT3Years;
    CreateTreadDoWork(request);
}

// ---- the run on its thread -----------------------------------------------------------------

// The run's messages boxes, shown by the window's thread while the run waits for them.
class T3MoreZTPage::ThreadPrompter : public core::Prompter {
public:
    explicit ThreadPrompter(T3MoreZTPage& page) : m_page(page) {}
    void info(const QString& text, const QString& title) override
    {
        call([&] { m_page.m_prompter.info(text, title); });
    }
    void error(const QString& text, const QString& title) override
    {
        call([&] { m_page.m_prompter.error(text, title); });
    }
    bool ask(const QString& text, const QString& title) override
    {
        bool yes = false;
        call([&] { yes = m_page.m_prompter.ask(text, title); });
        return yes;
    }

private:
    template <class Fn>
    void call(Fn fn)
    {
        QMetaObject::invokeMethod(
            m_page.m_bridge,
            [this, &fn] {
                // The window is going: nobody is there to answer.
                if (!m_page.m_closing)
                    fn();
            },
            Qt::BlockingQueuedConnection);
    }
    T3MoreZTPage& m_page;
};

// The run's log and progress, handed to the window's thread in order.
class T3MoreZTPage::RunObserver : public t3::MoreZTObserver {
public:
    explicit RunObserver(T3MoreZTPage& page) : m_page(page) {}
    void log(const QString& line) override
    {
        QMetaObject::invokeMethod(
            m_page.m_bridge, [p = &m_page, line] { p->appendLog(line); }, Qt::QueuedConnection);
    }
    void progressChanged(const t3::TMoreZTProgress& bar) override
    {
        QMetaObject::invokeMethod(
            m_page.m_bridge, [p = &m_page, bar] { p->GetWM_CreateZT_MYMessage(bar); }, Qt::QueuedConnection);
    }
    bool stopRequested() override { return m_page.m_stop; }

private:
    T3MoreZTPage& m_page;
};

void T3MoreZTPage::CreateTreadDoWork(const t3::TMoreZTRequest& request)
{
    m_stop = false;
    m_closing = false;
    m_outcome = {};
    m_error = nullptr;
    setLocked(true);
    QGuiApplication::setOverrideCursor(Qt::BusyCursor);
    // Each connection of the run is opened on its thread, one per database step.
    m_thread = QThread::create([this, request] {
        ThreadPrompter prompter(*this);
        RunObserver observer(*this);
        try {
            m_outcome = t3::CreateTreadDoWork(request, prompter, observer);
        } catch (...) {
            m_error = std::current_exception();
        }
    });
    m_thread->setObjectName(QStringLiteral("CreateTreadDoWork"));
    // Queued: the run's last log lines and progress come first.
    connect(
        m_thread, &QThread::finished, m_bridge, [this] { onRunFinished(); }, Qt::QueuedConnection);
    m_thread->start();
    Q_EMIT runStarted();
}

void T3MoreZTPage::appendLog(const QString& line) { m_memo1->appendPlainText(line); }

void T3MoreZTPage::GetWM_CreateZT_MYMessage(const t3::TMoreZTProgress& bar)
{
    m_state.iEveryCount = bar.iEveryCount;
    m_state.iOneStep = bar.iOneStep;
    m_progressBar2->setRange(0, std::max(bar.maximum, 1));
    m_progressBar2->setValue(std::min(bar.position, m_progressBar2->maximum()));
}

void T3MoreZTPage::setLocked(bool locked)
{
    for (QWidget* w : std::initializer_list<QWidget*>{m_letT3SQLIP, m_letT3SQLSa, m_letT3SQLPass, m_btnT3testCon,
                                                      m_letVexaSQLIP, m_letVexaSQLSa, m_letVexaSQLPass,
                                                      m_btnVexatestCon, m_btnSerchT3List, m_btnImport})
        w->setEnabled(!locked);
    m_cxLookupComboBox1->setEnabled(!locked && !m_img1->isHidden());
    m_edtVexaZTName->setEnabled(!locked && !m_img2->isHidden());
    m_state.T3Check = locked;
    m_btnCancel->setEnabled(locked);
    m_btnCancel->setVisible(locked);
    if (locked) {
        if (m_lock.ImportLock)
            m_lock.ImportLock();
    } else if (m_lock.ImportUnLock) {
        m_lock.ImportUnLock();
    }
}

void T3MoreZTPage::onRunFinished()
{
    if (!m_thread)
        return;
    m_thread->wait();
    delete m_thread;
    m_thread = nullptr;
    QGuiApplication::restoreOverrideCursor();
    if (m_closing)
        return;
    setLocked(false);
    if (!m_outcome.sT3PreviousDBName.isEmpty())
        m_state.sT3PreviousDBName = m_outcome.sT3PreviousDBName;
    if (m_error) {
        const std::exception_ptr error = std::exchange(m_error, nullptr);
        showException(m_prompter, error);
    }
    Q_EMIT runEnded();
}

void T3MoreZTPage::stopAndWait()
{
    if (!m_thread)
        return;
    m_stop = true;
    m_closing = true;
    // The run may be waiting for a message box of this thread: those calls are let through
    // (and answered No) until the run has ended.
    while (m_thread && !m_thread->wait(20))
        QCoreApplication::sendPostedEvents(m_bridge, QEvent::MetaCall);
    onRunFinished();
}

} // namespace app
