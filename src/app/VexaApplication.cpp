#include "app/VexaApplication.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <QFontDatabase>
#include <QFontInfo>
#include <QStyleFactory>
#include <clocale>
#include <cstdio>

#include "app/Guard.h"
#include "core/Prompter.h"

namespace {
core::Prompter* g_errorPrompter = nullptr;

class StderrPrompter : public core::Prompter {
public:
    void info(const QString& text, const QString& title) override { print(title, text); }
    void error(const QString& text, const QString& title) override { print(title, text); }
    bool ask(const QString& text, const QString& title) override
    {
        print(title, text);
        return false;
    }

private:
    static void print(const QString& title, const QString& text)
    {
        const QByteArray b = (title + QStringLiteral(": ") + text + QLatin1Char('\n')).toUtf8();
        std::fwrite(b.constData(), 1, size_t(b.size()), stderr);
    }
};
} // namespace

VexaApplication::VexaApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool VexaApplication::notify(QObject* receiver, QEvent* event)
{
    bool handled = false;
    StderrPrompter fallback;
    core::Prompter& prompter = g_errorPrompter ? *g_errorPrompter : fallback;
    app::guarded(prompter, [&] { handled = QApplication::notify(receiver, event); });
    return handled;
}

void VexaApplication::setErrorPrompter(core::Prompter* prompter) { g_errorPrompter = prompter; }

namespace app {

QFont productFont()
{
    // Tahoma carries no Chinese glyphs; the CJK faces behind it in the list give them, and on
    // machines without Tahoma the first CJK face found serves for everything.
    QStringList families{QStringLiteral("Tahoma")};
    const QStringList cjk{QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Microsoft YaHei"),
                          QStringLiteral("SimSun"), QStringLiteral("Noto Sans CJK SC"),
                          QStringLiteral("Source Han Sans SC")};
    // A face is known by its English name too where the system lists it by its localized one
    // (文泉驿微米黑, 微软雅黑 on a Chinese Windows): such a face goes into the list by the name
    // the system lists, which the font matching finds without resolving aliases.
    const QStringList installed = QFontDatabase::families();
    const auto listedName = [&](const QString& f) -> QString {
        if (installed.contains(f, Qt::CaseInsensitive))
            return f;
        if (!QFontDatabase::hasFamily(f))
            return {};
        const QString resolved = QFontInfo(QFont(f)).family();
        return installed.contains(resolved, Qt::CaseInsensitive) ? resolved : f;
    };
    for (const QString& f : cjk)
        if (const QString name = listedName(f); !name.isEmpty() && !families.contains(name))
            families << name;
    if (listedName(QStringLiteral("Tahoma")).isEmpty() && families.size() > 1)
        families.removeFirst();
    QFont font;
    font.setFamilies(families);
    font.setPointSize(8);
    return font;
}

bool installChineseTranslations()
{
    static QTranslator* installed = nullptr;
    if (installed)
        return true;
    auto* translator = new QTranslator(QCoreApplication::instance());
    const QStringList folders{QLibraryInfo::path(QLibraryInfo::TranslationsPath),
                              QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("translations"))};
    for (const QString& folder : folders) {
        if (translator->load(QStringLiteral("qtbase_zh_CN"), folder)) {
            QCoreApplication::installTranslator(translator);
            installed = translator;
            return true;
        }
    }
    delete translator;
    return false;
}

#if !defined(Q_OS_WIN)
namespace {

bool isChinese(const QByteArray& locale) { return locale.startsWith("zh"); }

// The locale the C library and Qt would take from the environment: LC_ALL, then the category,
// then LANG.
QByteArray environmentLocale(const char* category)
{
    for (const char* name : {"LC_ALL", category, "LANG"}) {
        const QByteArray value = qgetenv(name);
        if (!value.isEmpty())
            return value;
    }
    return {};
}

} // namespace
#endif

void prepareProcessEnvironment()
{
#if !defined(Q_OS_WIN)
    // The product speaks Chinese whatever the desktop's language: Qt's own texts, dates and
    // the system locale the file dialogs ask follow the environment, so it names Chinese
    // before the application object reads it. The character type stays UTF-8; where the C
    // library has no Chinese locale, Qt still takes the name from the environment.
    if (!isChinese(environmentLocale("LC_MESSAGES")) || !isChinese(environmentLocale("LC_TIME"))
        || !isChinese(environmentLocale("LC_NUMERIC"))) {
        const char* chinese = "zh_CN.UTF-8";
        const bool libcHasIt = std::setlocale(LC_ALL, chinese) != nullptr;
        std::setlocale(LC_ALL, "C");
        qunsetenv("LC_ALL");
        for (const char* category : {"LC_MESSAGES", "LC_TIME", "LC_NUMERIC", "LC_MONETARY", "LC_COLLATE", "LC_PAPER",
                                     "LC_MEASUREMENT", "LC_NAME", "LC_ADDRESS", "LC_TELEPHONE"})
            qunsetenv(category);
        qputenv("LANG", chinese);
        qputenv("LC_CTYPE", libcHasIt ? QByteArray(chinese) : QByteArray("C.UTF-8"));
        qputenv("LANGUAGE", "zh_CN:zh");
    }
    // Qt wants a private runtime folder and says so at every start when the session has none;
    // the program makes its own, as Qt would, without the remark.
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        const QString folder = QDir::tempPath() + QStringLiteral("/runtime-")
                               + qEnvironmentVariable("USER", QStringLiteral("vexa"));
        QDir().mkpath(folder);
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const QFileInfo info(folder);
        if (info.isDir() && info.isWritable())
            qputenv("XDG_RUNTIME_DIR", QFile::encodeName(folder));
    }
#endif
}

void applyProductLook(QApplication& app)
{
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    installChineseTranslations();
    // Qt's own dialogs carry its Chinese texts; a desktop's native dialog would speak the
    // desktop's language.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion")))
        QApplication::setStyle(fusion);
    app.setFont(productFont());
}

} // namespace app
