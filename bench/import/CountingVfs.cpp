/*
 * Puts a counting layer between SQLite and the VFS that was the default before it.
 * countDiskTraffic() fills g_vfs and registers it; from then on SQLite opens files through xOpen,
 * which hands each one kMethods, whose functions count where needed and pass the call on to the
 * real file. The counters belong to the whole process and only grow, so a caller takes
 * diskCounts() before and after the work and subtracts. Registration has to come before the
 * connections to be counted are opened. kernelWritten() and fileSystemOf() read /proc and do not
 * depend on the VFS.
 */
#include "CountingVfs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <atomic>
#include <sqlite3.h>

namespace bench {

namespace {

// Atomic because connections on different threads share them. diskCounts() loads them one after
// another, so its result is not a single snapshot while writes are running.
std::atomic<std::uint64_t> g_bytes{0}, g_journal{0}, g_temp{0}, g_syncs{0}, g_deletes{0};
sqlite3_vfs* g_real = nullptr;
sqlite3_vfs g_vfs;

enum class Kind { Other, Journal, Temp };

// base must stay the first member: SQLite passes a sqlite3_file* and the wrappers cast it back to
// File*.
struct File {
    sqlite3_file base;
    Kind kind;
    sqlite3_file* real; // right after this struct, szOsFile of the real VFS
};

sqlite3_file* real(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }

int xClose(sqlite3_file* f) { return real(f)->pMethods ? real(f)->pMethods->xClose(real(f)) : SQLITE_OK; }
int xRead(sqlite3_file* f, void* p, int n, sqlite3_int64 o) { return real(f)->pMethods->xRead(real(f), p, n, o); }
// Counts what is asked for, before the outcome is known. A journal write of 4096 bytes adds 4096
// to both g_bytes and g_journal.
int xWrite(sqlite3_file* f, const void* p, int n, sqlite3_int64 o)
{
    g_bytes += std::uint64_t(n);
    const Kind k = reinterpret_cast<File*>(f)->kind;
    if (k == Kind::Journal)
        g_journal += std::uint64_t(n);
    else if (k == Kind::Temp)
        g_temp += std::uint64_t(n);
    return real(f)->pMethods->xWrite(real(f), p, n, o);
}
int xTruncate(sqlite3_file* f, sqlite3_int64 s) { return real(f)->pMethods->xTruncate(real(f), s); }
int xSync(sqlite3_file* f, int flags)
{
    ++g_syncs;
    return real(f)->pMethods->xSync(real(f), flags);
}
int xFileSize(sqlite3_file* f, sqlite3_int64* s) { return real(f)->pMethods->xFileSize(real(f), s); }
int xLock(sqlite3_file* f, int l) { return real(f)->pMethods->xLock(real(f), l); }
int xUnlock(sqlite3_file* f, int l) { return real(f)->pMethods->xUnlock(real(f), l); }
int xCheckReservedLock(sqlite3_file* f, int* r) { return real(f)->pMethods->xCheckReservedLock(real(f), r); }
int xFileControl(sqlite3_file* f, int op, void* a) { return real(f)->pMethods->xFileControl(real(f), op, a); }
int xSectorSize(sqlite3_file* f) { return real(f)->pMethods->xSectorSize(real(f)); }
int xDeviceCharacteristics(sqlite3_file* f) { return real(f)->pMethods->xDeviceCharacteristics(real(f)); }

// Version 1: no shared memory and no memory mapping (the product keeps a rollback journal).
const sqlite3_io_methods kMethods =
    {1,
     xClose,
     xRead,
     xWrite,
     xTruncate,
     xSync,
     xFileSize,
     xLock,
     xUnlock,
     xCheckReservedLock,
     xFileControl,
     xSectorSize,
     xDeviceCharacteristics,
     nullptr,
     nullptr,
     nullptr,
     nullptr,
     nullptr,
     nullptr};

int xOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags)
{
    File* file = reinterpret_cast<File*>(f);
    file->real = reinterpret_cast<sqlite3_file*>(file + 1);
    file->kind =
        (flags & SQLITE_OPEN_MAIN_JOURNAL) ? Kind::Journal
        : (flags & (SQLITE_OPEN_TEMP_DB | SQLITE_OPEN_TEMP_JOURNAL | SQLITE_OPEN_SUBJOURNAL | SQLITE_OPEN_TRANSIENT_DB))
            ? Kind::Temp
            : Kind::Other;
    const int rc = g_real->xOpen(g_real, name, file->real, flags, outFlags);
    // SQLite calls xClose whenever pMethods is set, even after a failed open, so this mirrors what
    // the real VFS left there.
    file->base.pMethods = file->real->pMethods ? &kMethods : nullptr;
    return rc;
}

int xDelete(sqlite3_vfs*, const char* name, int syncDir)
{
    ++g_deletes;
    // The real VFS syncs the folder inside its own xDelete, so that sync never passes through
    // xSync above.
    if (syncDir)
        ++g_syncs;
    return g_real->xDelete(g_real, name, syncDir);
}

int xAccess(sqlite3_vfs*, const char* n, int f, int* r) { return g_real->xAccess(g_real, n, f, r); }
int xFullPathname(sqlite3_vfs*, const char* n, int size, char* out)
{
    return g_real->xFullPathname(g_real, n, size, out);
}
void* xDlOpen(sqlite3_vfs*, const char* n) { return g_real->xDlOpen(g_real, n); }
void xDlError(sqlite3_vfs*, int n, char* m) { g_real->xDlError(g_real, n, m); }
void (*xDlSym(sqlite3_vfs*, void* h, const char* s))(void) { return g_real->xDlSym(g_real, h, s); }
void xDlClose(sqlite3_vfs*, void* h) { g_real->xDlClose(g_real, h); }
int xRandomness(sqlite3_vfs*, int n, char* out) { return g_real->xRandomness(g_real, n, out); }
int xSleep(sqlite3_vfs*, int us) { return g_real->xSleep(g_real, us); }
int xCurrentTime(sqlite3_vfs*, double* t) { return g_real->xCurrentTime(g_real, t); }
int xGetLastError(sqlite3_vfs*, int n, char* m) { return g_real->xGetLastError(g_real, n, m); }
int xCurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* t) { return g_real->xCurrentTimeInt64(g_real, t); }

