// Reading the linked T3 account set on a T3 server: the standard and its categories (built in,
// from AccountRule.ini, or only a template from the chart), the code rule and the first period.

#include <gtest/gtest.h>

#include "ChosenSets.h"
#include "T3Slice.h"
#include "TestHome.h"
#include "core/MainState.h"
#include "core/Prompter.h"
#include "core/VexaError.h"
#include "t3/T3AccountInfo.h"

namespace {

// Links a T3 account set on a server in the test's own home and compares what t3::IniT3ZTInfo
// returns with what it leaves in the shared main state. The fixture stores the server as the T3
// connection first; each test then adds an account, chooses it together with a year, and reads.
// The reading finds the account through chosenSets(), so the choice has to come before it.
// Messages land in the recording prompter, which lets a test tell a quiet reading from one that
// would have stopped for the user.
class T3AccountInfo : public ::testing::Test {
protected:
    void SetUp() override
    {
        server = std::make_unique<t3slice::Server>(home.file(QStringLiteral("t3server")), QStringLiteral("t3;口令"));
        server->storeAsT3Settings();
    }

    // The ledger opens in March 2023 and has two years, so a test can choose the opening year or a
    // later one. Callers change the id, the grades or the chart on the returned copy before it is
    // added.
    t3slice::Account account(const QString& tradeKind) const
    {
        t3slice::Account a;
        a.id = QStringLiteral("001");
        a.name = QStringLiteral("演示单位");
        a.unit = QStringLiteral("演示单位有限公司");
        a.tradeKind = tradeKind;
        a.startYear = 2023;
        a.startMonth = 3;
        a.years = {2023, 2024};
        return a;
    }

    // Adds the account on each call, so a test that reads several times gives each account its own
    // id. A test that wants two years of one account calls the steps itself.
    t3::TT3ZTInfo read(const t3slice::Account& a, int year)
    {
        server->add(a);
        t3slice::Server::choose(a, year);
        return t3::IniT3ZTInfo(chosenSets(), state, prompter);
    }

    // Declared before the server, so it is destroyed after it: the server's folder lies inside
    // this home.
    TestHome home;
    std::unique_ptr<t3slice::Server> server;
    core::TMainState state;
    core::RecordingPrompter prompter;
};

// Each category is followed by the first digit of its account codes. The template below has the
// same categories with nothing after the equals sign, because a chart does not tell their
// direction.
const QString kChartOrder = QStringLiteral("资产:1;负债:2;共同:3;权益:4;成本:5;损益:6;");
const QString kChartTemplate = QStringLiteral("资产=;负债=;共同=;权益=;成本=;损益=;");

} // namespace

TEST_F(T3AccountInfo, TheStandardChoosesItsCategories)
{
    // A standard of the T3 account set the program has no table for may be described in
    // AccountRule.ini beside the program.
    home.write(QStringLiteral("AccountRule.ini"),
               QStringLiteral("[某行业会计制度]\nAccountType=资产;负债;净资产;收入;支出;\n"
                              "AccountTypeStr=资产=0;负债=1;净资产=1;收入=1;支出=0;\n"
                              "[只有类别]\nAccountType=甲;乙;\n")
                   .toUtf8());
    struct Case {
        // Matched as a whole text, so it also becomes the expected AccountKind, known standard or
        // not.
        const char* tradeKind;
        bool T3Check;
        // Null together with configuration when the standard is unknown; both are read only in the
        // branch where known is true.
        const char* order;
        const char* configuration;
        bool known;
    };
    const Case cases[] = {
        {"2007年新会计准则", false, "资产;负债;共同;权益;成本;损益;", "资产=0;负债=1;共同=0;权益=1;成本=0;损益=1;",
         true},
        {"小企业会计准则（2013年）", false, "资产;负债;权益;成本;损益;", "资产=0;负债=1;权益=1;成本=0;损益=1;", true},
        {"建设单位", false, "占用;来源;", "占用=0;来源=1;", true},
        {"某行业会计制度", false, "资产;负债;净资产;收入;支出;", "资产=0;负债=1;净资产=1;收入=1;支出=0;", true},
        {"只有类别", false, "甲;乙;", "", true}, // a key missing from the file reads as empty
        {"未知会计准则", false, nullptr, nullptr, false},
        {"未知会计准则", true, nullptr, nullptr, false},
        // The comparison with the built-in names is exact: a half-width bracket is another standard.
        {"小企业会计准则(2013年)", false, nullptr, nullptr, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tradeKind);
        t3slice::Account a = account(QString::fromUtf8(c.tradeKind));
        // Pads the running number to three digits, so the first case is 001 and the second 002,
        // and the accounts do not collide on the one server.
        a.id = QStringLiteral("%1").arg(++n, 3, 10, QLatin1Char('0'));
        prompter.clear();
        // Clears what the case before left in the state. T3Check is set afterwards, since this
        // assignment would overwrite it.
        state = core::TMainState();
        state.T3Check = c.T3Check;
        const t3::TT3ZTInfo info = read(a, 2024);

        EXPECT_EQ(info.AccountKind, a.tradeKind);
        EXPECT_EQ(state.T3AccountKind, a.tradeKind);
        // The chart's order and template are expected whatever the standard is; the standard
        // decides AccountType and AccountTypeStr alone.
        EXPECT_EQ(info.CodePosition, kChartOrder);
        EXPECT_EQ(info.CodeType, kChartTemplate);
        EXPECT_EQ(info.IfAccountKind, c.known);
        EXPECT_EQ(state.IfAccountKind, c.known);
        if (c.known) {
            EXPECT_EQ(info.AccountType, QString::fromUtf8(c.order));
            EXPECT_EQ(info.AccountTypeStr, QString::fromUtf8(c.configuration));
            EXPECT_TRUE(prompter.entries().empty());
        } else {
            // Only the chart can tell the categories: their order, and a template without directions.
            EXPECT_EQ(info.AccountType, kChartOrder);
            EXPECT_EQ(info.AccountTypeStr, kChartTemplate);
            if (c.T3Check) {
                EXPECT_TRUE(prompter.entries().empty()) << "a verification run does not stop for the message";
            } else {
                ASSERT_EQ(prompter.entries().size(), 1u);
                EXPECT_EQ(prompter.entries()[0].text, t3::kUnlistedStandard);
                EXPECT_EQ(prompter.entries()[0].title, QStringLiteral("提示"));
            }
        }
    }
}

