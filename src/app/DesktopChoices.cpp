#include "app/DesktopChoices.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>
#include <algorithm>
#include <iterator>

namespace app {

QString chooseSaveFileInDialog(QWidget* parent, const QString& title, const QString& proposed, const QString& filter)
{
    QFileDialog dlg(parent, title, QFileInfo(proposed).absolutePath(), filter);
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    // A workbook's save asks about an existing file itself, in the product's words; the
    // dialog asking first would make the person answer twice.
    if (filter.contains(QLatin1String("*.xls")))
        dlg.setOption(QFileDialog::DontConfirmOverwrite);
    // A name typed without extension gets the one of the type shown in the dialog.
    const auto suffixOf = [](const QString& f) {
        const qsizetype dot = f.indexOf(QLatin1String("*."));
        return dot < 0 ? QString() : f.mid(dot + 2).section(QLatin1Char(')'), 0, 0).section(QLatin1Char(' '), 0, 0);
    };
    dlg.setDefaultSuffix(suffixOf(filter.section(QStringLiteral(";;"), 0, 0)));
    QObject::connect(&dlg, &QFileDialog::filterSelected, &dlg,
                     [&dlg, suffixOf](const QString& f) { dlg.setDefaultSuffix(suffixOf(f)); });
    dlg.selectFile(QFileInfo(proposed).fileName());
    return dlg.exec() == QDialog::Accepted && !dlg.selectedFiles().isEmpty()
               ? dlg.selectedFiles().constFirst()
               : QString();
}

bool openWithDesktop(const QUrl& url)
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    // Without any of the programs Qt hands a file to, Qt only prints an English line on
    // the error output; the caller tells the person instead.
    static const char* const launchers[] = {"xdg-open", "gio", "gnome-open", "kde-open5", "kde-open", "kfmclient"};
    if (std::none_of(std::begin(launchers), std::end(launchers), [](const char* name) {
            return !QStandardPaths::findExecutable(QString::fromLatin1(name)).isEmpty();
        }))
        return false;
#endif
    return QDesktopServices::openUrl(url);
}

} // namespace app
