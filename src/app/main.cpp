#include <QByteArray>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QAction>
#include <QPixmap>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QUrl>
#include <QSize>
#include <cstdio>
#include <functional>
#include <vector>
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include "app/TfrmMain.h"
#include "app/VexaApplication.h"
#include "app/dialogs/ShowDBConfig.h"
#include "app/pages/T3UfoPage.h"
#include "core/Prompter.h"
#include "embedded/Backend.h"
#include "core/ThreadExit.h"

namespace {

void printLine(FILE* to, const QString& text)
{
    const QByteArray b = (text + QLatin1Char('\n')).toUtf8();
    std::fwrite(b.constData(), 1, size_t(b.size()), to);
    std::fflush(to);
}

// The options of the screenshot mode. Each is applied in its stage, in the order of the
// table: Prepare before any navigation (account sets, settings), Navigate for the tab and
// the item, Finish for what is done on the page reached (opening a file on it, ...).
enum class Stage { Prepare, Navigate, Finish };

struct ScreenshotOption {
    QString name;      // the option without its leading "--"
    QString valueName; // shown in the usage text; empty for a switch
    QString help;
    Stage stage;
    // Returns false with a reason when the option cannot be applied.
    std::function<bool(TfrmMain& window, const QString& value, QString& error)> apply;
};

const std::vector<ScreenshotOption>& screenshotOptions()
{
    // Choosing an account set goes through its server dialog, unshown, as confirming it there would.
    const auto chooseAccountSet = [](connections::ZTServer server) {
        return [server](TfrmMain& w, const QString& value, QString& error) {
            return w.confirmAccountSet(server == connections::ZTServer::Vexa, value, error);
        };
    };
    static const std::vector<ScreenshotOption> options{
        {QStringLiteral("account"), QStringLiteral("NAME"), QStringLiteral("先选择并确认Vexa账套（账套名或数据库名）"),
         Stage::Prepare, chooseAccountSet(connections::ZTServer::Vexa)},
        {QStringLiteral("t3"), QStringLiteral("NAME"), QStringLiteral("先选择并确认T3账套（账套名或数据库名）"),
         Stage::Prepare, chooseAccountSet(connections::ZTServer::T3)},
        {QStringLiteral("tab"), QStringLiteral("T3|Vexa"), QStringLiteral("选择导航页签"), Stage::Navigate,
         [](TfrmMain& w, const QString& value, QString& error) {
             QString caption = value;
             if (value.compare(QStringLiteral("T3"), Qt::CaseInsensitive) == 0)
                 caption = TfrmMain::kT3Tab;
             else if (value.compare(QStringLiteral("Vexa"), Qt::CaseInsensitive) == 0)
                 caption = TfrmMain::kPublicTab;
             if (w.selectTab(caption))
                 return true;
             error = QStringLiteral("没有可选的导航页签：%1").arg(value);
             return false;
         }},
        {QStringLiteral("item"), QStringLiteral("CAPTION"), QStringLiteral("点击当前页签中的导航项"), Stage::Navigate,
         [](TfrmMain& w, const QString& value, QString& error) {
             if (w.clickItem(value))
                 return true;
             error = QStringLiteral("当前页签中没有导航项：%1").arg(value);
             return false;
         }},
        {QStringLiteral("ufo-kind"), QStringLiteral("1|2|3"),
         QStringLiteral("--ufo 的报表种类：1 资产负债表（默认），2 现金流量表，3 利润表"), Stage::Finish,
         [](TfrmMain& w, const QString& value, QString& error) {
             if (value != QLatin1String("1") && value != QLatin1String("2") && value != QLatin1String("3")) {
                 error = QStringLiteral("报表种类应为 1、2 或 3：%1").arg(value);
                 return false;
             }
             w.state().T3UFOType = value;
             return true;
         }},
        {QStringLiteral("ufo"), QStringLiteral("FILE"),
         QStringLiteral("在T3UFO报表导入页按报表种类的按钮打开该报表文件"), Stage::Finish,
         [](TfrmMain& w, const QString& value, QString& error) {
             auto* page = w.findChild<T3UfoPage*>();
             if (!page) {
                 error = QStringLiteral("窗口中没有T3UFO报表导入页");
                 return false;
             }
             // The file takes the place of the open dialog; the button of the kind is pressed.
             page->chooseReportFile = [value] { return value; };
             const QString kind = w.state().T3UFOType;
             if (kind == QLatin1String("2"))
                 page->btnXJClick();
             else if (kind == QLatin1String("3"))
                 page->btnLRClick();
             else
                 page->btnZCClick();
             return true;
         }},
        {QStringLiteral("load"), QStringLiteral("FILE"),
         QStringLiteral("在当前导入页载入该工作簿（如点“请选择需要导入的Excel文档”右边的文件夹按钮后选择了它）"),
         Stage::Finish,
         [](TfrmMain& w, const QString& value, QString& error) {
             const QFileInfo file(value);
             if (!file.isFile()) {
                 error = QStringLiteral("找不到文件：%1").arg(QDir::toNativeSeparators(file.absoluteFilePath()));
                 return false;
             }
             // The file takes the place of the open dialog for this one load; the file field
             // shows it as given.
             auto dialog = std::move(w.chooseOpenFile);
             w.chooseOpenFile = [value](const QString&) { return value; };
             w.ui().bedtLoadExcelButton->trigger();
             w.chooseOpenFile = std::move(dialog);
             return true;
         }},
        {QStringLiteral("press-import"),
         {},
         QStringLiteral("载入后按当前页的“导入”按钮"),
         Stage::Finish,
         [](TfrmMain& w, const QString&, QString&) {
             w.ui().btnGOAccount->click();
             return true;
         }},
        {QStringLiteral("press-help"),
         {},
         QStringLiteral("最后按“帮助”按钮（截图时视作没有可用的浏览器，截图中画出它给出的提示框）"),
         Stage::Finish,
         [](TfrmMain& w, const QString&, QString&) {
             w.ui().btnHelp->click();
             return true;
         }},
    };
    return options;
}

// The screenshot mode's prompter: prints every box as the command line does and keeps the
// last one, so a picture of what a button does can show the box it gave.
class ScreenshotPrompter : public core::StdoutPrompter {
public:
    void info(const QString& text, const QString& title) override
    {
        core::StdoutPrompter::info(text, title);
        keep(text, title, QMessageBox::Information);
    }
    void error(const QString& text, const QString& title) override
    {
        core::StdoutPrompter::error(text, title);
        keep(text, title, QMessageBox::Critical);
    }
    bool ask(const QString& text, const QString& title) override
    {
        keep(text, title, QMessageBox::Question);
        return core::StdoutPrompter::ask(text, title);
    }
    bool hasBox() const { return !m_text.isEmpty(); }
    // Draws the last box centred over the picture of the window.
    void drawLastBox(QWidget& window, QPixmap& picture) const
    {
        QMessageBox box(m_icon, m_title, m_text, QMessageBox::Ok, &window);
        box.adjustSize();
        box.ensurePolished();
        const QPixmap boxPicture = box.grab();
        QPainter painter(&picture);
        const QPoint at((picture.width() - boxPicture.width()) / 2, (picture.height() - boxPicture.height()) / 2);
        painter.fillRect(QRect(at, boxPicture.size()).adjusted(-1, -1, 1, 1), Qt::darkGray);
        painter.drawPixmap(at, boxPicture);
    }

private:
    void keep(const QString& text, const QString& title, QMessageBox::Icon icon)
    {
        m_text = text;
        m_title = title;
        m_icon = icon;
    }
    QString m_text, m_title;
    QMessageBox::Icon m_icon = QMessageBox::Information;
};

QSize parseSize(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char('x'));
    if (parts.size() != 2)
        return {};
    bool okW = false, okH = false;
    const int w = parts[0].toInt(&okW);
    const int h = parts[1].toInt(&okH);
    return okW && okH && w > 0 && h > 0 ? QSize(w, h) : QSize();
}

