#pragma once
// Another program's lock on an embedded database file, and what the window's thread did while
// an operation waited for it.

#include <QEvent>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>

#include "embedded/Sqlite.h"

// Holds a database file locked as another program would, until release(): the write lock
// (BEGIN IMMEDIATE) keeps writers waiting; exclusive (BEGIN EXCLUSIVE) keeps readers waiting too.
class HeldDatabase {
public:
    void hold(const QString& file, bool exclusive = false)
    {
        m_other = std::make_unique<embedded::sqlite::Handle>(file, embedded::sqlite::Handle::Mode::ReadWrite);
        embedded::sqlite::run(m_other->get(),
                              exclusive ? QStringLiteral("BEGIN EXCLUSIVE") : QStringLiteral("BEGIN IMMEDIATE"));
    }
    void release()
    {
        if (m_other)
            embedded::sqlite::run(m_other->get(), QStringLiteral("ROLLBACK"));
        m_other.reset();
    }
    bool held() const { return m_other != nullptr; }
    ~HeldDatabase() { release(); }

private:
    std::unique_ptr<embedded::sqlite::Handle> m_other;
};

// Counts the paint events a widget gets.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* w) : QObject(w) { w->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

// What the UI thread did while an operation waited for a held file.
struct WhileHeld {
    int ticks = 0;       // of a 10 ms timer of the UI thread, until the file was let go
    bool during = false; // what duringHold() answered a moment into the wait
};

// Holds the file, presses (press returns once the operation has ended), asks duringHold() a
// moment into the wait and lets the file go holdMs after pressing.
inline WhileHeld pressWhileHeld(HeldDatabase& held, const QString& file, bool exclusive, QObject* context,
                                const std::function<void()>& press, const std::function<bool()>& duringHold,
                                int holdMs = 400)
{
    WhileHeld out;
    held.hold(file, exclusive);
    int ticks = 0;
    QTimer ticker;
    ticker.setInterval(10);
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    // Timers of this call, so none fires after it returned (an operation that did not wait).
    QTimer ask, letGo;
    ask.setSingleShot(true);
    letGo.setSingleShot(true);
    QObject::connect(&ask, &QTimer::timeout, context, [&] { out.during = duringHold ? duringHold() : false; });
    QObject::connect(&letGo, &QTimer::timeout, context, [&] {
        out.ticks = ticks;
        held.release();
    });
    ask.start(holdMs / 2);
    letGo.start(holdMs);
    ticker.start();
    press();
    ticker.stop();
    // Should the operation not have waited, the file is let go all the same and the ticks tell.
    held.release();
    return out;
}
