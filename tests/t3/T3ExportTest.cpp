// The manual T3 export ("导出T3数据") on the demo's T3 server: every kind's workbook reads back
// as the script gave it, maps by names and imports with every row successful; the stops of
// the export and their messages; the file's name, its type and an existing file; a voucher
// year too large for an .xls.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include "ChosenSets.h"
#include "EmbeddedFixture.h"
#include "EventLog.h"
#include "T3Scripts.h"
#include "core/Cancel.h"
#include "core/Prompter.h"
#include "export/WorkbookFile.h"
#include "import/ImportRun.h"
#include "import/engine/FieldDefinitions.h"
#include "sheet/WorkbookReader.h"
#include "sheet/WriterMessages.h"
#include "t3/T3Export.h"
#include "t3/T3Output.h"

namespace {

using t3::T3ExportEnd;

const imports::ImportKind* kindOf(imports::KindId id) { return &imports::importKind(id); }

class T3Export : public ::testing::Test {
protected:
    void SetUp() override
    {
        installT3Scripts(fx.home());
        EmbeddedFixture::linkT3(QStringLiteral("001"), 2014);
    }

    QString file(const QString& name) const { return fx.home().file(name); }

    // The export with the dialog answered by `chosen` (empty: cancelled).
    t3::T3ExportOutcome exportAs(const imports::ImportKind* kind, const QString& chosen)
    {
        return t3::exportT3Data(chosenSets(), kind, state, prompter, [&] {
            ++dialogs;
            return chosen;
        });
    }

    // What the kind's script gives, as the one-key step takes it.
    sheet::DataTable scriptResult(const imports::ImportKind* kind)
    {
        core::TMainState s;
        core::RecordingPrompter p;
        sheet::DataTable d = t3::T3OneKeyData(chosenSets(), kind->oneKeyStep(), s, p);
        EXPECT_EQ(s.T3oneKeyMessage, QString());
        return d;
    }

    // The files of the program folder's top level (the written workbooks land there).
    QStringList workbooks() const
    {
        return QDir(fx.home().path())
            .entryList({QStringLiteral("*.xls*"), QStringLiteral(".*")}, QDir::Files | QDir::Hidden);
    }

    EmbeddedFixture fx = EmbeddedFixture::demo();
    core::TMainState state;
    core::RecordingPrompter prompter;
    int dialogs = 0;
};

// The same columns and the same text in every cell (an empty cell reads back as null).
void expectSameCells(const sheet::DataTable& back, const sheet::DataTable& want)
{
    ASSERT_EQ(back.columns(), want.columns());
    ASSERT_EQ(back.rowCount(), want.rowCount());
    for (int r = 0; r < want.rowCount(); ++r)
        for (int c = 1; c < want.columnCount(); ++c)
            if (back.cell(r, c) != want.cell(r, c)) {
                ADD_FAILURE() << "row " << r << " " << want.columnName(c).toStdString() << ": "
                              << back.cell(r, c).toStdString() << " != " << want.cell(r, c).toStdString();
                return;
            }
}

} // namespace

