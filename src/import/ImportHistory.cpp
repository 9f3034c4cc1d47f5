/*
 * Keeps the import history as a text file of tab-separated lines and computes file hashes for it.
 * appendHistory stamps an entry, flattens it into cells and adds it as one line under a lock;
 * readHistory splits the lines back into entries by position. The captions, the cells and the
 * indexes read back must therefore keep the same order of 13 columns.
 */
#include "import/ImportHistory.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QMutex>
#include <QMutexLocker>

#include "connections/PublicMethod.h"
#include "core/ApplicationPath.h"

namespace imports {

namespace {

QString historyPath() { return core::GetApplicationPath() + kHistoryFile; }

// A cell holds no tab or line break, so every line stays one entry of the same columns.
QString cellText(QString text)
{
    // Each character is replaced by one blank, so the text keeps its length.
    for (QChar& c : text)
        if (c == u'\t' || c == u'\n' || c == u'\r')
            c = u' ';
    return text;
}

// Runs on other threads append too (the multi-account run).
QMutex& historyLock()
{
    // Being static in a function, the mutex is made at first use, and C++ makes that safe between
    // threads.
    static QMutex lock;
    return lock;
}

} // namespace

QStringList historyCaptions()
{
    return {QStringLiteral("时间"), QStringLiteral("操作员"),   QStringLiteral("账套"), QStringLiteral("数据库"),
            QStringLiteral("类型"), QStringLiteral("导入类型"), QStringLiteral("文件"), QStringLiteral("SHA-256"),
            QStringLiteral("总计"), QStringLiteral("成功"),     QStringLiteral("失败"), QStringLiteral("失败行文件"),
            QStringLiteral("说明")};
}

QStringList historyCells(const HistoryEntry& e)
{
    return {e.time,
            e.login,
            e.accountSet,
            e.database,
            e.event,
            e.kind,
            e.file,
            e.sha256,
            QString::number(e.total),
            QString::number(e.ok),
            QString::number(e.failed),
            e.failedRowsFile,
            e.note};
}

bool appendHistory(HistoryEntry entry)
{
    // A time set by the caller is overwritten, whereas a login is kept and only an empty one is
    // looked up.
    entry.time = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (entry.login.isEmpty()) {
        QString address, login, password;
        connections::ReadDBConfig(address, login, password);
        entry.login = login;
    }
    QStringList cells;
    for (const QString& c : historyCells(entry))
        cells << cellText(c);

    // Held from the test for a fresh file to the end of the write, so two threads cannot both
    // write the captions. The file is declared later and thus closes before the lock is released.
    const QMutexLocker locked(&historyLock());
    QFile file(historyPath());
    const bool fresh = !file.exists() || file.size() == 0;
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    QByteArray bytes;
    if (fresh)
        bytes += historyCaptions().join(u'\t').toUtf8() + '\n';
    bytes += cells.join(u'\t').toUtf8() + '\n';
    // write may only fill the buffer of QFile; flush lets a disk error still reach the return
    // value.
    return file.write(bytes) == bytes.size() && file.flush();
}

QList<HistoryEntry> readHistory(int last)
{
    QList<HistoryEntry> out;
    QFile file(historyPath());
    if (!file.open(QIODevice::ReadOnly))
        return out;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QStringList c = lines[i].split(u'\t');
        // Empty cells keep their place in the split, so an entry without a note still has 13.
        // Cells beyond those are ignored.
        if (c.size() < 13)
            continue;
        HistoryEntry e;
        e.time = c[0];
        e.login = c[1];
        e.accountSet = c[2];
        e.database = c[3];
        e.event = c[4];
        e.kind = c[5];
        e.file = c[6];
        e.sha256 = c[7];
        e.total = c[8].toInt();
        e.ok = c[9].toInt();
        e.failed = c[10].toInt();
        e.failedRowsFile = c[11];
        e.note = c[12];
        out << e;
    }
    // Cuts after the short lines are dropped: with 10 entries and last = 3, mid(7) keeps the
    // newest three, and last = 0 leaves none.
    if (last >= 0 && out.size() > last)
        out = out.mid(out.size() - last);
    return out;
}

QString fileSha256(const QString& path)
{
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return {};
    // The device is read to its end piece by piece, so a large workbook need not fit in memory. An
    // empty file still gets a hash; only a failed open or read gives an empty text.
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file))
        return {};
    return QString::fromLatin1(hash.result().toHex());
}

} // namespace imports
