#include "app/dialogs/DBServerDialog.h"
#include "app/ChosenAccountSets.h"

#include <QDir>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

#include "connections/Encrypt.h"
#include "connections/PublicMethod.h"
#include "core/VexaError.h"

namespace app {

namespace {

class WaitCursor {
public:
    WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

enum { ColName = 0, ColDB = 1, ColID = 2 };

} // namespace

DBServerDialog::DBServerDialog(connections::ZTServer server, Texts texts, const TDBDialogHost& host, QWidget* parent)
    : QDialog(parent), m_server(server), m_texts(std::move(texts)), m_host(host)
{
    const connections::AccountSets& chosen = chosenAccountSets();
    if (m_server == connections::ZTServer::Vexa)
        m_chosenAtOpening = {chosen.DBName, chosen.ZTName, {}, {}};
    else
        m_chosenAtOpening = {chosen.DBT3Name, chosen.ZTT3Name, chosen.ZTT3Code, chosen.ZTT3iYear};
    Q_ASSERT(m_host.prompter && m_host.state);
    setWindowTitle(m_texts.title);
    setModal(true);
    resize(436, 304);

    m_group = new QGroupBox(QStringLiteral("数据库配置"), this);
    m_edtServer = new QLineEdit(QStringLiteral("127.0.0.1"), m_group);
    m_edtServer->setObjectName(QStringLiteral("edtServer"));
    m_edtServer->setToolTip(QStringLiteral("请录入数据库服务器地址"));
    m_edtUser = new QLineEdit(QStringLiteral("sa"), m_group);
    m_edtUser->setObjectName(QStringLiteral("edtUser"));
    m_edtUser->setToolTip(QStringLiteral("为了保证数据库用户的最高权限，数据库用户必须为Sa。"));
    m_edtPass = new QLineEdit(m_group);
    m_edtPass->setObjectName(QStringLiteral("edtPass"));
    m_edtPass->setEchoMode(QLineEdit::Password);
    m_edtPass->setToolTip(QStringLiteral("请输入数据库密码"));
    m_button1 = new QPushButton(QStringLiteral("链接数据库"), m_group);
    m_button1->setObjectName(QStringLiteral("Button1"));
    m_lblSystem = new QLabel(m_group);
    m_lblSystem->setObjectName(QStringLiteral("lblSystem"));
    QFont f = m_lblSystem->font();
    f.setPointSize(10);
    m_lblSystem->setFont(f);

    auto* form = new QGridLayout(m_group);
    form->addWidget(new QLabel(QStringLiteral("SQL服务器地址："), m_group), 0, 0);
    form->addWidget(m_edtServer, 0, 1);
    form->addWidget(new QLabel(QStringLiteral("SQL用户："), m_group), 1, 0);
    form->addWidget(m_edtUser, 1, 1);
    form->addWidget(new QLabel(QStringLiteral("SQL密码："), m_group), 2, 0);
    form->addWidget(m_edtPass, 2, 1);
    form->addWidget(m_button1, 3, 1, Qt::AlignLeft);
    form->addWidget(m_lblSystem, 4, 0, 1, 2);

    m_listModel = new QStandardItemModel(0, 3, this);
    m_listModel->setHorizontalHeaderLabels(
        {QStringLiteral("账套名称"), QStringLiteral("数据库名称"), QStringLiteral("ID")});
    m_cxlZTList = new QComboBox(this);
    m_cxlZTList->setObjectName(QStringLiteral("cxlZTList"));
    m_cxlZTList->setEditable(false); // only list entries can be chosen
    auto* view = new QTableView(m_cxlZTList);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->verticalHeader()->setVisible(false);
    view->horizontalHeader()->setStretchLastSection(true);
    view->setMinimumWidth(360);
    m_cxlZTList->setModel(m_listModel);
    m_cxlZTList->setView(view);
    m_cxlZTList->setModelColumn(ColName);
    view->setColumnHidden(ColID, true);
    view->setColumnWidth(ColName, 200);
    m_cxlZTList->setCurrentIndex(-1);

    m_btnSaveCon = new QPushButton(QStringLiteral("确定"), this);
    m_btnSaveCon->setObjectName(QStringLiteral("btnSaveCon"));
    m_btnSaveCon->setDefault(false);
    m_btnSaveCon->setAutoDefault(false);
    m_btnCancelCon = new QPushButton(QStringLiteral("取消"), this);
    m_btnCancelCon->setObjectName(QStringLiteral("btnCancelCon"));
    m_btnCancelCon->setAutoDefault(false);
    m_button1->setAutoDefault(false);

    auto* listRow = new QHBoxLayout;
    listRow->addWidget(new QLabel(QStringLiteral("选择账套："), this));
    listRow->addWidget(m_cxlZTList, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_btnSaveCon);
    buttons->addWidget(m_btnCancelCon);
    auto* main = new QVBoxLayout(this);
    main->addWidget(m_group);
    main->addLayout(listRow);
    main->addStretch(1);
    main->addLayout(buttons);

    connect(m_edtServer, &QLineEdit::textChanged, this, &DBServerDialog::edtServerChange);
    connect(m_edtUser, &QLineEdit::textChanged, this, &DBServerDialog::edtServerChange);
    connect(m_edtPass, &QLineEdit::textChanged, this, &DBServerDialog::edtServerChange);
    connect(m_button1, &QPushButton::clicked, this, &DBServerDialog::Button1Click);
    connect(m_cxlZTList, &QComboBox::currentIndexChanged, this, &DBServerDialog::cxlZTListPropertiesEditValueChanged);
    connect(m_btnSaveCon, &QPushButton::clicked, this, &DBServerDialog::btnSaveConClick);
    connect(m_btnCancelCon, &QPushButton::clicked, this, &DBServerDialog::btnCancelConClick);
}

void DBServerDialog::setStatus(bool linked)
{
    m_linked = linked;
    m_lblSystem->setText(linked ? m_texts.linked : m_texts.notLinked);
}

bool DBServerDialog::FormShow()
{
    QString ip, sa, pass;
    bool settingsOk = true;
    try {
        if (m_server == connections::ZTServer::Vexa)
            connections::ReadDBConfig(ip, sa, pass);
        else
            connections::ReadDBT3Config(ip, sa, pass);
    } catch (const core::VexaError& e) {
        // The address and login have been read before the stored password failed to decode.
        // The dialog still opens with them: linking again is how that password is replaced,
        // so refusing to open would leave no way out but editing the file by hand.
        prompter().error(e.message(), e.title());
        settingsOk = false;
    }
    {
        // Showing the stored values is not an edit of them.
        const QSignalBlocker blockServer(m_edtServer);
        const QSignalBlocker blockUser(m_edtUser);
        const QSignalBlocker blockPass(m_edtPass);
        m_edtServer->setText(ip);
        m_edtUser->setText(sa);
        // The password field never shows a stored password.
        m_edtPass->clear();
    }
    const bool ok = settingsOk
                    && (m_server == connections::ZTServer::Vexa ? connections::TestConDBfig()
                                                                : connections::TestConDBT3fig());
    // A list that cannot be read (a server without the account-set tables) is told and leaves
    // the list empty; the dialog opens all the same, so the address can be corrected.
    const bool listOk = !ok || IniZTList();
    setStatus(ok);
    m_lblSystem->setStyleSheet(QStringLiteral("color: red;"));
    return settingsOk && listOk;
}

void DBServerDialog::edtServerChange() { setStatus(false); }

void DBServerDialog::Button1Click()
{
    linkServer();
    IniZTList();
}

void DBServerDialog::linkServer()
{
    if (m_edtServer->text().trimmed().isEmpty()) {
        prompter().info(QStringLiteral("SQL服务器地址不能为空！"));
        m_edtServer->setFocus();
        return;
    }
    if (m_edtUser->text().trimmed().isEmpty()) {
        prompter().info(connections::kNoServerUser);
        m_edtUser->setFocus();
        return;
    }
    const QString ip = m_edtServer->text();
    const QString sa = m_edtUser->text();
    const QString pass = m_edtPass->text();
    bool ok = false;
    QString why;
    {
        const WaitCursor wait;
        ok = connections::TestConnect(ip, sa, pass, &why);
    }
    if (!ok) {
        // The reason (wrong password, server not found, ...) goes under the product's words.
        prompter().info(connections::connectFailedText(why));
        setStatus(false);
        return;
    }
    prompter().info(QStringLiteral("数据库连接成功！"));
    const bool vexa = m_server == connections::ZTServer::Vexa;
    const QString file = vexa ? connections::kVexaSettingsFile : connections::kT3SettingsFile;
    why.clear();
    const bool saved = connections::SaveServerLogin(file, ip, sa, pass, &why);
    if (!saved) {
        // The list and every later step read the server from this file; unstored, they would
        // reach the server linked before, so the link is not reported as made.
        prompter().error(QStringLiteral("无法写入设置文件[%1]（%2），登录未保存。")
                             .arg(QDir::toNativeSeparators(core::GetApplicationPath() + file), why),
                         QStringLiteral("错误信息"));
        setStatus(false);
        return;
    }
    setStatus(true);
}

bool DBServerDialog::IniZTList()
{
    const QString current = m_cxlZTList->currentText();
    bool ok = true;
    {
        const QSignalBlocker block(m_cxlZTList);
        m_entries.clear();
        m_listModel->removeRows(0, m_listModel->rowCount());
        m_cxlZTList->setCurrentIndex(-1);
        try {
            m_entries = connections::IniZTList(m_server);
        } catch (const core::VexaError& e) {
            prompter().error(e.message(), e.title());
            ok = false;
        }
        for (const connections::TZTEntry& e : m_entries) {
            QList<QStandardItem*> row;
            row << new QStandardItem(e.ZTName) << new QStandardItem(e.DBName) << new QStandardItem(e.ID);
            m_listModel->appendRow(row);
        }
        // A reload keeps the entry shown when the new list still has it.
        m_cxlZTList->setCurrentIndex(current.isEmpty() ? -1 : m_cxlZTList->findText(current, Qt::MatchExactly));
    }
    // What was chosen follows the new list: the entry of the same name (which may be another
    // database on a newly linked server), or nothing when the list lost it.
    if (!current.isEmpty())
        cxlZTListPropertiesEditValueChanged();
    return ok;
}

void DBServerDialog::chooseEntry(const QString& ztName)
{
    int index = -1;
    for (int i = 0; i < int(m_entries.size()); ++i)
        if (m_entries[size_t(i)].ZTName == ztName) {
            index = i;
            break;
        }
    if (index == m_cxlZTList->currentIndex())
        cxlZTListPropertiesEditValueChanged();
    else
        m_cxlZTList->setCurrentIndex(index);
}

void DBServerDialog::cxlZTListPropertiesEditValueChanged()
{
    chosenAccountSets() = connections::chooseZTEntry(chosenAccountSets(), m_server, m_entries,
                                                     m_cxlZTList->currentText());
}

bool DBServerDialog::runConfirmed()
{
    if (!m_host.confirmed)
        return true;
    try {
        m_host.confirmed();
        return true;
    } catch (const core::VexaError& e) {
        prompter().error(e.message(), e.title());
        return false;
    }
}

void DBServerDialog::btnCancelConClick() { reject(); }

void DBServerDialog::reject()
{
    using namespace connections;
    const bool neverConfirmed = !m_host.label || m_host.label->text() == m_texts.caption;
    // Without a confirmed account set nothing stays chosen. With one, the choice goes back to
    // what it was when the dialog opened: the label still names that account set, and the
    // imports must not write into another one that was only picked in the list.
    const std::array<QString, 4> restored = neverConfirmed ? std::array<QString, 4>{} : m_chosenAtOpening;
    AccountSets& chosen = chosenAccountSets();
    if (m_server == ZTServer::Vexa) {
        chosen.DBName = restored[0];
        chosen.ZTName = restored[1];
    } else {
        chosen.DBT3Name = restored[0];
        chosen.ZTT3Name = restored[1];
        chosen.ZTT3Code = restored[2];
        chosen.ZTT3iYear = restored[3];
    }
    QDialog::reject();
}

} // namespace app
