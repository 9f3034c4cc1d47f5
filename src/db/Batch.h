#pragma once
#include <QString>
#include <QVariantList>
#include <functional>
#include <memory>
#include <vector>

namespace db {

// An ordered list of steps sent as one exchange. Atomic by default.
class Batch {
public:
    struct Step;
    // Makes the next steps of a long run of statements and appends them to out; false once
    // it has made its last ones. A backend asks for them as it goes, so the whole run need not
    // be held at once; a batch with such a source can be run once.
    using Source = std::function<bool(std::vector<Step>& out)>;

    struct Step {
        enum class Kind { Sql, Call, CheckedCall, Steps } kind;
        QString text;      // SQL text, or the procedure name for a call
        QVariantList args; // call arguments (texts are quoted, numbers written as numbers);
                           // for SQL with a bound form, the values of its parameters
        // The same statement with parameters ?1…?n (in the form both servers accept), for a
        // backend that binds the values instead of reading them from the text.
        QString bound = {};
        std::shared_ptr<Source> source = {}; // Steps: where they come from
    };

    Batch& sql(const QString& text)
    {
        m_steps.push_back({Step::Kind::Sql, text, {}});
        return *this;
    }
    // One statement given both as text and as its bound form with the values; a backend
    // runs one or the other, with the same effect.
    Batch& sql(const QString& text, const QString& bound, const QVariantList& values)
    {
        m_steps.push_back({Step::Kind::Sql, text, values, bound});
        return *this;
    }
    Batch& call(const QString& procedure, const QVariantList& args)
    {
        m_steps.push_back({Step::Kind::Call, procedure, args});
        return *this;
    }
    // A call whose negative return value fails the batch as an error would.
    Batch& callChecked(const QString& procedure, const QVariantList& args)
    {
        m_steps.push_back({Step::Kind::CheckedCall, procedure, args});
        return *this;
    }
    // Steps made on demand, in their place in the batch (they may not hold further sources).
    Batch& steps(Source source)
    {
        m_steps.push_back({Step::Kind::Steps, {}, {}, {}, std::make_shared<Source>(std::move(source))});
        return *this;
    }
    // Calls fn for every step in order, the steps of sources as they are made (a source's own
    // step is not passed).
    void forEachStep(const std::function<void(const Step&)>& fn) const
    {
        for (const Step& step : m_steps) {
            if (step.kind != Step::Kind::Steps) {
                fn(step);
                continue;
            }
            std::vector<Step> chunk;
            bool more = true;
            while (more) {
                chunk.clear();
                more = (*step.source)(chunk);
                for (const Step& made : chunk)
                    fn(made);
            }
        }
    }
    Batch& setAtomic(bool atomic)
    {
        m_atomic = atomic;
        return *this;
    }
    bool atomic() const { return m_atomic; }
    // The batch calls a procedure of the account set that may end or doom a transaction of its
    // own accord (the import's apply call). Such a batch stays atomic, unless the settings ask
    // SQL Server to run it as one plain command outside the tool's transaction.
    Batch& setCallsOwnTransactions(bool calls)
    {
        m_callsOwnTransactions = calls;
        return *this;
    }
    bool callsOwnTransactions() const { return m_callsOwnTransactions; }
    bool isEmpty() const { return m_steps.empty(); }
    const std::vector<Step>& steps() const { return m_steps; }

private:
    std::vector<Step> m_steps;
    bool m_atomic = true;
    bool m_callsOwnTransactions = false;
};

} // namespace db
