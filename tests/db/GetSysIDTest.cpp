// The id service over the embedded server: P_GetSysID and connections::GetSysID.

#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <thread>

#include "ChosenSets.h"
#include "DbFixture.h"
#include "core/VexaError.h"
#include "embedded/Sqlite.h"

using namespace connections;

namespace {

// Goes through a connection that is already open and reads the SysID column of the first row,
// whereas GetSysID is given a database name.
qlonglong nextId(db::Connection& c, const QString& table)
{
    return c.call(QStringLiteral("P_GetSysID"), {table}).value(0, QStringLiteral("SysID")).toLongLong();
}

} // namespace

using SysIDs = DbServerFixture;

TEST_F(SysIDs, EveryCallHandsOutANewIdAlsoAcrossConnections)
{
    // One set serves both loops, so an insert fails as soon as an id repeats, whichever path
    // handed it out.
    std::set<int> seen;
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(seen.insert(GetSysID(chosenSets().DBName, QStringLiteral("T_ExcelInPutTemTable"))).second);
    // Two connections open at once, taking ids in turn.
    auto a = open(kAccountSet);
    auto b = open(kAccountSet);
    // The second connection spells the name in lower case. If case mattered, it would count on its
    // own and could repeat ids that are already in the set.
    for (int i = 0; i < 5; ++i) {
        EXPECT_TRUE(seen.insert(int(nextId(*a, QStringLiteral("T_ExcelInPutTemTable")))).second);
        EXPECT_TRUE(seen.insert(int(nextId(*b, QStringLiteral("t_excelinputtemtable")))).second) << "names ignore case";
    }
    // 5 ids from GetSysID plus 2 in each of 5 rounds.
    EXPECT_EQ(seen.size(), 15u);
}

TEST_F(SysIDs, IdsStartAboveTheRowsATableAlreadyHolds)
{
    auto c = open(kAccountSet);
    // The 3 relies on the fixture leaving 2 as the highest s_ID in Department.
    EXPECT_EQ(nextId(*c, QStringLiteral("Department")), 3);
    // Rows written with literal ids past the counter are never handed out again.
    c->exec(QStringLiteral("INSERT INTO Department (s_ID,s_Code,s_Name) VALUES (50,'50','外部写入')"));
    // The counter alone would give 4 here; the row with id 50 lifts it to 51.
    EXPECT_EQ(nextId(*c, QStringLiteral("Department")), 51);
    // No row 51 was written, so this step comes from the counter and not from the table.
    EXPECT_EQ(nextId(*c, QStringLiteral("Department")), 52);
    // Staging keys start above the keys left behind by earlier batches.
    c->exec(QStringLiteral("INSERT INTO T_ExcelInPutTemTable (KeyID,iRecordID) VALUES (900,1)"));
    EXPECT_EQ(GetSysID(chosenSets().DBName, QStringLiteral("T_ExcelInPutTemTable")), 901);
}

TEST_F(SysIDs, ZeroOnlyMakesSureTheCounterRowExists)
{
    auto c = open(kAccountSet);
    const db::QueryResult none = c->call(QStringLiteral("P_GetSysID"), {QStringLiteral("Department"), 0});
    EXPECT_TRUE(none.isEmpty());
    const db::QueryResult row = c->query(
        QStringLiteral("SELECT ClassCurID FROM BuildID WHERE Class_Name='DEPARTMENT'"));
    ASSERT_EQ(row.rowCount(), 1);
    // ClassCurID holds the next id to hand out, not the last one used: nextId below returns this
    // same 3.
    EXPECT_EQ(row.value(0, 0).toInt(), 3);
    c->call(QStringLiteral("P_GetSysID"), {QStringLiteral("Department"), 0});
    // Counts the whole table, so it also needs BuildID to start out empty.
    EXPECT_EQ(c->query(QStringLiteral("SELECT COUNT(*) FROM BuildID")).value(0, 0).toInt(), 1);
    EXPECT_EQ(nextId(*c, QStringLiteral("Department")), 3) << "the ensuring call hands out nothing";
    // Called from a text as SQL Server batches call it.
    c->query(QStringLiteral("EXEC P_GetSysID 'NewTable',0"));
    EXPECT_EQ(
        c->query(QStringLiteral("SELECT ClassCurID FROM BuildID WHERE Class_Name='NEWTABLE'")).value(0, 0).toInt(), 1);
}

TEST_F(SysIDs, FailuresReachTheCaller)
{
    chosenSets().DBName = QStringLiteral("NoSuchDB");
    EXPECT_THROW(GetSysID(chosenSets().DBName, QStringLiteral("T_ExcelInPutTemTable")), core::VexaError);
    // Put back before the next step, which must fail for the missing table and not for the
    // database name.
    chosenSets().DBName = kAccountSet;
    open(kAccountSet)->exec(QStringLiteral("DROP TABLE BuildID"));
    try {
        GetSysID(chosenSets().DBName, QStringLiteral("T_ExcelInPutTemTable"));
        FAIL() << "no counter table";
    } catch (const core::VexaError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("对象名 'BuildID' 无效。"));
    }
}

// Another program holding the write lock for a moment makes the id service wait, not fail.
TEST_F(SysIDs, ASecondProgramWaitsForTheWriteLock)
{
    embedded::sqlite::Handle other(folder + QStringLiteral("/ZT001.db"), embedded::sqlite::Handle::Mode::ReadWrite);
    // BEGIN IMMEDIATE takes SQLite's write lock at once, so it is held before the worker starts.
    // Row 7 stays uncommitted until the COMMIT below.
    embedded::sqlite::run(other.get(),
                          QStringLiteral("BEGIN IMMEDIATE; INSERT INTO Department VALUES (7,'07','其他程序')"));
    int id = 0;
    QString error;
    // An exception leaving a thread would end the process, so the message is carried out in error.
    // Both variables are read only after join.
    std::thread worker([&] {
        try {
            id = GetSysID(chosenSets().DBName, QStringLiteral("Department"));
        } catch (const core::VexaError& e) {
            error = e.message();
        }
    });
    // Gives the worker time to run into the lock before it is released.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    embedded::sqlite::run(other.get(), QStringLiteral("COMMIT"));
    worker.join();
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    EXPECT_EQ(id, 8) << "the id comes after the other program's row";
}
