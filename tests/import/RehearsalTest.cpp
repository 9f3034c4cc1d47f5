// The rehearsal of an import: the same verdicts and summary as the import that follows it,
// and every file of the embedded server byte for byte as before it — the rows, the staged rows
// and the id counters it took all undone — for every kind, with the clear-first choice, and
// when it ends with an error.
#include <QDir>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include "ChosenSets.h"
#include "ButtonImport.h"
#include "DeptFiles.h"
#include "EmbeddedFixture.h"
#include "FolderDigest.h"
#include "core/VexaError.h"
#include "db/Connection.h"
#include "import/ImportRun.h"
#include "import/MapChoices.h"
#include "import/Rehearsal.h"
#include "import/engine/AccountSetConnection.h"
#include "import/engine/StagedImport.h"
#include "sheet/WorkbookReader.h"

namespace {

// The three counts of a summary line, whatever its words.
QStringList counted(const QString& summary)
{
    QStringList numbers;
    for (const QRegularExpressionMatch& m : QRegularExpression(QStringLiteral("\\d+")).globalMatch(summary))
        numbers << m.captured();
    return numbers;
}

struct RunResult {
    imports::ImportOutcome outcome;
    QStringList verdicts;
};

// One run of a kind over a sheet as the import button starts it, rehearsed or not.
RunResult importOnce(const imports::ImportKind& kind, sheet::DataTable grid, bool rehearse, bool clear = false)
{
    ButtonImport import(kind, grid);
    import.request.clear = clear;
    import.request.rehearse = rehearse;
    core::NullImportProgress progress;
    RunResult r;
    r.outcome = imports::runImport(import.request, progress);
    for (int i = 0; i < grid.rowCount(); ++i)
        r.verdicts << grid.result(i);
    return r;
}

const imports::ImportKind& dept() { return imports::importKind(imports::KindId::Dept); }

const std::vector<QStringList> kGoodAndBad = {
    {"61", "市场部", ""},       {"6101", "市场一部", "61"}, {"6102", "市场二部", "69"}, // no such parent
    {"61", "又一个市场部", ""},                                                         // the code again
    {"62", "客服部", ""},
};

} // namespace

TEST(Rehearsal, ShowsTheVerdictsOfTheImportThatFollowsAndLeavesEveryFileAsItWas)
{
    const EmbeddedFixture fx = EmbeddedFixture::vexa();
    const auto before = folderDigest(fx.vexaFolder());
    const RunResult rehearsal = importOnce(dept(), deptfiles::table(kGoodAndBad), true);
    EXPECT_TRUE(rehearsal.outcome.rehearsed);
    EXPECT_EQ(rehearsal.verdicts, (QStringList{"成功", "成功", "上级编码[69]不存在", "编码[61]已存在", "成功"}));
    EXPECT_EQ(rehearsal.outcome.summary, QStringLiteral("试导入：未保存任何数据(总计：5行;可成功导入：3行;失败：2行)"));
    EXPECT_EQ(folderDigest(fx.vexaFolder()), before);

    const RunResult real = importOnce(dept(), deptfiles::table(kGoodAndBad), false);
    EXPECT_FALSE(real.outcome.rehearsed);
    EXPECT_EQ(real.verdicts, rehearsal.verdicts);
    EXPECT_EQ(counted(real.outcome.summary), counted(rehearsal.outcome.summary));
    EXPECT_EQ(fx.scalar(QStringLiteral("SELECT COUNT(*) FROM Department WHERE u_Code IN ('61','6101','62')")).toInt(),
              3);
    EXPECT_NE(folderDigest(fx.vexaFolder()), before);
}

TEST(Rehearsal, UndoesTheClearFirstAndTheIdCountersItTook)
{
    const EmbeddedFixture fx = EmbeddedFixture::vexa();
    importOnce(dept(), deptfiles::table({{"01", "总经办", ""}, {"02", "财务部", ""}}), false);
    const QVariant counter = fx.scalar(QStringLiteral("SELECT ClassCurID FROM BuildID WHERE Class_Name='DEPARTMENT'"));
    const QVariant key = fx.scalar(
        QStringLiteral("SELECT ClassCurID FROM BuildID WHERE Class_Name='T_ExcelInPutTemTable'"));
    const auto before = folderDigest(fx.vexaFolder());

    const RunResult rehearsal = importOnce(dept(), deptfiles::table({{"03", "行政部", ""}}), true, /*clear=*/true);
    EXPECT_EQ(rehearsal.verdicts, QStringList{"成功"});
    EXPECT_EQ(folderDigest(fx.vexaFolder()), before);
    EXPECT_EQ(fx.scalar(QStringLiteral("SELECT COUNT(*) FROM Department WHERE u_Code IN ('01','02')")).toInt(), 2);
    EXPECT_EQ(fx.scalar(QStringLiteral("SELECT ClassCurID FROM BuildID WHERE Class_Name='DEPARTMENT'")), counter);
    EXPECT_EQ(fx.scalar(QStringLiteral("SELECT ClassCurID FROM BuildID WHERE Class_Name='T_ExcelInPutTemTable'")), key);
    EXPECT_EQ(fx.scalar(QStringLiteral("SELECT COUNT(*) FROM T_ExcelInPutTemTable")).toInt(), 0);
}

