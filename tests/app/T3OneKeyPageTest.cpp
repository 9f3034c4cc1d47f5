// The one-key page as the one-key run finds it: its controls top to bottom, the step labels
// and their reset, the waiting picture and note of a running import, the check box that
// starts a multi-year migration again, and the one-key button under the navigation lock.

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "MainWindowFixture.h"
#include "app/pages/T3ImportFields.h"
#include "app/pages/T3OneKeyPage.h"

namespace {

const char* const kStepLabels[] = {"ilblDept",     "ilblEmp",     "ilblUnits",     "ilblProduct",    "ilblProject",
                                   "ilblCurrency", "ilblAccount", "ilblAccountQC", "ilblAssinTotal", "ilblVoucher"};
const char* const kNotDone[] = {"部门基本信息导入：未完成", "职员基本信息导入：未完成", "往来单位信息导入：未完成",
                                "存货基本信息导入：未完成", "项目基本信息导入：未完成", "币种基本信息导入：未完成",
                                "会计科目信息导入：未完成", "科目期初信息导入：未完成", "期初辅助信息导入：未完成",
                                "会计凭证信息导入：未完成"};

} // namespace

TEST_F(MainWindowTest, TheOneKeyPageShowsItsControlsTopToBottom)
{
    open();
    auto* page = find<app::T3OneKeyPage>(QStringLiteral("pT3Import"));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page, window->ui().T3OneKeyPage);

    // The widgets of the page's column, in their order.
    QStringList order;
    for (int i = 0; i < page->layout()->count(); ++i) {
        QWidget* w = page->layout()->itemAt(i)->widget();
        if (auto* l = qobject_cast<QLabel*>(w); l && l->objectName().isEmpty())
            order << l->text();
        else if (w)
            order << w->objectName();
        else if (QLayout* row = page->layout()->itemAt(i)->layout(); row && row->count() && row->itemAt(0)->widget())
            order << row->itemAt(0)->widget()->objectName();
    }
    QStringList expected{QStringLiteral("说明：一键导入功能，只针对用友T3。"), QStringLiteral("cbT3YearsOfAccounts"),
                         QStringLiteral("T3ImportFields")};
    for (const char* name : kStepLabels)
        expected << QString::fromLatin1(name);
    expected << QStringLiteral("ilblReconcile") << QStringLiteral("btnT3Import") << QStringLiteral("lblT3Rows")
             << QStringLiteral("grdT3Rows");
    EXPECT_EQ(order, expected);
    // The rows under the buttons wait hidden until a run refuses some or "核对" finds
    // differences; the report cannot be saved before there is one.
    EXPECT_TRUE(page->grdT3Rows()->isHidden());
    EXPECT_TRUE(page->lblT3Rows()->isHidden());
    EXPECT_EQ(page->btnT3ReconcileExport()->text(), QStringLiteral("导出核对结果"));
    EXPECT_FALSE(page->btnT3ReconcileExport()->isEnabled());
    page->showRows(app::T3OneKeyPage::kRefusedRowsCaption);
    EXPECT_FALSE(page->grdT3Rows()->isHidden());
    EXPECT_EQ(page->lblT3Rows()->text(), app::T3OneKeyPage::kRefusedRowsCaption);
    page->resetStepLabels();
    EXPECT_TRUE(page->grdT3Rows()->isHidden());
    EXPECT_TRUE(page->lblT3Rows()->isHidden());
    // Beside each step its count of refused rows, hidden while there is none; beside the run
    // button the reconciliation's.
    for (int step = 1; step <= 10; ++step) {
        EXPECT_EQ(page->refusedLabel(step)->objectName(), QString::fromLatin1(kStepLabels[step - 1]) + "Refused");
        EXPECT_TRUE(page->refusedLabel(step)->isHidden());
    }
    page->setStepRefused(2, 3);
    EXPECT_EQ(page->refusedLabel(2)->text(), QStringLiteral("（3行未导入）"));
    EXPECT_FALSE(page->refusedLabel(2)->isHidden());
    page->resetStepLabels();
    EXPECT_TRUE(page->refusedLabel(2)->isHidden());
    EXPECT_EQ(page->btnT3Reconcile()->text(), QStringLiteral("核对"));

    EXPECT_EQ(page->cbT3YearsOfAccounts()->text(), QStringLiteral("导入多年账"));
    EXPECT_EQ(page->cbT3YearsOfAccounts()->palette().color(QPalette::WindowText), QColor(Qt::red));
    EXPECT_EQ(page->btnT3Import()->text(), QStringLiteral("一键导入"));
    EXPECT_EQ(page->fields(), window->ui().T3ImportFields);
    for (int step = 1; step <= 10; ++step) {
        EXPECT_EQ(page->stepLabel(step)->objectName(), QString::fromLatin1(kStepLabels[step - 1]));
        EXPECT_EQ(page->stepLabel(step)->text(), QString::fromUtf8(kNotDone[step - 1]));
    }
    EXPECT_EQ(page->stepLabel(0), nullptr);
    EXPECT_EQ(page->stepLabel(11), nullptr);

    // The picture and its note wait hidden until a run shows them.
    chooseAccountSet();
    linkT3();
    click(QStringLiteral("T3一键导入"));
    EXPECT_FALSE(shown(QStringLiteral("picImport")));
    EXPECT_FALSE(shown(QStringLiteral("ilblImport")));
    EXPECT_TRUE(prompter.entries().empty());
}

