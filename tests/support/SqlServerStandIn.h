#pragma once
// A SQL Server stand-in over an embedded server, for the texts a run sends to SQL Server: a
// connection to "standin:<folder>" speaks as SQL Server (its backend and dialect), writes
// every text as the SQL Server backend writes it (so the T-SQL grammar test sees it), and
// hands the work to the embedded server in that folder. What the embedded server cannot run
// of a T-SQL-only text answers nothing, so a run goes on as far as it can; it shows what is
// sent, never what SQL Server would answer.
//
//     registerSqlServerStandIn();
//     settings SQLIP = "standin:" + embedded folder; ... run ...; stand-in's sent texts

#include <QHash>
#include <QStringList>
#include <memory>

#include "db/ConStr.h"
#include "db/Connection.h"
#include "db/Dialects.h"
#include "db/ServerAdmin.h"
#include "core/VexaError.h"
#include "db/SqlServerConnection.h"
#include "db/SqlServerText.h"

class SqlServerStandIn final : public db::Connection {
public:
    static QStringList& sent()
    {
        static QStringList texts;
        return texts;
    }
    // Texts the embedded server answers in its own words: a T-SQL script of the top T3SQL
    // folder, say, by the script of the same name in T3SQL/embedded.
    static QHash<QString, QString>& answeredAs()
    {
        static QHash<QString, QString> map;
        return map;
    }

    SqlServerStandIn(std::unique_ptr<db::Connection> inner) : m_inner(std::move(inner)) {}
    db::Backend backend() const override { return db::Backend::SqlServer; }
    const db::Dialect& dialect() const override { return db::sqlServerDialect(); }
    QString databaseName() const override { return m_inner->databaseName(); }
    db::QueryResult query(const QString& sql) override
    {
        note(sql);
        try {
            return m_inner->query(answeredAs().value(sql, sql));
        } catch (const core::VexaError&) {
            return {};
        }
    }
    void exec(const QString& sql) override { query(sql); }
    void execute(const db::Batch& batch) override
    {
        // A batch with a source runs once: its steps are made here, for the text and the run.
        db::Batch whole;
        whole.setAtomic(batch.atomic()).setCallsOwnTransactions(batch.callsOwnTransactions());
        batch.forEachStep([&whole](const db::Batch::Step& step) {
            if (step.kind == db::Batch::Step::Kind::Call)
                whole.call(step.text, step.args);
            else if (step.kind == db::Batch::Step::Kind::CheckedCall)
                whole.callChecked(step.text, step.args);
            else
                whole.sql(step.text, step.bound, step.args);
        });
        note(db::sqlserver::batchText(whole, db::applyInTransactionSetting()));
        try {
            m_inner->execute(whole);
        } catch (const core::VexaError&) {
        }
    }
    db::QueryResult call(const QString& procedure, const QVariantList& args) override
    {
        note(db::sqlserver::callText(procedure, args));
        try {
            return m_inner->call(procedure, args);
        } catch (const core::VexaError&) {
            return {};
        }
    }
    int callReturnValue(const QString& procedure, const QStringList& names, const QVariantList& args) override
    {
        note(db::sqlserver::returnValueCall(procedure, names, args));
        try {
            return m_inner->callReturnValue(procedure, names, args);
        } catch (const core::VexaError&) {
            return 0;
        }
    }
    QVariant callOutput(const QString& procedure, const QVariantList& args, const QString& outputName) override
    {
        note(db::sqlserver::outputCall(procedure, args, outputName));
        try {
            return m_inner->callOutput(procedure, args, outputName);
        } catch (const core::VexaError&) {
            return {};
        }
    }
    QStringList userTables() override { return m_inner->userTables(); }
    std::unique_ptr<db::ServerAdmin> admin() override { return m_inner->admin(); }
    void beginTransaction() override { m_inner->beginTransaction(); }
    bool transactionOpen() override { return m_inner->transactionOpen(); }
    void rollbackTransaction() override { m_inner->rollbackTransaction(); }

private:
    static void note(const QString& text)
    {
        sent() << text;
        db::sqlserver::recordText(text);
    }
    std::unique_ptr<db::Connection> m_inner;
};

// Registered under no key: a backend's key names its script folder, and the stand-in's are
// SQL Server's, the top T3SQL folder.
inline void registerSqlServerStandIn()
{
    db::registerBackend(QString(),
                        {[](const QString& address) { return address.startsWith(QLatin1String("standin:")); },
                         [](const QString& address, const QString& user, const QString& password,
                            const QString& database) {
                             const QString embedded = QStringLiteral("embedded:") + address.mid(8);
                             return std::unique_ptr<db::Connection>(new SqlServerStandIn(
                                 db::Connection::open(db::GetConStr(embedded, user, password, database))));
                         }});
}