// What --help-all adds to --help: the options every Qt program takes.
QString qtOptionsHelp()
{
    return QStringLiteral(
        "\nQt 的通用选项：\n"
        "  -platform 名称[:选项]     使用该显示平台插件（如 xcb、wayland、offscreen）\n"
        "  -display 显示器           X11 下使用的显示器\n"
        "  -style 样式               界面样式（默认 Fusion）\n"
        "  -stylesheet 文件          应用该样式表\n"
        "  -qwindowgeometry 几何     主窗口的大小与位置，如 1024x700+0+0\n"
        "  -qwindowtitle 标题        主窗口的标题\n"
        "  -reverse                  从右到左布局\n");
}

// Applies the start options given, stage by stage; false (the reason printed) when one cannot
// be applied.
bool applyStartOptions(TfrmMain& window, const QCommandLineParser& parser)
{
    for (Stage stage : {Stage::Prepare, Stage::Navigate, Stage::Finish}) {
        for (const ScreenshotOption& opt : screenshotOptions()) {
            if (opt.stage != stage || !parser.isSet(opt.name))
                continue;
            QString error;
            bool ok = false;
            window.guarded([&] { ok = opt.apply(window, parser.value(opt.name), error); });
            if (!ok) {
                if (!error.isEmpty())
                    printLine(stderr, error);
                return false;
            }
            QCoreApplication::processEvents();
        }
    }
    return true;
}

