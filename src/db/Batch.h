#pragma once
#include <QString>
#include <QVariantList>
#include <vector>

namespace db {

// An ordered list of steps sent as one exchange. Atomic by default.
class Batch {
public:
    struct Step {
        enum class Kind { Sql, Call, CheckedCall } kind;
        QString text;      // SQL text, or the procedure name for a call
        QVariantList args; // call arguments (texts are quoted, numbers written as numbers);
                           // for SQL with a bound form, the values of its parameters
        // The same statement with parameters ?1…?n (in the form both servers accept), for a
        // backend that binds the values instead of reading them from the text.
        QString bound = {};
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
    Batch& setAtomic(bool atomic)
    {
        m_atomic = atomic;
        return *this;
    }
    bool atomic() const { return m_atomic; }
    bool isEmpty() const { return m_steps.empty(); }
    const std::vector<Step>& steps() const { return m_steps; }

private:
    std::vector<Step> m_steps;
    bool m_atomic = true;
};

} // namespace db
