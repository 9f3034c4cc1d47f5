/*
 * Covers the path of the connection settings from file to caller and back: SaveConfig and
 * SaveT3Config write single keys, ReadDBConfig and ReadDBT3Config fill address, user and password,
 * and ReadDBConnetOk reports the stored flag. Each test builds a TestHome and puts its files there
 * before it reads, so the state shared between the calls is the file itself. Missing files give
 * defaults, while damaged ones raise core::VexaError with a message the user can act on. The
 * IniFileTest cases check the layer below: encodings, case, flags and sections.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <functional>
#include <QStringEncoder>

#include "RunProgram.h"
#include "TestHome.h"
#include "connections/Encrypt.h"
#include "core/IniFile.h"
#include "connections/PublicMethod.h"
#include "core/VexaError.h"

using namespace connections;

TEST(Settings, MissingFilesGiveTheDefaults)
{
    TestHome home;
    // The password starts as "x", so an empty result shows that the reader clears it and does not
    // just leave it alone.
    QString ip, sa, pass = QStringLiteral("x");
    ReadDBConfig(ip, sa, pass);
    EXPECT_EQ(ip, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(sa, QStringLiteral("sa"));
    EXPECT_TRUE(pass.isEmpty());
    ReadDBT3Config(ip, sa, pass);
    EXPECT_EQ(ip, QStringLiteral("127.0.0.1"));
    // Index 0 reads the flag from the T3 file and 1 from the Vexa file, as the saving tests below
    // show; without a stored flag the answer is false.
    EXPECT_FALSE(ReadDBConnetOk(0));
    EXPECT_FALSE(ReadDBConnetOk(1));
    EXPECT_FALSE(ReadDBConnetOk(2));
}

TEST(Settings, BlankStoredPasswordsAreNoPassword)
{
    TestHome home;
    // An empty value and one of blanks only both count as no password. Neither raises the
    // conversion error that a damaged value such as 12ab does.
    for (const QByteArray& value : {QByteArray(""), QByteArray("   ")}) {
        home.write(kVexaSettingsFile, "[SYS]\nSQLIP=db1\\inst\nSQLSa=admin\nSQLPass=" + value + "\n");
        QString ip, sa, pass = QStringLiteral("x");
        ReadDBConfig(ip, sa, pass);
        EXPECT_EQ(ip, QStringLiteral("db1\\inst"));
        EXPECT_EQ(sa, QStringLiteral("admin"));
        EXPECT_TRUE(pass.isEmpty());
    }
}

TEST(Settings, SavedKeysReadBackAndKeepOtherLines)
{
    TestHome home;
    // The section and key are in lower case here and in upper case in the saves below, so the
    // writer has to match them without regard to case.
    home.write(kT3SettingsFile, "; written by hand\n[sys]\nsqlip=old\nOther=keep me\n\n[Extra]\nA=1\n");
    SaveT3Config(kT3SettingsFile, QStringLiteral("SYS"), QStringLiteral("SQLIP"), QStringLiteral("10.0.0.5,1433"));
    // The password is stored encrypted from its ANSI bytes, and ReadDBT3Config has to undo both
    // steps to give the same Chinese text back.
    SaveT3Config(kT3SettingsFile, QStringLiteral("SYS"), QStringLiteral("SQLPass"),
                 EncryptPWD(toAnsi(QStringLiteral("密码"))));
    SaveT3Config(kT3SettingsFile, QStringLiteral("SYS"), QStringLiteral("ConetOk"), QStringLiteral("1"));
    QString ip, sa, pass;
    ReadDBT3Config(ip, sa, pass);
    EXPECT_EQ(ip, QStringLiteral("10.0.0.5,1433"));
    // The file has no SQLSa line, so the user falls back to its default even though the address
    // comes from the file.
    EXPECT_EQ(sa, QStringLiteral("sa"));
    EXPECT_EQ(pass, QStringLiteral("密码"));
    EXPECT_TRUE(ReadDBConnetOk(0));
    EXPECT_FALSE(ReadDBConnetOk(1));
    const QString text = home.readText(kT3SettingsFile);
    EXPECT_TRUE(text.contains(QStringLiteral("; written by hand")));
    EXPECT_TRUE(text.contains(QStringLiteral("Other=keep me")));
    EXPECT_TRUE(text.contains(QStringLiteral("[Extra]\nA=1")));
    // One match in either case means the old sqlip line was replaced; an appended SQLIP would make
    // it two.
    EXPECT_EQ(text.count(QStringLiteral("SQLIP"), Qt::CaseInsensitive), 1);
}

TEST(Settings, FilesHoldingAPasswordAreOwnerOnly)
{
#ifdef Q_OS_WIN
    GTEST_SKIP() << "Windows has no owner-only mode bits: the settings live in the user's own folder under "
                    "%APPDATA%, which its ACL keeps to that user";
#endif
    TestHome home;
    SaveConfig(kVexaSettingsFile, QStringLiteral("SYS"), QStringLiteral("SQLPass"), EncryptPWD("pw"));
    // The mode is read from the file SaveConfig has just created, so it is the one the save itself
    // gives and not one left by an earlier file.
    const auto perms = QFileInfo(home.file(kVexaSettingsFile)).permissions();
    EXPECT_TRUE(perms & QFileDevice::ReadOwner);
    EXPECT_FALSE(
        perms & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup | QFileDevice::WriteOther));
}

TEST(Settings, UnwritableFolderIsSwallowed)
{
    TestHome home;
    // No folder can be created under /proc, so the save has to fail. SaveConfig must then return
    // normally, as its callers get no exception to handle.
    qputenv("VEXA_IMPORT_HOME", "/proc/definitely/not/writable");
    EXPECT_NO_THROW(SaveConfig(kVexaSettingsFile, QStringLiteral("SYS"), QStringLiteral("SQLIP"), QStringLiteral("x")));
}

// A settings file that is there but cannot be read is named, with the way out, before any
// connection is tried; only a file that is not there at all gives the defaults.
TEST(Settings, DamagedPasswordRaisesTheConversionErrorAndUnreadableFilesAreNamed)
{
    TestHome home;
    // The address is valid, so the throw can only come from the password, where 12ab does not
    // decode.
    home.write(kVexaSettingsFile, "[SYS]\nSQLIP=10.0.0.5\nSQLPass=12ab\n");
    QString ip, sa, pass;
    EXPECT_THROW(ReadDBConfig(ip, sa, pass), core::VexaError);

    // The ending all three messages share. The full text expected below is the file name, then the
    // reason of the case, then this.
    const QString wayOut = QStringLiteral(
        "。请在数据库服务器设置中重新链接服务器（会重写该文件），或删除该文件后重试。");
    const struct {
        const char* what;
        std::function<void()> make;
        QString why;
    } cases[] = {
        {"random bytes", [&] { home.write(kT3SettingsFile, QByteArray("\x00\xff\xfe garbage \x01\x02[[[=\n", 20)); },
         QStringLiteral("文件中没有[SYS]节的SQLIP项，文件可能已损坏")},
        {"no address", [&] { home.write(kT3SettingsFile, "[SYS]\nSQLSa=sa\nSQLPass=\n"); },
         QStringLiteral("文件中没有[SYS]节的SQLIP项，文件可能已损坏")},
        {"a folder",
         [&] {
             // The case before left a regular file under this name, and mkpath cannot make a
             // folder over it, so the file goes first. This case stands last because no file could
             // be written where the folder is.
             QFile::remove(home.file(kT3SettingsFile));
             QDir().mkpath(home.file(kT3SettingsFile));
         },
         QStringLiteral("同名的是一个文件夹，不是设置文件")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.make();
        try {
            // The line after this call is reached only if nothing was thrown, so a file accepted
            // by mistake fails the test instead of passing unnoticed.
            ReadDBT3Config(ip, sa, pass);
            ADD_FAILURE() << "an unreadable settings file must be refused";
        } catch (const core::VexaError& e) {
            EXPECT_EQ(e.message(), QStringLiteral("配置文件“ConfDBT3Ini.ini”无法读取：") + c.why + wayOut);
        }
    }
}

TEST(Settings, ADamagedPasswordIsReportedWithItsFileAndTheWayOut)
{
    TestHome home;
    struct Case {
        const QString& file;
        void (*read)(QString&, QString&, QString&);
    };
    // Both readers have the same signature, so one table runs the same damaged text through each
    // of them with its own file.
    const Case cases[] = {{kVexaSettingsFile, &ReadDBConfig}, {kT3SettingsFile, &ReadDBT3Config}};
    for (const Case& c : cases) {
        home.write(c.file, "[SYS]\nSQLIP=10.0.0.5\nSQLPass=12ab\n");
        QString ip, sa, pass;
        try {
            c.read(ip, sa, pass);
            ADD_FAILURE() << "a damaged password must be refused: " << c.file.toStdString();
        } catch (const core::VexaError& e) {
            EXPECT_TRUE(e.message().startsWith(
                QStringLiteral("保存的SQL密码无法读取（“12ab”不是有效的整数值），请重新输入密码并链接数据库。")))
                << e.message().toStdString();
            // The message ends with the full path in the platform's own separators, so the user
            // can tell which of the two files to mend.
            EXPECT_TRUE(e.message().endsWith(QDir::toNativeSeparators(home.file(c.file)))) << e.message().toStdString();
        }
        // The results are reference parameters filled one by one, so what was read before the
        // throw is still there for the caller.
        EXPECT_EQ(ip, QStringLiteral("10.0.0.5")) << "the address is read before the password";
    }
}

TEST(IniFileTest, ReadsGb18030AndIgnoresCase)
{
    TestHome home;
    QStringEncoder gbk("GB18030");
    ASSERT_TRUE(gbk.isValid());
    // The blanks around "Flag" and "0" are part of the test: both the key and its value have to be
    // trimmed for the flag to be found and read as false.
    const QByteArray bytes = gbk.encode(QStringLiteral("[Rule]\n新准则=4222\n  Flag = 0 \n"));
    home.write(QStringLiteral("AccountRule.ini"), bytes);
    const core::IniFile ini(home.file(QStringLiteral("AccountRule.ini")));
    EXPECT_EQ(ini.readString(QStringLiteral("rule"), QStringLiteral("新准则")), QStringLiteral("4222"));
    // The fallback is true, so false can only have come from the file; the missing key on the next
    // line gives the fallback itself.
    EXPECT_FALSE(ini.readBool(QStringLiteral("RULE"), QStringLiteral("flag"), true));
    EXPECT_TRUE(ini.readBool(QStringLiteral("RULE"), QStringLiteral("missing"), true));
}

TEST(IniFileTest, ReadsEveryEncodingAWindowsEditorSavesAndKeepsItsLinesOnWrite)
{
    TestHome home;
    const QString text = QStringLiteral("; 账套设置\r\n[SYS]\r\nSQLIP=财务服务器\\SQL2008\r\nSQLSa=会计\r\n");
    // QStringEncoder writes no byte order mark by default, so it is put in front by hand. For
    // UTF-16 it also tells the byte order: FF FE is little-endian, FE FF big-endian.
    auto encoded = [&](const char* codec, const QByteArray& bom) {
        QStringEncoder enc(codec);
        return bom + QByteArray(enc.encode(text));
    };
    struct Case {
        const char* what;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"UTF-8", text.toUtf8()},
        {"UTF-8 with BOM", encoded("UTF-8", "\xEF\xBB\xBF")},
        {"GB18030", encoded("GB18030", {})},
        {"UTF-16LE with BOM", encoded("UTF-16LE", "\xFF\xFE")},
        {"UTF-16BE with BOM", encoded("UTF-16BE", "\xFE\xFF")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        home.write(kVexaSettingsFile, c.bytes);
        QString ip, sa, pass;
        ReadDBConfig(ip, sa, pass);
        EXPECT_EQ(ip, QStringLiteral("财务服务器\\SQL2008"));
        EXPECT_EQ(sa, QStringLiteral("会计"));

        // Saving one more key rewrites a file that came in another encoding. The address, the user
        // and the comment line must survive that, so they are read again afterwards.
        SaveConfig(kVexaSettingsFile, QStringLiteral("SYS"), QStringLiteral("ConetOk"), QStringLiteral("1"));
        EXPECT_TRUE(ReadDBConnetOk(1));
        ReadDBConfig(ip, sa, pass);
        EXPECT_EQ(ip, QStringLiteral("财务服务器\\SQL2008"));
        EXPECT_EQ(sa, QStringLiteral("会计"));
        EXPECT_TRUE(core::IniFile::decode(home.read(kVexaSettingsFile)).contains(QStringLiteral("; 账套设置")));
    }
}

TEST(IniFileTest, IntegerFlagsFollowTheProfileRules)
{
    TestHome home;
    home.write(QStringLiteral("SysTem.ini"), "[UI]\nA=0\nB=2\nC=-1\nD=abc\nE=\n");
    const core::IniFile ini(home.file(QStringLiteral("SysTem.ini")));
    struct Case {
        const char* key;
        bool fallback;
        bool expect;
    };
    // Any number but 0 is true, so 2 and -1 both are. Text that is no number, an empty value and a
    // missing key give the fallback; D is tried with both fallbacks to show that the result
    // follows it.
    for (const Case& c : {Case{"A", true, false}, Case{"B", false, true}, Case{"C", false, true}, Case{"D", true, true},
                          Case{"D", false, false}, Case{"E", true, true}, Case{"Z", true, true}})
        EXPECT_EQ(ini.readBool(QStringLiteral("ui"), QString::fromLatin1(c.key), c.fallback), c.expect) << c.key;
}

TEST(IniFileTest, ListsTheKeysOfASectionAndRemovesOneSectionWhole)
{
    TestHome home;
    home.write(QStringLiteral("x.ini"), "; head\n[A]\nk1=1\n; note\n k2 = 2\n\n[b]\nk3=3\n[C]\nk4=4\n");
    core::IniFile ini(home.file(QStringLiteral("x.ini")));
    // The comment line between the keys is not listed, and " k2 = 2" is listed as k2 without its
    // blanks.
    EXPECT_EQ(ini.keys(QStringLiteral("a")), (QStringList{"k1", "k2"}));
    EXPECT_EQ(ini.keys(QStringLiteral("B")), (QStringList{"k3"}));
    EXPECT_TRUE(ini.keys(QStringLiteral("none")).isEmpty());
    EXPECT_TRUE(ini.removeSection(QStringLiteral("B")));
    // The second removal finds nothing and returns false, so the result tells whether a section
    // was there.
    EXPECT_FALSE(ini.removeSection(QStringLiteral("B")));
    ASSERT_TRUE(ini.save());
    // Only the lines from [b] up to [C] are gone. The blank line before [b] belongs to section A
    // and stays, as do the comments and the blanks around k2.
    EXPECT_EQ(home.read(QStringLiteral("x.ini")),
              platformText(QStringLiteral("; head\n[A]\nk1=1\n; note\n k2 = 2\n\n[C]\nk4=4\n")));
}

// The command line says the same before it tries the server the defaults would name.
TEST(Settings, TheCommandLineNamesAnUnreadableSettingsFile)
{
    TestHome home;
    // The length is given because the first byte is zero; without it the array would end there and
    // the file would be empty.
    home.write(kVexaSettingsFile, QByteArray("\x00\xff\xfe garbage \x01\x02", 14));
    const ProgramRun run = runProgram(builtProgram("vexa-import"), {QStringLiteral("accounts"), QStringLiteral("vexa")},
                                      home.path());
    // The refusal that the readers throw reaches the user as exit code 1 and the same message on
    // the error stream, with a prefix in front.
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err.trimmed(),
              QStringLiteral("错误信息: 配置文件“ConfDBIni.ini”无法读取：文件中没有[SYS]节的SQLIP项，文件可能已损坏。"
                             "请在数据库服务器设置中重新链接服务器（会重写该文件），或删除该文件后重试。"));
}