// Renders the window as a person would see it after the chosen steps and writes it as PNG.
// Message boxes are printed instead of shown, so the mode runs without anybody at the screen.
int runScreenshot(QCommandLineParser& parser)
{
    ScreenshotPrompter prompter;
    VexaApplication::setErrorPrompter(&prompter);
    struct Reset {
        ~Reset() { VexaApplication::setErrorPrompter(nullptr); }
    } reset;
    TfrmMain window(&prompter);
    // Nothing is opened on the desktop from a picture being taken: 帮助 shows what it does
    // where no browser is set up.
    window.openUrl = [](const QUrl&) { return false; };

    QSize size(1100, 900);
    if (parser.isSet(QStringLiteral("size"))) {
        size = parseSize(parser.value(QStringLiteral("size")));
        if (!size.isValid()) {
            printLine(stderr, QStringLiteral("窗口大小应写成 宽x高，例如 1100x900"));
            return 2;
        }
    }
    window.resize(size);
    window.show();
    QCoreApplication::processEvents();
    if (!applyStartOptions(window, parser))
        return 2;
    QCoreApplication::processEvents();

    const QString file = parser.value(QStringLiteral("screenshot"));
    QPixmap picture = window.grab();
    if (parser.isSet(QStringLiteral("press-help")) && prompter.hasBox())
        prompter.drawLastBox(window, picture);
    if (!picture.save(file, "PNG")) {
        printLine(stderr, QStringLiteral("无法写入截图文件：%1").arg(file));
        return 1;
    }
    return 0;
}

// Picks the offscreen platform where no window can be shown, so that the program still answers
// instead of aborting in the platform plugin: always for the screenshot mode, and on a Linux
// machine without a display for everything else (help, version, a mistyped option) — the window
// itself then refuses with a message (see main). A platform named in QT_QPA_PLATFORM is kept.
// Returns true when the window could not be shown on the platform chosen.
bool chooseOffscreenWhereNoWindowCanShow(int argc, char** argv)
{
    if (qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        return false;
    for (int i = 1; i < argc; ++i) {
        const QByteArray a(argv[i]);
        if (a == "--screenshot" || a == "-screenshot" || a.startsWith("--screenshot=")
            || a.startsWith("-screenshot=")) {
            qputenv("QT_QPA_PLATFORM", "offscreen");
#ifdef Q_OS_WIN
            // Off the screen Qt reads its fonts from a folder rather than from the system:
            // the system's own, which hold the Chinese faces.
            if (!qEnvironmentVariableIsSet("QT_QPA_FONTDIR") && qEnvironmentVariableIsSet("WINDIR"))
                qputenv("QT_QPA_FONTDIR", (qEnvironmentVariable("WINDIR") + QStringLiteral("\\Fonts")).toUtf8());
#endif
            return false;
        }
    }
#if defined(Q_OS_LINUX)
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return true;
    }
#endif
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    core::keepThreadExitInOrder();
#ifdef _WIN32
    // What the window prints (its screenshot mode, its messages without a display) ends its
    // lines with LF as everywhere, not with the CRLF of the C library's text mode.
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
#endif
    embedded::registerBackend();
    app::prepareProcessEnvironment();
    const bool noDisplay = chooseOffscreenWhereNoWindowCanShow(argc, argv);
    VexaApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("vexa-excel-import"));
    QCoreApplication::setApplicationVersion(QStringLiteral(VEXA_VERSION));
    app::applyProductLook(app);

    QCommandLineParser parser;
    parser.setApplicationDescription(TfrmMain::kCaption);
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOption(
        {QStringLiteral("screenshot"), QStringLiteral("显示窗口后写入PNG截图并退出"), QStringLiteral("FILE")});
    parser.addOption({QStringLiteral("size"), QStringLiteral("截图时的窗口大小，默认1100x900"), QStringLiteral("WxH")});
    for (const ScreenshotOption& opt : screenshotOptions())
        parser.addOption({opt.name, opt.help, opt.valueName});
    if (!parser.parse(QCoreApplication::arguments())) {
        printLine(stderr, parser.errorText());
        return 2;
    }
    // Help and version are printed, with or without a display, and nothing else is done.
    if (parser.isSet(QStringLiteral("help")) || parser.isSet(QStringLiteral("help-all"))) {
        printLine(stdout, parser.helpText() + (parser.isSet(QStringLiteral("help-all")) ? qtOptionsHelp() : QString()));
        return 0;
    }
    if (parser.isSet(QStringLiteral("version"))) {
        printLine(stdout,
                  QCoreApplication::applicationName() + QLatin1Char(' ') + QCoreApplication::applicationVersion());
        return 0;
    }

    if (parser.isSet(QStringLiteral("screenshot")))
        return runScreenshot(parser);

    if (noDisplay) {
        printLine(stderr,
                  QStringLiteral("没有可用的显示器（DISPLAY 未设置），无法打开窗口。"
                                 "请在图形桌面中启动，或用 xvfb-run 启动，或用 --screenshot 文件名 写出窗口截图。"));
        return 1;
    }

    TfrmMain window;
    VexaApplication::setErrorPrompter(&window.prompter());
    window.show();
    // The account sets, tab and page named at start are chosen as a person would choose them,
    // so the window opens ready for work (script/run starts it on the demo account sets). One
    // that cannot be chosen (the settings now name another server) is told, and the window
    // stays open for the person to choose by hand.
    if (!applyStartOptions(window, parser))
        printLine(stderr, QStringLiteral("窗口已打开，其余的启动选项未执行。"));
    const int rc = app.exec();
    VexaApplication::setErrorPrompter(nullptr);
    return rc;
}
