// The Windows installer as the build's `installer` target makes it: a silent install into
// Program Files, the programs run from there on nothing but what it installed (each user's
// settings under their own %APPDATA%), the demo and an import of every example, and a silent
// uninstall that leaves the user's settings and account sets.
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include "RunProgram.h"

#include "demo/Demo.h"
#include "import/ImportRun.h"
#include "sheet/WorkbookReader.h"

namespace {

const QString kInstaller = QStringLiteral(VEXA_BUILD_DIR "/vexa-excel-import-" VEXA_VERSION "-setup.exe");
const QString kProduct = QStringLiteral("Vexa通用财务版Excel导入工具");

// A program as a user's shortcut starts it: no program folder set, the system's own folders
// on the PATH and nothing of the build's (so a DLL or plugin the installer forgot is missed).
ProgramRun run(const QString& program, const QStringList& args, const QString& appData)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("VEXA_IMPORT_HOME"));
    env.remove(QStringLiteral("QT_PLUGIN_PATH"));
    env.insert(QStringLiteral("PATH"), QStringLiteral("C:\\windows\\system32;C:\\windows"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    if (!appData.isEmpty())
        env.insert(QStringLiteral("APPDATA"), QDir::toNativeSeparators(appData));
    // The installer and the uninstaller under Wine take longer than the programs.
    return runProgram(program, args, env, {}, {}, 300000);
}

QString programFiles()
{
    QString dir = qEnvironmentVariable("ProgramW6432");
    if (dir.isEmpty())
        dir = qEnvironmentVariable("ProgramFiles");
    return QDir::fromNativeSeparators(dir);
}

QStringList filesUnder(const QString& dir)
{
    QStringList files;
    QDirIterator it(dir, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(dir).relativeFilePath(it.next());
    files.sort();
    return files;
}

} // namespace

TEST(WindowsInstaller, InstallsSilentlyRunsTheDemoAndEveryExampleAndUninstallsKeepingTheUsersFiles)
{
#ifndef Q_OS_WIN
    GTEST_SKIP() << "the Windows installer is made and tested by the Windows build (script/windows)";
#endif
    if (!QFileInfo::exists(kInstaller))
        GTEST_SKIP() << "the installer is not made: cmake --build build-windows --target installer";
    const QString installed = programFiles() + QStringLiteral("/vexa-excel-import");
    QTemporaryDir user;
    ASSERT_TRUE(user.isValid());
    const QString appData = user.filePath(QStringLiteral("AppData"));
    ASSERT_TRUE(QDir().mkpath(appData));

    const ProgramRun setup = run(kInstaller, {QStringLiteral("/S")}, appData);
    ASSERT_EQ(setup.exitCode, 0) << setup.err.toStdString();
    for (const char* file :
         {"vexa-excel-import.exe", "vexa-import.exe", "uninstall.exe", "Qt6Core.dll", "platforms/qwindows.dll",
          "sqldrivers/qsqlite.dll", "sqldrivers/qsqlodbc.dll", "translations/qtbase_zh_CN.qm", "help/index.html",
          "Backup/DBdemo.sys", "T3SQL", "examples/01-部门.xlsx", "UserFolder.ini"})
        EXPECT_TRUE(QFileInfo::exists(installed + QLatin1Char('/') + QString::fromUtf8(file))) << file;
    const QString menu = QDir::fromNativeSeparators(qEnvironmentVariable("ProgramData"))
                         + QStringLiteral("/Microsoft/Windows/Start Menu/Programs/") + kProduct;
    EXPECT_TRUE(QFileInfo::exists(menu + QLatin1Char('/') + kProduct + QStringLiteral(".lnk"))) << menu.toStdString();
    EXPECT_TRUE(QFileInfo::exists(menu + QStringLiteral("/帮助.lnk")));
    const QStringList installedFiles = filesUnder(installed);

    const QString cli = installed + QStringLiteral("/vexa-import.exe");
    const ProgramRun help = run(cli, {QStringLiteral("--help")}, appData);
    EXPECT_EQ(help.exitCode, 0) << help.err.toStdString();
    for (const char* verb : {"demo", "import", "create-account", "ufo"})
        EXPECT_TRUE(help.out.contains(QStringLiteral("  ") + QString::fromLatin1(verb) + QLatin1Char(' ')))
            << verb << "\n"
            << help.out.toStdString();

    // The demo: its servers where it is told, its settings in the user's own folder.
    const QString demoFolder = user.filePath(QStringLiteral("演示"));
    const ProgramRun demo = run(cli, {QStringLiteral("demo"), demoFolder}, appData);
    ASSERT_EQ(demo.exitCode, 0) << demo.out.toStdString() << demo.err.toStdString();
    const QString home = appData + QStringLiteral("/vexa-excel-import");
    EXPECT_TRUE(QFileInfo::exists(home + QStringLiteral("/ConfDBIni.ini")));
    EXPECT_EQ(filesUnder(installed), installedFiles) << "the installed folder is not the user's to write in";

    // Every example, in its order, from the installed folder.
    const QDir examples(installed + QStringLiteral("/examples"));
    const QRegularExpression name(QStringLiteral("^\\d\\d-(.+)\\.xlsx$"));
    const QStringList workbooks = examples.entryList({QStringLiteral("*.xlsx")}, QDir::Files, QDir::Name);
    EXPECT_EQ(workbooks.size(), int(imports::importKinds().size()));
    for (const QString& workbook : workbooks) {
        SCOPED_TRACE(workbook.toStdString());
        const auto m = name.match(workbook);
        const imports::ImportKind* kind = m.hasMatch() ? imports::importKindByName(m.captured(1)) : nullptr;
        ASSERT_NE(kind, nullptr);
        const int rows = sheet::readFirstSheet(examples.filePath(workbook)).rowCount();
        const ProgramRun r = run(cli,
                                 {QStringLiteral("import"), kind->name,
                                  QDir::toNativeSeparators(examples.filePath(workbook)), QStringLiteral("--account"),
                                  demo::kDemoAccountSet},
                                 appData);
        EXPECT_EQ(r.exitCode, 0) << r.out.toStdString() << r.err.toStdString();
        EXPECT_TRUE(r.out.endsWith(QStringLiteral("成功导入：%1行;失败：0行)\n").arg(rows))) << r.out.toStdString();
    }

    // The window starts from there too, in its screenshot mode.
    const QString png = user.filePath(QStringLiteral("window.png"));
    const ProgramRun window = run(installed + QStringLiteral("/vexa-excel-import.exe"),
                                  {QStringLiteral("--screenshot"), png}, appData);
    EXPECT_EQ(window.exitCode, 0) << window.err.toStdString();
    EXPECT_TRUE(QFileInfo(png).size() > 0);

    // The uninstaller copies itself aside and returns at once; the folder goes soon after.
    const ProgramRun uninstall = run(installed + QStringLiteral("/uninstall.exe"), {QStringLiteral("/S")}, appData);
    EXPECT_EQ(uninstall.exitCode, 0);
    QElapsedTimer waited;
    waited.start();
    while (QFileInfo::exists(installed) && waited.elapsed() < 60000)
        QThread::msleep(200);
    EXPECT_FALSE(QFileInfo::exists(installed)) << filesUnder(installed).join(QLatin1Char(' ')).toStdString();
    EXPECT_FALSE(QFileInfo::exists(menu));
    // The user's settings and the account sets stay.
    EXPECT_TRUE(QFileInfo::exists(home + QStringLiteral("/ConfDBIni.ini")));
    EXPECT_TRUE(QFileInfo(demoFolder).isDir());
}
