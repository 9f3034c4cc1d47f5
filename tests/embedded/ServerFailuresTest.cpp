// The embedded server on a bad day: its files are its owner's alone, and a read-only, full,
// locked or damaged database is told in Chinese with the server's own text after it.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <csignal>
#ifndef _WIN32
#include <sys/resource.h>
#endif
#include <sys/stat.h>

#include "OwnMounts.h"
#include "TestHome.h"
#include "connections/Encrypt.h"
#include "connections/PublicMethod.h"
#include "core/VexaError.h"
#include "db/Batch.h"
#include "db/Connection.h"
#include "demo/Demo.h"
#include "embedded/Server.h"
#include "embedded/Sqlite.h"
#include "embedded/VexaAccountSet.h"

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

const QString kPassword = QStringLiteral("口令;1");

mode_t modeOf(const QString& path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return 0;
    return st.st_mode & 07777;
}

// The process's file mode mask for its lifetime.
class Umask {
public:
    explicit Umask(mode_t mask) : m_old(::umask(mask)) {}
    ~Umask() { ::umask(m_old); }

private:
    mode_t m_old;
};

QString messageOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const core::VexaError& e) {
        return e.message();
    }
    return QStringLiteral("<no error>");
}

void pointSettings(const QString& address)
{
    ASSERT_TRUE(connections::SaveConfigValues(connections::kVexaSettingsFile, QStringLiteral("SYS"),
                                              {{QStringLiteral("SQLIP"), address},
                                               {QStringLiteral("SQLSa"), QStringLiteral("sa")},
                                               {QStringLiteral("SQLPass"),
                                                connections::EncryptPWD(connections::toAnsi(kPassword))}}));
}

} // namespace

// Logins' salts and hashes and the account books: whatever the mask of the process that
// makes them, the files are readable and writable by their owner only.
TEST(ServerFiles, AreReadableByTheirOwnerOnly)
{
#ifdef Q_OS_WIN
    GTEST_SKIP() << "Windows has no owner-only mode bits: a server's files are kept to their user by the ACL "
                    "of the folder they are in";
#endif
    TestHome home;
    const Umask open(0);
    const QString folder = home.file(QStringLiteral("server"));
    auto server = embedded::Server::create(folder, kPassword);
    EXPECT_EQ(modeOf(folder), mode_t(0700));
    EXPECT_EQ(modeOf(server.masterFile()), mode_t(0600));
    EXPECT_EQ(modeOf(server.createDatabase(QStringLiteral("Empty"))), mode_t(0600));
    embedded::createVexaAccountSet(server, QStringLiteral("演示账套"), QStringLiteral("ZT001"), {});
    EXPECT_EQ(modeOf(server.databaseFile(QStringLiteral("ZT001"))), mode_t(0600));

    // A restored copy of a template that others may read is the owner's alone.
    const QString source = home.file(QStringLiteral("template.db"));
    ASSERT_TRUE(QFile::copy(server.databaseFile(QStringLiteral("ZT001")), source));
    ASSERT_TRUE(QFile::setPermissions(source, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                                  | QFileDevice::ReadOther));
    EXPECT_EQ(modeOf(server.restoreDatabase(QStringLiteral("ZT002"), source)), mode_t(0600));

    // Every file of the demo servers and the template beside the program.
    const demo::DemoServers demo = demo::buildDemo(home.file(QStringLiteral("demo")), {});
    int files = 0;
    for (const QString& top : {demo.vexaFolder, demo.t3Folder, home.file(QStringLiteral("Backup"))}) {
        QDirIterator it(top, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            if (!file.endsWith(QLatin1String(".db")) && !file.endsWith(QLatin1String(".sys")))
                continue;
            ++files;
            EXPECT_EQ(modeOf(file), mode_t(0600)) << file.toStdString();
        }
    }
    EXPECT_GT(files, 3);
}

