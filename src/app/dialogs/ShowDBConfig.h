#pragma once
#include "app/dialogs/DBServerDialog.h"

class QWidget;

namespace app {

// Show the server dialogs modally; true when they closed through "确定".
bool ShowDBConfig(QWidget* parent, const TDBDialogHost& host);
bool ShowDBT3Config(QWidget* parent, const TDBDialogHost& host);

} // namespace app
