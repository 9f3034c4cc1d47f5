/*
 * Makes the latest import into an account set reversible by keeping a copy of the database from
 * before it and a digest of the contents after it. An UndoPoint must be constructed before the
 * import writes, and keep called once it has written; without keep, the copy is discarded.
 * undoPlan then allows the undo only while the database still has the recorded digest, and
 * undoLastImport puts the copy back. All of them meet in two files per account set, a .db and an
 * .ini sharing the base name from undoBase.
 */
#include "import/Undo.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "connections/PublicMethod.h"
#include "core/ApplicationPath.h"
#include "core/IniFile.h"
#include "core/VexaError.h"
#include "db/Connection.h"
#include "import/ImportHistory.h"
#include "import/engine/AccountSetConnection.h"

namespace imports {

namespace {

const QString kSection = QStringLiteral("Undo");

// The undo point of the chosen account set: one per server and database, named by a digest
// of both (a database's name alone may stand on two servers).
QString undoBase(const connections::AccountSets& sets)
{
    QString address, login, password;
    connections::ReadDBConfig(address, login, password);
    // The line break keeps address and database apart, so "ab" with "c" and "a" with "bc" do not
    // give the same text.
    const QByteArray digest =
        QCryptographicHash::hash((address.trimmed().toLower() + QLatin1Char('\n') + sets.DBName.toLower()).toUtf8(),
                                 QCryptographicHash::Sha1);
    return core::GetApplicationPath() + kUndoFolder + QLatin1Char('/') + QString::fromLatin1(digest.toHex().left(16));
}
QString copyFile(const connections::AccountSets& sets) { return undoBase(sets) + QStringLiteral(".db"); }
QString infoFile(const connections::AccountSets& sets) { return undoBase(sets) + QStringLiteral(".ini"); }

// The copy and its description go together, as undoPlan needs both to offer an undo.
void forget(const connections::AccountSets& sets)
{
    QFile::remove(copyFile(sets));
    QFile::remove(infoFile(sets));
}

const QString kNoUndoOnServer = QStringLiteral(
    "该账套在SQL Server上：本工具不能复制SQL Server的数据库，也不知道服务器为导入的记录分配了哪些编号，"
    "因此无法撤销导入。请用数据库备份恢复账套，或勾选清空选项重新导入。");

} // namespace

UndoPoint::UndoPoint(db::Connection& connection, const connections::AccountSets& sets) : m_sets(sets)
{
    m_before = connection.contentDigest();
    // An empty digest marks a database whose undo is not supported; no copy is made, and keep then
    // returns at once.
    if (m_before.isEmpty())
        return;
    QDir().mkpath(core::GetApplicationPath() + kUndoFolder);
    // The copy is made under a name of its own, so the previous undo point stays usable until keep
    // replaces it.
    const QString copy = undoBase(m_sets) + QStringLiteral(".new");
    try {
        if (connection.copyDatabaseTo(copy))
            m_copy = copy;
    } catch (const core::VexaError&) {
        // Without a copy the import still runs; it only cannot be taken back.
        QFile::remove(copy);
    }
}

// Deletes a copy that keep did not take over, for example after an import that failed or changed
// nothing.
UndoPoint::~UndoPoint()
{
    if (!m_copy.isEmpty())
        QFile::remove(m_copy);
}

void UndoPoint::keep(db::Connection& connection, const QString& kind, const QString& file)
{
    if (m_copy.isEmpty())
        return;
    const QString after = connection.contentDigest();
    // An import that wrote nothing leaves the last undo point as it was (it is still good).
    if (after.isEmpty() || after == m_before)
        return;
    // The old pair has to go first, because QFile::rename does not overwrite an existing file.
    forget(m_sets);
    if (!QFile::rename(m_copy, copyFile(m_sets)))
        return;
    // The copy now belongs to the undo point, and the destructor has nothing left to delete.
    m_copy.clear();
    core::IniFile info(infoFile(m_sets));
    info.writeString(kSection, QStringLiteral("AccountSet"), m_sets.ZTName);
    info.writeString(kSection, QStringLiteral("Database"), m_sets.DBName);
    info.writeString(kSection, QStringLiteral("Kind"), kind);
    info.writeString(kSection, QStringLiteral("File"), file);
    info.writeString(kSection, QStringLiteral("Time"),
                     QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    info.writeString(kSection, QStringLiteral("After"), after);
    // A copy without its recorded digest could not be checked against later changes, so it is
    // dropped as well.
    if (!info.save(true))
        forget(m_sets);
}

UndoPlan undoPlan(const connections::AccountSets& sets)
{
    if (sets.ZTName.isEmpty())
        return {false, connections::kNoAccountSetChosen};
    const std::unique_ptr<db::Connection> connection = engine::openAccountSet(sets);
    const QString now = connection->contentDigest();
    if (now.isEmpty())
        return {false, kNoUndoOnServer};
    const core::IniFile info(infoFile(sets));
    if (!info.exists() || !QFileInfo::exists(copyFile(sets)))
        return {false, QStringLiteral("账套“%1”没有可撤销的导入（只能撤销本工具在这台电脑上最近一次导入）。")
                           .arg(sets.ZTName)};
    const QString what = QStringLiteral("%1导入的%2（文件：%3）")
                             .arg(info.readString(kSection, QStringLiteral("Time")),
                                  info.readString(kSection, QStringLiteral("Kind")),
                                  QDir::toNativeSeparators(info.readString(kSection, QStringLiteral("File"))));
    // Equal digests mean nothing has changed since the import. One later edit gives another
    // digest, and the undo is refused.
    if (info.readString(kSection, QStringLiteral("After")) != now)
        return {false, QStringLiteral("账套“%1”在上次导入（%2）之后已有改动，不能撤销：恢复会把之后的改动一起丢掉。")
                           .arg(sets.ZTName, what)};
    return {true, QStringLiteral("撤销%1，把账套“%2”恢复到那次导入之前吗？").arg(what, sets.ZTName)};
}

QString undoLastImport(const connections::AccountSets& sets)
{
    // The plan is worked out afresh, so a change made after an earlier call to undoPlan still
    // stops the undo.
    const UndoPlan plan = undoPlan(sets);
    if (!plan.possible)
        throw core::VexaError(plan.text);
    const core::IniFile info(infoFile(sets));
    const std::unique_ptr<db::Connection> connection = engine::openAccountSet(sets);
    // If the restore raises an error, forget is not reached and the undo point remains for another
    // try.
    connection->restoreDatabaseFrom(copyFile(sets));
    // These values are read before forget removes their file; the history entry and the closing
    // message need them.
    const QString kind = info.readString(kSection, QStringLiteral("Kind"));
    const QString file = info.readString(kSection, QStringLiteral("File"));
    const QString time = info.readString(kSection, QStringLiteral("Time"));
    forget(sets);
    HistoryEntry entry;
    entry.event = kHistoryUndo;
    entry.kind = kind;
    entry.file = file;
    entry.note = QStringLiteral("恢复到%1导入之前").arg(time);
    entry.accountSet = sets.ZTName;
    entry.database = sets.DBName;
    appendHistory(entry);
    return QStringLiteral("已撤销%1导入的%2，账套“%3”已恢复到那次导入之前。").arg(time, kind, sets.ZTName);
}

} // namespace imports