TEST(ServerMessages, TheCommonFailuresAreToldInChineseWithTheServersOwnText)
{
    const struct {
        const char* server;
        const char* told;
    } cases[] = {
        {"attempt to write a readonly database",
         "内置服务器的数据库文件是只读的，无法写入（attempt to write a readonly database）。"},
        {"database or disk is full", "磁盘空间不足，内置服务器无法写入数据（database or disk is full）。"},
        {"database is locked", "数据库正被其他程序使用，请稍后重试（database is locked）。"},
        {"database table is locked: Department",
         "数据库正被其他程序使用，请稍后重试（database table is locked: Department）。"},
        {"database disk image is malformed",
         "内置服务器的数据库文件已损坏，无法读取（database disk image is malformed）。"},
        {"file is not a database", "内置服务器的数据库文件已损坏，无法读取（file is not a database）。"},
        {"disk I/O error", "内置服务器读写数据库文件时出错，磁盘可能已满或已损坏（disk I/O error）。"},
        {"unable to open database file",
         "无法打开内置服务器的数据库文件，文件或文件夹不存在或没有权限（unable to open database file）。"},
        {"out of memory", "内存不足，内置服务器无法完成操作（out of memory）。"},
        {"no such table: Departmnt", "对象名 'Departmnt' 无效。"},
        {"something new", "内置服务器错误：something new"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(embedded::sqlite::serverMessage(QString::fromUtf8(c.server)), QString::fromUtf8(c.told)) << c.server;
}

// A damaged account-set file and one another program holds locked.
TEST(ServerMessages, DamagedAndLockedFilesAreToldSo)
{
    TestHome home;
    auto server = embedded::Server::create(home.file(QStringLiteral("server")), kPassword);
    embedded::createVexaAccountSet(server, QStringLiteral("演示账套"), QStringLiteral("ZT001"), {});
    pointSettings(server.address());
    const QString file = server.databaseFile(QStringLiteral("ZT001"));

    // Locked: another connection holds the write lock past the busy time-out.
    {
        embedded::sqlite::Handle other(file, embedded::sqlite::Handle::Mode::ReadWrite);
        embedded::sqlite::run(other.get(), QStringLiteral("PRAGMA busy_timeout=0"));
        embedded::sqlite::run(other.get(), QStringLiteral("BEGIN IMMEDIATE"));
        auto c = db::Connection::open(connections::VexaConStr(QStringLiteral("ZT001")));
        // The program waits for a lock a while; this test does not.
        c->exec(QStringLiteral("PRAGMA busy_timeout=1"));
        const QString told = messageOf([&] { c->exec(QStringLiteral("DELETE FROM Department")); });
        EXPECT_TRUE(told.startsWith(QStringLiteral("数据库正被其他程序使用，请稍后重试（database is locked）")))
            << told.toStdString();
        embedded::sqlite::run(other.get(), QStringLiteral("ROLLBACK"));
    }

    // Damaged: the file's pages overwritten after its header.
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.seek(100);
        f.write(QByteArray(int(f.size()) - 100, '\x5A'));
    }
    const QString told = messageOf([&] {
        auto c = db::Connection::open(connections::VexaConStr(QStringLiteral("ZT001")));
        c->query(QStringLiteral("SELECT COUNT(*) FROM Department"));
    });
    EXPECT_TRUE(told.contains(QStringLiteral("内置服务器的数据库文件已损坏，无法读取（"))) << told.toStdString();
}

// A full disk, as writes beyond a size fail: the statement is refused with the reason, the
// batch takes nothing back half-way, and the account set reads as before.
TEST(ServerMessages, AFullDiskRefusesTheBatchWholeAndKeepsTheData)
{
#ifdef _WIN32
    GTEST_SKIP() << "Windows has no per-process limit on file sizes to play a full disk";
#else
    TestHome home;
    auto server = embedded::Server::create(home.file(QStringLiteral("server")), kPassword);
    embedded::createVexaAccountSet(server, QStringLiteral("演示账套"), QStringLiteral("ZT001"), {});
    pointSettings(server.address());
    auto c = db::Connection::open(connections::VexaConStr(QStringLiteral("ZT001")));
    c->exec(QStringLiteral("CREATE TABLE Notes(n INTEGER, t TEXT)"));
    c->exec(QStringLiteral("INSERT INTO Notes VALUES(1, 'kept')"));
    const qint64 size = QFileInfo(server.databaseFile(QStringLiteral("ZT001"))).size();

    QString told;
    {
        rlimit old{};
        getrlimit(RLIMIT_FSIZE, &old);
        const auto handler = std::signal(SIGXFSZ, SIG_IGN);
        const rlimit bound{rlim_t(size + (256 << 10)), old.rlim_max};
        setrlimit(RLIMIT_FSIZE, &bound);
        told = messageOf([&] {
            db::Batch b;
            for (int i = 0; i < 2000; ++i)
                b.sql(QStringLiteral("INSERT INTO Notes VALUES(%1, '%2')")
                          .arg(i + 2)
                          .arg(QString(1000, QLatin1Char('x'))));
            c->execute(b);
        });
        setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, handler);
    }
    EXPECT_TRUE(told.startsWith(QStringLiteral("磁盘空间不足，内置服务器无法写入数据（database or disk is full）"))
                || told.startsWith(QStringLiteral("内置服务器读写数据库文件时出错")))
        << told.toStdString();
    const db::QueryResult r = c->query(QStringLiteral("SELECT COUNT(*), MAX(t) FROM Notes"));
    EXPECT_EQ(r.value(0, 0).toInt(), 1);
    EXPECT_EQ(r.value(0, 1).toString(), QStringLiteral("kept"));
#endif
}

// A read-only disk: the program folder and the server on a tmpfs mounted read-only, in a
// mount namespace of the test's own (skipped where none can be made).
TEST(ServerMessages, AReadOnlyDiskIsToldSo)
{
    const QString program = QStringLiteral(VEXA_BUILD_DIR "/vexa-import" VEXA_EXE_SUFFIX);
    if (!QFileInfo::exists(program))
        GTEST_SKIP() << "the command line is missing";
    TestHome home;
    // The server is made on the tmpfs, then the tmpfs is made read-only.
    const QString script = QStringLiteral(
        "mount -t tmpfs -o size=8m tmpfs \"$DISK\" || exit 77\n"
        "VEXA_IMPORT_HOME=\"$DISK\" \"$PROGRAM\" demo \"$DISK/demo\" >/dev/null || exit 78\n"
        "mount -o remount,ro \"$DISK\" || exit 77\n"
        "VEXA_IMPORT_HOME=\"$DISK\" \"$PROGRAM\" periods reset --account 演示账套\n"
        "echo \"rc=$?\"\n");
    const OwnMountsRun r = runWithOwnMounts(home.file(QStringLiteral("disk")), script,
                                            {{QStringLiteral("PROGRAM"), program}}, 120000);
    if (!r.available)
        GTEST_SKIP() << r.why.toStdString();
    ASSERT_TRUE(r.finished);
    ASSERT_NE(r.exitCode, 78) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("rc=1"))) << r.out.toStdString() << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(
        QStringLiteral("内置服务器的数据库文件是只读的，无法写入（attempt to write a readonly database）。")))
        << r.err.toStdString();
}
