// A run stopped by its observer (the window's 取消, Ctrl-C): it stops between two batches, never
// inside one; what the batches before stored is kept (a rehearsal undoes it as it undoes a
// finished one), the rows not reached read 未导入, and the outcome and its summary tell what the
// account set holds.
#include <gtest/gtest.h>

#include "BalanceFiles.h"
#include "ButtonImport.h"
#include "DeptFiles.h"
#include "EmbeddedFixture.h"
#include "FolderDigest.h"
#include "import/ImportRun.h"
#include "import/MapChoices.h"

namespace {

// Answers "stop" from the given question on (the first question is asked before the first
// batch); 0 never stops.
class StopAtQuestion : public core::NullImportProgress {
public:
    explicit StopAtQuestion(int question) : m_question(question) {}
    bool cancelRequested() const override { return m_question > 0 && ++m_asked >= m_question; }
    int asked() const { return m_asked; }

private:
    int m_question;
    mutable int m_asked = 0;
};

// Vouchers of two lines with their 主键: the server gets them 29, then 30 at a time.
sheet::DataTable vouchers(int count)
{
    std::vector<QStringList> rows;
    for (int v = 1; v <= count; ++v) {
        const QString n = QString::number(v);
        rows.push_back({"2014-03-05", QStringLiteral("记"), n, "1001", "1", "", n});
        rows.push_back({"2014-03-05", QStringLiteral("记"), n, "6001", "", "1", n});
    }
    return balancefiles::table({QStringLiteral("日期"), QStringLiteral("类别"), QStringLiteral("凭证号"),
                                QStringLiteral("科目编码"), QStringLiteral("借方"), QStringLiteral("贷方"),
                                QStringLiteral("主键")},
                               rows);
}

struct CancelCase {
    const char* name;
    imports::KindId kind;
    bool rehearse;
    int stopAt;     // the question answered "stop"
    int stored;     // records the account set holds afterwards (vouchers; departments)
    int ok;         // rows the outcome tells imported
    bool cancelled; // the last question came after the last batch: the run finished
};

class StoppedRun : public ::testing::TestWithParam<CancelCase> {};

TEST_P(StoppedRun, KeepsTheFinishedBatchesAndTellsWhatIsStored)
{
    const CancelCase& c = GetParam();
    const EmbeddedFixture fx = EmbeddedFixture::vexa();
    const auto before = folderDigest(fx.vexaFolder());
    const imports::ImportKind& kind = imports::importKind(c.kind);
    const bool voucher = c.kind == imports::KindId::Voucher;
    sheet::DataTable grid = voucher ? vouchers(65) : deptfiles::table({{"01", "总经办", ""}, {"02", "财务部", ""}});
    ButtonImport import(kind, grid);
    import.request.rehearse = c.rehearse;
    StopAtQuestion progress(c.stopAt);

    const imports::ImportOutcome outcome = imports::runImport(import.request, progress);
    EXPECT_EQ(outcome.cancelled, c.cancelled);
    EXPECT_EQ(outcome.rehearsed, c.rehearse);
    EXPECT_EQ(outcome.okCount, c.ok);
    // Every row told: those of the finished batches their verdicts, the others 未导入.
    for (int r = 0; r < grid.rowCount(); ++r)
        EXPECT_EQ(grid.result(r), r < c.ok ? QStringLiteral("成功") : QStringLiteral("未导入")) << r;
    const QString counts = QStringLiteral("(总计：%1行;%2：%3行;失败：%4行)")
                               .arg(grid.rowCount())
                               .arg(c.rehearse ? QStringLiteral("可成功导入") : QStringLiteral("成功导入"))
                               .arg(c.ok)
                               .arg(grid.rowCount() - c.ok);
    EXPECT_EQ(outcome.summary,
              c.rehearse ? QStringLiteral("试导入：未保存任何数据") + counts : QStringLiteral("导入完成") + counts);

    if (c.rehearse) {
        EXPECT_EQ(folderDigest(fx.vexaFolder()), before);
        return;
    }
    if (voucher) {
        EXPECT_EQ(fx.scalar(QStringLiteral("SELECT COUNT(*) FROM T_Voucher_TallyVoucher")).toInt(), c.stored);
        // Each stored voucher whole: both lines, its totals equal.
        EXPECT_EQ(fx.scalar(QStringLiteral("SELECT COUNT(*) FROM T_Voucher_TallyVoucher v WHERE DebitTotal=1 AND "
                                           "CreditTotal=1 AND (SELECT COUNT(*) FROM T_Voucher_TallyVoucherDetail d "
                                           "WHERE d.Voucher_ID=v.VoucherID)=2"))
                      .toInt(),
                  c.stored);
        EXPECT_EQ(fx.scalar(QStringLiteral("SELECT MAX(CAST(VoucherNo AS INTEGER)) FROM T_Voucher_TallyVoucher"))
                      .toInt(),
                  c.stored);
    } else {
        EXPECT_EQ(fx.scalar(QStringLiteral("SELECT COUNT(*) FROM Department WHERE u_Code IN ('01','02')")).toInt(),
                  c.stored);
    }
    EXPECT_EQ(fx.scalar(QStringLiteral("SELECT COUNT(*) FROM T_ExcelInPutTemTable")).toInt(), 0);
    EXPECT_FALSE(imports::importRunning());
}

using K = imports::KindId;
INSTANTIATE_TEST_SUITE_P(
    Runs, StoppedRun,
    ::testing::Values(CancelCase{"VouchersBeforeTheFirstBatch", K::Voucher, false, 1, 0, 0, true},
                      CancelCase{"VouchersAfterTheFirstBatch", K::Voucher, false, 2, 29, 58, true},
                      CancelCase{"VouchersAfterTheSecondBatch", K::Voucher, false, 3, 59, 118, true},
                      CancelCase{"VouchersAskedAfterTheLastBatchFinish", K::Voucher, false, 4, 65, 130, false},
                      CancelCase{"RehearsalAfterTheFirstBatch", K::Voucher, true, 2, 0, 58, true},
                      CancelCase{"RehearsalAfterTheSecondBatch", K::Voucher, true, 3, 0, 118, true},
                      CancelCase{"DepartmentsBeforeTheirBatch", K::Dept, false, 1, 0, 0, true},
                      CancelCase{"DepartmentsRehearsedBeforeTheirBatch", K::Dept, true, 1, 0, 0, true}),
    [](const auto& c) { return std::string(c.param.name); });

} // namespace
