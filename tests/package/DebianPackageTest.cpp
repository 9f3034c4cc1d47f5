// The Debian package as cpack builds it from this build: what it holds, what it asks for, and
// that the programs it installs run from where it puts them, on their own program folder.
#include <algorithm>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "RunProgram.h"

namespace {

// A program as a user starts it: no program folder set, a home of the test's own.
ProgramRun run(const QString& program, const QStringList& args, const QString& home = {})
{
    // The changes go into a copy of the environment for the child process, so the test process
    // keeps its own. XDG_DATA_HOME has to go because it would override the default .local/share
    // under HOME, which is where the tests look for the user's program folder.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("VEXA_IMPORT_HOME"));
    env.remove(QStringLiteral("XDG_DATA_HOME"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // Without a home the child keeps the caller's HOME, as the cpack and dpkg calls do.
    if (!home.isEmpty())
        env.insert(QStringLiteral("HOME"), home);
    // Making the package runs cpack over the whole build.
    return runProgram(program, args, env, {}, {}, 300000);
}

class DebianPackage : public ::testing::Test {
protected:
    // Runs once for the suite, so the slow cpack run is shared by the tests through the two static
    // members. A missing tool returns with dir still null, which SetUp turns into a skip.
    static void SetUpTestSuite()
    {
#ifdef Q_OS_WIN
        return;
#endif
        if (QStandardPaths::findExecutable(QStringLiteral("dpkg-deb")).isEmpty()
            || !QFileInfo::exists(QStringLiteral(VEXA_CPACK_COMMAND)))
            return;
        // Set before cpack runs: if the build then fails, dir is set but deb stays empty, and
        // SetUp fails each test instead of skipping it.
        dir = std::make_unique<QTemporaryDir>();
        // -G picks the DEB generator whatever the configuration lists, and -B puts the package
        // into the temporary folder rather than the build tree.
        const ProgramRun made = run(QStringLiteral(VEXA_CPACK_COMMAND),
                                    {QStringLiteral("-G"), QStringLiteral("DEB"), QStringLiteral("--config"),
                                     QStringLiteral(VEXA_BUILD_DIR "/CPackConfig.cmake"), QStringLiteral("-B"),
                                     dir->path()});
        ASSERT_EQ(made.exitCode, 0) << made.out.toStdString() << made.err.toStdString();
        const QStringList debs = QDir(dir->path()).entryList({QStringLiteral("*.deb")}, QDir::Files);
        // Exactly one package is required, so that first() below cannot be empty or pick among
        // several.
        ASSERT_EQ(debs.size(), 1) << made.out.toStdString();
        deb = QDir(dir->path()).filePath(debs.first());
    }
    // Destroying the QTemporaryDir deletes the folder and the package in it.
    static void TearDownTestSuite() { dir.reset(); }

    void SetUp() override
    {
#ifdef Q_OS_WIN
        GTEST_SKIP() << "the Debian package is built on Linux; the Windows build has its installer instead";
#endif
        if (!dir)
            GTEST_SKIP() << "dpkg-deb or cpack is missing";
        // A fatal failure in SetUp keeps the test body from running, so no test calls dpkg with an
        // empty package path.
        ASSERT_FALSE(deb.isEmpty());
    }

    inline static std::unique_ptr<QTemporaryDir> dir;
    inline static QString deb;
};

} // namespace

TEST_F(DebianPackage, HoldsBothProgramsTheScriptsTheTemplateTheHelpAndTheDesktopEntry)
{
    const ProgramRun listed = run(QStringLiteral("dpkg-deb"), {QStringLiteral("-c"), deb});
    ASSERT_EQ(listed.exitCode, 0) << listed.err.toStdString();
    QStringList files;
    // The listing has columns like those of tar, and the last space-separated field is taken: "...
    // 0:00 ./usr/bin/vexa-import" gives "./usr/bin/vexa-import". A wanted path must therefore hold
    // no space and be no symbolic link, whose line ends in its target.
    for (const QString& line : listed.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        files << line.section(QLatin1Char(' '), -1); // the path ends the line
    for (const char* wanted :
         {"./opt/vexa-excel-import/vexa-excel-import", "./opt/vexa-excel-import/vexa-import",
          "./opt/vexa-excel-import/T3SQL/T3科目验证.sql", "./opt/vexa-excel-import/T3SQL/embedded/T3科目验证.sql",
          "./opt/vexa-excel-import/Backup/DBdemo.sys", "./opt/vexa-excel-import/help/index.html",
          "./usr/bin/vexa-import", "./usr/bin/vexa-excel-import", "./usr/share/applications/vexa-excel-import.desktop",
          "./usr/share/icons/hicolor/scalable/apps/vexa-excel-import.svg",
          "./usr/share/icons/hicolor/64x64/apps/vexa-excel-import.png", "./opt/vexa-excel-import/examples/01-部门.xlsx",
          "./opt/vexa-excel-import/examples/10-凭证.xlsx", "./opt/vexa-excel-import/examples/source/01-部门.csv"})
        EXPECT_TRUE(files.contains(QString::fromUtf8(wanted))) << wanted << "\n" << listed.out.toStdString();
    // Every script of the source tree, in both dialects.
    const QDir scripts(QStringLiteral(VEXA_BUILD_DIR "/T3SQL"));
    // The names come from the build's folder, so a script added there is expected in the package
    // without a change here.
    for (const QString& name : scripts.entryList({QStringLiteral("*.sql")}, QDir::Files))
        EXPECT_TRUE(files.contains(QStringLiteral("./opt/vexa-excel-import/T3SQL/") + name)) << name.toStdString();

    // With a field name, -f prints that field's value alone. The names are looked for as
    // substrings, so a version bound or a suffix after one does not matter. Qt loads its SQL
    // drivers as plugins at run time, so the programs' linked libraries alone would not reveal
    // them.
    const ProgramRun depends = run(QStringLiteral("dpkg-deb"), {QStringLiteral("-f"), deb, QStringLiteral("Depends")});
    for (const char* library :
         {"libqt6core6", "libqt6widgets6", "libqt6sql6-sqlite", "libqt6sql6-odbc", "qt6-translations-l10n"})
        EXPECT_TRUE(depends.out.contains(QString::fromLatin1(library))) << depends.out.toStdString();
}

TEST_F(DebianPackage, TheInstalledProgramsRunOnAProgramFolderOfTheUsersOwn)
{
    // One folder stands for the file system's root, the other for the user's home. dpkg -x only
    // unpacks: it needs no root rights, runs no maintainer scripts and registers nothing with the
    // system.
    QTemporaryDir root, home;
    const ProgramRun unpacked = run(QStringLiteral("dpkg"), {QStringLiteral("-x"), deb, root.path()});
    ASSERT_EQ(unpacked.exitCode, 0) << unpacked.err.toStdString();
    const QString cli = root.filePath(QStringLiteral("usr/bin/vexa-import"));

    // The first start through the launcher in this empty home; the links checked below must exist
    // after it. The output is compared whole, so the launcher may print nothing of its own to
    // standard output.
    ProgramRun r = run(cli, {QStringLiteral("--version")}, home.path());
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QStringLiteral(VEXA_VERSION "\n"));
    // The program itself, started without its launcher, answers as well.
    EXPECT_EQ(run(root.filePath(QStringLiteral("opt/vexa-excel-import/vexa-import")), {QStringLiteral("--version")})
                  .out,
              QStringLiteral(VEXA_VERSION "\n"));

    // The user's program folder links the installed scripts, template and help.
    const QDir folder(home.filePath(QStringLiteral(".local/share/vexa-excel-import")));
    for (const char* item : {"T3SQL", "Backup", "help", "examples"}) {
        const QFileInfo link(folder.filePath(QString::fromLatin1(item)));
        EXPECT_TRUE(link.isSymLink()) << item;
        // Both sides are resolved, since the temporary folder's own path may run through a link.
        EXPECT_EQ(link.canonicalFilePath(),
                  QFileInfo(root.filePath(QStringLiteral("opt/vexa-excel-import/") + QString::fromLatin1(item)))
                      .canonicalFilePath());
    }

    // The demo, a new account set from the installed template and the installed T3 scripts.
    r = run(cli, {QStringLiteral("demo")}, home.path());
    // Each command is a process of its own, so what one leaves for the next lies on disk; that is
    // why they all get the same home, and why a failed demo or use ends the test.
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("（已存在，保留原文件）"))) << r.out.toStdString();
    r = run(cli, {QStringLiteral("use"), QStringLiteral("t3"), QStringLiteral("001_2014")}, home.path());
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    r = run(cli,
            {QStringLiteral("create-account"), QStringLiteral("新账套"), QStringLiteral("--t3"),
             QStringLiteral("001_2014")},
            home.path());
    EXPECT_EQ(r.exitCode, 0) << r.out.toStdString() << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("已创建账套“新账套”"))) << r.out.toStdString();
    r = run(cli, {QStringLiteral("t3check"), QStringLiteral("部门")}, home.path());
    EXPECT_EQ(r.exitCode, 0) << r.out.toStdString() << r.err.toStdString();

    // The window starts from its launcher too.
    const QString png = home.filePath(QStringLiteral("窗口.png"));
    r = run(root.filePath(QStringLiteral("usr/bin/vexa-excel-import")), {QStringLiteral("--screenshot"), png},
            home.path());
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    // QFileInfo gives size 0 for a missing file, so this one check covers both a missing and an
    // empty picture.
    EXPECT_TRUE(QFileInfo(png).size() > 0);
}

