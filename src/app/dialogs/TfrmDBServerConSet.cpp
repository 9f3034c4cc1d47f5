#include "app/dialogs/TfrmDBServerConSet.h"
#include "app/ChosenAccountSets.h"

#include <QComboBox>
#include <QLabel>

#include "connections/PublicMethod.h"
#include "core/VexaError.h"

namespace app {

TfrmDBServerConSet::TfrmDBServerConSet(const TDBDialogHost& host, QWidget* parent)
    : DBServerDialog(connections::ZTServer::Vexa,
                     {QStringLiteral("Vexa账套服务器链接设置"), QStringLiteral("Vexa账套数据库已经链接。"),
                      connections::kVexaNotLinked, kCaption},
                     host, parent)
{
    setObjectName(QStringLiteral("TfrmDBServerConSet"));
    // Only a close box in the title bar.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
}

void TfrmDBServerConSet::btnSaveConClick()
{
    const QString text = cxlZTList()->currentText();
    if (text.trimmed().isEmpty()) {
        prompter().info(QStringLiteral("请选择账套！"));
        cxlZTList()->setFocus();
        return;
    }
    try {
        if (connections::vexaVersionCoding(app::chosenAccountSets().DBName) < connections::kLowestVersionCoding) {
            prompter().info(connections::kVersionTooLow);
            return;
        }
    } catch (const core::VexaError& e) {
        prompter().error(e.message(), e.title());
        return;
    }
    // The label as it read before this confirmation: a different one means another account
    // set, so a multi-year T3 migration starts again from its first year.
    const QString before = accountLabel() ? accountLabel()->text() : QString();
    if (before != state().svsVexaZTName) {
        state().svsVexaZTName = before;
        state().bT3Years = true;
        state().bT3QC = true;
    }
    if (accountLabel())
        accountLabel()->setText(kCaption + text);
    if (!runConfirmed())
        return;
    accept();
}

} // namespace app
