#include "embedded/Server.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageAuthenticationCode>
#include <QMutex>
#include <QRandomGenerator>
#include <cerrno>
#include <map>

#include "core/ApplicationPath.h"
#include "core/WholeFile.h"
#include "db/ConStr.h"
#include "db/ServerAdmin.h"
#include "core/VexaError.h"
#include "embedded/Sqlite.h"
#include "embedded/Scripts.h"

namespace embedded {

namespace {

using embedded::sqlite::Handle;
using embedded::sqlite::run;
using embedded::sqlite::scalar;

constexpr int kIterations = 10000;

QString now() { return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")); }

// PBKDF2 with HMAC-SHA-256, one block.
QByteArray deriveKey(const QByteArray& password, const QByteArray& salt, int iterations)
{
    QMessageAuthenticationCode mac(QCryptographicHash::Sha256, password);
    mac.addData(salt);
    mac.addData(QByteArray::fromHex("00000001"));
    QByteArray u = mac.result();
    QByteArray t = u;
    for (int i = 1; i < iterations; ++i) {
        mac.reset();
        mac.addData(u);
        u = mac.result();
        for (int k = 0; k < t.size(); ++k)
            t[k] = char(t[k] ^ u[k]);
    }
    return t;
}

// Successful logins of this process, so that the many short-lived connections of one run do
// not each pay for the key derivation. Keyed by server file and login; holds the stored hash
// and a quick digest of the password that matched it.
struct LoginCache {
    QMutex mutex;
    std::map<QString, std::pair<QByteArray, QByteArray>> ok;
};
LoginCache& loginCache()
{
    static LoginCache c;
    return c;
}

QByteArray quickDigest(const QByteArray& salt, const QString& password)
{
    return QCryptographicHash::hash(salt + password.toUtf8(), QCryptographicHash::Sha256);
}

QString cleanFolder(const QString& folder) { return QDir::cleanPath(QFileInfo(folder).absoluteFilePath()); }

} // namespace

bool Server::isValidDatabaseName(const QString& name) { return db::ServerAdmin::isValidDatabaseName(name); }

bool Server::exists(const QString& folder)
{
    return QFileInfo::exists(cleanFolder(folder) + QStringLiteral("/master.db"));
}

Server Server::create(const QString& folder, const QString& saPassword)
{
    const QString dir = cleanFolder(folder);
    if (exists(dir))
        throw core::VexaError(QStringLiteral("文件夹[%1]中已经有内置服务器。").arg(QDir::toNativeSeparators(dir)));
    const bool made = !QFileInfo::exists(dir);
    if (!QDir().mkpath(dir))
        throw core::VexaError(QStringLiteral("无法创建内置服务器文件夹[%1]。").arg(QDir::toNativeSeparators(dir)));
    // A folder made for the server is its owner's alone too; a folder chosen by the user keeps
    // its rights, the files in it are the owner's either way.
    if (made)
        QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    {
        Handle master(dir + QStringLiteral("/master.db"), Handle::Mode::Create);
        run(master.get(), sqlScript(QStringLiteral("master.sql")));
    }
    Server server(dir);
    server.addLogin(QStringLiteral("sa"), saPassword);
    return server;
}

Server::Server(const QString& folder) : m_folder(cleanFolder(folder))
{
    if (!exists(m_folder))
        throw core::VexaError(
            QStringLiteral("内置服务器不存在：文件夹[%1]中没有 master.db。").arg(QDir::toNativeSeparators(m_folder)));
}

QString Server::masterFile() const { return m_folder + QStringLiteral("/master.db"); }

QString Server::conStr(const QString& user, const QString& password, const QString& database) const
{
    return db::GetConStr(address(), user, password, database);
}

void Server::addLogin(const QString& name, const QString& password)
{
    QByteArray salt(16, Qt::Uninitialized);
    for (char& c : salt)
        c = char(QRandomGenerator::system()->bounded(256));
    const QByteArray hash = deriveKey(password.toUtf8(), salt, kIterations);
    Handle master(masterFile(), Handle::Mode::ReadWrite);
    run(master.get(),
        QStringLiteral("INSERT INTO syslogins(name,salt,password_hash,iterations,createdate) VALUES(?1,?2,?3,?4,?5)"
                       " ON CONFLICT(name) DO UPDATE SET salt=excluded.salt,password_hash=excluded.password_hash,"
                       "iterations=excluded.iterations"),
        {name, salt, hash, kIterations, now()});
}

bool Server::checkLogin(const QString& name, const QString& password) const
{
    Handle master(masterFile(), Handle::Mode::ReadOnly);
    const db::QueryResult r =
        run(master.get(), QStringLiteral("SELECT salt,password_hash,iterations FROM syslogins WHERE name=?1"), {name});
    if (r.isEmpty())
        return false;
    const QByteArray salt = r.rows[0][0].toByteArray();
    const QByteArray stored = r.rows[0][1].toByteArray();
    const int iterations = r.rows[0][2].toInt();
    const QString key = masterFile() + QLatin1Char('\n') + name.toLower();
    const QByteArray quick = quickDigest(salt, password);
    LoginCache& cache = loginCache();
    {
        QMutexLocker lock(&cache.mutex);
        const auto it = cache.ok.find(key);
        if (it != cache.ok.end() && it->second.first == stored && it->second.second == quick)
            return true;
    }
    if (deriveKey(password.toUtf8(), salt, iterations) != stored)
        return false;
    QMutexLocker lock(&cache.mutex);
    cache.ok[key] = {stored, quick};
    return true;
}

QStringList Server::logins() const
{
    Handle master(masterFile(), Handle::Mode::ReadOnly);
    const db::QueryResult r = run(master.get(), QStringLiteral("SELECT name FROM syslogins ORDER BY name"));
    QStringList out;
    for (const auto& row : r.rows)
        out << row[0].toString();
    return out;
}

QStringList Server::databases() const
{
    Handle master(masterFile(), Handle::Mode::ReadOnly);
    const db::QueryResult r = run(master.get(), QStringLiteral("SELECT name FROM SysDatabases ORDER BY dbid"));
    QStringList out;
    for (const auto& row : r.rows)
        out << row[0].toString();
    return out;
}

bool Server::hasDatabase(const QString& name) const { return !databaseFile(name).isEmpty(); }

QString Server::databaseFile(const QString& name) const
{
    Handle master(masterFile(), Handle::Mode::ReadOnly);
    const QVariant file = scalar(master.get(), QStringLiteral("SELECT filename FROM SysDatabases WHERE name=?1"),
                                 {name});
    if (file.isNull())
        return {};
    return QDir(m_folder).filePath(file.toString());
}

namespace {

// Copies the template into a new file readable by its owner only from its first byte; a
// copy that fails half-way (a full disk) leaves no file behind.
void copyOwnerOnly(const QString& name, const QString& sourceFile, const QString& path)
{
    QFile in(sourceFile);
    if (!in.open(QIODevice::ReadOnly))
        throw core::VexaError(
            QStringLiteral("还原数据库 '%1' 失败：无法读取文件[%2]。").arg(name, QDir::toNativeSeparators(sourceFile)));
    QFile out(path);
    errno = 0;
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        throw core::VexaError(QStringLiteral("还原数据库 '%1' 失败：无法创建文件[%2]（%3）。")
                                  .arg(name, QDir::toNativeSeparators(path), core::fileErrorReason(errno)));
    int error = 0;
    for (;;) {
        const QByteArray piece = in.read(1 << 20);
        if (piece.isEmpty())
            break;
        errno = 0;
        if (out.write(piece) != piece.size() || !out.flush()) {
            error = errno ? errno : EIO;
            break;
        }
    }
    if (!error && in.error() != QFileDevice::NoError)
        error = EIO;
    out.close();
    if (error) {
        QFile::remove(path);
        throw core::VexaError(QStringLiteral("还原数据库 '%1' 失败：无法写入文件[%2]（%3）。")
                                  .arg(name, QDir::toNativeSeparators(path), core::fileErrorReason(error)));
    }
}

QString registerFile(const QString& folder, const QString& masterFile, const QString& name)
{
    if (!Server::isValidDatabaseName(name))
        throw core::VexaError(QStringLiteral("数据库名称[%1]不能用作内置服务器的文件名。").arg(name));
    Handle master(masterFile, Handle::Mode::ReadWrite);
    if (!scalar(master.get(), QStringLiteral("SELECT 1 FROM SysDatabases WHERE name=?1"), {name}).isNull())
        throw core::VexaError(QStringLiteral("数据库 '%1' 已存在。请选择其他数据库名称。").arg(name));
    const QString fileName = name + QStringLiteral(".db");
    if (QFileInfo::exists(QDir(folder).filePath(fileName)))
        throw core::VexaError(QStringLiteral("内置服务器文件夹中已有文件[%1]，未做任何改动。").arg(fileName));
    return fileName;
}

void addToList(const QString& masterFile, const QString& name, const QString& fileName)
{
    Handle master(masterFile, Handle::Mode::ReadWrite);
    run(master.get(), QStringLiteral("INSERT INTO SysDatabases(name,filename,crdate) VALUES(?1,?2,?3)"),
        {name, fileName, now()});
}

} // namespace

QString Server::createDatabase(const QString& name)
{
    const QString fileName = registerFile(m_folder, masterFile(), name);
    const QString path = QDir(m_folder).filePath(fileName);
    {
        Handle db(path, Handle::Mode::Create);
        // Pages a later delete frees can be given back without rebuilding the file (set before
        // anything is written: SQLite decides it with the first table).
        run(db.get(), QStringLiteral("PRAGMA auto_vacuum=INCREMENTAL"));
        // An empty SQLite file is only written on its first change; make it a real file now.
        run(db.get(), QStringLiteral("PRAGMA user_version=1"));
    }
    addToList(masterFile(), name, fileName);
    return path;
}

QString Server::restoreDatabase(const QString& name, const QString& sourceFile)
{
    const QString fileName = registerFile(m_folder, masterFile(), name);
    const QString path = QDir(m_folder).filePath(fileName);
    // The copy is made under a name of its own and put in place once listed: a program killed
    // while it copies leaves no file of the database's name that nobody lists (which would
    // block every later restore under that name), only its own piece, which the next restore
    // of the name throws away. Killed after the listing, the database is listed and goes with
    // an ordinary drop.
    const QString piece = path + QStringLiteral(".restoring");
    QFile::remove(piece);
    copyOwnerOnly(name, sourceFile, piece);
    try {
        addToList(masterFile(), name, fileName);
    } catch (...) {
        QFile::remove(piece);
        throw;
    }
    if (!QFile::rename(piece, path)) {
        QFile::remove(piece);
        dropDatabase(name);
        throw core::VexaError(
            QStringLiteral("还原数据库 '%1' 失败：无法创建文件[%2]。").arg(name, QDir::toNativeSeparators(path)));
    }
    return path;
}

void Server::dropDatabase(const QString& name)
{
    if (name.compare(QLatin1String("master"), Qt::CaseInsensitive) == 0)
        throw core::VexaError(QStringLiteral("不能删除系统数据库 'master'。"));
    const QString path = databaseFile(name);
    if (path.isEmpty())
        throw core::VexaError(QStringLiteral("无法删除数据库 '%1'，因为它不存在。").arg(name));
    {
        Handle master(masterFile(), Handle::Mode::ReadWrite);
        run(master.get(), QStringLiteral("DELETE FROM SysDatabases WHERE name=?1"), {name});
    }
    QFile::remove(path);
    // The journal the connections keep beside the file goes with it: a later database of the
    // same name must not meet it.
    QFile::remove(path + QStringLiteral("-journal"));
}

void Server::addBackupDevice(const QString& name, const QString& physicalName)
{
    Handle master(masterFile(), Handle::Mode::ReadWrite);
    run(master.get(), QStringLiteral("INSERT OR REPLACE INTO sysdevices(name,phyname,cntrltype) VALUES(?1,?2,2)"),
        {name, physicalName});
}

QString Server::backupDeviceFile(const QString& name) const
{
    Handle master(masterFile(), Handle::Mode::ReadOnly);
    const QVariant file = scalar(master.get(), QStringLiteral("SELECT phyname FROM sysdevices WHERE name=?1"), {name});
    return file.isNull() ? QString() : file.toString();
}

void Server::dropBackupDevice(const QString& name)
{
    Handle master(masterFile(), Handle::Mode::ReadWrite);
    run(master.get(), QStringLiteral("DELETE FROM sysdevices WHERE name=?1"), {name});
}

int Server::registerAccountSet(const QString& ztName, const QString& dbName, const QString& remark, int flgUse,
                               int flgVer)
{
    Handle master(masterFile(), Handle::Mode::ReadWrite);
    run(master.get(),
        QStringLiteral("INSERT INTO Sub_List(ZTName,DBName,ZTRemark,flgUse,flgVer) VALUES(?1,?2,?3,?4,?5)"),
        {ztName, dbName, remark, flgUse, flgVer});
    return int(scalar(master.get(), QStringLiteral("SELECT last_insert_rowid()")).toInt());
}

QString folderOfAddress(const QString& address)
{
    const QString prefix = QStringLiteral("embedded:");
    const QString a = address.trimmed();
    if (!a.startsWith(prefix, Qt::CaseInsensitive))
        return {};
    QString folder = a.mid(prefix.size()).trimmed();
    if (folder.isEmpty())
        folder = QStringLiteral(".");
    if (QDir::isRelativePath(folder))
        folder = core::GetApplicationPath() + folder;
    return QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
}

} // namespace embedded
