#pragma once
#include <QString>
#include <QStringList>
#include <optional>

// The account sets a creation has begun and not finished, noted in a file beside the program
// before the first of them is made and taken away when the last is done. A run that is
// killed, or ends early, leaves its note; the next run under the same name and database
// finds what that run made by the note (never by the name alone: an account set of the same
// name made some other way is never touched), takes it away and starts afresh.
namespace t3 {

inline const QString kUnfinishedFile = QStringLiteral("UnfinishedAccountSets.ini");

struct TUnfinishedAccountSets {
    QString ztName;      // the account-set name of the run
    QString keyDb;       // the database the run is known by: the main one of a multi-year run
    QString mainDb;      // the database listed in Sub_List under the name; empty when none is
    QStringList dbNames; // every database the run began, in order
    qint64 pid = 0;      // the program that ran it, on this machine
    QString host;
};

// The note of a run of that name and key database, if there is one.
std::optional<TUnfinishedAccountSets> findUnfinished(const QString& ztName, const QString& keyDb);
// Whether the run of the note may still be going on: its program is running on this machine
// (in this program: a run of that key is in progress).
bool stillRunning(const TUnfinishedAccountSets& note);

// Takes away every account set the note lists, then the note. Empty when all is gone, else
// the server's message (the note then stays, for the next try).
QString removeUnfinished(const TUnfinishedAccountSets& note);

// The note of one run, kept while it lives: begun on construction (replacing an old note of
// that key), each database added before it is made, removed by done(). Destroyed without
// done() (a failure, a stop), the note stays for the next run.
class UnfinishedNote {
public:
    UnfinishedNote(const QString& ztName, const QString& keyDb, const QString& mainDb);
    ~UnfinishedNote();
    UnfinishedNote(const UnfinishedNote&) = delete;
    UnfinishedNote& operator=(const UnfinishedNote&) = delete;

    // False when the note cannot be written (the program folder is read-only); the run goes
    // on, as a note is only a help for the next one.
    bool add(const QString& dbName);
    void done();
    bool written() const { return m_written; }

private:
    bool save();
    TUnfinishedAccountSets m_note;
    bool m_written = false;
    bool m_done = false;
};

// The line a front end shows when a run took away what an earlier one left.
QString unfinishedRemovedLine(const TUnfinishedAccountSets& note);

} // namespace t3
