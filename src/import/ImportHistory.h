#pragma once
#include <QList>
#include <QString>

// The record of what was imported: every import, rehearsal, one-key step and undo appends one
// line to ImportHistory.txt beside the program (UTF-8, tab-separated, a header line first),
// so nobody has to remember afterwards what went into which account set from which file.
namespace imports {

inline const QString kHistoryFile = QStringLiteral("ImportHistory.txt");

// What the line's 类型 column says.
inline const QString kHistoryImport = QStringLiteral("导入");
inline const QString kHistoryRehearsal = QStringLiteral("试导入");
inline const QString kHistoryOneKey = QStringLiteral("一键导入");
inline const QString kHistoryUndo = QStringLiteral("撤销");
inline const QString kHistoryFailedRows = QStringLiteral("失败行");

struct HistoryEntry {
    QString time;       // local time, yyyy-MM-dd HH:mm:ss
    QString login;      // the server login the tool works under
    QString accountSet; // the account set's name
    QString database;   // its database
    QString event;      // kHistoryImport, kHistoryRehearsal, …
    QString kind;       // the import kind's Chinese name (部门 …); empty for an undo
    QString file;       // the workbook (or, for a one-key step, the T3 account set)
    QString sha256;     // of the workbook's bytes as it was imported; empty when there is no file
    int total = 0, ok = 0, failed = 0;
    QString failedRowsFile; // the failed-rows workbook written
    QString note;           // an error that ended the run, what an undo restored …
};

// The columns' captions, in the order of the file.
QStringList historyCaptions();
// The entry's cells in that order.
QStringList historyCells(const HistoryEntry& entry);

// Fills the time, the login and the chosen account set, and appends the entry; returns false
// when the file cannot be written (the import itself is not undone for that).
bool appendHistory(HistoryEntry entry);
// The last entries (all with last < 0), oldest first. A line that cannot be read is skipped.
QList<HistoryEntry> readHistory(int last = -1);

// The SHA-256 of a file's bytes in lower-case hex; empty when it cannot be read.
QString fileSha256(const QString& path);

} // namespace imports
