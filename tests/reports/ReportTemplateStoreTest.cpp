// Account directions and report templates on a real (embedded) Vexa account set.

#include <QRegularExpression>
#include <gtest/gtest.h>

#include "ChosenSets.h"
#include "EmbeddedFixture.h"
#include "UfoFixture.h"
#include "core/MainState.h"
#include "core/Prompter.h"
#include "core/VexaError.h"
#include "demo/DemoReports.h"
#include "reports/ReportSheet.h"
#include "reports/T3Formula.h"
#include "reports/UfoReport.h"

using ufotest::block;

namespace {

// Builds the form an account term has after conversion: eleven quoted arguments with the code
// fifth, the direction sixth and the others empty. For QM, 1001 and D that is
// QM("","","","","1001","D","","","","","").
QString eleven(const QString& fn, const QString& code, const QString& dir)
{
    return fn + QStringLiteral("(\"\",\"\",\"\",\"\",\"%1\",\"%2\",\"\",\"\",\"\",\"\",\"\")").arg(code, dir);
}

// One report page's worth of state over the fixture's account set, with the lock recorded.
struct Store {
    EmbeddedFixture fx = EmbeddedFixture::vexa();
    reports::ReportSheet sheet;
    core::TMainState state;
    core::RecordingPrompter prompter;
    QStringList events;
    // Both callbacks hold this, so a Store has to stay where it was made; a copy would carry
    // callbacks that write into the events of the original.
    reports::NavigationLock lock{[this] { events << QStringLiteral("lock"); },
                                 [this] { events << QStringLiteral("unlock"); }};

    // Writes the bytes into the fixture's home and loads them into the members, so the sheet and
    // the state are ready for store(). The kind goes into the state, where a test can change it
    // later without loading again.
    bool load(const QByteArray& bytes, const QString& kind)
    {
        fx.home().write(QStringLiteral("report.xml"), bytes);
        state.T3UFOType = kind;
        prompter.clear();
        return reports::T3UFOXMLOpen(fx.home().file(QStringLiteral("report.xml")), sheet, state, prompter,
                                     reports::chosenAccountSetDirections(chosenSets()));
    }
    // Messages and lock events are cleared first, so what a test compares afterwards belongs to
    // this call alone. The sheet and the state are left as they are, which lets a test store the
    // same report twice.
    reports::StoreResult store()
    {
        prompter.clear();
        events.clear();
        return reports::ImportReportTemplate(sheet, chosenSets(), state, prompter, lock);
    }
    db::QueryResult moulds() const
    {
        // Sorting by ID keeps the templates in the order they were stored; a test below reads row
        // 1 as the second one.
        return fx.vexaDb()->query(QStringLiteral("SELECT * FROM T_Report_Mould ORDER BY ID"));
    }
};

} // namespace

TEST(AccountDirections, EachAccountTermLooksUpItsAccount)
{
    const EmbeddedFixture fx = EmbeddedFixture::vexa();
    // 1001 库存现金 is a debit account, 2202 应付账款 a credit account, 9999 is not in the chart.
    const reports::DirectionLookup chart = reports::chosenAccountSetDirections(chosenSets());
    EXPECT_EQ(chart(QStringLiteral("1001")), QStringLiteral("D"));
    EXPECT_EQ(chart(QStringLiteral("2202")), QStringLiteral("C"));
    EXPECT_EQ(chart(QStringLiteral("9999")), QString());
    // A code is a text literal, never a piece of the statement.
    EXPECT_EQ(chart(QStringLiteral("1001' OR '1'='1")), QString());

    // The three terms take different paths. 月 terms become eleven arguments with the direction
    // found, D for 1001 and C for 2202. QC over 全年 becomes NC with eight arguments, and as 9999 is
    // unknown its direction, the third argument, stays empty while the term is kept.
    EXPECT_EQ(reports::T3Formula(QStringLiteral("QM(\"1001\",月,,,年,,)-QM(\"2202\",月,,,年,,)+QC(\"9999\",全年,,,年,,"
                                                ")"),
                                 reports::chosenAccountSetDirections(chosenSets())),
              eleven(QStringLiteral("QM"), QStringLiteral("1001"), QStringLiteral("D")) + QLatin1Char('-')
                  + eleven(QStringLiteral("QM"), QStringLiteral("2202"), QStringLiteral("C")) + QLatin1Char('+')
                  + QStringLiteral("NC(\"\",\"9999\",\"\",\"\",\"\",\"\",\"\",\"\")"));

    // The direction as the account set keeps it: a changed direction is read at the next term.
    fx.vexaDb()->exec(QStringLiteral("UPDATE T_Accounts_Use SET AccountDirection=1 WHERE AccountCode='1001'"));
    // The same lookup object gives the new letter, so it has to ask the database at each call and
    // must not keep earlier answers.
    EXPECT_EQ(chart(QStringLiteral("1001")), QStringLiteral("C"));
}

