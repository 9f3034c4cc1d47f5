#pragma once
#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <vector>

#include "core/VexaError.h"

// Verbs of vexa-import. Each verb lives in its own file and registers itself with
// VEXA_CLI_VERB, so adding a verb touches nothing else.
//
// A verb declares its positional arguments and its options once; from that one declaration
// the command line is parsed (QCommandLineParser: `--opt value` and `--opt=value`), checked
// before the verb runs (an unknown option, a missing value, a missing argument or option, a
// surplus argument: exit code 2, nothing done), and the usage line and `VERB --help` are
// written. The verb's body only reads what was given: cli::positional(args) (as many as
// declared, the required ones always there), cli::option(args, "--rows", fallback) and
// cli::flag(args, "--store"); reading an option it did not declare is a slip that throws.
// A password is never an option: any --pass…/--pwd… is refused for every verb.
//
//     int runShow(const cli::Args& args);
//     VEXA_CLI_VERB(.name = QStringLiteral("show"),
//                   .summary = QStringLiteral("显示工作簿第一个工作表"),
//                   .arguments = {{.name = QStringLiteral("FILE"), .description = QStringLiteral("工作簿文件")}},
//                   .options = {{QStringLiteral("--rows"), QStringLiteral("N"), QStringLiteral("只显示前N行")}},
//                   .run = runShow);
//
// A verb that works on the chosen account sets adds cli::accountSetOptions() (ChosenAccounts.h)
// with cli::join and calls cli::chooseAccountSets(args).
namespace cli {

// One option, spelled as on the command line.
struct Option {
    QString name = {};        // "--account"
    QString valueName = {};   // "NAME"; empty for a switch, which takes no value
    QString description = {}; // one line for --help
    bool required = false;
};

// One positional argument, in the order they are given.
struct Argument {
    QString name = {};        // "KIND", "FILE", "vexa|t3"
    QString description = {}; // one line for --help
    bool required = true;     // optional arguments come after the required ones
    QStringList choices = {}; // when not empty, the only values taken
    bool repeats = false;     // the last argument only: takes every further word
};

struct Verb;

// The command line of one verb after it has been checked against the declaration.
class Args {
public:
    Args(const Verb& verb, QStringList positional, std::map<QString, QStringList> values);
    const QStringList& positional() const { return positional_; }
    // Whether an option was given (a switch, or a valued option with its value).
    bool isSet(const QString& name) const;
    // The value of a valued option, or the fallback when it was not given.
    QString value(const QString& name, const QString& fallback = {}) const;

private:
    const Option& declared(const QString& name) const;
    const Verb* verb_;
    QStringList positional_;
    std::map<QString, QStringList> values_; // by option name; a switch has an empty list
};

struct Verb {
    QString name = {};
    QString summary = {}; // one line for `vexa-import --help`
    std::vector<Argument> arguments = {};
    std::vector<Option> options = {};
    // The arguments after the verb, checked; returns the exit code. Errors may be thrown as
    // core::VexaError (exit code 1) or UsageError (exit code 2) and are printed by main.
    std::function<int(const Args& args)> run = {};
    // Further text for --help after the options (tables of values the arguments take).
    std::function<QString()> details = {};
    // How this verb reads a password, told when one is given on the command line instead.
    QString password = {};

    // "import KIND FILE [--account NAME] [--clear]" — written from the declaration.
    QString usage() const;
    // The text of `vexa-import VERB --help`.
    QString help() const;
};

std::map<QString, Verb>& verbs();

struct VerbRegistration {
    explicit VerbRegistration(Verb v) { verbs()[v.name] = std::move(v); }
};

// A command line that cannot be read as written; main prints it with the verb's usage and
// exits with 2.
class UsageError : public core::VexaError {
public:
    using core::VexaError::VexaError;
};

// Runs one verb on the arguments after its name: --help, the checks, the body, the messages.
// Returns the exit code.
int runVerb(const Verb& verb, const QStringList& args);

// Shorthands for the verbs' bodies.
inline QString option(const Args& args, const QString& name, const QString& fallback = {})
{
    return args.value(name, fallback);
}
inline bool flag(const Args& args, const QString& name) { return args.isSet(name); }
inline QStringList positional(const Args& args) { return args.positional(); }

// Declarations put together: a verb's own options and shared ones (accountSetOptions()).
inline std::vector<Option> join(std::vector<Option> first, const std::vector<Option>& then)
{
    first.insert(first.end(), then.begin(), then.end());
    return first;
}

// "找不到文件：/home/li/导入/部门.xlsx": the file with its folder, so a name looked for in another
// folder than the user thought shows where at once.
QString missingFile(const QString& path);
// Raises core::VexaError with missingFile(path) unless path is a file.
void requireFile(const QString& path);

// Pads text to a width in terminal columns (a Chinese character takes two).
QString padded(const QString& text, int columns);

// Output in UTF-8 whatever the locale.
void out(const QString& text); // with a line end
void err(const QString& text); // with a line end

} // namespace cli

#define VEXA_CLI_CONCAT2(a, b) a##b
#define VEXA_CLI_CONCAT(a, b) VEXA_CLI_CONCAT2(a, b)
#define VEXA_CLI_VERB(...) static ::cli::VerbRegistration VEXA_CLI_CONCAT(vexaVerb_, __LINE__)(::cli::Verb{__VA_ARGS__})
