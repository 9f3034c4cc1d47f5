// The screenshot mode of the window program: it renders the window after the chosen steps,
// prints the messages a person would have seen and writes a PNG.

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

#include "RunProgram.h"
#include "TestHome.h"

namespace {

using Outcome = ProgramRun;

class ScreenshotTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        program = QStringLiteral(VEXA_BUILD_DIR "/vexa-excel-import" VEXA_EXE_SUFFIX);
        if (!QFileInfo::exists(program))
            GTEST_SKIP() << "the window program is not built: " << program.toStdString();
    }
    Outcome run(const QStringList& args) const { return runProgram(program, args, home.path()); }

    TestHome home;
    QString program;
};

TEST_F(ScreenshotTest, WritesThePictureOfTheWindow)
{
    const QString png = home.file(QStringLiteral("窗口.png"));
    const Outcome r = run({QStringLiteral("--screenshot"), png, QStringLiteral("--size"), QStringLiteral("1000x800")});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    QImage img(png);
    ASSERT_FALSE(img.isNull());
    EXPECT_EQ(img.size(), QSize(1000, 800));
    EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
}

TEST_F(ScreenshotTest, WithoutADisplayTheProgramAnswersInsteadOfAborting)
{
    // As on a server reached over ssh: no display and no platform chosen by the user.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        env.remove(QString::fromLatin1(name));
    env.insert(QStringLiteral("VEXA_IMPORT_HOME"), home.path());
    const auto run = [&](const QStringList& args) { return runProgram(program, args, env); };
    const QString png = home.file(QStringLiteral("无显示.png"));
    const struct {
        QStringList args;
        int exitCode;
        const char* says; // in the output or the error output
    } cases[] = {
        {{QStringLiteral("--screenshot"), png}, 0, ""},
        {{QStringLiteral("--version")}, 0, "15."},
        {{QStringLiteral("--help")}, 0, "--screenshot"},
        {{QStringLiteral("--help-all")}, 0, "-platform"},
        {{QStringLiteral("--help-all"), QStringLiteral("--account"), QStringLiteral("x")}, 0, "--press-help"},
        {{QStringLiteral("--no-such-option")}, 2, "no-such-option"},
#ifndef Q_OS_WIN
        // A Windows session always has its desktop, so there the window simply opens.
        {{}, 1, "没有可用的显示器（DISPLAY 未设置），无法打开窗口。"},
#endif
    };
    for (const auto& c : cases) {
        const Outcome r = run(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.args.join(QLatin1Char(' ')).toStdString() << "\n" << r.err.toStdString();
        EXPECT_TRUE((r.out + r.err).contains(QString::fromUtf8(c.says))) << r.out.toStdString() << r.err.toStdString();
    }
    EXPECT_FALSE(QImage(png).isNull());
}

TEST_F(ScreenshotTest, PrintsTheMessagesInsteadOfShowingThem)
{
    const QString png = home.file(QStringLiteral("vexa.png"));
    const Outcome r = run({QStringLiteral("--screenshot"), png, QStringLiteral("--tab"), QStringLiteral("Vexa"),
                           QStringLiteral("--item"), QStringLiteral("部门基本信息导入")});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    // One refusal for the tab change, one for the item.
    EXPECT_EQ(r.out, QStringLiteral("提示: 请先选择需要导入的账套!\n提示: 请先选择需要导入的账套!\n"));
    EXPECT_FALSE(QImage(png).isNull());
}

// Under the C locale and without a runtime folder the program still speaks Chinese and
// starts without Qt's remark about the folder.
TEST_F(ScreenshotTest, AnEnglishOrCLocaleStartsQuietlyInChinese)
{
    for (const char* locale : {"C", "en_US.UTF-8"}) {
        SCOPED_TRACE(locale);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        env.remove(QStringLiteral("LANGUAGE"));
        env.insert(QStringLiteral("LC_ALL"), QString::fromLatin1(locale));
        env.insert(QStringLiteral("LANG"), QString::fromLatin1(locale));
        env.insert(QStringLiteral("VEXA_IMPORT_HOME"), home.path());
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(program,
                {QStringLiteral("--screenshot"), home.file(QStringLiteral("c.png")), QStringLiteral("--help")});
        ASSERT_TRUE(p.waitForFinished(120000));
        EXPECT_EQ(p.exitCode(), 0);
        const QString out = QString::fromUtf8(p.readAllStandardOutput());
        const QString err = QString::fromUtf8(p.readAllStandardError());
        EXPECT_FALSE(err.contains(QStringLiteral("XDG_RUNTIME_DIR"))) << err.toStdString();
        EXPECT_FALSE(err.contains(QStringLiteral("locale"))) << err.toStdString();
        EXPECT_TRUE(out.contains(QStringLiteral("选项"))) << out.toStdString(); // Qt's own words, in Chinese
    }
}

// --press-help shows what 帮助 does where no browser is set up: the box that names the help
// file is printed and drawn over the picture (the picture differs from one without it).
TEST_F(ScreenshotTest, PressingHelpDrawsTheBoxItGives)
{
    home.write(QStringLiteral("help/index.html"), "<html></html>");
    const QString plain = home.file(QStringLiteral("plain.png"));
    const QString help = home.file(QStringLiteral("help.png"));
    ASSERT_EQ(run({QStringLiteral("--screenshot"), plain}).exitCode, 0);
    const Outcome r = run({QStringLiteral("--screenshot"), help, QStringLiteral("--press-help")});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.startsWith(QStringLiteral("提示: 无法自动打开帮助"))) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QDir::toNativeSeparators(QStringLiteral("help/index.html")))) << r.out.toStdString();
    const QImage a(plain), b(help);
    ASSERT_FALSE(a.isNull());
    ASSERT_EQ(a.size(), b.size());
    EXPECT_NE(a, b);
}

TEST_F(ScreenshotTest, RefusesWhatItCannotDoWithoutWritingAPicture)
{
    struct Case {
        QStringList args;
        const char* expectedError;
    };
    const QString png = home.file(QStringLiteral("x.png"));
    const Case cases[] = {
        {{QStringLiteral("--item"), QStringLiteral("没有这一项")}, "当前页签中没有导航项：没有这一项"},
        {{QStringLiteral("--tab"), QStringLiteral("Other")}, "没有可选的导航页签：Other"},
        {{QStringLiteral("--size"), QStringLiteral("big")}, "窗口大小"},
    };
    for (const Case& c : cases) {
        const Outcome r = run(QStringList{QStringLiteral("--screenshot"), png} + c.args);
        EXPECT_EQ(r.exitCode, 2) << c.expectedError;
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.expectedError))) << r.err.toStdString();
        EXPECT_FALSE(QFileInfo::exists(png));
    }

    home.write(QStringLiteral("SysTem.ini"), "[UI]\nbVisibleTarnSheet=0\n");
    const Outcome hidden = run({QStringLiteral("--screenshot"), png, QStringLiteral("--tab"), QStringLiteral("Vexa")});
    EXPECT_EQ(hidden.exitCode, 2) << "the general-import tab is not offered";
}

} // namespace
