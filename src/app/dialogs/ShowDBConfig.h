#pragma once
#include "app/dialogs/DBServerDialog.h"

class QWidget;

namespace app {

// Show the server dialogs modally; true when they closed through "确定".
bool ShowDBConfig(QWidget* parent, const TDBDialogHost& host);
bool ShowDBT3Config(QWidget* parent, const TDBDialogHost& host);

// Chooses and confirms an account set (by display or database name) through the dialog
// without showing it, as a person would in it: the stored settings, the list, the choice,
// "确定". False with the reason when the name is not listed or confirming refused it (its
// message has then gone through the host's prompter).
bool confirmAccountSet(connections::ZTServer server, const TDBDialogHost& host, const QString& name, QString& error,
                       QWidget* parent = nullptr);

} // namespace app