TEST_F(DebianPackage, TheDesktopEntryStartsTheWindowWithTheInstalledIcon)
{
    QTemporaryDir root;
    ASSERT_EQ(run(QStringLiteral("dpkg"), {QStringLiteral("-x"), deb, root.path()}).exitCode, 0);
    QFile entry(root.filePath(QStringLiteral("usr/share/applications/vexa-excel-import.desktop")));
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(entry.readAll()).split(QLatin1Char('\n'));
    EXPECT_EQ(lines.first(), QStringLiteral("[Desktop Entry]"));
    // Whole lines are compared. Exec names no folder, so the desktop finds the program on its
    // PATH, which is why a launcher in usr/bin is checked below.
    for (const char* line : {"Type=Application", "Exec=vexa-excel-import", "Icon=vexa-excel-import", "Terminal=false",
                             "Name[zh_CN]=Vexa通用财务版Excel导入工具"})
        EXPECT_TRUE(lines.contains(QString::fromUtf8(line))) << line;
    // The product speaks Chinese: the entry's default texts are Chinese whatever the desktop's
    // language, the English ones only for an English desktop.
    for (const char* key : {"Name=", "GenericName=", "Comment="}) {
        const QString k = QString::fromLatin1(key);
        // The key includes its equals sign, so "Name=" matches neither "Name[zh_CN]=" nor
        // "GenericName=": only the entry without a language is found.
        const auto line = std::find_if(lines.begin(), lines.end(), [&](const QString& l) { return l.startsWith(k); });
        ASSERT_NE(line, lines.end()) << key;
        const QString value = line->mid(k.size());
        // The range is the main block of Chinese characters, and one is enough: "Vexa通用" passes at
        // 通, U+901A.
        EXPECT_TRUE(std::any_of(value.begin(), value.end(), [](QChar c) {
            return c.unicode() >= 0x4E00 && c.unicode() <= 0x9FFF;
        })) << line->toStdString();
    }
    EXPECT_TRUE(lines.contains(QStringLiteral("Name=Vexa通用财务版Excel导入工具")));
    EXPECT_TRUE(QFileInfo(root.filePath(QStringLiteral("usr/bin/vexa-excel-import"))).isExecutable());
    // Each PNG is of the size its folder names (read from the PNG's header chunk).
    for (const char* size : {"48x48", "64x64", "128x128", "256x256"}) {
        QFile icon(root.filePath(
            QStringLiteral("usr/share/icons/hicolor/%1/apps/vexa-excel-import.png").arg(QString::fromLatin1(size))));
        ASSERT_TRUE(icon.open(QIODevice::ReadOnly)) << size;
        // A PNG opens with 8 signature bytes, then the first chunk's 4-byte length and 4-byte
        // type, IHDR, at offset 12. Its data starts with the width at 16 and the height at 20,
        // which makes 24 bytes.
        const QByteArray head = icon.read(24);
        ASSERT_EQ(head.size(), 24);
        EXPECT_TRUE(head.startsWith("\x89PNG\r\n\x1a\n") && head.mid(12, 4) == "IHDR") << size;
        // PNG numbers are big-endian. The uchar cast matters where char is signed: a width of 128
        // is 00 00 00 80, and 0x80 would otherwise widen to -128.
        auto be32 = [&](int at) {
            return (uchar(head[at]) << 24) | (uchar(head[at + 1]) << 16) | (uchar(head[at + 2]) << 8)
                   | uchar(head[at + 3]);
        };
        EXPECT_EQ(QStringLiteral("%1x%2").arg(be32(16)).arg(be32(20)), QString::fromLatin1(size));
    }
}