TEST(Rehearsal, ARunThatEndsWithAnErrorIsUndoneToo)
{
    const EmbeddedFixture fx = EmbeddedFixture::vexa();
    // The apply fails for every row once the table it writes to is gone; the clear-first
    // delete before it in the same run must not stay either.
    importOnce(dept(), deptfiles::table({{"01", "总经办", ""}}), false);
    fx.vexaDb()->exec(QStringLiteral("CREATE TRIGGER refuse_dept BEFORE INSERT ON Department BEGIN "
                                     "SELECT RAISE(ABORT,'试导入测试：拒绝写入'); END"));
    const auto before = folderDigest(fx.vexaFolder());
    sheet::DataTable grid = deptfiles::table({{"03", "行政部", ""}});
    try {
        importOnce(dept(), grid, true, true);
    } catch (const core::VexaError&) {
        // The kind may tell the refusal as a verdict or as an error: either way nothing stays.
    }
    EXPECT_EQ(folderDigest(fx.vexaFolder()), before);
    EXPECT_EQ(fx.scalar(QStringLiteral("SELECT COUNT(*) FROM Department WHERE u_Code='01'")).toInt(), 1);
    EXPECT_FALSE(imports::importRunning());
}

// Every kind, in the order one needs the one before, each rehearsed and then imported into a
// fresh demo: the same verdicts, and the server's files untouched by each rehearsal.
TEST(Rehearsal, EveryKindRehearsesAsItImports)
{
    const EmbeddedFixture fx = EmbeddedFixture::demo();
    const QDir examples(QStringLiteral(VEXA_SOURCE_DIR "/examples"));
    const QStringList files = examples.entryList({QStringLiteral("*.xlsx")}, QDir::Files, QDir::Name);
    ASSERT_EQ(files.size(), int(imports::importKinds().size()));
    for (const QString& file : files) {
        SCOPED_TRACE(file.toStdString());
        const imports::ImportKind* kind = imports::importKindByName(file.mid(3).section(QLatin1Char('.'), 0, 0));
        ASSERT_NE(kind, nullptr);
        const sheet::DataTable sheet = sheet::readFirstSheet(examples.filePath(file));
        const auto before = folderDigest(fx.vexaFolder());
        const RunResult rehearsal = importOnce(*kind, sheet, true);
        EXPECT_EQ(folderDigest(fx.vexaFolder()), before);
        EXPECT_TRUE(rehearsal.outcome.summary.startsWith(QStringLiteral("试导入：未保存任何数据")))
            << rehearsal.outcome.summary.toStdString();
        const RunResult real = importOnce(*kind, sheet, false);
        EXPECT_EQ(real.verdicts, rehearsal.verdicts);
        EXPECT_EQ(counted(real.outcome.summary), counted(rehearsal.outcome.summary));
        EXPECT_FALSE(real.verdicts.contains(QString())) << real.verdicts.join(QLatin1Char('|')).toStdString();
    }
}

// The vouchers of a T3 account set reserve their ids through the connection as well.
TEST(Rehearsal, VouchersWithAT3AccountSetLinkedReserveTheirIdsInsideTheRehearsal)
{
    const EmbeddedFixture fx = EmbeddedFixture::demo();
    EmbeddedFixture::linkT3(QStringLiteral("001"), 2014);
    const QDir examples(QStringLiteral(VEXA_SOURCE_DIR "/examples"));
    for (const char* file : {"07-科目.xlsx", "10-凭证.xlsx"}) {
        SCOPED_TRACE(file);
        const sheet::DataTable sheet = sheet::readFirstSheet(examples.filePath(QString::fromUtf8(file)));
        const imports::ImportKind& kind = imports::importKind(
            qstrcmp(file, "07-科目.xlsx") == 0 ? imports::KindId::Account : imports::KindId::Voucher);
        const auto before = folderDigest(fx.vexaFolder());
        const RunResult rehearsal = importOnce(kind, sheet, true);
        EXPECT_EQ(folderDigest(fx.vexaFolder()), before);
        const RunResult real = importOnce(kind, sheet, false);
        EXPECT_EQ(real.verdicts, rehearsal.verdicts);
    }
}

// A step that finds the transaction ended (as SQL Server ends it on some errors) is refused,
// and so is every later step: nothing after it is written for good.
TEST(Rehearsal, OnceTheTransactionIsGoneNoFurtherStepRuns)
{
    const EmbeddedFixture fx = EmbeddedFixture::vexa();
    const auto before = folderDigest(fx.vexaFolder());
    {
        imports::Rehearsal rehearsal(chosenSets());
        const auto step = engine::openAccountSet(chosenSets());
        step->exec(
            QStringLiteral("INSERT INTO Department(s_ID,u_Code,u_Name,s_ParentID) VALUES(901,'91','甲','00000')"));
        try {
            step->exec(QStringLiteral("ROLLBACK"));
            ADD_FAILURE() << "the step that ended the transaction is not refused";
        } catch (const core::VexaError& e) {
            EXPECT_EQ(e.message(), imports::kRehearsalLost);
        }
        const auto later = engine::openAccountSet(chosenSets());
        try {
            later->exec(
                QStringLiteral("INSERT INTO Department(s_ID,u_Code,u_Name,s_ParentID) VALUES(902,'92','乙','00000')"));
            ADD_FAILURE() << "a later step ran outside the rehearsal";
        } catch (const core::VexaError& e) {
            EXPECT_EQ(e.message(), imports::kRehearsalLost);
        }
        EXPECT_THROW(engine::nextSysID(chosenSets(), engine::kStagingTable), core::VexaError);
    }
    EXPECT_EQ(folderDigest(fx.vexaFolder()), before);
    // Outside the rehearsal, steps open connections of their own again.
    EXPECT_EQ(engine::openAccountSet(chosenSets())
                  ->query(QStringLiteral("SELECT COUNT(*) FROM Department WHERE u_Code IN ('91','92')"))
                  .value(0, 0)
                  .toInt(),
              0);
}
