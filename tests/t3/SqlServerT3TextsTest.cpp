// The T3 pages as a SQL Server receives them: the inspection, every check and the one-key run
// over the demo servers through a stand-in that speaks as SQL Server. They send the T-SQL
// scripts of the top T3SQL folder as the tool joins them and name the server's other
// databases with their schema, never the embedded server's forms. (These runs also give the
// T-SQL grammar test the texts of the T3 statements.)
#include <QDir>
#include <QRegularExpression>
#include <iostream>
#include <gtest/gtest.h>

#include "ChosenSets.h"
#include "EmbeddedFixture.h"
#include "SqlServerStandIn.h"
#include "T3Scripts.h"
#include "connections/PublicMethod.h"
#include "core/MainState.h"
#include "core/Prompter.h"
#include "core/VexaError.h"
#include "sheet/DataTable.h"
#include "t3/T3AccountInfo.h"
#include "t3/T3DataVer.h"
#include "t3/T3OneKeyRun.h"

TEST(SqlServerT3Texts, InspectionChecksAndTheOneKeyRunSendTheTSqlScripts)
{
    registerSqlServerStandIn();
    const EmbeddedFixture fx = EmbeddedFixture::demo();
    installT3Scripts(fx.home());
    connections::SaveConfig(connections::kVexaSettingsFile, QStringLiteral("SYS"), QStringLiteral("SQLIP"),
                            QStringLiteral("standin:") + fx.vexaFolder());
    connections::SaveConfig(connections::kT3SettingsFile, QStringLiteral("SYS"), QStringLiteral("SQLIP"),
                            QStringLiteral("standin:") + fx.t3Folder());
    SqlServerStandIn::sent().clear();
    const QDir scripts(fx.home().file(QStringLiteral("T3SQL")));
    const QDir embeddedScripts(fx.home().file(QStringLiteral("T3SQL/embedded")));
    for (const QString& name : embeddedScripts.entryList({QStringLiteral("*.sql")}, QDir::Files))
        if (scripts.exists(name))
            SqlServerStandIn::answeredAs().insert(t3::readT3Script(scripts.filePath(name)),
                                                  t3::readT3Script(embeddedScripts.filePath(name)));

    EmbeddedFixture::linkT3(QStringLiteral("001"), 2014);
    core::TMainState state;
    core::RecordingPrompter prompter;
    auto attempt = [](const char* what, const std::function<void()>& run) {
        try {
            run();
        } catch (const core::VexaError& e) {
            // What the embedded server cannot answer for a T-SQL text may stop a step.
            std::cout << what << ": " << e.what() << "\n";
        }
    };
    attempt("inspection", [&] {
        state.T3Check = true;
        t3::IniT3ZTInfo(chosenSets(), state, prompter);
        state.T3Check = false;
    });
    for (const QString& kind : t3::t3CheckKinds())
        attempt("check", [&] { t3::T3DataVer(chosenSets(), kind, prompter); });
    sheet::DataTable grid;
    t3::OneKeyObserver observer;
    attempt("one-key run", [&] { t3::runOneKey(chosenSets(), {false}, state, grid, prompter, observer); });

    const QStringList& sent = SqlServerStandIn::sent();
    ASSERT_FALSE(sent.isEmpty());
    int scriptsSent = 0;
    for (const QString& name : scripts.entryList({QStringLiteral("*.sql")}, QDir::Files))
        scriptsSent += sent.contains(t3::readT3Script(scripts.filePath(name))) ? 1 : 0;
    EXPECT_GE(scriptsSent, 10) << "of " << scripts.entryList({QStringLiteral("*.sql")}, QDir::Files).size();
    for (const QString& name : embeddedScripts.entryList({QStringLiteral("*.sql")}, QDir::Files)) {
        const QString own = t3::readT3Script(embeddedScripts.filePath(name));
        if (own != t3::readT3Script(scripts.filePath(name))) {
            EXPECT_FALSE(sent.contains(own)) << name.toStdString();
        }
    }
    EXPECT_FALSE(sent.filter(QStringLiteral("UFSystem.dbo.UA_Period")).isEmpty());
    EXPECT_TRUE(sent.filter(QRegularExpression(QStringLiteral("UFSystem\\.UA_"))).isEmpty());
}
