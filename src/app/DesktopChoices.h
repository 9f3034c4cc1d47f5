#pragma once
#include <QString>
#include <QUrl>

class QWidget;

namespace app {

// The window's save dialog: the proposed folder and name, the extension of the type shown put
// to a name typed without one; a workbook's overwrite is asked by the caller, not the dialog.
// Empty when cancelled.
QString chooseSaveFileInDialog(QWidget* parent, const QString& title, const QString& proposed, const QString& filter);

// Opens a document with the desktop's program for it; false where the desktop has none.
bool openWithDesktop(const QUrl& url);

} // namespace app
