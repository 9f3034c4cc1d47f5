#pragma once
#include <QString>
#include <QStringList>
#include <functional>
#include <map>

#include "core/VexaError.h"

// Verbs of vexa-import. Each verb lives in its own file and registers itself with
// VEXA_CLI_VERB, so adding a verb touches nothing else.
namespace cli {

struct Verb {
    QString name;
    QString usage;   // e.g. "import dept FILE [--account NAME] [--clear]"
    QString summary; // one line for --help
    // Arguments after the verb; returns the exit code. Errors may be thrown as
    // core::VexaError and are printed by main.
    std::function<int(const QStringList& args)> run;
};

std::map<QString, Verb>& verbs();

struct VerbRegistration {
    explicit VerbRegistration(Verb v) { verbs()[v.name] = std::move(v); }
};

// A command line that cannot be read as written; main prints it and exits with 2.
class UsageError : public core::VexaError {
public:
    using core::VexaError::VexaError;
};

// Small helpers for the verbs' own argument lists.
// The value following --name, or the fallback when the option is missing. An option given
// as the last argument, without its value, raises UsageError instead of falling back: the
// user asked for something and must not silently get the default.
QString option(const QStringList& args, const QString& name, const QString& fallback = {});
bool flag(const QStringList& args, const QString& name);
// Arguments that are neither options nor option values (options that take a value must be
// listed in valued).
QStringList positional(const QStringList& args, const QStringList& valued = {});

// Output in UTF-8 whatever the locale.
void out(const QString& text);  // with a line end
void err(const QString& text);  // with a line end

} // namespace cli

#define VEXA_CLI_CONCAT2(a, b) a##b
#define VEXA_CLI_CONCAT(a, b) VEXA_CLI_CONCAT2(a, b)
#define VEXA_CLI_VERB(...) \
    static ::cli::VerbRegistration VEXA_CLI_CONCAT(vexaVerb_, __LINE__)(::cli::Verb{__VA_ARGS__})
