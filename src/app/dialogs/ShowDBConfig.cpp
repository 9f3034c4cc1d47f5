#include "app/dialogs/ShowDBConfig.h"

#include "app/dialogs/TfrmDBServerConSet.h"
#include "app/dialogs/TfrmDBServerT3ConSet.h"

#include <memory>

namespace app {

namespace {
bool showModal(DBServerDialog& dlg)
{
    // Shown even when the stored settings or the list could not be read (that has been told):
    // the dialog is where they are put right.
    dlg.FormShow();
    return dlg.exec() == QDialog::Accepted;
}
} // namespace

bool ShowDBConfig(QWidget* parent, const TDBDialogHost& host)
{
    TfrmDBServerConSet dlg(host, parent);
    return showModal(dlg);
}

bool ShowDBT3Config(QWidget* parent, const TDBDialogHost& host)
{
    TfrmDBServerT3ConSet dlg(host, parent);
    return showModal(dlg);
}

bool confirmAccountSet(connections::ZTServer server, const TDBDialogHost& host, const QString& name, QString& error,
                       QWidget* parent)
{
    std::unique_ptr<DBServerDialog> dlg;
    if (server == connections::ZTServer::Vexa)
        dlg = std::make_unique<TfrmDBServerConSet>(host, parent);
    else
        dlg = std::make_unique<TfrmDBServerT3ConSet>(host, parent);
    if (!dlg->FormShow()) {
        error = QStringLiteral("无法读取账套服务器的设置或账套列表。");
        return false;
    }
    // The same names the command line's "use" takes: the display name, the database name,
    // or for T3 "account_year".
    QString ztName;
    for (const connections::TZTEntry& e : dlg->entries()) {
        if (e.ZTName.isEmpty())
            continue;
        if (e.ZTName == name || e.DBName.compare(name, Qt::CaseInsensitive) == 0
            || (server == connections::ZTServer::T3 && e.cAcc_Id + QLatin1Char('_') + e.iYear == name)) {
            ztName = e.ZTName;
            break;
        }
    }
    if (ztName.isEmpty()) {
        // A stored login that no longer works leaves the list empty; that is not the same as
        // a server without the account set, and the way out differs.
        error = dlg->isLinked()
                    ? QStringLiteral("账套服务器上没有账套：%1").arg(name)
                    : QStringLiteral("无法登录账套服务器（设置文件中保存的登录已不能使用），请先重新链接数"
                                     "据库；未能选择账套：%1")
                          .arg(name);
        return false;
    }
    dlg->chooseEntry(ztName);
    dlg->btnSaveConClick();
    if (dlg->result() != QDialog::Accepted) {
        error = QStringLiteral("账套未能确认：%1").arg(name);
        return false;
    }
    return true;
}

} // namespace app
