/*
 * Rethrows the stored exception to sort it by type; the catch-all comes last and, having no
 * message to read, shows a fixed text.
 */
#include "app/Guard.h"

#include "core/VexaError.h"

namespace app {

void showException(core::Prompter& prompter, std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const core::VexaError& e) {
        prompter.error(e.message(), e.title());
    } catch (const std::exception& e) {
        prompter.error(QString::fromUtf8(e.what()));
    } catch (...) {
        prompter.error(QStringLiteral("发生未知错误，操作已中止。"));
    }
}

} // namespace app
