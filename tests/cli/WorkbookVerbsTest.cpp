// vexa-import export, template and import --failed, run as a person runs them on the demo
// servers: the written workbooks read back as the window's would, an existing file is replaced
// only with --yes (else refused with the product's question), and a corrected failed-rows
// file imports with every row successful.

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include "ChosenSets.h"
#include "DeptFiles.h"
#include "EmbeddedFixture.h"
#include "RunProgram.h"
#include "T3Scripts.h"
#include "export/Template.h"
#include "import/ImportRun.h"
#include "sheet/WorkbookReader.h"
#include "sheet/WorkbookWriter.h"
#include "t3/T3Output.h"

namespace {

class WorkbookVerbs : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!QFileInfo::exists(builtProgram("vexa-import")))
            GTEST_SKIP() << "the command line is not built";
        installT3Scripts(fx.home());
    }

    ProgramRun run(const QStringList& args) const
    {
        return runProgram(builtProgram("vexa-import"), args, fx.home().path(), {}, fx.home().path());
    }
    QString file(const QString& name) const { return fx.home().file(name); }
    QByteArray bytes(const QString& name) const { return fx.home().read(name); }

    // The rows the kind's script gives on 001_2014.
    sheet::DataTable scriptResult(int step) const
    {
        EmbeddedFixture::linkT3(QStringLiteral("001"), 2014);
        core::TMainState s;
        core::RecordingPrompter p;
        sheet::DataTable d = t3::T3OneKeyData(chosenSets(), step, s, p);
        chosenSets() = {};
        return d;
    }

    int departments(const QString& code) const
    {
        EmbeddedFixture::choose(EmbeddedFixture::kDatabase, EmbeddedFixture::kAccountSetName);
        return fx.scalar(QStringLiteral("SELECT COUNT(*) FROM Department WHERE u_Code='%1'").arg(code)).toInt();
    }

    EmbeddedFixture fx = EmbeddedFixture::demo();
};

} // namespace

TEST_F(WorkbookVerbs, ExportWritesTheKindOfTheChosenT3AccountSet)
{
    const QString t3 = QStringLiteral("001_2014");
    // By either name; a name without extension is an .xls, one ending in .xlsx an .xlsx.
    const struct {
        const char* kind;
        int step;
        const char* name;
        const char* written;
        sheet::WorkbookFormat format;
    } cases[] = {
        {"部门", 1, "部门", "部门.xls", sheet::WorkbookFormat::Xls},
        {"voucher", 10, "凭证.xlsx", "凭证.xlsx", sheet::WorkbookFormat::Xlsx},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        const ProgramRun r = run({QStringLiteral("export"), QString::fromUtf8(c.kind), file(QString::fromUtf8(c.name)),
                                  QStringLiteral("--t3"), t3});
        ASSERT_EQ(r.exitCode, 0) << r.out.toStdString() << r.err.toStdString();
        const QString written = file(QString::fromUtf8(c.written));
        const sheet::DataTable want = scriptResult(c.step);
        EXPECT_EQ(r.out, QStringLiteral("数据导出完毕！共%1行：%2\n").arg(want.rowCount()).arg(written));
        EXPECT_EQ(sheet::detectWorkbookFormat(written), c.format);
        const sheet::DataTable back = sheet::readFirstSheet(written);
        EXPECT_EQ(back.columns(), want.columns());
        ASSERT_EQ(back.rowCount(), want.rowCount());
        for (int row : {0, want.rowCount() - 1})
            EXPECT_EQ(back.row(row), want.row(row));
    }

    // An existing file: refused with the product's question, replaced with --yes.
    const QByteArray before = bytes(QStringLiteral("部门.xls"));
    fx.t3Db(embedded::t3DatabaseName(QStringLiteral("001"), 2014))
        ->exec(QStringLiteral("DELETE FROM Department WHERE cDepCode<>'01'"));
    ProgramRun r = run(
        {QStringLiteral("export"), QStringLiteral("dept"), file(QStringLiteral("部门")), QStringLiteral("--t3"), t3});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, QStringLiteral("询问: 该文件已经存在，要覆盖吗？（%1；要覆盖请加 --yes）\n")
                         .arg(file(QStringLiteral("部门.xls"))));
    EXPECT_TRUE(r.out.isEmpty());
    EXPECT_EQ(bytes(QStringLiteral("部门.xls")), before);
    r = run({QStringLiteral("export"), QStringLiteral("dept"), file(QStringLiteral("部门")), QStringLiteral("--t3"), t3,
             QStringLiteral("--yes")});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(sheet::readFirstSheet(file(QStringLiteral("部门.xls"))).rowCount(), 1);

    // No T3 account set chosen, an unknown kind: nothing written.
    r = run({QStringLiteral("export"), QStringLiteral("dept"), file(QStringLiteral("无链接"))});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, QStringLiteral("提示: 请先链接T3账套！（vexa-import use t3 账套名）\n"));
    r = run(
        {QStringLiteral("export"), QStringLiteral("期间"), file(QStringLiteral("期间")), QStringLiteral("--t3"), t3});
    EXPECT_EQ(r.exitCode, 2); // a usage error, as an unknown option is
    EXPECT_TRUE(r.err.contains(QStringLiteral("不支持的导出类型：期间"))) << r.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(file(QStringLiteral("无链接.xls"))));
    EXPECT_FALSE(QFileInfo::exists(file(QStringLiteral("期间.xls"))));
}