TEST_F(MainWindowTest, TheOneKeyPageReportsARunAndTheBoxStartsTheYearsAgain)
{
    open();
    chooseAccountSet();
    linkT3();
    click(QStringLiteral("T3一键导入"));
    app::T3OneKeyPage* page = window->ui().T3OneKeyPage;

    page->setStepResult(1, QStringLiteral("完成。"));
    page->setStepResult(3, QStringLiteral("没有数据。"));
    page->setStepResult(12, QStringLiteral("完成。")); // no such step: nothing changes
    EXPECT_EQ(page->stepLabel(1)->text(), QStringLiteral("部门基本信息导入：完成。"));
    EXPECT_EQ(page->stepLabel(3)->text(), QStringLiteral("往来单位信息导入：没有数据。"));
    page->resetStepLabels();
    for (int step = 1; step <= 10; ++step)
        EXPECT_EQ(page->stepLabel(step)->text(), QString::fromUtf8(kNotDone[step - 1]));

    for (const bool years : {true, false}) {
        page->showRunning(years);
        EXPECT_TRUE(shown(QStringLiteral("picImport")));
        EXPECT_TRUE(shown(QStringLiteral("ilblImport")));
        EXPECT_EQ(page->ilblImport()->text(), years ? QStringLiteral("多年账数据导入较慢，请耐心等待...")
                                                    : QStringLiteral("数据导入中，请等待..."));
        EXPECT_EQ(page->ilblImport()->x(), page->width() / 2 - page->ilblImport()->width() / 2);
        EXPECT_EQ(page->picImport()->x(), page->width() / 2 - page->picImport()->width() / 2);
        // Neither the picture nor the note covers the T3 facts (编码层级, 科目类别, ...), a
        // step label or the button.
        QList<QWidget*> covered{page->findChild<QPushButton*>(QStringLiteral("btnT3Import"))};
        for (QLabel* label : page->findChildren<QLabel*>())
            if (label != page->picImport() && label != page->ilblImport() && label->isVisible())
                covered << label;
        for (QLineEdit* field : page->findChildren<QLineEdit*>())
            covered << field;
        for (QWidget* w : covered) {
            const QRect at(w->mapTo(page, QPoint(0, 0)), w->size());
            EXPECT_FALSE(at.intersects(page->picImport()->geometry())) << w->objectName().toStdString();
            EXPECT_FALSE(at.intersects(page->ilblImport()->geometry())) << w->objectName().toStdString();
        }
        page->hideRunning();
        EXPECT_FALSE(shown(QStringLiteral("picImport")));
        EXPECT_FALSE(shown(QStringLiteral("ilblImport")));
    }

    // Checking and unchecking alike start a multi-year migration again from its first year.
    for (const bool checkedAfter : {true, false}) {
        window->state().bT3Years = false;
        window->state().bT3QC = false;
        page->cbT3YearsOfAccounts()->click();
        EXPECT_EQ(page->cbT3YearsOfAccounts()->isChecked(), checkedAfter);
        EXPECT_TRUE(window->state().bT3Years);
        EXPECT_TRUE(window->state().bT3QC);
    }

    // The navigation lock holds the one-key button too.
    window->ImportLock();
    EXPECT_FALSE(page->btnT3Import()->isEnabled());
    window->ImportUnLock();
    EXPECT_TRUE(page->btnT3Import()->isEnabled());
    EXPECT_TRUE(prompter.entries().empty());
}
