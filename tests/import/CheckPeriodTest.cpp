// The fold after the opening-balance imports: an account set that starts in period 1 has no
// movements before its first period, so they go into the year's opening balance, in both
// balance tables; an account set that starts later keeps what was imported.

#include <gtest/gtest.h>

#include "ChosenSets.h"
#include "EmbeddedFixture.h"
#include "import/accounting/CheckPeriod.h"

namespace {

// One row in each balance table with every amount set apart.
void insertBalances(db::Connection& c)
{
    const QString values = QStringLiteral("(2014,%1,1000,10,200,2,50,1,1150,11,100,20,5,115)");
    const QString columns = QStringLiteral(
        "YearNO,AccountID,YearTTL00,YearProdQty,DebitTTL00,DebitProdQty,CreditTTL00,CreditProdQty,BalanceTTL00,"
        "IniProdQty,ForeignYearTTL00,ForeignDebitTTL00,ForeignCreditTTL00,ForeignBalanceTTL00");
    c.exec(QStringLiteral("INSERT INTO T_Accounts_Total(%1) VALUES%2").arg(columns, values.arg(1)));
    c.exec(QStringLiteral("INSERT INTO T_Accounts_AssinTotal(%1,C_ID) VALUES%2")
               .arg(columns, values.arg(2).chopped(1) + QStringLiteral(",7)")));
}

QString amounts(db::Connection& c, const QString& table)
{
    const db::QueryResult r = c.query(
        QStringLiteral(
            "SELECT YearTTL00,YearProdQty,DebitTTL00,DebitProdQty,CreditTTL00,CreditProdQty,BalanceTTL00,IniProdQty,"
            "ForeignYearTTL00,ForeignDebitTTL00,ForeignCreditTTL00,ForeignBalanceTTL00 FROM ")
        + table);
    QStringList out;
    for (int i = 0; i < r.columns.size(); ++i)
        out << QString::number(r.value(0, i).toDouble());
    return out.join(QLatin1Char(','));
}

} // namespace

TEST(CheckPeriod, BalancesAreFoldedOnlyWhenBothAccountSetsStartInPeriodOne)
{
    const QString imported = QStringLiteral("1000,10,200,2,50,1,1150,11,100,20,5,115");
    const QString folded = QStringLiteral("1000,10,0,0,0,0,1000,10,100,0,0,100");
    const struct {
        const char* vexa;
        const char* t3;
        bool folds;
    } cases[] = {
        {"1", "1", true},   {"01", "01", true}, {"3", "3", false}, {"1", "3", false},
        {"01", "1", false}, {"1", "", false},   {"", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.vexa) + "/" + c.t3);
        auto fx = EmbeddedFixture::vexa();
        auto db = fx.vexaDb();
        insertBalances(*db);
        core::TMainState state;
        state.VexaPeriodNo = QString::fromLatin1(c.vexa);
        state.T3PeriodNo = QString::fromLatin1(c.t3);
        EXPECT_EQ(accounting::CheckPeriod(chosenSets(), state), c.folds);
        for (const QString& table : {QStringLiteral("T_Accounts_Total"), QStringLiteral("T_Accounts_AssinTotal")})
            EXPECT_EQ(amounts(*db, table), c.folds ? folded : imported) << table.toStdString();
        // The dimension of the auxiliary row stays.
        EXPECT_EQ(fx.scalar(QStringLiteral("SELECT C_ID FROM T_Accounts_AssinTotal")).toInt(), 7);
    }
}

// The statement as SQL Server receives it.
TEST(CheckPeriod, TheStatementText)
{
    EXPECT_EQ(accounting::openingFoldStatement(QStringLiteral("T_Accounts_Total")),
              QStringLiteral("UPDATE T_Accounts_Total SET DebitTTL00=0,DebitProdQty=0,CreditTTL00=0,CreditProdQty=0,"
                             "ForeignCreditTTL00=0,ForeignDebitTTL00=0,BalanceTTL00=YearTTL00,IniProdQty=YearProdQty,"
                             "ForeignBalanceTTL00=ForeignYearTTL00"));
}