TEST_F(WorkbookVerbs, TemplateWritesTheKindsHeaderRow)
{
    ProgramRun r = run({QStringLiteral("template"), QStringLiteral("科目"), file(QStringLiteral("科目模板"))});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QString written = file(QStringLiteral("科目模板.xlsx"));
    EXPECT_EQ(r.out, QStringLiteral("模板已保存到文件“%1”。\n").arg(QDir::toNativeSeparators(written)));
    QStringList names{sheet::DataTable::ResultColumn};
    for (const auto& c :
         exporting::templateColumns(QString::fromUtf8(imports::importKind(imports::KindId::Account).definition)))
        names << c.name;
    const sheet::DataTable back = sheet::readFirstSheet(written);
    EXPECT_EQ(back.columns(), names);
    EXPECT_EQ(back.rowCount(), 0);

    const QByteArray before = bytes(QStringLiteral("科目模板.xlsx"));
    r = run({QStringLiteral("template"), QStringLiteral("dept"), written});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.startsWith(QStringLiteral("询问: 该文件已经存在，要覆盖吗？"))) << r.err.toStdString();
    EXPECT_EQ(bytes(QStringLiteral("科目模板.xlsx")), before);
    r = run({QStringLiteral("template"), QStringLiteral("dept"), written, QStringLiteral("--yes")});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(sheet::readFirstSheet(written).columns(),
              (QStringList{sheet::DataTable::ResultColumn, QStringLiteral("部门编码"), QStringLiteral("部门名称"),
                           QStringLiteral("上级编码")}));
}

// The rows an import left out go to --failed; corrected there and imported, they go in and the
// rows of the first run stay as they were.
TEST_F(WorkbookVerbs, ImportWritesTheFailedRowsForCorrecting)
{
    const QString account = EmbeddedFixture::kAccountSetName;
    const QString book = file(QStringLiteral("部门.xlsx"));
    ASSERT_TRUE(deptfiles::writeXlsx(book, {{QStringLiteral("71"), QStringLiteral("新部门"), {}},
                                            {QStringLiteral("7101"), QStringLiteral("无上级"), QStringLiteral("79")},
                                            {{}, QStringLiteral("没有编码"), QStringLiteral("71")}}));
    const QString failed = file(QStringLiteral("失败行.xlsx"));
    ProgramRun r = run({QStringLiteral("import"), QStringLiteral("dept"), book, QStringLiteral("--account"), account,
                        QStringLiteral("--failed"), file(QStringLiteral("失败行"))});
    EXPECT_EQ(r.exitCode, 1) << r.err.toStdString();
    EXPECT_TRUE(r.out.endsWith(
        QStringLiteral("已导出失败行2行到文件“%1”，修改后可重新导入。\n").arg(QDir::toNativeSeparators(failed))))
        << r.out.toStdString();
    EXPECT_EQ(departments(QStringLiteral("71")), 1);

    sheet::DataTable rows = sheet::readFirstSheet(failed);
    ASSERT_EQ(rows.rowCount(), 2);
    EXPECT_EQ(rows.columns().last(), QStringLiteral("导入结果"));
    rows.setCell(0, rows.columnIndex(QStringLiteral("上级编码")), QStringLiteral("71"));
    rows.setCell(1, rows.columnIndex(QStringLiteral("部门编码")), QStringLiteral("72"));
    sheet::writeTable(rows, failed);

    // The corrected file goes in whole: no failed-rows file this time.
    r = run({QStringLiteral("import"), QStringLiteral("dept"), failed, QStringLiteral("--account"), account,
             QStringLiteral("--failed"), failed + QStringLiteral(".xlsx")});
    EXPECT_EQ(r.exitCode, 0) << r.out.toStdString() << r.err.toStdString();
    EXPECT_TRUE(r.out.endsWith(QStringLiteral("本次导入没有失败的行，无需导出。\n"))) << r.out.toStdString();
    EXPECT_FALSE(QFileInfo::exists(failed + QStringLiteral(".xlsx")));
    EXPECT_EQ(departments(QStringLiteral("7101")), 1);
    EXPECT_EQ(departments(QStringLiteral("72")), 1);
    EXPECT_EQ(fx.scalar(QStringLiteral("SELECT u_Name FROM Department WHERE u_Code='71'")).toString(),
              QStringLiteral("新部门"));

    // The failed-rows file is there already: refused before anything is imported.
    const QByteArray before = bytes(QStringLiteral("失败行.xlsx"));
    r = run({QStringLiteral("import"), QStringLiteral("dept"), book, QStringLiteral("--account"), account,
             QStringLiteral("--failed"), failed});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, QStringLiteral("询问: 该文件已经存在，要覆盖吗？（%1；要覆盖请加 --yes）\n").arg(failed));
    EXPECT_TRUE(r.out.isEmpty()) << "nothing was imported";
    EXPECT_EQ(bytes(QStringLiteral("失败行.xlsx")), before);

    // --yes belongs to --failed.
    r = run({QStringLiteral("import"), QStringLiteral("dept"), book, QStringLiteral("--account"), account,
             QStringLiteral("--yes")});
    EXPECT_EQ(r.exitCode, 2);
}
