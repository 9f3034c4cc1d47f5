// vexa-import show and map on workbooks written here.
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "SheetFiles.h"

using namespace sheettest;

namespace {

// The tests write small workbooks into a temporary folder, run vexa-import on them and compare the
// printed tables cell by cell. Exit code, standard output and standard error come back together in
// one value, because the tables go to the output while notes and errors go to the error stream.
// The same workbook is given to show and to map, so the grid and the column matching are checked
// against the same headers. No server or account set is set up for these runs.
struct Outcome {
    int code = -1;
    QString out;
    QString err;
};

// EXPECT is used because ASSERT returns without a value and so cannot stand in a function that
// returns one. The two streams are read separately and decoded as UTF-8, which the Chinese text
// needs.
Outcome vexaImport(const QStringList& args)
{
    QProcess p;
    p.start(QStringLiteral(VEXA_BUILD_DIR "/vexa-import" VEXA_EXE_SUFFIX), args);
    EXPECT_TRUE(p.waitForFinished(60000)) << "vexa-import is built beside the tests";
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

} // namespace

TEST(ShowMapVerbs, ShowPrintsTheGridAndMapPrintsThePreselection)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("职员.xlsx"));
    {
        // The inner block ends the writer's life before the program opens the workbook.
        XlsxWriter w(file);
        lxw_worksheet* ws = w.sheet("职员");
        w.row(ws, 0, {"职员编码", "职员名称", "部门名称"});
        w.row(ws, 1, {"001", "张三", "财务部"});
        // A tab inside a cell and a missing cell are the two contents that could upset
        // tab-separated output.
        w.row(ws, 2, {"002", "李\t四", nullptr});
        // Row and column count from 0, so this is the first cell of the fourth sheet row; its
        // other cells stay empty.
        w.number(ws, 3, 0, 12345.6);
    }
    Outcome show = vexaImport({QStringLiteral("show"), file});
    EXPECT_EQ(show.code, 0) << show.err.toStdString();
    // Each line has four fields, whatever the cells hold. The tab in 李\t四 is printed as a
    // backslash and a t, and the number row keeps the separators of its two empty cells. The first
    // field is blank because nothing has been imported yet.
    EXPECT_EQ(show.out, QStringLiteral("导入结果\t职员编码\t职员名称\t部门名称\n"
                                       "\t001\t张三\t财务部\n"
                                       "\t002\t李\\t四\t\n"
                                       "\t12345.6\t\t\n"));
    show = vexaImport({QStringLiteral("show"), file, QStringLiteral("--rows"), QStringLiteral("1")});
    // Two line ends: the header and the one row asked for. The note about the 3 rows goes to
    // standard error, so it does not mix with the table.
    EXPECT_EQ(show.out.count(u'\n'), 2);
    EXPECT_EQ(show.err.trimmed(), QStringLiteral("共3行，显示前1行。"));
    EXPECT_EQ(vexaImport({QStringLiteral("show"), file, QStringLiteral("--rows"), QStringLiteral("x")}).code, 2);

    // 大类 is required and missing: the map is printed and the exit code tells it is incomplete.
    const Outcome map = vexaImport({QStringLiteral("map"), QStringLiteral("emp"), file});
    EXPECT_EQ(map.code, 1);
    // A system column without a match keeps its line with an empty 文档列名, as 大类 does here, so the
    // user sees what is missing and where it belongs.
    EXPECT_EQ(map.out, QStringLiteral("系统列名\t文档列名\t数据库字段\t必填\n"
                                      "职员编码\t职员编码\tu_Code\t是\n"
                                      "职员名称\t职员名称\tu_Name\t是\n"
                                      "大类\t\ts_ParentID\t是\n"
                                      "部门名称\t部门名称\tcDepName\t否\n"));
    EXPECT_EQ(map.err.trimmed(), QStringLiteral("缺少必须的列——大类"));
    // The kind's Chinese name is as good as its command-line name.
    const Outcome byAlias = vexaImport({QStringLiteral("map"), QStringLiteral("职员"), file});
    EXPECT_EQ(byAlias.code, map.code);
    EXPECT_EQ(byAlias.out, map.out);

    const Outcome unknown = vexaImport({QStringLiteral("map"), QStringLiteral("staff"), file});
    // Exit code 2 marks a wrong command line; the incomplete map above gave 1.
    EXPECT_EQ(unknown.code, 2);
    EXPECT_TRUE(unknown.err.contains(QStringLiteral("不支持的导入类型：staff"))) << unknown.err.toStdString();

    const QString bad = dir.filePath(QStringLiteral("bad.xlsx"));
    // The name ends in .xlsx but the content is plain text, so the file must be judged by its
    // content.
    writeFile(bad, "不是工作簿");
    const Outcome refused = vexaImport({QStringLiteral("show"), bad});
    EXPECT_NE(refused.code, 0);
    EXPECT_TRUE(refused.err.contains(QStringLiteral("不是Excel工作簿"))) << refused.err.toStdString();
}

// A failed-rows file read back: its 导入结果 column is the earlier verdict, shown in the result
// column once, and no sheet column the map offers.
TEST(ShowMapVerbs, AFailedRowsFilesVerdictsStandInTheResultColumn)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("失败行.xlsx"));
    {
        XlsxWriter w(file);
        lxw_worksheet* ws = w.sheet("部门");
        w.row(ws, 0, {"部门编码", "部门名称", "上级编码", "导入结果"});
        w.row(ws, 1, {"0101", "一部", "09", "上级编码[09]不存在"});
        // A row without a code is kept, since it is one of the failed rows the user has to
        // correct.
        w.row(ws, 2, {nullptr, "没有编码", nullptr, "部门编码为空"});
    }
    const Outcome show = vexaImport({QStringLiteral("show"), file});
    EXPECT_EQ(show.code, 0) << show.err.toStdString();
    // The fourth sheet column moves to the front and is not repeated at its old place, so each
    // line still has four fields.
    EXPECT_EQ(show.out, QStringLiteral("导入结果\t部门编码\t部门名称\t上级编码\n"
                                       "上级编码[09]不存在\t0101\t一部\t09\n"
                                       "部门编码为空\t\t没有编码\t\n"));
    const Outcome map = vexaImport({QStringLiteral("map"), QStringLiteral("dept"), file});
    EXPECT_EQ(map.code, 0) << map.err.toStdString();
    EXPECT_FALSE(map.out.contains(QStringLiteral("导入结果"))) << map.out.toStdString();
}