TEST(AccountDirections, WithoutAChosenAccountSetTheLoadStopsAtTheFirstAccountTerm)
{
    TestHome home;
    home.write(QStringLiteral("r.xml"),
               ufotest::ufoGb2312(QStringLiteral("r"),
                                  {block(2, 1, QStringLiteral("货币资金")),
                                   block(2, 3, QString(), {{"formula", "QM(\"1001\",月,,,年,,)"}})}));
    reports::ReportSheet sheet;
    core::TMainState state;
    core::RecordingPrompter prompter;
    EXPECT_FALSE(reports::T3UFOXMLOpen(home.file(QStringLiteral("r.xml")), sheet, state, prompter,
                                       reports::chosenAccountSetDirections(chosenSets())));
    // Three is the number of children, two blocks and the closing one. Index 1, counted from 0, is
    // the second block, the first with an account term; the block before it needs no direction and
    // passes.
    EXPECT_EQ(prompter.lastText(), QStringLiteral("当前单元格个数：3---出错行数：1\n请先选择需要导入的账套!"));
}

TEST(ReportTemplateStore, StoresTheWorkbookOnceUnderItsKindAndName)
{
    Store s;
    const demo::DemoReport balance = demo::demoReports().at(0);
    ASSERT_TRUE(s.load(balance.bytes, QStringLiteral("1"))) << s.prompter.lastText().toStdString();
    // The real chart gave the directions: 1001 debit, 2001 短期借款 credit.
    EXPECT_EQ(s.sheet.GetFormula(3, 5, 0),
              eleven(QStringLiteral("QM"), QStringLiteral("1001"), QStringLiteral("D")) + QLatin1Char('+')
                  + eleven(QStringLiteral("QM"), QStringLiteral("1002"), QStringLiteral("D")) + QLatin1Char('+')
                  + eleven(QStringLiteral("QM"), QStringLiteral("1012"), QStringLiteral("D")));
    EXPECT_EQ(s.sheet.GetFormula(7, 5, 0), eleven(QStringLiteral("QM"), QStringLiteral("2001"), QStringLiteral("C")));

    ASSERT_EQ(s.store(), reports::StoreResult::Stored);
    EXPECT_EQ(s.prompter.texts(), QStringList{QStringLiteral("导入完成！")});
    EXPECT_EQ(s.events, (QStringList{QStringLiteral("lock"), QStringLiteral("unlock")}));

    db::QueryResult rows = s.moulds();
    ASSERT_EQ(rows.rowCount(), 1);
    EXPECT_EQ(rows.text(0, QStringLiteral("Name")), QStringLiteral("资产负债表"));
    EXPECT_EQ(rows.value(0, QStringLiteral("CategoryID")).toInt(), 1);
    EXPECT_EQ(rows.text(0, QStringLiteral("Type")), QStringLiteral("M"));
    EXPECT_EQ(rows.value(0, QStringLiteral("Ver")).toInt(), 1);
    EXPECT_EQ(rows.value(0, QStringLiteral("GetType")).toInt(), 0);
    EXPECT_TRUE(rows.value(0, QStringLiteral("Year")).isNull());
    EXPECT_TRUE(rows.value(0, QStringLiteral("PeriodNo")).isNull());
    // Season is stored as an empty text, while Year and PeriodNo are NULL. The null check is
    // needed beside the comparison, because a null QString also equals an empty one.
    EXPECT_FALSE(rows.value(0, QStringLiteral("Season")).isNull());
    EXPECT_EQ(rows.text(0, QStringLiteral("Season")), QString());
    EXPECT_EQ(rows.value(0, QStringLiteral("Voucher")).toInt(), 0);
    // The stored text reads back into the very workbook shown.
    reports::ReportSheet back;
    // Loading the stored column and comparing with == covers every property that equality looks
    // at, so the template can be opened again just as it was shown.
    back.LoadFromBase64Str(rows.text(0, QStringLiteral("Mould")));
    EXPECT_EQ(back, s.sheet);

    // The report stays loaded; a second store finds the template just written.
    EXPECT_EQ(s.store(), reports::StoreResult::Exists);
    EXPECT_EQ(s.prompter.texts(), QStringList{QStringLiteral("当前Vexa通用财务账套已存在名为 资产负债表 "
                                                             "的财务报表模板，请先修改账套财务模板名称！")});
    // The search for an existing template runs inside the lock, so a refusal for a taken name
    // still shows one lock and one unlock.
    EXPECT_EQ(s.events, (QStringList{QStringLiteral("lock"), QStringLiteral("unlock")}));
    EXPECT_EQ(s.moulds().rowCount(), 1);

    // The same name under another kind is another template.
    s.state.T3UFOType = QStringLiteral("3");
    EXPECT_EQ(s.store(), reports::StoreResult::Stored);
    rows = s.moulds();
    ASSERT_EQ(rows.rowCount(), 2);
    EXPECT_EQ(rows.value(1, QStringLiteral("CategoryID")).toInt(), 3);
    EXPECT_EQ(rows.text(1, QStringLiteral("Name")), QStringLiteral("资产负债表"));
}