// The ten kinds of 001_2014, exported one after the other, read back, mapped by names and
// imported in the one-key run's order into 演示账套: every row goes in.
TEST_F(T3Export, EveryKindReadsBackMapsAndImportsWithEveryRowSuccessful)
{
    // The T3 voucher makers, auditors and bookkeepers are users of the demo account set, as a
    // migration requires.
    EventLog progress;
    for (const imports::ImportKind& kind : imports::importKinds()) {
        SCOPED_TRACE(kind.name.toStdString());
        prompter.clear();
        const QString chosen = file(QStringLiteral("T3") + kind.alias);
        const t3::T3ExportOutcome out = exportAs(&kind, chosen);
        ASSERT_EQ(out.end, T3ExportEnd::Written) << prompter.texts().join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(out.file, chosen + QStringLiteral(".xls"));
        EXPECT_EQ(state.sT3FileName, out.file);
        ASSERT_EQ(prompter.entries().size(), 1u);
        EXPECT_EQ(prompter.entries()[0].kind, QStringLiteral("info"));
        EXPECT_EQ(prompter.entries()[0].title, QStringLiteral("系统提示"));
        EXPECT_EQ(prompter.entries()[0].text, QStringLiteral("数据导出完毕！"));
        EXPECT_EQ(sheet::detectWorkbookFormat(out.file), sheet::WorkbookFormat::Xls);

        sheet::DataTable grid = sheet::readFirstSheet(out.file);
        const sheet::DataTable want = scriptResult(&kind);
        expectSameCells(grid, want);
        EXPECT_EQ(out.rows, want.rowCount());

        engine::FieldMapTable map;
        kind.fill(map);
        engine::loadMapGridData(map, grid);
        for (int i = 0; i < map.rowCount(); ++i)
            if (map.cell(i, 3) == QStringLiteral("true")) {
                EXPECT_EQ(map.cell(i, 1), map.cell(i, 0)) << "required " << map.cell(i, 0).toStdString();
            }

        imports::ImportRequest request;
        request.sets = chosenSets();
        request.kind = &kind;
        request.map = &map;
        request.grid = &grid;
        request.clear = true;
        request.bISEnabled = true;
        ASSERT_FALSE(imports::checkImport(request));
        imports::runImport(request, progress);
        ASSERT_GT(grid.rowCount(), 0);
        for (int r = 0; r < grid.rowCount(); ++r)
            EXPECT_EQ(grid.result(r).toStdString(), "成功")
                << "row " << r << ": " << grid.row(r).join(QLatin1Char('|')).toStdString();
    }
    EXPECT_EQ(dialogs, 10);
}

// Texts the sheet must keep as they are: codes with leading zeros, Chinese, a line break, blanks
// around a name, a text longer than a short-string field, empty cells; in both types.
TEST_F(T3Export, CellsReadBackAsTheScriptGaveThem)
{
    auto t3db = fx.t3Db(chosenSets().DBT3Name);
    const QString longName = QString(300, QChar(0x6C47)) + QStringLiteral("ABC");
    t3db->exec(QStringLiteral("UPDATE Department SET cDepName='%1' WHERE cDepCode='01'").arg(longName));
    t3db->exec(QStringLiteral("UPDATE Department SET cDepName='第一行\n第二行' WHERE cDepCode='02'"));
    t3db->exec(QStringLiteral("INSERT INTO Department(cDepCode,cDepName) VALUES('0070','  前后有空格  ')"));
    for (const QString& name : {QStringLiteral("部门.xls"), QStringLiteral("部门.xlsx")}) {
        SCOPED_TRACE(name.toStdString());
        const t3::T3ExportOutcome out = exportAs(kindOf(imports::KindId::Dept), file(name));
        ASSERT_EQ(out.end, T3ExportEnd::Written);
        const sheet::DataTable back = sheet::readFirstSheet(out.file);
        const sheet::DataTable want = scriptResult(kindOf(imports::KindId::Dept));
        expectSameCells(back, want);
        const int code = back.columnIndex(QStringLiteral("部门编码"));
        const int dept = back.columnIndex(QStringLiteral("部门名称"));
        const int parent = back.columnIndex(QStringLiteral("上级编码"));
        QStringList names;
        for (int r = 0; r < back.rowCount(); ++r)
            names << back.cell(r, dept);
        EXPECT_TRUE(names.contains(longName));
        EXPECT_TRUE(names.contains(QStringLiteral("第一行\n第二行")));
        EXPECT_TRUE(names.contains(QStringLiteral("  前后有空格  ")));
        QStringList codes;
        for (int r = 0; r < back.rowCount(); ++r)
            codes << back.cell(r, code);
        const int first = int(codes.indexOf(QStringLiteral("0070")));
        ASSERT_GE(first, 0);
        EXPECT_TRUE(back.isNull(first, parent)) << "an empty text is an empty cell";
        EXPECT_TRUE(codes.contains(QStringLiteral("0301")));
    }
    // Vouchers: dates, amounts, empty auxiliary columns.
    const t3::T3ExportOutcome out = exportAs(kindOf(imports::KindId::Voucher), file(QStringLiteral("凭证.xlsx")));
    ASSERT_EQ(out.end, T3ExportEnd::Written);
    EXPECT_EQ(sheet::detectWorkbookFormat(out.file), sheet::WorkbookFormat::Xlsx);
    expectSameCells(sheet::readFirstSheet(out.file), scriptResult(kindOf(imports::KindId::Voucher)));
}

