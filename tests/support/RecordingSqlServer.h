#pragma once
// A SQL Server that is not there: it keeps every command text the tool would send, written
// as the SQL Server backend writes it, and answers queries from a function the test gives.
//
//     auto server = std::make_shared<RecordingSqlServer>();
//     run.connect = server->connector();
//     ... server->sent ...

#include <QStringList>
#include <functional>
#include <memory>

#include "db/Connection.h"
#include "db/Dialects.h"
#include "db/ServerAdmin.h"
#include "db/SqlServerConnection.h"
#include "db/SqlServerText.h"

class RecordingSqlServer {
public:
    QStringList sent;
    // The user tables the server lists; none by default.
    QStringList tables;
    // The rows a query returns; none by default.
    std::function<db::QueryResult(const QString& sql)> answer;

    std::function<std::unique_ptr<db::Connection>()> connector()
    {
        return [this] { return std::unique_ptr<db::Connection>(new Connection(*this)); };
    }

private:
    class Connection final : public db::Connection {
    public:
        explicit Connection(RecordingSqlServer& server) : m_server(server) {}
        db::Backend backend() const override { return db::Backend::SqlServer; }
        const db::Dialect& dialect() const override { return db::sqlServerDialect(); }
        QString databaseName() const override { return QStringLiteral("VexaDemo"); }
        db::QueryResult query(const QString& sql) override
        {
            m_server.sent << sql;
            db::sqlserver::recordText(sql);
            return m_server.answer ? m_server.answer(sql) : db::QueryResult{};
        }
        void exec(const QString& sql) override { query(sql); }
        void execute(const db::Batch& batch) override
        {
            m_server.sent << db::sqlserver::batchText(batch, db::applyInTransactionSetting());
        }
        db::QueryResult call(const QString& procedure, const QVariantList& args) override
        {
            return query(db::sqlserver::callText(procedure, args));
        }
        int callReturnValue(const QString& procedure, const QStringList& names, const QVariantList& args) override
        {
            return query(db::sqlserver::returnValueCall(procedure, names, args))
                .value(0, QStringLiteral("ReturnValue"))
                .toInt();
        }
        QVariant callOutput(const QString& procedure, const QVariantList& args, const QString& outputName) override
        {
            return query(db::sqlserver::outputCall(procedure, args, outputName)).value(0, outputName);
        }
        QStringList userTables() override { return m_server.tables; }
        std::unique_ptr<db::ServerAdmin> admin() override { return nullptr; }
        void beginTransaction() override { query(db::sqlserver::kBeginTransaction); }
        bool transactionOpen() override { return true; }
        void rollbackTransaction() override { query(db::sqlserver::kRollbackTransaction); }

    private:
        RecordingSqlServer& m_server;
    };
};
