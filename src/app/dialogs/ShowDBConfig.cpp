#include "app/dialogs/ShowDBConfig.h"

#include "app/dialogs/TfrmDBServerConSet.h"
#include "app/dialogs/TfrmDBServerT3ConSet.h"

namespace app {

namespace {
bool showModal(DBServerDialog& dlg)
{
    if (!dlg.FormShow())
        return false;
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

} // namespace app
