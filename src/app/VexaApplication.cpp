#include "app/VexaApplication.h"

#include <QCoreApplication>
#include <QDir>
#include <QFont>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <QFontDatabase>
#include <QFontInfo>
#include <QStyleFactory>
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

void applyProductLook(QApplication& app)
{
    installChineseTranslations();
    if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion")))
        QApplication::setStyle(fusion);
    app.setFont(productFont());
}

} // namespace app
