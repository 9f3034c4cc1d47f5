// The sample workbooks of examples/: one per import kind, numbered in the order of the
// navigation items (which is also the order in which one kind needs the one before), mapped by
// their column names alone, and each imported row by row with 成功 into a fresh demo.
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <set>

#include "EmbeddedFixture.h"
#include "RunProgram.h"
#include "import/ImportRun.h"
#include "import/engine/FieldDefinitions.h"
#include "import/engine/FieldMap.h"
#include "sheet/WorkbookReader.h"

namespace {

struct Example {
    QString path;
    int number = 0;
    const imports::ImportKind* kind = nullptr; // by the Chinese name after the number
};

// examples/NN-<kind>.xlsx, in the order of their numbers.
std::vector<Example> examples()
{
    std::vector<Example> out;
    const QDir dir(QStringLiteral(VEXA_SOURCE_DIR "/examples"));
    const QRegularExpression name(QStringLiteral("^(\\d\\d)-(.+)\\.xlsx$"));
    for (const QString& file : dir.entryList({QStringLiteral("*.xlsx")}, QDir::Files, QDir::Name)) {
        const auto m = name.match(file);
        EXPECT_TRUE(m.hasMatch()) << file.toStdString();
        if (m.hasMatch())
            out.push_back({dir.filePath(file), m.captured(1).toInt(), imports::importKindByName(m.captured(2))});
    }
    return out;
}

} // namespace

TEST(Examples, EveryKindHasOneWorkbookMappedByItsColumnNamesAlone)
{
    const std::vector<Example> all = examples();
    std::set<int> steps;
    for (const Example& e : all) {
        SCOPED_TRACE(e.path.toStdString());
        ASSERT_NE(e.kind, nullptr) << "the name after the number is a kind's Chinese name";
        EXPECT_EQ(e.number, e.kind->oneKeyStep()) << "numbered in the order of the navigation items";
        EXPECT_TRUE(steps.insert(e.kind->oneKeyStep()).second) << "one workbook per kind";

        // Every column is one of the kind's 系统列名, so the page maps all of them by itself;
        // the map then lacks no required column.
        const sheet::DataTable table = sheet::readFirstSheet(e.path);
        EXPECT_GT(table.rowCount(), 0);
        QStringList sysfields;
        for (const auto& f : engine::parseFieldDefinition(QString::fromUtf8(e.kind->definition)))
            sysfields << f.sysfield;
        for (int c = 1; c < table.columnCount(); ++c)
            EXPECT_TRUE(sysfields.contains(table.columnName(c))) << table.columnName(c).toStdString();
        engine::FieldMapTable map;
        e.kind->fill(map);
        engine::loadMapGridData(map, table);
        EXPECT_NO_THROW(engine::buildFieldMap(map, table));
    }
    EXPECT_EQ(steps.size(), imports::importKinds().size());
}

TEST(Examples, EachImportsEveryRowIntoAFreshDemoInTheirOrder)
{
    if (!QFileInfo::exists(builtProgram("vexa-import")))
        GTEST_SKIP() << "the command line is not built";
    const EmbeddedFixture fx = EmbeddedFixture::demo();
    for (const Example& e : examples()) {
        SCOPED_TRACE(e.path.toStdString());
        ASSERT_NE(e.kind, nullptr);
        const int rows = sheet::readFirstSheet(e.path).rowCount();
        const ProgramRun r = runProgram(builtProgram("vexa-import"),
                                        {QStringLiteral("import"), e.kind->name, e.path, QStringLiteral("--account"),
                                         demo::kDemoAccountSet},
                                        fx.home().path());
        EXPECT_EQ(r.exitCode, 0) << r.out.toStdString() << r.err.toStdString();
        QStringList lines = r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        ASSERT_EQ(lines.size(), rows + 1) << r.out.toStdString();
        const QString summary = lines.takeLast();
        for (int i = 0; i < rows; ++i)
            EXPECT_TRUE(lines[i].startsWith(QString::number(i + 2) + QLatin1Char('\t'))
                        && lines[i].endsWith(QStringLiteral("\t成功")))
                << lines[i].toStdString();
        EXPECT_TRUE(summary.startsWith(QStringLiteral("导入完成(总计：%1行;").arg(rows))) << summary.toStdString();
        EXPECT_TRUE(summary.endsWith(QStringLiteral(";失败：0行)"))) << summary.toStdString();
    }
    // The books they make up balance: the opening balances and every voucher.
    EXPECT_EQ(fx.scalar(QStringLiteral("SELECT SUM(CASE WHEN a.AccountDirection=0 THEN t.BalanceTTL00 ELSE "
                                       "-t.BalanceTTL00 END) "
                                       "FROM T_Accounts_Total t JOIN T_Accounts_Use a ON a.AccountID=t.AccountID"))
                  .toDouble(),
              0.0);
    EXPECT_EQ(fx.scalar(QStringLiteral("SELECT COUNT(*) FROM T_Voucher_TallyVoucher WHERE DebitTotal<>CreditTotal"))
                  .toInt(),
              0);
    EXPECT_EQ(fx.scalar(QStringLiteral("SELECT COUNT(*) FROM T_Voucher_TallyVoucher")).toInt(), 7);
}
