// Every kind imported from its sample workbook as a SQL Server receives it, inside the tool's
// transaction and, when SysTem.ini asks for it, as the plain command: each pass one batch
// that stages the rows and calls the apply procedure, then the read-back of the verdicts.
// (These runs also give the T-SQL grammar test the texts of every kind's statements.)
#include <QDir>
#include <gtest/gtest.h>

#include "ChosenSets.h"
#include "RecordingSqlServer.h"
#include "TestHome.h"
#include "core/ImportProgress.h"
#include "core/VexaError.h"
#include "import/ImportRun.h"
#include "import/MapChoices.h"
#include "import/engine/AccountSetConnection.h"
#include "sheet/WorkbookReader.h"

namespace {

// Ids from P_GetSysID, every staged row "成功" on read-back, and every text of the sheet is
// an account code without sub-accounts.
db::QueryResult answer(const QString& sql, int& nextId, const sheet::DataTable& grid)
{
    db::QueryResult r;
    if (sql.startsWith(QLatin1String("SELECT AccountCode FROM T_Accounts_Use"))) {
        r.columns << QStringLiteral("AccountCode");
        for (int row = 0; row < grid.rowCount(); ++row)
            for (int c = 1; c < grid.columnCount(); ++c)
                r.rows.push_back({grid.cell(row, c)});
    } else if (sql.contains(QLatin1String("P_GetSysID"))) {
        r.columns << QStringLiteral("SysID");
        r.rows.push_back({++nextId});
    } else if (sql.contains(QLatin1String("from T_ExcelInPutTemTable where keyID="), Qt::CaseInsensitive)) {
        r.columns << QStringLiteral("iRecordID") << QStringLiteral("Result");
        for (int i = 0; i < 400; ++i)
            r.rows.push_back({i, QStringLiteral("成功")});
    }
    return r;
}

} // namespace

TEST(SqlServerImportTexts, EveryKindFromItsSampleWorkbookInsideTheTransactionOrPlain)
{
    const QDir examples(QStringLiteral(VEXA_SOURCE_DIR "/examples"));
    const QStringList files = examples.entryList({QStringLiteral("*.xlsx")}, QDir::Files, QDir::Name);
    ASSERT_EQ(files.size(), int(imports::importKinds().size()));
    for (const bool inTransaction : {true, false}) {
        TestHome home;
        if (!inTransaction)
            home.write(core::kSystemSettingsFile, "[DB]\nApplyInTransaction=0\n");
        chosenSets().DBName = QStringLiteral("VexaDemo");
        chosenSets().ZTName = QStringLiteral("演示账套");
        for (const QString& file : files) {
            SCOPED_TRACE((file + (inTransaction ? QStringLiteral(" atomic") : QStringLiteral(" plain"))).toStdString());
            const imports::ImportKind* kind = imports::importKindByName(file.mid(3).section(QLatin1Char('.'), 0, 0));
            ASSERT_NE(kind, nullptr);
            RecordingSqlServer server;
            server.tables = {QStringLiteral("T_ExcelInPutTemTable")};
            sheet::DataTable grid = sheet::readFirstSheet(examples.filePath(file));
            int nextId = 100;
            const sheet::DataTable sheet = grid;
            server.answer = [&nextId, &sheet](const QString& sql) { return answer(sql, nextId, sheet); };
            const engine::AccountSetScope scope(server.connector());

            engine::FieldMapTable map;
            kind->fill(map);
            imports::preselectMap(*kind, map, grid);
            imports::ImportRequest request;
            request.sets = chosenSets();
            request.kind = kind;
            request.map = &map;
            request.grid = &grid;
            request.clear = true;
            core::NullImportProgress progress;
            try {
                imports::runImport(request, progress);
            } catch (const core::VexaError& e) {
                ADD_FAILURE() << e.what();
            }

            QStringList applies;
            for (const QString& text : server.sent)
                if (text.contains(QLatin1String("exec P_ExcelInPutData ")))
                    applies << text;
            ASSERT_FALSE(applies.isEmpty()) << server.sent.join(QStringLiteral("\n---\n")).toStdString();
            for (const QString& text : applies) {
                EXPECT_EQ(text.startsWith(QLatin1String("SET NOCOUNT ON;\nBEGIN TRY BEGIN TRAN;\n")), inTransaction)
                    << text.left(300).toStdString();
                EXPECT_EQ(text.contains(QLatin1String("ROLLBACK")), inTransaction);
                EXPECT_TRUE(text.contains(QLatin1String("insert into T_ExcelInPutTemTable(KeyID,iRecordID,InserSQL")))
                    << text.left(300).toStdString();
            }
            // The verdicts are read back after the last batch.
            const qsizetype lastApply = server.sent.lastIndexOf(applies.last());
            EXPECT_FALSE(server.sent.mid(lastApply)
                             .filter(QStringLiteral("from T_ExcelInPutTemTable where keyID="), Qt::CaseInsensitive)
                             .isEmpty());
        }
    }
}
