#pragma once
#include <QApplication>

namespace core {
class Prompter;
}

// The program's application object. Its notify() is the last line of defence: an error that
// escapes an event handler not wrapped in app::guarded is shown in the error box instead of
// ending the program.
class VexaApplication : public QApplication {
    Q_OBJECT
public:
    VexaApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;

    // Where escaped errors are shown; without one they go to standard error.
    static void setErrorPrompter(core::Prompter* prompter);
};

namespace app {

// The text of plain message boxes; the Prompter's default title carries the same text.
inline const QString kApplicationTitle = QStringLiteral("提示");

// Before the application object: the environment names the Chinese locale (whatever the
// desktop's) and a private runtime folder when the session has none.
void prepareProcessEnvironment();

// The product's look: Qt's Fusion style and Tahoma 8 pt, falling back to a CJK-capable face
// for the Chinese texts. Shared by the program and the window tests.
void applyProductLook(QApplication& app);
QFont productFont();

// Qt's own Chinese texts for the standard dialogs and buttons (打开, 取消, 查找范围, ...): the
// translations of Qt's installation, else those in "translations" beside the program. Installed
// once per application; true when Qt's Chinese texts were found.
bool installChineseTranslations();

} // namespace app
