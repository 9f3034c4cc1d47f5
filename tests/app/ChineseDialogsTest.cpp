// The standard dialogs of the window speak Chinese like the window does.

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QPushButton>

#include "MainWindowFixture.h"

using ChineseDialogs = MainWindowTest;

TEST_F(ChineseDialogs, TheOpenDialogsButtonsAreChinese)
{
    TfrmMain& w = open();
    // The dialog the window shows for a workbook, Qt's own rather than the desktop's, so its
    // texts come from Qt's translations.
    QFileDialog dialog(&w, QString(), QString(), QStringLiteral("Excel文件(*.xls *.xlsx)"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.show();
    auto* box = dialog.findChild<QDialogButtonBox*>();
    ASSERT_NE(box, nullptr);
    QStringList texts;
    for (QAbstractButton* b : box->buttons())
        texts << b->text().remove(QLatin1Char('&'));
    EXPECT_TRUE(texts.filter(QStringLiteral("打开")).size() == 1) << texts.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(texts.filter(QStringLiteral("取消")).size() == 1) << texts.join(QLatin1Char('|')).toStdString();
    dialog.close();
}
