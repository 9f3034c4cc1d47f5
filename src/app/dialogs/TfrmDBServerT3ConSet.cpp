#include "app/dialogs/TfrmDBServerT3ConSet.h"
#include "connections/PublicMethod.h"

#include <QComboBox>
#include <QLabel>

namespace app {

TfrmDBServerT3ConSet::TfrmDBServerT3ConSet(const TDBDialogHost& host, QWidget* parent)
    : DBServerDialog(connections::ZTServer::T3,
                     {QStringLiteral("T3账套服务器链接设置"), QStringLiteral("T3账套数据库已经链接。"),
                      connections::kT3NotLinked, kCaption},
                     host, parent)
{
    setObjectName(QStringLiteral("TfrmDBServerT3ConSet"));
}

void TfrmDBServerT3ConSet::btnSaveConClick()
{
    const QString text = cxlZTList()->currentText();
    if (text.trimmed().isEmpty()) {
        prompter().info(QStringLiteral("请选择账套！"));
        cxlZTList()->setFocus();
        return;
    }
    if (accountLabel())
        accountLabel()->setText(kCaption + text);
    if (!runConfirmed())
        return;
    accept();
}

} // namespace app
