// What an undo says on a server whose databases the tool cannot copy, and how it tells that
// an account set was written since its last import.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QFile>
#include <QProcess>

#include "ChosenSets.h"
#include "EmbeddedFixture.h"
#include "RecordingSqlServer.h"
#include "core/VexaError.h"
#include "import/Undo.h"
#include "import/engine/AccountSetConnection.h"

TEST(Undo, OnSqlServerItIsRefusedSayingWhatTheToolCannotTakeBack)
{
    EmbeddedFixture fx = EmbeddedFixture::vexa(); // settings and the chosen account set
    RecordingSqlServer server;
    const engine::AccountSetScope scope(server.connector());
    {
        // Before an import nothing is copied, and afterwards nothing is kept.
        auto connection = engine::openAccountSet(chosenSets());
        imports::UndoPoint point(*connection, chosenSets());
        point.keep(*connection, QStringLiteral("部门"), QStringLiteral("部门.xlsx"));
    }
    EXPECT_TRUE(server.sent.isEmpty()) << server.sent.join(QLatin1Char('\n')).toStdString();
    const imports::UndoPlan plan = imports::undoPlan(chosenSets());
    EXPECT_FALSE(plan.possible);
    EXPECT_EQ(plan.text,
              QStringLiteral("该账套在SQL Server上：本工具不能复制SQL Server的数据库，也不知道服务器为导入的记录分配了"
                             "哪些编号，因此无法撤销导入。请用数据库备份恢复账套，或勾选清空选项重新导入。"));
    EXPECT_THROW(imports::undoLastImport(chosenSets()), core::VexaError);
    EXPECT_FALSE(QDir(fx.home().file(imports::kUndoFolder)).exists()
                 && !QDir(fx.home().file(imports::kUndoFolder)).isEmpty());
}

// The stamp an undo compares: it changes with every commit into the account set, whoever
// makes it (here the sqlite3 program), and stays as it was through reads, through a
// transaction rolled back and from one connection to the next.
TEST(Undo, TheChangeStampSeesEveryCommitOfAnyProgramAndNothingElse)
{
    EmbeddedFixture fx = EmbeddedFixture::vexa();
    const QString file = fx.vexaServer().databaseFile(EmbeddedFixture::kDatabase);
    const QString before = fx.vexaDb()->changeStamp();
    ASSERT_FALSE(before.isEmpty());

    auto sqlite3Program = [&](const QString& sql) {
        QProcess p;
        p.start(QStringLiteral("sqlite3"), {file, sql});
        if (!p.waitForFinished(30000))
            return -2;
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    };
    if (sqlite3Program(QStringLiteral("SELECT count(*) FROM Department")) != 0)
        GTEST_SKIP() << "the sqlite3 program is not installed";
    EXPECT_EQ(fx.vexaDb()->changeStamp(), before);

    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(file).constData(), &db), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db, "BEGIN; UPDATE BuildID SET ClassCurID=ClassCurID+1; ROLLBACK", nullptr, nullptr,
                               nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    }
    EXPECT_EQ(fx.vexaDb()->changeStamp(), before);

    // A commit that changes the file's size by nothing is seen all the same.
    ASSERT_EQ(sqlite3Program(QStringLiteral("UPDATE BuildID SET ClassCurID=ClassCurID+1")), 0);
    const QString after = fx.vexaDb()->changeStamp();
    EXPECT_NE(after, before);
    EXPECT_EQ(fx.vexaDb()->changeStamp(), after);
}
