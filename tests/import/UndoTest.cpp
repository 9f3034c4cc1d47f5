// What an undo says on a server whose databases the tool cannot copy.
#include <gtest/gtest.h>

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
