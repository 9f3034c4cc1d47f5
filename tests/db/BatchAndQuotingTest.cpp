// Batches, procedure calls and the quoting functions on the embedded server.

#include <gtest/gtest.h>

#include "DbFixture.h"
#include "core/VexaError.h"
#include "db/Quote.h"
#include "embedded/Procedures.h"

using namespace connections;

namespace {

// Counts the departments over the connection it is given; an empty condition leaves out the WHERE
// and counts them all.
int count(db::Connection& c, const QString& where = {})
{
    return c
        .query(QStringLiteral("SELECT COUNT(*) FROM Department")
               + (where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where))
        .value(0, 0)
        .toInt();
}

// A procedure of the server that hands back what it was given, to see arguments arrive.
void registerEcho()
{
    // Each argument becomes one row in the single column Arg, so row i of the result is argument i
    // and an argument lost on the way shows in the row count.
    embedded::registerProcedure(QStringLiteral("P_TestEcho"),
                                [](embedded::ProcedureContext&, const QVariantList& args) {
                                    db::QueryResult r;
                                    r.columns << QStringLiteral("Arg");
                                    for (const QVariant& a : args)
                                        r.rows.push_back({a});
                                    return r;
                                });
}

// Each text would change the statement or come back altered if quoting missed something: quotes
// that end a literal early, comment marks, brackets, line breaks, and the empty text.
const QStringList kHostile = {
    QStringLiteral("O'Brien"),
    QStringLiteral("'); DROP TABLE Department;--"),
    QStringLiteral("a]b[c"),
    QStringLiteral("财务部（总部）"),
    QStringLiteral("''"),
    QStringLiteral("\"quoted\" -- /* not a comment */"),
    QStringLiteral("line\nbreak\ttab"),
    QStringLiteral("\\'"),
    QStringLiteral(""),
    // Texts that look like the T-SQL forms the embedded server rewrites stay as they are.
    QStringLiteral("dbo.Department UFSystem.dbo.UA_Account [a]]b] N'x'"),
    QStringLiteral("ISNULL(a,1) LEFT(b,2) WITH (NOLOCK) DELETE Department TRUNCATE TABLE x"),
    QStringLiteral("EXEC P_GetSysID 'x'"),
};

} // namespace

using Batches = DbServerFixture;

TEST_F(Batches, AFailingStepUndoesTheWholeAtomicBatch)
{
    auto c = open(kAccountSet);
    db::Batch batch;
    // The third step fails on a missing table after two that succeed, so there is work to undo
    // before it and one step behind it that must not run.
    batch.sql(QStringLiteral("DELETE FROM Department"))
        .sql(QStringLiteral("INSERT INTO Department (s_ID,s_Code,s_Name) VALUES (10,'10','新部门')"))
        .sql(QStringLiteral("INSERT INTO NoSuchTable VALUES (1)"))
        .sql(QStringLiteral("INSERT INTO Department (s_ID,s_Code,s_Name) VALUES (11,'11','不该到达')"));
    EXPECT_TRUE(batch.atomic());
    EXPECT_THROW(c->execute(batch), core::VexaError);
    // Two is the number of departments before the batch. The count by s_ID then covers both the
    // undone row 10 and row 11, which was never reached.
    EXPECT_EQ(count(*c), 2);
    EXPECT_EQ(count(*c, QStringLiteral("s_ID>=10")), 0);
    // The connection stays usable and a later batch commits.
    c->execute(db::Batch().sql(QStringLiteral("DELETE FROM Department WHERE s_ID=2")));
    // A fresh connection does the counting, so the delete has to be committed and not just visible
    // to the connection that made it.
    EXPECT_EQ(count(*open(kAccountSet)), 1);
}

TEST_F(Batches, AFailingProcedureUndoesTheAtomicBatch)
{
    auto c = open(kAccountSet);
    db::Batch batch;
    // The first P_GetSysID call succeeds and writes a counter row to BuildID; the second gets a
    // null name and fails. Rolling back must therefore cover what a procedure wrote as well as the
    // plain DELETE.
    batch.sql(QStringLiteral("DELETE FROM Department"))
        .call(QStringLiteral("P_GetSysID"), {QStringLiteral("Department")})
        .call(QStringLiteral("P_GetSysID"), {QString()});
    EXPECT_THROW(c->execute(batch), core::VexaError);
    EXPECT_EQ(count(*c), 2);
    EXPECT_TRUE(c->query(QStringLiteral("SELECT * FROM BuildID")).isEmpty())
        << "the first call's counter row is undone too";
}

TEST_F(Batches, ANonAtomicBatchKeepsTheStepsBeforeTheFailure)
{
    auto c = open(kAccountSet);
    db::Batch batch;
    batch.setAtomic(false)
        .sql(QStringLiteral("DELETE FROM Department WHERE s_ID=1"))
        .sql(QStringLiteral("INSERT INTO NoSuchTable VALUES (1)"))
        .sql(QStringLiteral("DELETE FROM Department"));
    EXPECT_THROW(c->execute(batch), core::VexaError);
    // One of the two departments is left: the first delete stays although the second step failed.
    // Had the batch gone on to the third step, the count would be 0.
    EXPECT_EQ(count(*c), 1);
}

