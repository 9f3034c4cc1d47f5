/*
 * Imports opening balances for leaf accounts only, through a run that the plain and the auxiliary
 * import share and that differs just in the pass it is given. The leaf codes are read from the
 * account set first, the pass then filters the sheet rows by them, and a progress wrapper gives
 * the rows left over their failure text. That wrapper and the run work on the same data grid, so
 * the verdicts meet there.
 */
#include "import/accounting/ImportBalance.h"

#include "db/Connection.h"

namespace accounting {

namespace {

// Passes the events on, and marks the rows left without a verdict just before the end event,
// so the window's summary and colours see the marked rows.
class MarkingProgress : public core::ImportProgress {
public:
    MarkingProgress(core::ImportProgress& inner, sheet::DataTable& data) : m_inner(inner), m_data(data) {}
    void buildStarted() override { m_inner.buildStarted(); }
    void rowBuilt() override { m_inner.rowBuilt(); }
    void applyStarted() override { m_inner.applyStarted(); }
    void applyFinished(int ok) override
    {
        // An empty result is the only sign of a missing verdict, so texts already set by the run
        // are kept.
        for (int i = 0; i < m_data.rowCount(); ++i)
            if (m_data.result(i).isEmpty())
                m_data.setResult(i, kNotLeafAccount);
        m_inner.applyFinished(ok);
    }
    bool cancelRequested() const override { return m_inner.cancelRequested(); }

private:
    core::ImportProgress& m_inner;
    sheet::DataTable& m_data;
};

} // namespace

QSet<QString> leafAccountCodes(db::Connection& connection)
{
    // An account whose SonCount is NULL counts as a leaf, just like one with 0.
    const db::QueryResult r = connection.query(
        QStringLiteral("SELECT AccountCode FROM T_Accounts_Use WHERE COALESCE(SonCount,0)=0"));
    QSet<QString> codes;
    codes.reserve(r.rowCount());
    for (int i = 0; i < r.rowCount(); ++i)
        codes.insert(r.value(i, 0).toString());
    return codes;
}

engine::Pass balancePass(const QSet<QString>& leafCodes)
{
    using namespace engine;
    Pass pass;
    pass.table = kBalanceTable;
    pass.fixedColumns = {QStringLiteral("YearNO")};
    pass.fixedValues = {QStringLiteral("@YearNO@")};
    pass.rules.on(QStringLiteral("accountname"), rules::skip())
        .on(QStringLiteral("AccountID"), rules::lookup(QStringLiteral("AccountID")))
        .on({QStringLiteral("YearTTL00"), QStringLiteral("YearProdQty"), QStringLiteral("DebitTTL00"),
             QStringLiteral("DebitProdQty"), QStringLiteral("CreditTTL00"), QStringLiteral("CreditProdQty"),
             QStringLiteral("BalanceTTL00"), QStringLiteral("IniProdQty"), QStringLiteral("ForeignYearTTL00"),
             QStringLiteral("ForeignDebitTTL00"), QStringLiteral("ForeignCreditTTL00"),
             QStringLiteral("ForeignBalanceTTL00")},
            rules::amount());
    // The set is captured by value because the pass outlives this call. The match is exact: with
    // 1001 in the set, "1001 " is turned away.
    pass.accepts = [leafCodes](const sheet::DataTable& data, int row) { return leafCodes.contains(data.cell(row, 1)); };
    pass.clearFirst = truncateFirst(kBalanceTable);
    // The staging rows stay under their key: they record what was sent for the balances.
    pass.finishStatement = [](int) { return QString(); };
    return pass;
}

int runLeafBalanceImport(const connections::AccountSets& sets, const engine::FieldMapTable& agrdMap,
                         sheet::DataTable& agrdData, bool bQKAccount, core::ImportProgress& progress,
                         const std::function<engine::Pass(const QSet<QString>&)>& makePass)
{
    // Declared before the run so that it is destroyed after it; the run reports to this wrapper,
    // not to progress directly.
    MarkingProgress marking(progress, agrdData);
    engine::StagedImport run(sets, agrdMap, agrdData, bQKAccount, marking);
    run.start();
    QSet<QString> leaves;
    {
        const std::unique_ptr<db::Connection> connection = run.connect();
        leaves = leafAccountCodes(*connection);
    }
    // makePass is called only now, since it needs the leaf codes just read.
    run.runPass(makePass(leaves));
    run.finish();
    return run.okCount();
}

bool ImportAccountsTotal(const connections::AccountSets& sets, const engine::FieldMapTable& agrdMap,
                         sheet::DataTable& agrdData, bool bQKAccount, core::ImportProgress& progress)
{
    runLeafBalanceImport(sets, agrdMap, agrdData, bQKAccount, progress, balancePass);
    return true;
}

} // namespace accounting