// A link of the user's program folder whose target is gone is pointed at the installed item
// again, or removed when the package has none; a folder of the user's own stays.
TEST_F(DebianPackage, TheLauncherMendsOrRemovesLinksWhoseTargetIsGone)
{
    QTemporaryDir root, home;
    ASSERT_EQ(run(QStringLiteral("dpkg"), {QStringLiteral("-x"), deb, root.path()}).exitCode, 0);
    const QDir installed(root.filePath(QStringLiteral("opt/vexa-excel-import")));
    // Takes help out of the unpacked package, to make the case of a link with no installed item to
    // point to.
    ASSERT_TRUE(QDir(installed.filePath(QStringLiteral("help"))).removeRecursively());
    const QDir folder(home.filePath(QStringLiteral(".local/share/vexa-excel-import")));
    ASSERT_TRUE(QDir().mkpath(folder.path()));
    const QString gone = home.filePath(QStringLiteral("removed-package"));
    // The target folder is never created, so the three links dangle from the start; making a
    // symbolic link does not need its target.
    for (const char* item : {"Backup", "T3SQL", "help"})
        ASSERT_TRUE(QFile::link(gone + QLatin1Char('/') + QString::fromLatin1(item),
                                folder.filePath(QString::fromLatin1(item))));
    // A real, empty folder under the name of an item the package does have, which the launcher
    // might wrongly replace with a link.
    ASSERT_TRUE(QDir().mkpath(folder.filePath(QStringLiteral("examples"))));

    // Any command would do: it is the launcher's work before the program starts that is tested.
    const ProgramRun r = run(root.filePath(QStringLiteral("usr/bin/vexa-import")), {QStringLiteral("--version")},
                             home.path());
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    for (const char* item : {"Backup", "T3SQL"}) {
        const QFileInfo link(folder.filePath(QString::fromLatin1(item)));
        EXPECT_TRUE(link.isSymLink()) << item;
        EXPECT_EQ(link.canonicalFilePath(),
                  QFileInfo(installed.filePath(QString::fromLatin1(item))).canonicalFilePath())
            << item;
    }
    const QFileInfo help(folder.filePath(QStringLiteral("help")));
    // exists() follows the link and is false for a dangling one as well, so isSymLink() is needed
    // to show that the link itself is gone.
    EXPECT_FALSE(help.exists() || help.isSymLink()) << "a link to nothing is removed";
    const QFileInfo examples(folder.filePath(QStringLiteral("examples")));
    // isDir() is also true for a link to a folder, hence the second condition.
    EXPECT_TRUE(examples.isDir() && !examples.isSymLink()) << "the user's own folder stays";
}