// Each stop tells its own message, asks for no file, writes nothing and leaves no file name
// of an earlier export behind.
TEST_F(T3Export, TheStopsBeforeTheFileTellTheirMessageAndWriteNothing)
{
    const imports::ImportKind* dept = kindOf(imports::KindId::Dept);
    struct Case {
        const char* what;
        std::function<void()> arrange;
        const imports::ImportKind* kind;
        T3ExportEnd end;
        QString box;  // "info" or "error"
        QString text; // empty: checked by prefix below
    };
    const QString script = file(QStringLiteral("T3SQL/embedded/T3部门查询.sql"));
    const std::vector<Case> cases = {
        {"no T3 link", [] { chosenSets().DBT3Name.clear(); }, dept, T3ExportEnd::NoT3Link, QStringLiteral("info"),
         QStringLiteral("请先链接T3账套！")},
        {"the period page", [] {}, nullptr, T3ExportEnd::NotImplemented, QStringLiteral("info"),
         QStringLiteral("当前功能未实现！")},
        {"missing script", [&] { ASSERT_TRUE(QFile::remove(script)); }, dept, T3ExportEnd::ScriptMissing,
         QStringLiteral("info"), QStringLiteral("T3导出部门配置脚本不存在，请联系相关人员！")},
        {"failing script",
         [&] { fx.home().write(QStringLiteral("T3SQL/embedded/T3部门查询.sql"), "SELECT x FROM nowhere"); },
         dept,
         T3ExportEnd::QueryFailed,
         QStringLiteral("error"),
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EmbeddedFixture::linkT3(QStringLiteral("001"), 2014);
        c.arrange();
        prompter.clear();
        dialogs = 0;
        state.sT3FileName = file(QStringLiteral("上次.xls"));
        const t3::T3ExportOutcome out = exportAs(c.kind, file(QStringLiteral("部门")));
        EXPECT_EQ(out.end, c.end);
        EXPECT_EQ(dialogs, 0);
        ASSERT_EQ(prompter.entries().size(), 1u);
        EXPECT_EQ(prompter.entries()[0].kind, c.box);
        if (!c.text.isEmpty()) {
            EXPECT_EQ(prompter.entries()[0].text, c.text);
        }
        EXPECT_EQ(out.message, prompter.entries()[0].text);
        EXPECT_TRUE(state.sT3FileName.isEmpty());
        if (c.end == T3ExportEnd::QueryFailed) {
            EXPECT_EQ(state.T3oneKeyMessage, out.message);
        }
        EXPECT_TRUE(workbooks().isEmpty()) << workbooks().join(QLatin1Char(' ')).toStdString();
    }

    // A cancelled dialog: the data was ready, nothing is told and nothing written.
    installT3Scripts(fx.home());
    EmbeddedFixture::linkT3(QStringLiteral("001"), 2014);
    prompter.clear();
    state.sT3FileName = file(QStringLiteral("上次.xls"));
    EXPECT_EQ(exportAs(dept, QString()).end, T3ExportEnd::Cancelled);
    EXPECT_EQ(dialogs, 1);
    EXPECT_TRUE(prompter.entries().empty());
    EXPECT_TRUE(state.sT3FileName.isEmpty());
    EXPECT_TRUE(workbooks().isEmpty());
}

// A name without its extension is saved as .xls; a name asking for .xlsx gets an .xlsx.
TEST_F(T3Export, TheNameGetsXlsUnlessItAsksForXlsx)
{
    const struct {
        const char* chosen;
        const char* written;
        sheet::WorkbookFormat format;
    } cases[] = {
        {"凭证", "凭证.xls", sheet::WorkbookFormat::Xls},
        {"凭证.2014", "凭证.2014.xls", sheet::WorkbookFormat::Xls},
        {"大写.XLS", "大写.XLS", sheet::WorkbookFormat::Xls},
        {"新格式.xlsx", "新格式.xlsx", sheet::WorkbookFormat::Xlsx},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chosen);
        const t3::T3ExportOutcome out = exportAs(kindOf(imports::KindId::Voucher), file(QString::fromUtf8(c.chosen)));
        ASSERT_EQ(out.end, T3ExportEnd::Written);
        EXPECT_EQ(out.file, file(QString::fromUtf8(c.written)));
        EXPECT_EQ(state.sT3FileName, out.file);
        EXPECT_EQ(sheet::detectWorkbookFormat(out.file), c.format);
    }
    EXPECT_FALSE(QFileInfo::exists(file(QStringLiteral("凭证"))));
}

