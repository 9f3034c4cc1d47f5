/*
 * Turns a verb's declaration into a working command line: parsing, checks, usage text and the run
 * itself. runVerb hands the arguments to parseCommandLine, which returns checked values or throws
 * UsageError before the verb's body starts; the body then reads them through Args. The Qt parser
 * knows options by their bare names, while Parsed::values and Args use the declared spelling with
 * dashes, so bare() has to be applied whenever the two meet. Help ends with 0, a refused command
 * line with 2, other exceptions with 1, and otherwise the body's own result counts.
 */
#include "cli/Verb.h"

#include "cli/Console.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <cstdio>
#include <stdexcept>

namespace cli {

namespace {

const QString kProgram = QStringLiteral("vexa-import");

// --help and -h belong to every verb; they are not part of a verb's declaration.
const QStringList kHelpNames{QStringLiteral("h"), QStringLiteral("help")};

// The option's name without its leading dashes, as QCommandLineParser keeps it.
QString bare(const QString& name)
{
    // "--rows" and "-rows" both become "rows", which lets the two spellings be compared; a word
    // made of dashes alone becomes empty.
    int i = 0;
    while (i < name.size() && name[i] == QLatin1Char('-'))
        ++i;
    return name.mid(i);
}

// The arguments up to "--", after which everything is a positional argument.
QStringList optionPart(const QStringList& args)
{
    // For `FILE --yes -- --passage` this leaves FILE and --yes, so the file name "--passage" is
    // not taken for a password.
    const qsizetype end = args.indexOf(QStringLiteral("--"));
    return end < 0 ? args : args.mid(0, end);
}

// A password given as an option is refused whatever the verb: the argument list is readable
// by other users of the machine. Checked before anything else, so the value is never taken
// for an argument either.
bool looksLikePassword(const QString& arg)
{
    // A word without a leading dash passes, so a file called password.xlsx can still be an
    // argument.
    if (!arg.startsWith(QLatin1Char('-')))
        return false;
    // The test is on the prefix and ignores case: "--password=abc", "-Pwd" and "--passphrase" all
    // match. A verb therefore cannot use an option whose name begins with either prefix.
    const QString name = bare(arg);
    return name.startsWith(QStringLiteral("pass"), Qt::CaseInsensitive)
           || name.startsWith(QStringLiteral("pwd"), Qt::CaseInsensitive);
}

// With help set, the other two members stay empty, because parsing returns before it fills or
// checks them.
struct Parsed {
    bool help = false;
    QStringList positional;
    std::map<QString, QStringList> values;
};

// The result points into verb.options and holds as long as that vector is unchanged. It is null
// for an undeclared name, and for help, which is not in the declaration.
const Option* findOption(const Verb& verb, const QString& bareName)
{
    for (const Option& o : verb.options)
        if (bare(o.name) == bareName)
            return &o;
    return nullptr;
}

// What QCommandLineParser refused, said in the user's language and naming the option as the
// user wrote it.
QString parseFailure(const Verb& verb, const QCommandLineParser& parser, const QStringList& args)
{
    const QStringList options = optionPart(args);
    const QStringList unknown = parser.unknownOptionNames();
    if (!unknown.isEmpty()) {
        QStringList written;
        for (const QString& name : unknown) {
            // Qt reports names without dashes, so the dashes are first guessed from the length and
            // then replaced by what was typed: for `-rowz=5` the name is "rowz", the guess
            // "--rowz", and the scan finds "-rowz".
            QString shown = (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
            for (const QString& a : options)
                if (a.startsWith(QLatin1Char('-')) && bare(a).section(QLatin1Char('='), 0, 0) == name) {
                    shown = a.section(QLatin1Char('='), 0, 0);
                    break;
                }
            if (!written.contains(shown))
                written << shown;
        }
        return QStringLiteral("不认识的选项 %1。").arg(written.join(QStringLiteral("、")));
    }
    // No unknown name, so a declared option was used wrongly. The words are gone through again to
    // find which one, since the parser does not hand that over as data.
    for (qsizetype i = 0; i < options.size(); ++i) {
        const QString& a = options[i];
        if (!a.startsWith(QLatin1Char('-')))
            continue;
        const QString name = bare(a).section(QLatin1Char('='), 0, 0);
        const Option* o = findOption(verb, name);
        if (!o)
            continue;
        // A valued option lacks its value when it is the very last word; otherwise the parser
        // takes the next word as the value. In `FILE --rows`, i is 1 and args.size() is 2, so
        // --rows is named.
        const bool withValue = a.contains(QLatin1Char('='));
        if (!o->valueName.isEmpty() && !withValue && i + 1 == args.size())
            return QStringLiteral("选项 %1 后缺少值。").arg(o->name);
        if (o->valueName.isEmpty() && withValue)
            return QStringLiteral("选项 %1 不带值。").arg(o->name);
    }
    // Whatever the two cases above do not explain is told in Qt's own words.
    return parser.errorText();
}

Parsed parseCommandLine(const Verb& verb, const QStringList& args)
{
    // This comes even before --help: a line holding both a password and --help is refused. The
    // verb's own hint on how it reads a password is added when it has one.
    for (const QString& a : optionPart(args))
        if (looksLikePassword(a))
            throw UsageError(
                QStringLiteral("密码不能写在命令行上%1")
                    .arg(verb.password.isEmpty() ? QStringLiteral("。") : QStringLiteral("：") + verb.password));

    QCommandLineParser parser;
    // "-rows 5" reads as "--rows 5" rather than as the letters r, o, w and s.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    // An empty valueName makes the option a switch for Qt as well, so the declaration alone
    // decides whether a value is expected.
    for (const Option& o : verb.options)
        parser.addOption(QCommandLineOption(bare(o.name), o.description, o.valueName));
    const QCommandLineOption help(kHelpNames);
    parser.addOption(help);

    Parsed parsed;
    // The parser skips the first element as the program's name; without kProgram in front, the
    // verb's first argument would be lost.
    const bool ok = parser.parse(QStringList{kProgram} + args);
    // Help is shown even for a command line that is otherwise wrong: that is when it is asked for.
    parsed.help = parser.isSet(help);
    if (parsed.help)
        return parsed;
    if (!ok)
        throw UsageError(parseFailure(verb, parser, args));

    parsed.positional = parser.positionalArguments();
    // Stopping at the first absent optional argument relies on required ones being declared first;
    // a required one after it would go unchecked.
    for (size_t i = 0; i < verb.arguments.size(); ++i) {
        const Argument& a = verb.arguments[i];
        if (qsizetype(i) >= parsed.positional.size()) {
            if (a.required)
                throw UsageError(QStringLiteral("缺少参数 %1。").arg(a.name));
            break;
        }
        const QString& given = parsed.positional[qsizetype(i)];
        if (!a.choices.isEmpty() && !a.choices.contains(given))
            throw UsageError(QStringLiteral("参数 %1 应为 %2 之一，而不是“%3”。")
                                 .arg(a.name, a.choices.join(QStringLiteral("、")), given));
    }
    // With two declared arguments and three words, the third is surplus unless the last argument
    // repeats.
    const bool repeats = !verb.arguments.empty() && verb.arguments.back().repeats;
    if (!repeats && parsed.positional.size() > qsizetype(verb.arguments.size()))
        throw UsageError(QStringLiteral("多余的参数：%1。")
                             .arg(parsed.positional.mid(qsizetype(verb.arguments.size())).join(QLatin1Char(' '))));

    for (const Option& o : verb.options) {
        const QString name = bare(o.name);
        if (!parser.isSet(name)) {
            if (o.required)
                throw UsageError(QStringLiteral("缺少选项 %1 %2。").arg(o.name, o.valueName));
            continue;
        }
        // A switch gets an empty list however often it is given, so `--yes --yes` passes the check
        // for a single value.
        QStringList values = o.valueName.isEmpty() ? QStringList{} : parser.values(name);
        // Two values for one setting: which one was meant cannot be told.
        if (values.size() > 1)
            throw UsageError(QStringLiteral("选项 %1 只能给出一次。").arg(o.name));
        // value(0) yields an empty string for an empty list instead of failing. A blank value is
        // refused here for a required option; an optional one may be blank.
        if (o.required && values.value(0).trimmed().isEmpty())
            throw UsageError(QStringLiteral("选项 %1 后缺少值。").arg(o.name));
        // The key is the declared name with its dashes, the spelling Args looks up.
        parsed.values[o.name] = values;
    }
    return parsed;
}

// The option with its value name as shown in the usage line and in --help.
QString spelled(const Option& o) { return o.valueName.isEmpty() ? o.name : o.name + QLatin1Char(' ') + o.valueName; }

// An optional argument is bracketed, in the usage line and in --help alike.
QString shownArgument(const Argument& a)
{
    // The dots go inside the brackets: an optional, repeating NAME is shown as [NAME...].
    const QString shown = a.repeats ? a.name + QStringLiteral("...") : a.name;
    return a.required ? shown : QLatin1Char('[') + shown + QLatin1Char(']');
}

// Works on one UTF-16 unit at a time; both ends of each range belong to it.
int columnsOf(QChar c)
{
    const char16_t u = c.unicode();
    const bool wide = (u >= 0x1100 && u <= 0x115F) || (u >= 0x2E80 && u <= 0xA4CF) || (u >= 0xAC00 && u <= 0xD7A3)
                      || (u >= 0xF900 && u <= 0xFAFF) || (u >= 0xFE30 && u <= 0xFE4F) || (u >= 0xFF00 && u <= 0xFF60)
                      || (u >= 0xFFE0 && u <= 0xFFE6) || c.isSurrogate();
    return wide ? 2 : 1;
}

// "部门 AB" gives 2+2+1+1+1 = 7 columns, where size() would say 5.
int columnsOf(const QString& text)
{
    int n = 0;
    for (const QChar c : text)
        n += columnsOf(c);
    return n;
}

} // namespace

// A relative path is resolved against the current directory, and the file need not exist for that.
QString missingFile(const QString& path)
{
    return QStringLiteral("找不到文件：%1").arg(QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()));
}

// A folder is refused with the same message as a missing file. The exception is a plain VexaError,
// so runVerb ends with 1, not 2.
void requireFile(const QString& path)
{
    if (!QFileInfo(path).isFile())
        throw core::VexaError(missingFile(path));
}

// Text already wider than the column comes back whole and without added spaces; qMax keeps the
// count from going negative. padded("部门", 6) adds two spaces.
QString padded(const QString& text, int columns)
{
    return text + QString(qMax(0, columns - columnsOf(text)), QLatin1Char(' '));
}

// Keeps a pointer to the verb and no copy of it, so the verb must outlive the Args.
Args::Args(const Verb& verb, QStringList positional, std::map<QString, QStringList> values)
    : verb_(&verb), positional_(std::move(positional)), values_(std::move(values))
{
}

// The name must match exactly, dashes included: "yes" does not find "--yes".
const Option& Args::declared(const QString& name) const
{
    for (const Option& o : verb_->options)
        if (o.name == name)
            return o;
    // A verb reading an option it did not declare would never see it given: a slip in the
    // verb's own code, found by its first test.
    throw std::logic_error(
        QStringLiteral("vexa-import %1: option %2 is not declared").arg(verb_->name, name).toStdString());
}

bool Args::isSet(const QString& name) const
{
    // Called for its check alone: an undeclared name throws here instead of reading as "not
    // given".
    declared(name);
    return values_.count(name) > 0;
}

QString Args::value(const QString& name, const QString& fallback) const
{
    if (declared(name).valueName.isEmpty())
        throw std::logic_error(
            QStringLiteral("vexa-import %1: option %2 takes no value").arg(verb_->name, name).toStdString());
    // The fallback stands in for an absent option, not for a blank one: `--rows=` returns an empty
    // string.
    const auto it = values_.find(name);
    return it == values_.end() || it->second.isEmpty() ? fallback : it->second.first();
}

// For the verb "use" this yields: use [vexa|t3] [NAME...] [--clear].
QString Verb::usage() const
{
    QStringList parts{name};
    for (const Argument& a : arguments)
        parts << shownArgument(a);
    for (const Option& o : options)
        parts << (o.required ? spelled(o) : QLatin1Char('[') + spelled(o) + QLatin1Char(']'));
    return parts.join(QLatin1Char(' '));
}

QString Verb::help() const
{
    const Option helpOption{QStringLiteral("-h, --help"), {}, QStringLiteral("显示本说明")};
    int width = 0;
    for (const Argument& a : arguments)
        width = qMax(width, columnsOf(shownArgument(a)));
    for (const Option& o : options)
        width = qMax(width, columnsOf(spelled(o)));
    // The help entry takes part in the width, so all descriptions start in one column. For "use"
    // the widest label is "-h, --help" with 10 columns, which makes the width 13.
    width = qMax(width, columnsOf(helpOption.name)) + 3;

    QStringList lines{QStringLiteral("用法: %1 %2").arg(kProgram, usage()), summary};
    if (!arguments.empty()) {
        lines << QString() << QStringLiteral("参数：");
        for (const Argument& a : arguments)
            lines << QStringLiteral("  ") + padded(shownArgument(a), width) + a.description;
    }
    lines << QString() << QStringLiteral("选项：");
    for (const Option& o : options)
        lines << QStringLiteral("  ") + padded(spelled(o), width) + o.description
                     + (o.required ? QStringLiteral("（必须给出）") : QString());
    lines << QStringLiteral("  ") + padded(helpOption.name, width) + helpOption.description;
    // details is an empty std::function by default, and calling an empty one throws.
    if (details) {
        const QString more = details();
        if (!more.isEmpty())
            lines << QString() << more;
    }
    return lines.join(QLatin1Char('\n'));
}

// The map is created on the first call, because registrations run during static initialisation,
// whose order across source files is not fixed. It is sorted by name, and a second verb of the
// same name replaces the first.
std::map<QString, Verb>& verbs()
{
    static std::map<QString, Verb> all;
    return all;
}

int runVerb(const Verb& verb, const QStringList& args)
{
    const auto refuse = [&verb](const QString& message) {
        err(QStringLiteral("%1 %2：%3").arg(kProgram, verb.name, message));
        err(QStringLiteral("用法: %1 %2").arg(kProgram, verb.usage()));
        err(QStringLiteral("说明见 %1 %2 --help").arg(kProgram, verb.name));
        return 2;
    };
    try {
        const Parsed parsed = parseCommandLine(verb, args);
        if (parsed.help) {
            out(verb.help());
            return 0;
        }
        return verb.run(Args(verb, parsed.positional, parsed.values));
    } catch (const UsageError& e) {
        // UsageError derives from VexaError, so its handler has to stand first; otherwise a
        // refused command line would end with 1 and show no usage. A UsageError thrown by the
        // verb's body lands here too.
        return refuse(e.message());
    } catch (const core::VexaError& e) {
        err(e.title() + QStringLiteral(": ") + e.message());
        return 1;
    } catch (const std::exception& e) {
        // The logic_error that Args throws for an undeclared option ends up here; its text was
        // made with toStdString and is UTF-8.
        err(QStringLiteral("错误信息: ") + QString::fromUtf8(e.what()));
        return 1;
    }
}

void out(const QString& text) { write(stdout, text + QLatin1Char('\n')); }

void err(const QString& text) { write(stderr, text + QLatin1Char('\n')); }

} // namespace cli
