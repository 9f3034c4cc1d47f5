// Settings files written whole or not at all. A write that fails on the way (here: every
// write beyond a small size fails, as on a full disk) keeps the old file byte for byte and
// is reported; vexa-import use and link end with an error and exit non-zero. On a real full
// disk (a small tmpfs, when the test may mount one) the same holds.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <csignal>
#ifndef _WIN32
#include <sys/resource.h>
#else
using rlim_t = qint64;
#endif

#include "OwnMounts.h"
#include "TestHome.h"
#include "connections/Encrypt.h"
#include "connections/PublicMethod.h"
#include "core/IniFile.h"
#include "core/WholeFile.h"
#include "embedded/Server.h"
#include "embedded/VexaAccountSet.h"

using namespace connections;

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// While it lives, no file of this process may grow beyond bytes: a write past that fails
// (EFBIG), as a write to a full disk fails.
#ifdef _WIN32
// Windows has no limit on the size of a process's files, so these tests skip there.
#define VEXA_SKIP_WITHOUT_FILE_SIZE_LIMIT()                                                                            \
    GTEST_SKIP() << "Windows has no per-process limit on file sizes to make a write fail"
struct FileSizeBound {
    explicit FileSizeBound(rlim_t) {}
};
#else
#define VEXA_SKIP_WITHOUT_FILE_SIZE_LIMIT() (void)0
class FileSizeBound {
public:
    explicit FileSizeBound(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_old);
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        const rlimit bound{bytes, m_old.rlim_max};
        setrlimit(RLIMIT_FSIZE, &bound);
    }
    ~FileSizeBound()
    {
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = nullptr;
};
#endif

QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A settings file of some size, with lines of every kind the writer keeps.
QByteArray original(const QString& section)
{
    QByteArray text = "; 本文件由程序维护\n[" + section.toUtf8() + "]\nSQLIP=embedded:old\nSQLSa=sa\n\n[Other]\n";
    for (int i = 0; i < 100; ++i)
        text += "Key" + QByteArray::number(i) + "=值" + QByteArray::number(i) + "\n";
    return text;
}

} // namespace

TEST(SettingsWrite, AFailingWriteKeepsTheOldFileAndSaysWhy)
{
    VEXA_SKIP_WITHOUT_FILE_SIZE_LIMIT();
    const char* files[] = {"SysTem.ini", "ConfDBIni.ini", "ConfDBT3Ini.ini", "AccountRule.ini", "vexa-import.ini"};
    for (const char* name : files) {
        SCOPED_TRACE(name);
        TestHome home;
        const QString file = QString::fromLatin1(name);
        const QByteArray before = original(QStringLiteral("SYS"));
        home.write(file, before);
        QString why;
        bool saved = true;
        {
            const FileSizeBound bound(512); // the file is larger, so its new copy cannot be written
            saved = SaveConfigValues(file, QStringLiteral("SYS"),
                                     {{QStringLiteral("SQLIP"), QStringLiteral("embedded:new")},
                                      {QStringLiteral("SQLPass"), EncryptPWD("pw")}},
                                     &why);
        }
        EXPECT_FALSE(saved);
        EXPECT_EQ(why, QStringLiteral("文件超出允许的大小"));
        EXPECT_EQ(bytesOf(home.file(file)), before);
        // Nothing is left behind beside it.
        EXPECT_EQ(QDir(home.path()).entryList(QDir::Files), QStringList{file});

        // Once writes go through again, the keys are written together.
        ASSERT_TRUE(SaveConfigValues(file, QStringLiteral("SYS"),
                                     {{QStringLiteral("SQLIP"), QStringLiteral("embedded:new")},
                                      {QStringLiteral("SQLPass"), EncryptPWD("pw")}}));
        const core::IniFile ini(home.file(file));
        EXPECT_EQ(ini.readString(QStringLiteral("SYS"), QStringLiteral("SQLIP")), QStringLiteral("embedded:new"));
        EXPECT_EQ(ini.readString(QStringLiteral("Other"), QStringLiteral("Key99")), QStringLiteral("值99"));
    }
}

TEST(SettingsWrite, TheReasonsAreInTheUsersWords)
{
    EXPECT_EQ(core::fileErrorReason(ENOSPC), QStringLiteral("磁盘空间不足"));
    EXPECT_EQ(core::fileErrorReason(EROFS), QStringLiteral("磁盘是只读的"));
    EXPECT_EQ(core::fileErrorReason(EACCES), QStringLiteral("没有写入权限"));
    TestHome home;
    ASSERT_TRUE(QDir(home.path()).mkdir(QStringLiteral("x.ini")));
    EXPECT_EQ(core::writeFileWhole(home.file(QStringLiteral("x.ini")), "a=1\n"),
              QStringLiteral("该位置是同名的文件夹"));
}

namespace {

class SettingsVerbs : public ::testing::Test {
protected:
    inline static const QString kPassword = QStringLiteral("口令;1");

