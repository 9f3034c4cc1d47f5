#include "t3/UnfinishedAccountSets.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMutex>
#include <QSet>
#include <QSysInfo>

#include "core/ApplicationPath.h"
#include "core/IniFile.h"
#include "core/ProcessAlive.h"
#include "t3/CreateVexaAccountSet.h"

namespace t3 {

namespace {

QString notePath() { return core::GetApplicationPath() + kUnfinishedFile; }

const QString kName = QStringLiteral("ZTName");
const QString kMain = QStringLiteral("MainDB");
const QString kDatabases = QStringLiteral("Databases");
const QString kPid = QStringLiteral("Pid");
const QString kHost = QStringLiteral("Host");

// The keys of the runs going on in this program: its own note is no run left behind.
QMutex& activeLock()
{
    static QMutex m;
    return m;
}
QSet<QString>& active()
{
    static QSet<QString> keys;
    return keys;
}

} // namespace

std::optional<TUnfinishedAccountSets> findUnfinished(const QString& ztName, const QString& keyDb)
{
    const core::IniFile ini(notePath());
    if (!ini.exists() || !ini.hasSection(keyDb) || ini.readString(keyDb, kName) != ztName)
        return std::nullopt;
    TUnfinishedAccountSets n;
    n.ztName = ztName;
    n.keyDb = keyDb;
    n.mainDb = ini.readString(keyDb, kMain);
    n.dbNames = ini.readString(keyDb, kDatabases).split(QLatin1Char(','), Qt::SkipEmptyParts);
    n.pid = ini.readString(keyDb, kPid).toLongLong();
    n.host = ini.readString(keyDb, kHost);
    return n;
}

bool stillRunning(const TUnfinishedAccountSets& note)
{
    if (note.pid == QCoreApplication::applicationPid()) {
        const QMutexLocker lock(&activeLock());
        return active().contains(note.keyDb.toLower());
    }
    // A run of another machine's program is not ours to judge: it counts as going on.
    if (note.host != QSysInfo::machineHostName())
        return true;
    return note.pid > 0 && core::processAlive(note.pid);
}

QString removeUnfinished(const TUnfinishedAccountSets& note)
{
    // The later years first, the main one (listed under the name) last.
    for (qsizetype i = note.dbNames.size() - 1; i >= 0; --i) {
        const QString& db = note.dbNames[i];
        const QString failed = removeAccountSet(note.ztName, db, db.compare(note.mainDb, Qt::CaseInsensitive) == 0);
        if (!failed.isEmpty())
            return failed;
    }
    core::IniFile ini(notePath());
    if (ini.removeSection(note.keyDb) && !ini.save())
        return ini.lastError();
    return {};
}

QString unfinishedRemovedLine(const TUnfinishedAccountSets& note)
{
    return QStringLiteral("上次创建账套“%1”没有完成，已删除其未完成的账套（数据库：%2），现在重新创建。")
        .arg(note.ztName, note.dbNames.isEmpty() ? note.keyDb : note.dbNames.join(QStringLiteral("、")));
}

UnfinishedNote::UnfinishedNote(const QString& ztName, const QString& keyDb, const QString& mainDb)
{
    m_note.ztName = ztName;
    m_note.keyDb = keyDb;
    m_note.mainDb = mainDb;
    m_note.pid = QCoreApplication::applicationPid();
    m_note.host = QSysInfo::machineHostName();
    {
        const QMutexLocker lock(&activeLock());
        active().insert(keyDb.toLower());
    }
    m_written = save();
}

UnfinishedNote::~UnfinishedNote()
{
    const QMutexLocker lock(&activeLock());
    active().remove(m_note.keyDb.toLower());
}

bool UnfinishedNote::add(const QString& dbName)
{
    if (!m_note.dbNames.contains(dbName, Qt::CaseInsensitive))
        m_note.dbNames << dbName;
    m_written = save();
    return m_written;
}

void UnfinishedNote::done()
{
    m_done = true;
    core::IniFile ini(notePath());
    if (ini.removeSection(m_note.keyDb))
        ini.save();
}

bool UnfinishedNote::save()
{
    if (m_done)
        return true;
    // The whole file is written to a temporary name and renamed: a run killed while it
    // writes leaves the note as it was before.
    core::IniFile ini(notePath());
    ini.removeSection(m_note.keyDb);
    ini.writeString(m_note.keyDb, kName, m_note.ztName);
    ini.writeString(m_note.keyDb, kMain, m_note.mainDb);
    ini.writeString(m_note.keyDb, kDatabases, m_note.dbNames.join(QLatin1Char(',')));
    ini.writeString(m_note.keyDb, kPid, QString::number(m_note.pid));
    ini.writeString(m_note.keyDb, kHost, m_note.host);
    return ini.save();
}

} // namespace t3
