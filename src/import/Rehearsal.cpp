#include "import/Rehearsal.h"

#include "connections/PublicMethod.h"
#include "core/VexaError.h"
#include "db/Connection.h"
#include "db/ServerAdmin.h"

namespace imports {

namespace {

// What a step gets instead of a connection of its own: the rehearsal's connection, which
// the step does not close, and which it may use only while the rehearsal's transaction is
// still open.
class HeldConnection final : public db::Connection {
public:
    HeldConnection(db::Connection& held, std::shared_ptr<bool> lost) : m_held(held), m_lost(std::move(lost)) {}

private:
    template <class F>
    auto guarded(F&& step)
    {
        if (*m_lost)
            throw core::VexaError(kRehearsalLost);
        try {
            auto result = step();
            checkOpen();
            if (*m_lost)
                throw core::VexaError(kRehearsalLost);
            return result;
        } catch (const core::VexaError&) {
            // The step's own error is the one to tell; a connection that cannot even say
            // whether its transaction is open is not used again.
            try {
                checkOpen();
            } catch (...) {
                *m_lost = true;
            }
            throw;
        }
    }
    void checkOpen()
    {
        if (!*m_lost && !m_held.transactionOpen())
            *m_lost = true;
    }

public:
    db::Backend backend() const override { return m_held.backend(); }
    const db::Dialect& dialect() const override { return m_held.dialect(); }
    QString databaseName() const override { return m_held.databaseName(); }

    db::QueryResult query(const QString& sql) override
    {
        return guarded([&] { return m_held.query(sql); });
    }
    void exec(const QString& sql) override
    {
        guarded([&] {
            m_held.exec(sql);
            return 0;
        });
    }
    void execute(const db::Batch& batch) override
    {
        guarded([&] {
            m_held.execute(batch);
            return 0;
        });
    }
    db::QueryResult call(const QString& procedure, const QVariantList& args) override
    {
        return guarded([&] { return m_held.call(procedure, args); });
    }
    int callReturnValue(const QString& procedure, const QStringList& names, const QVariantList& args) override
    {
        return guarded([&] { return m_held.callReturnValue(procedure, names, args); });
    }
    QVariant callOutput(const QString& procedure, const QVariantList& args, const QString& outputName) override
    {
        return guarded([&] { return m_held.callOutput(procedure, args, outputName); });
    }
    QStringList userTables() override
    {
        return guarded([&] { return m_held.userTables(); });
    }
    std::unique_ptr<db::ServerAdmin> admin() override { return m_held.admin(); }
    // The rehearsal's transaction is the rehearsal's to end.
    void beginTransaction() override {}
    bool transactionOpen() override { return m_held.transactionOpen(); }
    void rollbackTransaction() override {}

private:
    db::Connection& m_held;
    std::shared_ptr<bool> m_lost;
};

} // namespace

Rehearsal::Rehearsal(const connections::AccountSets& sets)
    : m_connection(db::Connection::open(connections::VexaConStr(sets.DBName))), m_lost(std::make_shared<bool>(false))
{
    m_connection->beginTransaction();
    db::Connection* held = m_connection.get();
    std::shared_ptr<bool> lost = m_lost;
    m_scope = std::make_unique<engine::AccountSetScope>([held, lost]() -> std::unique_ptr<db::Connection> {
        return std::make_unique<HeldConnection>(*held, lost);
    });
}

Rehearsal::~Rehearsal()
{
    m_scope.reset();
    if (!m_connection)
        return;
    try {
        m_connection->rollbackTransaction();
    } catch (...) {
        // Closing the connection below ends the transaction on the server as well.
    }
}

void Rehearsal::undo()
{
    m_scope.reset();
    const std::unique_ptr<db::Connection> connection = std::move(m_connection);
    if (connection)
        connection->rollbackTransaction();
}

} // namespace imports