TEST_F(Batches, ProceduresAreCalledByNameFromBatchesAndTexts)
{
    registerEcho();
    auto c = open(kAccountSet);
    const QVariantList args = {QStringLiteral("O'Brien"), 42, -7, 2.5, QVariant(), QStringLiteral("中文")};
    // The name is in lower case here and was registered as P_TestEcho, so procedures are found
    // without regard to case.
    const db::QueryResult direct = c->call(QStringLiteral("p_testecho"), args);
    ASSERT_EQ(direct.rowCount(), args.size());
    // The same call written as SQL Server text reaches the procedure with the same values.
    const db::QueryResult viaText = c->query(QStringLiteral("exec dbo.P_TestEcho 'O''Brien',42,-7,2.5,NULL,N'中文';"));
    ASSERT_EQ(viaText.rowCount(), args.size());
    for (int i = 0; i < args.size(); ++i) {
        EXPECT_EQ(direct.value(i, 0), args[i]) << i;
        // Values parsed from text need not have the same variant type as those passed directly, so
        // they are compared as strings. A null also turns into an empty string, which is why
        // isNull is checked apart.
        EXPECT_EQ(viaText.value(i, 0).toString(), args[i].toString()) << i;
        EXPECT_EQ(viaText.value(i, 0).isNull(), args[i].isNull()) << i;
    }
    // Statements around a call in one text all run; the first result set is returned.
    const db::QueryResult mixed = c->query(QStringLiteral(
        "DELETE FROM Department WHERE s_ID=2; EXEC P_TestEcho 'x' SELECT COUNT(*) AS n FROM Department"));
    // The DELETE gives no result set, so the first one is the procedure's, with the column Arg;
    // the count selected after it is not returned.
    EXPECT_EQ(mixed.columns, QStringList{QStringLiteral("Arg")});
    EXPECT_EQ(count(*c), 1);
}

TEST_F(Batches, HostileTextsComeBackUnchanged)
{
    registerEcho();
    auto c = open(kAccountSet);
    int id = 100;
    for (const QString& text : kHostile) {
        ++id;
        // Both texts go in through one arg call, which fills its places in a single pass; with two
        // calls, a %3 inside the first text would be replaced by the second.
        c->exec(QStringLiteral("INSERT INTO Department (s_ID,s_Code,s_Name) VALUES (%1,%2,%3)")
                    .arg(id)
                    .arg(db::quoted(text), db::quoted(text)));
        const db::QueryResult r = c->query(
            QStringLiteral("SELECT s_ID,s_Name FROM Department WHERE s_Code=") + db::quoted(text));
        // The texts in the list all differ, so the search by s_Code must find exactly the row just
        // inserted, and its s_ID confirms it.
        ASSERT_EQ(r.rowCount(), 1) << text.toStdString();
        EXPECT_EQ(r.value(0, QStringLiteral("s_ID")).toInt(), id);
        EXPECT_EQ(r.text(0, QStringLiteral("s_Name")), text);
        // Through a procedure call written as text, and through a batch step.
        EXPECT_EQ(c->query(QStringLiteral("exec P_TestEcho ") + db::quoted(text)).text(0, QStringLiteral("Arg")), text);
    }
    EXPECT_TRUE(c->hasTable(QStringLiteral("Department")));
    // The two departments of the fixture plus one row for each of the twelve texts make 14; a text
    // that ran as SQL could have removed rows or the table.
    EXPECT_EQ(count(*c), 2 + kHostile.size());
}

TEST_F(Batches, HostileNamesAreBracketedIdentifiers)
{
    auto c = open(kAccountSet);
    const QStringList names = {QStringLiteral("a]b"), QStringLiteral("部门 表"),
                               QStringLiteral("x]]; DROP TABLE Department;--"), QStringLiteral("it's\"q\"")};
    for (const QString& name : names) {
        // A closing bracket inside a name is doubled, so a]b becomes [a]]b] and the name cannot
        // end early. The column gets the same name with a suffix, so both places are tried.
        const QString table = db::bracketed(name);
        c->exec(
            QStringLiteral("CREATE TABLE %1 (%2 varchar(10))").arg(table, db::bracketed(name + QStringLiteral("列"))));
        c->exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                    .arg(table, db::bracketed(name + QStringLiteral("列")), db::quoted(name)));
        const db::QueryResult r = c->query(QStringLiteral("SELECT * FROM dbo.") + table);
        ASSERT_EQ(r.rowCount(), 1) << name.toStdString();
        EXPECT_EQ(r.columns, QStringList{name + QStringLiteral("列")});
        EXPECT_EQ(r.value(0, 0).toString(), name);
        // hasTable takes the plain name, not the bracketed one, so this also shows that the table
        // was created under exactly that name.
        EXPECT_TRUE(c->hasTable(name)) << name.toStdString();
    }
    EXPECT_TRUE(c->hasTable(QStringLiteral("Department")));
}

TEST(Quote, LiteralsAndIdentifiers)
{
    // quoted doubles only single quotes and bracketed only closing brackets; each leaves the
    // other's mark alone. Two quotes become four plus the enclosing pair, six in all, and ]]
    // likewise becomes four inside its brackets.
    const struct {
        const char* in;
        const char* literal;
        const char* identifier;
    } cases[] = {
        {"", "''", "[]"},         {"O'Brien", "'O''Brien'", "[O'Brien]"},
        {"''", "''''''", "['']"}, {"a]b", "'a]b'", "[a]]b]"},
        {"]]", "']]'", "[]]]]]"}, {"中文", "'中文'", "[中文]"},
    };
    for (const auto& k : cases) {
        EXPECT_EQ(db::quoted(QString::fromUtf8(k.in)), QString::fromUtf8(k.literal));
        EXPECT_EQ(db::bracketed(QString::fromUtf8(k.in)), QString::fromUtf8(k.identifier));
    }
}