// The question is asked about the file that would be written; No leaves it as it was, Yes
// replaces it.
TEST_F(T3Export, AnExistingFileIsReplacedOnlyAfterYes)
{
    const QString existing = file(QStringLiteral("部门.xls"));
    fx.home().write(QStringLiteral("部门.xls"), "not yet replaced");
    prompter.answer(false);
    EXPECT_EQ(exportAs(kindOf(imports::KindId::Dept), file(QStringLiteral("部门"))).end, T3ExportEnd::ReplaceRefused);
    ASSERT_EQ(prompter.entries().size(), 1u);
    EXPECT_EQ(prompter.entries()[0].kind, QStringLiteral("ask"));
    EXPECT_EQ(prompter.entries()[0].title, QStringLiteral("询问"));
    EXPECT_EQ(prompter.entries()[0].text, QStringLiteral("该文件已经存在，要覆盖吗？"));
    EXPECT_EQ(fx.home().read(QStringLiteral("部门.xls")), QByteArray("not yet replaced"));
    EXPECT_TRUE(state.sT3FileName.isEmpty());
    EXPECT_EQ(workbooks(), QStringList{QStringLiteral("部门.xls")});

    prompter.clear();
    prompter.answer(true);
    const t3::T3ExportOutcome out = exportAs(kindOf(imports::KindId::Dept), existing);
    ASSERT_EQ(out.end, T3ExportEnd::Written);
    EXPECT_EQ(prompter.texts(),
              (QStringList{QStringLiteral("该文件已经存在，要覆盖吗？"), QStringLiteral("数据导出完毕！")}));
    expectSameCells(sheet::readFirstSheet(existing), scriptResult(kindOf(imports::KindId::Dept)));
    EXPECT_EQ(workbooks(), QStringList{QStringLiteral("部门.xls")});
}

// A stop asked for once the data is read (before the dialog) or once the file is chosen (before
// a row is written): no dialog or no file, an existing file as it was, no file name kept, and
// no message but the outcome's.
TEST_F(T3Export, AStopLeavesNoFileAndTheExistingOneAsItWas)
{
    fx.home().write(QStringLiteral("部门.xls"), "not yet replaced");
    for (const bool beforeTheDialog : {true, false}) {
        SCOPED_TRACE(beforeTheDialog);
        core::CancelToken stop;
        if (beforeTheDialog)
            stop.cancel();
        dialogs = 0;
        prompter.clear();
        prompter.answer(true); // replace the existing file
        const t3::T3ExportOutcome out = t3::exportT3Data(
            chosenSets(), kindOf(imports::KindId::Dept), state, prompter,
            [&] {
                ++dialogs;
                stop.cancel();
                return file(QStringLiteral("部门.xls"));
            },
            &stop);
        EXPECT_EQ(out.end, T3ExportEnd::Stopped);
        EXPECT_EQ(out.message, core::kCancelledText);
        EXPECT_EQ(dialogs, beforeTheDialog ? 0 : 1);
        EXPECT_EQ(fx.home().read(QStringLiteral("部门.xls")), QByteArray("not yet replaced"));
        EXPECT_EQ(workbooks(), QStringList{QStringLiteral("部门.xls")});
        EXPECT_TRUE(state.sT3FileName.isEmpty());
        EXPECT_FALSE(prompter.texts().contains(t3::kExportDone));
    }
}

