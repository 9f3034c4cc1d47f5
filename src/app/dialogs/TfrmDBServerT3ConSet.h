#pragma once
#include "app/dialogs/DBServerDialog.h"

namespace app {

// "T3账套服务器链接设置": where the T3 server is, and the T3 account set a migration reads from.
class TfrmDBServerT3ConSet : public DBServerDialog {
    Q_OBJECT
public:
    static inline const QString kCaption = QStringLiteral("T3账套名：");

    explicit TfrmDBServerT3ConSet(const TDBDialogHost& host, QWidget* parent = nullptr);

    void DBT3() { linkServer(); }

public Q_SLOTS:
    // The label and the particulars of the T3 account set.
    void btnSaveConClick() override;
};

} // namespace app