TEST_F(T3AccountInfo, CodeRuleAndCategoriesComeFromTheChart)
{
    struct Case {
        const char* grade;
        const char* rule;
    };
    // The rule is the grade text without its commas: "4,2,2,2" becomes "4222", and an empty grade
    // gives an empty rule.
    const Case cases[] = {{"4,2,2,2", "4222"}, {"4,2,2", "422"}, {"3,2,2,2,2,2", "322222"}, {"", ""}};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.grade);
        t3slice::Account a = account(QStringLiteral("2007年新会计准则"));
        a.id = QStringLiteral("%1").arg(++n, 3, 10, QLatin1Char('0'));
        a.gradeLevel = QString::fromUtf8(c.grade);
        EXPECT_EQ(read(a, 2024).CodeRules, QString::fromUtf8(c.rule));
    }

    // A category whose accounts begin with two digits holds two places of the order.
    t3slice::Account older = account(QStringLiteral("旧制度"));
    // Stays clear of 001 to 004, which the loop above has used.
    older.id = QStringLiteral("099");
    older.chart = {{QStringLiteral("101"), QStringLiteral("资产")}, {QStringLiteral("1201"), QStringLiteral("资产")},
                   {QStringLiteral("201"), QStringLiteral("负债")}, {QStringLiteral("301"), QStringLiteral("权益")},
                   {QStringLiteral("501"), QStringLiteral("损益")}, {QStringLiteral("601"), QStringLiteral("损益")},
                   {QStringLiteral("401"), QStringLiteral("成本")}};
    const t3::TT3ZTInfo info = read(older, 2024);
    // 101 and 1201 share the digit 1 and give one place, while 501 and 601 give 损益 two. The places
    // follow the digit, not the chart's rows: 401 is listed last but stands fourth.
    EXPECT_EQ(info.CodePosition, QStringLiteral("资产:1;负债:2;权益:3;成本:4;损益:5;损益:6;"));
    EXPECT_EQ(info.CodeType, QStringLiteral("资产=;负债=;权益=;成本=;损益=;损益=;"));
}

TEST_F(T3AccountInfo, FirstPeriodIsTheLedgerStartInTheStartYearAndOneLater)
{
    const t3slice::Account a = account(QStringLiteral("2007年新会计准则")); // starts March 2023
    // Added once and then chosen for both years, which read() could not do without adding it
    // twice.
    server->add(a);
    struct Case {
        int year;
        const char* period;
    };
    // 2023 is the opening year and gives its opening month, 3; in 2024 the ledger runs from
    // January, so the period is 1.
    for (const Case& c : {Case{2023, "3"}, Case{2024, "1"}}) {
        t3slice::Server::choose(a, c.year);
        const t3::TT3ZTInfo info = t3::IniT3ZTInfo(chosenSets(), state, prompter);
        EXPECT_EQ(info.T3PeriodNo, QString::fromUtf8(c.period)) << c.year;
        EXPECT_EQ(state.T3PeriodNo, QString::fromUtf8(c.period)) << c.year;
        EXPECT_EQ(state.T3iYear, QString::number(c.year));
    }
}

TEST_F(T3AccountInfo, AMissingAccountSetDatabaseIsAnError)
{
    const t3slice::Account a = account(QStringLiteral("2007年新会计准则"));
    server->add(a);
    t3slice::Server::choose(a, 2030); // no such year on the server
    // A value from an earlier reading, so that a reading which fails halfway and has already
    // written to the state would show.
    state.T3AccountKind = QStringLiteral("之前的准则");
    EXPECT_THROW(t3::IniT3ZTInfo(chosenSets(), state, prompter), core::VexaError);
    EXPECT_EQ(state.T3AccountKind, QStringLiteral("之前的准则")) << "nothing is taken from a failed reading";
}