    void SetUp() override
    {
        program = QStringLiteral(VEXA_BUILD_DIR "/vexa-import" VEXA_EXE_SUFFIX);
        if (!QFileInfo::exists(program))
            GTEST_SKIP() << "the command line is not built";
        folder = home.file(QStringLiteral("server"));
        auto server = embedded::Server::create(folder, kPassword);
        embedded::VexaAccountSetOptions o;
        o.withChart = false;
        o.withPeriods = false;
        embedded::createVexaAccountSet(server, QStringLiteral("演示账套"), QStringLiteral("ZT001"), o);
        embedded::createVexaAccountSet(server, QStringLiteral("第二账套"), QStringLiteral("ZT002"), o);
        ASSERT_EQ(run({QStringLiteral("link"), QStringLiteral("vexa"), QStringLiteral("--server"), server.address(),
                       QStringLiteral("--user"), QStringLiteral("sa")},
                      kPassword.toUtf8() + "\n")
                      .exitCode,
                  0);
        ASSERT_EQ(run({QStringLiteral("use"), QStringLiteral("vexa"), QStringLiteral("演示账套")}).exitCode, 0);
    }

    struct Outcome {
        int exitCode = -1;
        QString err;
    };
    // The program, with every file write beyond limit bytes failing when limit is given.
    Outcome run(const QStringList& args, const QByteArray& input = {}, rlim_t limit = 0) const
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("VEXA_IMPORT_HOME"), home.path());
        p.setProcessEnvironment(env);
#ifndef _WIN32
        if (limit)
            p.setChildProcessModifier([limit] {
                std::signal(SIGXFSZ, SIG_IGN);
                const rlimit bound{limit, limit};
                setrlimit(RLIMIT_FSIZE, &bound);
            });
#else
        (void)limit;
#endif
        p.start(program, args);
        p.write(input);
        p.closeWriteChannel();
        Outcome o;
        if (!p.waitForFinished(60000))
            return o;
        o.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        o.err = QString::fromUtf8(p.readAllStandardError());
        return o;
    }

    TestHome home;
    QString program;
    QString folder;
};

} // namespace

TEST_F(SettingsVerbs, UseAndLinkThatCannotSaveFailAndKeepTheOldSettings)
{
    VEXA_SKIP_WITHOUT_FILE_SIZE_LIMIT();
    const QString chosen = home.file(QStringLiteral("vexa-import.ini"));
    const QString login = home.file(kVexaSettingsFile);
    const QByteArray chosenBefore = bytesOf(chosen);
    const QByteArray loginBefore = bytesOf(login);
    ASSERT_FALSE(chosenBefore.isEmpty());
    ASSERT_FALSE(loginBefore.isEmpty());

    Outcome r = run({QStringLiteral("use"), QStringLiteral("vexa"), QStringLiteral("第二账套")}, {}, 32);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("（文件超出允许的大小），账套选择未保存。"))) << r.err.toStdString();
    EXPECT_EQ(bytesOf(chosen), chosenBefore);

    r = run({QStringLiteral("link"), QStringLiteral("vexa"), QStringLiteral("--server"),
             embedded::Server(folder).address(), QStringLiteral("--user"), QStringLiteral("sa")},
            kPassword.toUtf8() + "\n", 32);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("（文件超出允许的大小），登录未保存。"))) << r.err.toStdString();
    EXPECT_EQ(bytesOf(login), loginBefore);

    // The choice made before still holds.
    r = run({QStringLiteral("use")});
    EXPECT_EQ(r.exitCode, 0);
}

// A real full disk: the program folder on a tmpfs of a few kilobytes, filled to the last
// byte. Needs a mount namespace of its own (unshare) and the right to mount in it.
TEST_F(SettingsVerbs, OnAFullDiskUseFailsAndKeepsTheOldSettings)
{
    const QString script = QStringLiteral(
        "mount -t tmpfs -o size=64k tmpfs \"$DISK\" || exit 77\n"
        "cp \"$HOME_DIR\"/*.ini \"$DISK\"/ || exit 78\n"
        "dd if=/dev/zero of=\"$DISK/filler\" bs=1k 2>/dev/null\n"
        "VEXA_IMPORT_HOME=\"$DISK\" \"$PROGRAM\" use vexa 第二账套\n"
        "echo \"rc=$?\"\n"
        "cmp -s \"$HOME_DIR/vexa-import.ini\" \"$DISK/vexa-import.ini\" && echo same\n");
    const OwnMountsRun r =
        runWithOwnMounts(home.file(QStringLiteral("full")), script,
                         {{QStringLiteral("HOME_DIR"), home.path()}, {QStringLiteral("PROGRAM"), program}}, 60000);
    if (!r.available)
        GTEST_SKIP() << r.why.toStdString();
    ASSERT_TRUE(r.finished);
    ASSERT_NE(r.exitCode, 78) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("rc=1"))) << r.out.toStdString() << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("（磁盘空间不足），账套选择未保存。"))) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("same"))) << r.out.toStdString();
}