// A file that cannot be written is told as an error; no file and no file name remain.
TEST_F(T3Export, AFailedWriteLeavesNoFile)
{
    const QString target = file(QStringLiteral("没有的目录/部门.xls"));
    const t3::T3ExportOutcome out = exportAs(kindOf(imports::KindId::Dept), target);
    EXPECT_EQ(out.end, T3ExportEnd::WriteFailed);
    ASSERT_EQ(prompter.entries().size(), 1u);
    EXPECT_EQ(prompter.entries()[0].kind, QStringLiteral("error"));
    EXPECT_EQ(prompter.entries()[0].text, sheet::writemessages::cannotCreate(target));
    EXPECT_EQ(state.T3oneKeyMessage, out.message);
    EXPECT_TRUE(state.sT3FileName.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(target));
}

// More voucher lines than an .xls holds: the check's message, and no dialog.
TEST_F(T3Export, AVoucherYearBeyondAnXlsIsRefusedWithTheCheckMessage)
{
    auto t3db = fx.t3Db(chosenSets().DBT3Name);
    t3db->exec(QStringLiteral(
        "INSERT INTO GL_accvouch(iperiod,csign,isignseq,ino_id,inid,dbill_date,cbill,ccode,cdigest,md,mc) "
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<70000) "
        "SELECT 12,'转',3,900+i/1000,i%1000+1,'2014-12-31','张会计','1001','批量',1,0 FROM n"));
    const int lines = t3db->query(QStringLiteral("SELECT COUNT(*) FROM GL_accvouch")).value(0, 0).toInt();
    ASSERT_GT(lines, 70000);

    for (const QString& name : {QStringLiteral("凭证"), QStringLiteral("凭证.xlsx")}) {
        prompter.clear();
        const t3::T3ExportOutcome out = exportAs(kindOf(imports::KindId::Voucher), file(name));
        EXPECT_EQ(out.end, T3ExportEnd::CheckRefused);
        EXPECT_EQ(prompter.texts(), QStringList{QStringLiteral("当前账套凭证明细行数（%"
                                                               "1），已超过Excel最大行数（65536），请使用 T3一键导入！")
                                                    .arg(lines)});
    }
    EXPECT_EQ(dialogs, 0);
    EXPECT_TRUE(workbooks().isEmpty());

    // Without the check's script the check tells that itself, once, and the export stops.
    ASSERT_TRUE(QFile::remove(file(QStringLiteral("T3SQL/embedded/T3会计凭证行数验证.sql"))));
    prompter.clear();
    EXPECT_EQ(exportAs(kindOf(imports::KindId::Voucher), file(QStringLiteral("凭证"))).end, T3ExportEnd::CheckRefused);
    EXPECT_EQ(prompter.texts(), QStringList{QStringLiteral("T3会计凭证行数验证配置脚本不存在，请联系相关人员！")});
    EXPECT_EQ(dialogs, 0);
}

// The name rule on its own, for the failed-rows file too.
TEST(WorkbookFileName, KeepsAWorkbookEndingAndAddsTheOtherwise)
{
    using sheet::WorkbookType;
    const struct {
        const char* chosen;
        WorkbookType otherwise;
        const char* name;
    } cases[] = {
        {"a", WorkbookType::Xls, "a.xls"},
        {"a", WorkbookType::Xlsx, "a.xlsx"},
        {"a.xls", WorkbookType::Xlsx, "a.xls"},
        {"a.XLSX", WorkbookType::Xls, "a.XLSX"},
        {"a.xls.bak", WorkbookType::Xls, "a.xls.bak.xls"},
        {"", WorkbookType::Xls, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(exporting::workbookFileName(QString::fromUtf8(c.chosen), c.otherwise), QString::fromUtf8(c.name))
            << c.chosen;
}
