#include "app/pages/T3MoreZTPage.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "connections/PublicMethod.h"

namespace app {

namespace {

template <class W>
W* named(W* w, const char* name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

} // namespace

T3MoreZTPage::T3MoreZTPage(core::Prompter& prompter, QWidget* parent) : QFrame(parent), m_prompter(prompter)
{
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
    run->addWidget(m_btnImport);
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
}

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

QString T3MoreZTPage::TestAdoCon(const QString& server, const QString& user, const QString& password)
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

void T3MoreZTPage::IniT3ZTList()
{
    // The list of the lookup is filled by the multi-account-set run's set-up.
}

} // namespace app