TEST(ReportTemplateStore, NamesAreTextLiterals)
{
    Store s;
    // A report name with quotes and statement text stays a name.
    const QString name = QStringLiteral("O'Brien表');DELETE FROM T_Accounts_Use;--");
    ASSERT_TRUE(s.load(ufotest::ufoGb2312(name, {block(1, 1, QStringLiteral("标题"))}), QStringLiteral("2")));
    // Counted before the store and compared after it: had the DELETE inside the name run as a
    // statement, the two numbers would differ.
    const int accounts = s.fx.scalar(QStringLiteral("SELECT COUNT(*) FROM T_Accounts_Use")).toInt();
    ASSERT_EQ(s.store(), reports::StoreResult::Stored);
    EXPECT_EQ(s.moulds().text(0, QStringLiteral("Name")), name);
    EXPECT_EQ(s.fx.scalar(QStringLiteral("SELECT COUNT(*) FROM T_Accounts_Use")).toInt(), accounts);
    // The search for an existing template has to treat the quotes as text too, otherwise it would
    // not find the row just written.
    EXPECT_EQ(s.store(), reports::StoreResult::Exists);
}

TEST(ReportTemplateStore, RefusalsAndErrorsReleaseTheLock)
{
    Store s;
    // No report loaded: asked for one, nothing locked.
    EXPECT_EQ(s.store(), reports::StoreResult::NoReport);
    EXPECT_EQ(s.prompter.texts(), QStringList{QStringLiteral("请先导入XML模板文件！")});
    EXPECT_TRUE(s.events.isEmpty());

    ASSERT_TRUE(s.load(ufotest::ufoGb2312(QStringLiteral("利润表"), {block(1, 1, QStringLiteral("利润表"))}),
                       QStringLiteral("3")));

    // A kind other than the three statements never reaches the statement text.
    s.state.T3UFOType = QStringLiteral("3 OR 1=1");
    // The bad kind is found after locking, so the exception passes through code that holds the
    // lock. The pair of events shows that the unlock runs on that path as well.
    EXPECT_THROW(s.store(), core::VexaError);
    EXPECT_EQ(s.events, (QStringList{QStringLiteral("lock"), QStringLiteral("unlock")}));

    // A database error surfaces to the caller after the lock is let go; nothing is written.
    s.state.T3UFOType = QStringLiteral("3");
    s.fx.vexaDb()->exec(QStringLiteral("DROP TABLE T_Report_Mould"));
    EXPECT_THROW(s.store(), core::VexaError);
    EXPECT_EQ(s.events, (QStringList{QStringLiteral("lock"), QStringLiteral("unlock")}));
    // The store shows no message of its own for a database error; telling the user is left to
    // whoever catches the exception.
    EXPECT_TRUE(s.prompter.entries().empty());
}

TEST(ReportTemplateStore, TheDemoStatementsFindEveryAccountInTheChart)
{
    // Finds a quoted code of four or more digits followed by a quoted direction. The direction may
    // match as empty, so an account that is not in the chart is caught by the check below and not
    // skipped. It fits both the eleven-argument form and NC.
    static const QRegularExpression code(QStringLiteral("\"([0-9]{4,})\",\"([A-Z]*)\""));
    for (const demo::DemoReport& r : demo::demoReports()) {
        Store s;
        ASSERT_TRUE(s.load(r.bytes, r.kind)) << r.fileName.toStdString() << ": " << s.prompter.lastText().toStdString();
        int terms = 0;
        for (const auto& [pos, cell] : s.sheet.page(0).cells)
            for (auto it = code.globalMatch(cell.formula); it.hasNext();) {
                const auto m = it.next();
                ++terms;
                EXPECT_FALSE(m.captured(2).isEmpty()) << r.fileName.toStdString() << " " << m.captured(1).toStdString();
            }
        // Without this a pattern that matches nothing would let the test pass with no term
        // checked.
        EXPECT_GT(terms, 0) << r.fileName.toStdString();
        ASSERT_EQ(s.store(), reports::StoreResult::Stored) << r.fileName.toStdString();
    }
}
