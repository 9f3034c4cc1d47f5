#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "SheetFiles.h"
#include "core/VexaError.h"
#include "sheet/WorkbookReader.h"

using namespace sheettest;

namespace {

class Readers : public ::testing::Test {
protected:
    QString path(const QString& name) const { return QDir(m_dir.path()).filePath(name); }
    QTemporaryDir m_dir;
};

QString errorOf(const QString& path)
{
    try {
        sheet::readFirstSheet(path);
    } catch (const core::VexaError& e) {
        return e.message();
    }
    return QStringLiteral("<no error>");
}

} // namespace

TEST_F(Readers, XlsxCellsBecomeTheGridTexts)
{
    const QString file = path("cells.xlsx");
    {
        XlsxWriter w(file);
        lxw_worksheet* ws = w.sheet("数据");
        w.row(ws, 0, {"编码", "名称", "金额", "日期", "数量", "备注"});
        w.text(ws, 1, 0, "0101");
        w.text(ws, 1, 1, "部门一");
        w.number(ws, 1, 2, 12345.6);
        w.date(ws, 1, 3, 2023, 1, 15);
        w.number(ws, 1, 4, 1001);
        worksheet_write_boolean(ws, 1, 5, 1, nullptr);
        w.text(ws, 2, 0, "0102");
        w.number(ws, 2, 2, 0.1 + 0.2, w.moneyFormat());
        w.date(ws, 2, 3, 2024, 2, 29, 13, 45, 30, w.dateTimeFormat());
        w.number(ws, 2, 4, 1e20);
        worksheet_write_boolean(ws, 2, 5, 0, nullptr);
        w.number(ws, 3, 2, -0.0);
        w.date(ws, 3, 3, 1900, 2, 28, 0, 0, 0, w.builtInDateFormat());
        w.number(ws, 3, 4, 1e-7);
        worksheet_write_formula_num(ws, 3, 5, "=1+2", nullptr, 3);
        w.date(ws, 4, 3, 1900, 3, 1, 0, 0, 0, w.chineseDateFormat());
        w.date(ws, 4, 2, 1899, 12, 31, 13, 45, 0, w.timeFormat());
        worksheet_write_formula_str(ws, 4, 5, "=A2&\"x\"", nullptr, "0101x");
        w.number(ws, 4, 4, -12.5);
    }
    const sheet::DataTable t = sheet::readFirstSheet(file);
    EXPECT_EQ(dump(t), (QStringList{
                           "编码|名称|金额|日期|数量|备注",
                           "0101|部门一|12345.6|2023-01-15|1001|TRUE",
                           "0102|∅|0.30000000000000004|2024-02-29 13:45:30|100000000000000000000|FALSE",
                           "∅|∅|0|1900-02-28|0.0000001|3",
                           "∅|∅|13:45:00|1900-03-01|-12.5|0101x",
                       }));
    EXPECT_EQ(t.columnName(0), QStringLiteral("importresult"));
    EXPECT_TRUE(t.result(0).isNull());
}
