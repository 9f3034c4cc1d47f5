#pragma once
#include "app/dialogs/DBServerDialog.h"

namespace app {

// "Vexa账套服务器链接设置": where the Vexa server is, and the account set every import writes into.
class TfrmDBServerConSet : public DBServerDialog {
    Q_OBJECT
public:
    static inline const QString kCaption = QStringLiteral("Vexa账套名：");

    explicit TfrmDBServerConSet(const TDBDialogHost& host, QWidget* parent = nullptr);

    void DBSever() { linkServer(); }

public Q_SLOTS:
    // Version check, the multi-year reset on a changed account set, the label, the periods.
    void btnSaveConClick() override;
};

} // namespace app
