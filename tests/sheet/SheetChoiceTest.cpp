// A chosen sheet and header row, read the same way from every kind of workbook: the sheets
// listed in the book's order, a sheet found by name or by place, the title lines above the
// header left out, a sheet the book does not have refused with those it has.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "BiffWriter.h"
#include "SheetFiles.h"
#include "core/VexaError.h"
#include "sheet/WorkbookReader.h"

using namespace sheettest;

namespace {

// Every format holds the same book: a sheet of notes, then the departments under two title
// lines (the second blank but for a date far to the right, which must not shift the columns).
QString writeBook(const QString& folder, const QString& format)
{
    const QString file = QDir(folder).filePath(QStringLiteral("book.") + format);
    if (format == QLatin1String("xlsx")) {
        XlsxWriter w(file);
        lxw_worksheet* notes = w.sheet("说明");
        lxw_worksheet* depts = w.sheet("部门");
        w.row(notes, 0, {"本工作簿由财务软件导出"});
        w.row(depts, 0, {"部门资料"});
        w.row(depts, 1, {nullptr, nullptr, nullptr, nullptr, "2014年"});
        w.row(depts, 2, {"部门编码", "部门名称", "上级编码"});
        w.row(depts, 3, {"01", "总经办", nullptr});
    } else if (format.startsWith(QLatin1String("xls"))) {
        BiffWorkbook book;
        if (format == QLatin1String("xls95"))
            book.setExcel95(936); // sheet names in the book's code page
        book.sheet(QStringLiteral("说明")).text(0, 0, QStringLiteral("本工作簿由财务软件导出"));
        BiffWorkbook::Sheet& depts = book.sheet(QStringLiteral("部门"));
        depts.text(0, 0, QStringLiteral("部门资料"));
        depts.text(1, 4, QStringLiteral("2014年"));
        depts.text(2, 0, QStringLiteral("部门编码"));
        depts.text(2, 1, QStringLiteral("部门名称"));
        depts.text(2, 2, QStringLiteral("上级编码"));
        depts.text(3, 0, QStringLiteral("01"));
        depts.text(3, 1, QStringLiteral("总经办"));
        writeFile(file, book.bytes());
    } else {
        auto cell = [](const char* text) {
            return QByteArray("<table:table-cell office:value-type=\"string\"><text:p>") + text
                   + "</text:p></table:table-cell>";
        };
        writeFile(file, odsPackage("<table:table table:name=\"说明\"><table:table-row>" + cell("本工作簿由财务软件导出")
                                   + "</table:table-row></table:table>"
                                     "<table:table table:name=\"部门\">"
                                     "<table:table-row>"
                                   + cell("部门资料")
                                   + "</table:table-row>"
                                     "<table:table-row><table:table-cell table:number-columns-repeated=\"4\"/>"
                                   + cell("2014年") + "</table:table-row><table:table-row>" + cell("部门编码")
                                   + cell("部门名称") + cell("上级编码") + "</table:table-row><table:table-row>"
                                   + cell("01") + cell("总经办") + "</table:table-row></table:table>"));
    }
    return file;
}

QString errorOf(const QString& path, const sheet::SheetChoice& choice)
{
    try {
        sheet::readSheet(path, choice);
    } catch (const core::VexaError& e) {
        return e.message();
    }
    return QStringLiteral("<no error>");
}

} // namespace

TEST(SheetChoice, TheChosenSheetUnderItsHeaderRowInEveryFormat)
{
    QTemporaryDir dir;
    const QStringList depts{"部门编码|部门名称|上级编码", "01|总经办|∅"};
    for (const QString& format :
         {QStringLiteral("xlsx"), QStringLiteral("xls"), QStringLiteral("xls95"), QStringLiteral("ods")}) {
        SCOPED_TRACE(format.toStdString());
        const QString file = writeBook(dir.path(), format);
        EXPECT_EQ(sheet::sheetNames(file), (QStringList{"说明", "部门"}));
        // By name (letter case and blanks aside) or by place; the defaults read the first sheet.
        EXPECT_EQ(dump(sheet::readSheet(file, {QStringLiteral(" 部门 "), 3})), depts);
        EXPECT_EQ(dump(sheet::readSheet(file, {QStringLiteral("2"), 3})), depts);
        EXPECT_EQ(dump(sheet::readSheet(file, {})), (QStringList{"本工作簿由财务软件导出"}));
        // Without the header row the title line names the first column.
        EXPECT_EQ(dump(sheet::readSheet(file, {QStringLiteral("部门"), 1})).value(0),
                  QStringLiteral("部门资料|F2|F3|F4|F5"));
        EXPECT_EQ(errorOf(file, {QStringLiteral("职员"), 1}),
                  QStringLiteral("文件“book.%1”中没有工作表“职员”（有：说明、部门）。").arg(format));
        EXPECT_EQ(errorOf(file, {QStringLiteral("3"), 1}),
                  QStringLiteral("文件“book.%1”中没有工作表“3”（有：说明、部门）。").arg(format));
    }
}

TEST(SheetChoice, ATextTableIsOneSheetNamedAfterItsFile)
{
    QTemporaryDir dir;
    const QString file = QDir(dir.path()).filePath(QStringLiteral("部门.csv"));
    // The separator is told by the header line, not by the title above it.
    writeFile(file, "部门资料 2014年\n\n部门编码;部门名称;上级编码\n01;总经办;\n");
    EXPECT_EQ(sheet::sheetNames(file), (QStringList{"部门"}));
    EXPECT_EQ(dump(sheet::readSheet(file, {QStringLiteral("1"), 3})),
              (QStringList{"部门编码|部门名称|上级编码", "01|总经办|∅"}));
    EXPECT_EQ(errorOf(file, {QStringLiteral("2"), 1}), QStringLiteral("文件“部门.csv”中没有工作表“2”（有：部门）。"));
}