std::uint64_t kernelWritten()
{
    QFile f(QStringLiteral("/proc/self/io"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    std::uint64_t written = 0, cancelled = 0;
    for (const QByteArray& line : f.readAll().split('\n')) {
        if (line.startsWith("write_bytes:"))
            written = line.mid(12).trimmed().toULongLong();
        else if (line.startsWith("cancelled_write_bytes:"))
            cancelled = line.mid(22).trimmed().toULongLong();
    }
    // Both are unsigned: without the test, more cancelled than written would wrap to a huge
    // number.
    return written > cancelled ? written - cancelled : 0;
}

} // namespace

void countDiskTraffic()
{
    // A second call would find the counting VFS as the default and make it forward to itself
    // without end.
    if (g_real)
        return;
    sqlite3_initialize();
    g_real = sqlite3_vfs_find(nullptr);
    g_vfs = sqlite3_vfs{};
    g_vfs.iVersion = 2;
    // SQLite allocates this many bytes for each open file, which gives xOpen the room behind File
    // for the real one.
    g_vfs.szOsFile = int(sizeof(File)) + g_real->szOsFile;
    g_vfs.mxPathname = g_real->mxPathname;
    g_vfs.zName = "counting";
    g_vfs.xOpen = xOpen;
    g_vfs.xDelete = xDelete;
    g_vfs.xAccess = xAccess;
    g_vfs.xFullPathname = xFullPathname;
    g_vfs.xDlOpen = xDlOpen;
    g_vfs.xDlError = xDlError;
    g_vfs.xDlSym = xDlSym;
    g_vfs.xDlClose = xDlClose;
    g_vfs.xRandomness = xRandomness;
    g_vfs.xSleep = xSleep;
    g_vfs.xCurrentTime = xCurrentTime;
    g_vfs.xGetLastError = xGetLastError;
    g_vfs.xCurrentTimeInt64 = xCurrentTimeInt64;
    sqlite3_vfs_register(&g_vfs, 1);
}

DiskCounts diskCounts()
{
    return {g_bytes.load(), g_journal.load(), g_temp.load(), g_syncs.load(), g_deletes.load(), kernelWritten()};
}

QString fileSystemOf(const QString& folder)
{
    // The mount table lists resolved paths, so links are followed first. A folder that does not
    // exist gives an empty path and ends as "?".
    const QString path = QFileInfo(folder).canonicalFilePath();
    QFile f(QStringLiteral("/proc/self/mounts"));
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("?");
    QString best, type = QStringLiteral("?");
    for (const QByteArray& line : f.readAll().split('\n')) {
        const QList<QByteArray> parts = line.split(' ');
        if (parts.size() < 3)
            continue;
        const QString mount = QString::fromUtf8(parts[1]);
        // The added slash keeps /mnt/data2 from counting as under /mnt/data.
        const bool under = path == mount || path.startsWith(mount.endsWith(QLatin1Char('/')) ? mount : mount + '/');
        // The longest mount point wins: /home beats / for /home/x. At equal length the later line
        // wins, since a later mount covers the earlier one.
        if (under && mount.size() >= best.size()) {
            best = mount;
            type = QString::fromUtf8(parts[2]);
        }
    }
    return type;
}

} // namespace bench
