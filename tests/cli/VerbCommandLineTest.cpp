// The command line of every vexa-import verb, read the same way for all of them: --help
// written from the verb's declaration, an unknown option or a missing value refused with
// one message shape and exit code 2 before anything runs, `--opt=value` taken like
// `--opt value`.

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include "DeptFiles.h"
#include "EmbeddedFixture.h"
#include "RunProgram.h"
#include "import/ImportRun.h"
#include "import/engine/FieldDefinitions.h"

namespace {

// One table describes a working command line and the declared options of each verb, and most tests
// loop over it, so a rule is checked for all verbs alike. The placeholders are filled in by
// expanded, run starts the program, and expectRefusal checks the shape of a refusal. Tests of
// refused lines take a snapshot of the program folder before and after, to show that nothing ran.
// The demo servers are built once and shared by the whole suite, so an import done by one test is
// still there for the tests after it.
struct VerbCase {
    const char* verb;
    // Arguments after the verb that do the verb's work on the fixture's servers; %BOOK% is
    // a department workbook, %UFO% a UFO report file, %HOME% the program folder.
    QStringList line;
    // Every option the verb declares, with its value name when it takes one.
    QStringList options;
};

// The table copies this value when it is first built. That happens inside a test, after the
// objects at namespace level have been initialised.
const QString kAccountSet = EmbeddedFixture::kAccountSetName;

// The order of the entries matters: it is compared with the order in which the program lists its
// verbs. An option that takes a value is written with a space and the value's name, as in "--t3
// NAME", and a switch without one, as in "--clear"; the test of missing values tells them apart by
// that space.
const std::vector<VerbCase>& verbCases()
{
    // A local static is built on the first call and then reused, so the references handed out stay
    // valid for the whole run.
    static const std::vector<VerbCase> cases = {
        {"accounts", {QStringLiteral("vexa")}, {}},
        {"create-account",
         {QStringLiteral("新账套"), QStringLiteral("--t3"), QStringLiteral("001_2014")},
         {QStringLiteral("--t3 ACC_YEAR"), QStringLiteral("--db DATABASE"), QStringLiteral("--remark TEXT"),
          QStringLiteral("--main DATABASE")}},
        {"create-accounts",
         {QStringLiteral("多年账套"), QStringLiteral("--t3"), QStringLiteral("001")},
         {QStringLiteral("--t3 ACCOUNT")}},
        {"demo",
         {QStringLiteral("%HOME%/新演示"), QStringLiteral("--size"), QStringLiteral("1")},
         {QStringLiteral("--size N"), QStringLiteral("--ask-password")}},
        {"export",
         {QStringLiteral("dept"), QStringLiteral("%HOME%/部门导出"), QStringLiteral("--t3"),
          QStringLiteral("001_2014")},
         {QStringLiteral("--t3 NAME"), QStringLiteral("--yes")}},
        {"history", {QStringLiteral("--last"), QStringLiteral("5")}, {QStringLiteral("--last N")}},
        {"import",
         {QStringLiteral("dept"), QStringLiteral("%BOOK%"), QStringLiteral("--account"), kAccountSet,
          QStringLiteral("--clear")},
         {QStringLiteral("--account NAME"), QStringLiteral("--t3 NAME"), QStringLiteral("--sheet NAME|N"),
          QStringLiteral("--header-row N"), QStringLiteral("--clear"), QStringLiteral("--update"),
          QStringLiteral("--rehearse"), QStringLiteral("--map FILE"), QStringLiteral("--date-order DMY|MDY|YMD"),
          QStringLiteral("--multi-currency"), QStringLiteral("--standard NAME"), QStringLiteral("--code-rule RULE"),
          QStringLiteral("--accounts TEXT"), QStringLiteral("--failed FILE"), QStringLiteral("--yes")}},
        {"link",
         {QStringLiteral("vexa"), QStringLiteral("--server"), QStringLiteral("127.0.0.1,1"), QStringLiteral("--user"),
          QStringLiteral("sa")},
         {QStringLiteral("--server ADDRESS"), QStringLiteral("--user LOGIN")}},
        {"map",
         {QStringLiteral("dept"), QStringLiteral("%BOOK%")},
         {QStringLiteral("--map FILE"), QStringLiteral("--save FILE"), QStringLiteral("--sheet NAME|N"),
          QStringLiteral("--header-row N")}},
        {"onekey",
         {QStringLiteral("--account"), kAccountSet},
         {QStringLiteral("--years Y1,Y2,…"), QStringLiteral("--yes"), QStringLiteral("--account NAME"),
          QStringLiteral("--t3 NAME")}},
        {"periods",
         {QStringLiteral("reset"), QStringLiteral("--account"), kAccountSet, QStringLiteral("--period"),
          QStringLiteral("3")},
         {QStringLiteral("--year Y"), QStringLiteral("--period P"), QStringLiteral("--file CALENDAR"),
          QStringLiteral("--account NAME"), QStringLiteral("--t3 NAME")}},
        {"prepare", {demo::kDemoUnpreparedAccountSet}, {}},
        {"reconcile",
         {QStringLiteral("--account"), kAccountSet},
         {QStringLiteral("--out FILE.xlsx"), QStringLiteral("--account NAME"), QStringLiteral("--t3 NAME")}},
        {"show",
         {QStringLiteral("%BOOK%")},
         {QStringLiteral("--rows N"), QStringLiteral("--sheets"), QStringLiteral("--sheet NAME|N"),
          QStringLiteral("--header-row N")}},
        {"t3check", {}, {}},
        {"template", {QStringLiteral("dept"), QStringLiteral("%HOME%/部门模板")}, {QStringLiteral("--yes")}},
        {"ufo",
         {QStringLiteral("%UFO%"), QStringLiteral("--kind"), QStringLiteral("1"), QStringLiteral("--store"),
          QStringLiteral("--account"), kAccountSet},
         {QStringLiteral("--kind 1|2|3"), QStringLiteral("--store"), QStringLiteral("--account NAME"),
          QStringLiteral("--t3 NAME")}},
        {"undo",
         {QStringLiteral("--account"), kAccountSet, QStringLiteral("--yes")},
         {QStringLiteral("--account NAME"), QStringLiteral("--t3 NAME"), QStringLiteral("--yes")}},
        {"use", {QStringLiteral("vexa"), kAccountSet}, {QStringLiteral("--clear")}},
    };
    return cases;
}

// ADD_FAILURE is used because FAIL returns without a value. A verb missing from the table marks
// the test as failed, and the caller goes on with an empty line.
QStringList lineOf(const char* verb)
{
    for (const VerbCase& c : verbCases())
        if (qstrcmp(c.verb, verb) == 0)
            return c.line;
    ADD_FAILURE() << verb << " is not in the table";
    return {};
}

// The demo servers with 演示账套 prepared for imports, a department workbook and the demo's
// UFO report files, so that every verb's line in the table would do real work here.
class VerbCommandLine : public ::testing::Test {
protected:
    // Runs once, before the first test of the suite. If the program is not built it returns with
    // fx still null, and SetUp takes that as the sign to skip each test.
    static void SetUpTestSuite()
    {
        if (!QFileInfo::exists(builtProgram("vexa-import")))
            return;
        fx = std::make_unique<EmbeddedFixture>(EmbeddedFixture::demo());
        book = fx->home().file(QStringLiteral("部门.xlsx"));
        // Department 71 is the mark the tests look for: it is in the database only after an import
        // of this workbook has gone through.
        ASSERT_TRUE(deptfiles::writeXlsx(book, {{"71", QStringLiteral("新部门"), ""}}, deptfiles::kHeaders));
        // Sorting by name makes the choice of the first report the same on each run.
        const QStringList reports =
            QDir(fx->home().file(QStringLiteral("demo/UFO"))).entryList(QDir::Files, QDir::Name);
        ASSERT_FALSE(reports.isEmpty());
        ufo = fx->home().file(QStringLiteral("demo/UFO/") + reports.first());
    }
    // Releases the servers at the end of the suite, while the test program is still running
    // normally, instead of leaving it to the destruction of static objects.
    static void TearDownTestSuite() { fx.reset(); }

    void SetUp() override
    {
        if (!fx)
            GTEST_SKIP() << "the command line is not built";
    }

    // The loop copies each argument because replace changes the string it is called on, and the
    // table must keep its placeholders for the next test. Arguments without a placeholder pass
    // through unchanged.
    static QStringList expanded(const QStringList& line)
    {
        QStringList out;
        for (QString a : line)
            out << a.replace(QStringLiteral("%BOOK%"), book)
                       .replace(QStringLiteral("%UFO%"), ufo)
                       .replace(QStringLiteral("%HOME%"), fx->home().path());
        return out;
    }

    // Takes the verb apart from its arguments, so a test can put an option before or after the
    // verb's own line.
    static ProgramRun run(const char* verb, const QStringList& args)
    {
        // A password on standard input, for the verbs that would read one.
        return runProgram(builtProgram("vexa-import"), QStringList{QString::fromLatin1(verb)} + args, fx->home().path(),
                          EmbeddedFixture::kPassword.toUtf8() + "\n", fx->home().path());
    }

    // Every file of the program folder with a digest of its content: a verb that ran would
    // change one (the account set's database, a settings file, a new server or report).
    static std::string snapshot()
    {
        // Each file becomes one line: its path relative to the folder, a space and the SHA-1 of
        // its content in hex. A new, removed, renamed or changed file therefore changes the text.
        // Folders are not listed, so an empty one that was added would go unnoticed.
        const QDir home(fx->home().path());
        QStringList files;
        // Hidden files are asked for by name, because QDir::Files alone leaves them out.
        QDirIterator it(home.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QFile f(path);
            EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
            files << home.relativeFilePath(path) + QLatin1Char(' ')
                         + QString::fromLatin1(QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1).toHex());
        }
        // QDirIterator promises no order, so without sorting two snapshots of the same files could
        // differ.
        files.sort();
        return files.join(QLatin1Char('\n')).toStdString();
    }

    static int departments(const QString& code)
    {
        return fx->scalar(QStringLiteral("SELECT COUNT(*) FROM Department WHERE u_Code='%1'").arg(code)).toInt();
    }

    // These are static because the suite's setup runs before any fixture object exists; inline
    // lets them be defined inside the class.
    inline static std::unique_ptr<EmbeddedFixture> fx;
    inline static QString book;
    inline static QString ufo;
};

// The refusal every verb gives for a command line it cannot take.
void expectRefusal(const ProgramRun& r, const char* verb, const QString& problem)
{
    // Both values go into one arg call further down, which fills the places in a single pass, so a
    // percent sign inside the problem text is not taken for another place to fill.
    const QString v = QString::fromLatin1(verb);
    EXPECT_EQ(r.exitCode, 2) << verb << "\n" << r.err.toStdString();
    // Dropping empty parts removes the piece after the last line end, which leaves the problem,
    // the usage line and the pointer to --help.
    const QStringList lines = r.err.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // An ASSERT, because the checks below index the three lines. It leaves only this helper; the
    // calling test goes on with its next case.
    ASSERT_EQ(lines.size(), 3) << r.err.toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("vexa-import %1：%2").arg(v, problem));
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("用法: vexa-import %1").arg(v))) << lines[1].toStdString();
    EXPECT_EQ(lines[2], QStringLiteral("说明见 vexa-import %1 --help").arg(v));
    EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
}

} // namespace

// Guards the other tests: a verb added to the program but not to the table would otherwise escape
// their loops unnoticed.
TEST_F(VerbCommandLine, TheTableHoldsEveryVerbTheProgramLists)
{
    const ProgramRun r = runProgram(builtProgram("vexa-import"), {QStringLiteral("--help")}, fx->home().path());
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    QStringList listed;
    const QStringList lines = r.out.split(QLatin1Char('\n'));
    // Starts on the line after the heading. If the heading is missing, indexOf gives -1, i starts
    // at 0 and the loop does not run, so the list stays empty and the comparison fails. The loop
    // goes on to the end of the output, so any later line indented by two spaces or more would be
    // read as a verb too.
    for (qsizetype i = lines.indexOf(QStringLiteral("命令：")) + 1; i > 0 && i < lines.size(); ++i)
        if (lines[i].startsWith(QStringLiteral("  ")))
            listed << lines[i].trimmed().section(QLatin1Char(' '), 0, 0);
    QStringList inTable;
    for (const VerbCase& c : verbCases())
        inTable << QString::fromLatin1(c.verb);
    // Compares the order as well as the names.
    EXPECT_EQ(listed, inTable) << r.out.toStdString();
}

TEST_F(VerbCommandLine, HelpNamesEveryOptionOfTheVerb)
{
    for (const VerbCase& c : verbCases()) {
        SCOPED_TRACE(c.verb);
        const ProgramRun help = run(c.verb, {QStringLiteral("--help")});
        EXPECT_EQ(help.exitCode, 0) << help.err.toStdString();
        EXPECT_TRUE(help.err.isEmpty()) << help.err.toStdString();
        // The usage text has to fit on the first line, since the options are looked for in that
        // line alone.
        const QString usage = help.out.section(QLatin1Char('\n'), 0, 0);
        EXPECT_TRUE(usage.startsWith(QStringLiteral("用法: vexa-import ") + QString::fromLatin1(c.verb)))
            << usage.toStdString();
        // The option is escaped before it goes into the pattern: in "--kind 1|2|3" the bars would
        // otherwise separate alternatives. The pattern wants two spaces, the option, at least one
        // space and then some text, so an option listed without a description fails.
        for (const QString& option : c.options) {
            EXPECT_TRUE(usage.contains(option)) << option.toStdString() << " in " << usage.toStdString();
            // Its own line in the list of options, with a description.
            EXPECT_TRUE(help.out.contains(
                QRegularExpression(QStringLiteral("\n  %1 +\\S").arg(QRegularExpression::escape(option)))))
                << option.toStdString() << "\n"
                << help.out.toStdString();
        }
        // -h is the same, also after the verb's arguments.
        EXPECT_EQ(run(c.verb, {QStringLiteral("-h")}).out, help.out);
        // The line in front would do real work, for undo even with --yes, so this also shows that
        // a request for help wins over the verb's arguments.
        EXPECT_EQ(run(c.verb, expanded(c.line) + QStringList{QStringLiteral("-h")}).out, help.out);
    }
}

TEST_F(VerbCommandLine, AnUnknownOptionIsRefusedBeforeAnythingRuns)
{
    // Taken once for all verbs. A difference at the end tells that some refused line changed a
    // file, but not which one.
    const auto before = snapshot();
    for (const VerbCase& c : verbCases()) {
        SCOPED_TRACE(c.verb);
        const QStringList line = expanded(c.line);
        // The unknown option stands last here and first in the next call, so the refusal must not
        // depend on its position.
        expectRefusal(run(c.verb, line + QStringList{QStringLiteral("--simulate")}), c.verb,
                      QStringLiteral("不认识的选项 --simulate。"));
        // The message names the option without its value: --dry-run=yes is reported as --dry-run.
        expectRefusal(run(c.verb, QStringList{QStringLiteral("--dry-run=yes")} + line), c.verb,
                      QStringLiteral("不认识的选项 --dry-run。"));
    }
    EXPECT_EQ(snapshot(), before) << "a refused command line changed the program folder";
    // Relies on no earlier test having imported department 71. A test that imports it has to stay
    // below this one.
    EXPECT_EQ(departments(QStringLiteral("71")), 0);

    // The same import without the unknown option does its work: the refusal above is what
    // kept it from running, not the line.
    const ProgramRun r = run("import", expanded(lineOf("import")));
    // From here on department 71 is in the shared database, and the later tests start from that
    // state.
    EXPECT_EQ(r.exitCode, 0) << r.out.toStdString() << r.err.toStdString();
    EXPECT_EQ(departments(QStringLiteral("71")), 1);
}

// A misspelt verb is refused in the shape of the verbs' refusals and names the verb most
// likely meant; an unknown import kind is a usage error like an unknown option (exit code 2).
TEST_F(VerbCommandLine, AMisspeltVerbOrKindIsAUsageErrorThatSuggestsTheNearest)
{
    // The misspellings cover swapped letters (improt), a missing letter (imprt) and a difference
    // in case only (Demo); xyzzy is near to nothing.
    const struct {
        const char* verb;
        const char* suggestion; // nullptr: nothing is near enough
    } verbs[] = {{"improt", "import"}, {"imprt", "import"}, {"Demo", "demo"}, {"onekye", "onekey"}, {"xyzzy", nullptr}};
    for (const auto& v : verbs) {
        SCOPED_TRACE(v.verb);
        const ProgramRun r = run(v.verb, {});
        EXPECT_EQ(r.exitCode, 2);
        QString first = QStringLiteral("vexa-import：没有“%1”这个命令。").arg(QString::fromUtf8(v.verb));
        // Without a suggestion the sentence ends after the first part. Since the whole first line
        // is compared, a far-fetched guess for xyzzy would fail.
        if (v.suggestion)
            first += QStringLiteral("是不是要用 %1？").arg(QString::fromUtf8(v.suggestion));
        EXPECT_EQ(r.err.section(QLatin1Char('\n'), 0, 0), first) << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty());
    }
    const auto before = snapshot();
    for (const char* verb : {"import", "map", "template", "export"}) {
        SCOPED_TRACE(verb);
        // The path is that of the existing workbook. In the table, template and export have the
        // place they write to in this position, so the unknown kind must be refused before the
        // path is touched; the snapshot below would show an overwritten workbook.
        const ProgramRun r = run(verb, {QStringLiteral("staff"), fx->home().file(QStringLiteral("部门.xlsx"))});
        EXPECT_EQ(r.exitCode, 2) << r.err.toStdString();
        EXPECT_TRUE(r.err.startsWith(QStringLiteral("vexa-import %1：不支持的").arg(QString::fromUtf8(verb))))
            << r.err.toStdString();
    }
    EXPECT_EQ(snapshot(), before);
}

TEST_F(VerbCommandLine, AnOptionWithoutItsValueIsRefusedBeforeAnythingRuns)
{
    const auto before = snapshot();
    for (const VerbCase& c : verbCases()) {
        for (const QString& spelled : c.options) {
            // No space means a switch, which has no value that could be missing.
            if (!spelled.contains(QLatin1Char(' ')))
                continue;
            // Takes "--t3 ACC_YEAR" to "--t3". Some of these options are already in the verb's
            // line, such as --account for import. For them the option stands there a second time,
            // and the missing value still has to be the problem reported.
            const QString option = spelled.section(QLatin1Char(' '), 0, 0);
            SCOPED_TRACE(std::string(c.verb) + " " + option.toStdString());
            // Given last, its value missing; and a switch given a value.
            expectRefusal(run(c.verb, expanded(c.line) + QStringList{option}), c.verb,
                          QStringLiteral("选项 %1 后缺少值。").arg(option));
        }
    }
    // The opposite mistake: a switch does not ignore a value, so --clear=no cannot be taken for
    // --clear.
    expectRefusal(run("import", expanded(lineOf("import")) + QStringList{QStringLiteral("--clear=no")}), "import",
                  QStringLiteral("选项 --clear 不带值。"));
    // Neither the first nor the last value wins when an option is repeated; the line is refused.
    expectRefusal(run("ufo", {ufo, QStringLiteral("--kind"), QStringLiteral("1"), QStringLiteral("--kind"),
                              QStringLiteral("2")}),
                  "ufo", QStringLiteral("选项 --kind 只能给出一次。"));
    EXPECT_EQ(snapshot(), before);
}

TEST_F(VerbCommandLine, MissingAndSurplusArgumentsAreRefused)
{
    // Each case has one expected problem even when more is wrong. An import without arguments
    // names only KIND, and expectRefusal would fail on a fourth line. An empty value, as in
    // "--t3=", counts as a missing one.
    const struct {
        const char* verb;
        QStringList args;
        QString problem;
    } cases[] = {
        {"show", {}, QStringLiteral("缺少参数 FILE。")},
        {"map", {QStringLiteral("dept")}, QStringLiteral("缺少参数 FILE。")},
        {"import", {}, QStringLiteral("缺少参数 KIND。")},
        {"create-account", {QStringLiteral("新账套")}, QStringLiteral("缺少选项 --t3 ACC_YEAR。")},
        {"create-account", {QStringLiteral("新账套"), QStringLiteral("--t3=")}, QStringLiteral("选项 --t3 后缺少值。")},
        {"ufo", {QStringLiteral("%UFO%")}, QStringLiteral("缺少选项 --kind 1|2|3。")},
        {"accounts", {}, QStringLiteral("缺少参数 vexa|t3。")},
        {"accounts", {QStringLiteral("u8")}, QStringLiteral("参数 vexa|t3 应为 vexa、t3 之一，而不是“u8”。")},
        {"periods",
         {QStringLiteral("redo")},
         QStringLiteral("参数 show|reset|append 应为 show、reset、append 之一，而不是“redo”。")},
        {"show", {QStringLiteral("%BOOK%"), QStringLiteral("%BOOK%")}, QStringLiteral("多余的参数：%BOOK%。")},
        {"t3check", {QStringLiteral("部门"), QStringLiteral("职员")}, QStringLiteral("多余的参数：职员。")},
    };
    const auto before = snapshot();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.verb) + " " + c.args.join(QLatin1Char(' ')).toStdString());
        // The expected text goes through expanded as well, because the program names the real path
        // where the table says %BOOK%. It is wrapped in a list of one to fit that function and
        // taken out again with first.
        expectRefusal(run(c.verb, expanded(c.args)), c.verb, expanded({c.problem}).first());
    }
    EXPECT_EQ(snapshot(), before);
}

TEST_F(VerbCommandLine, AValueAfterAnEqualsSignIsTheSameAsAfterASpace)
{
    // The option stands after the file here and before it in the joined call, so the comparison
    // also shows that its position does not matter. The value 0 is allowed: of the workbook's
    // single row none is shown.
    const ProgramRun spaced = run("show", {book, QStringLiteral("--rows"), QStringLiteral("0")});
    const ProgramRun joined = run("show", {QStringLiteral("--rows=0"), book});
    EXPECT_EQ(spaced.exitCode, 0) << spaced.err.toStdString();
    EXPECT_EQ(joined.exitCode, 0) << joined.err.toStdString();
    EXPECT_EQ(joined.out, spaced.out);
    EXPECT_EQ(joined.err, QStringLiteral("共1行，显示前0行。\n"));

    // Everything after "--" is an argument, even when it looks like an option.
    const ProgramRun dashed = run("show", {QStringLiteral("--"), QStringLiteral("--rows")});
    EXPECT_EQ(dashed.exitCode, 1);
    EXPECT_TRUE(dashed.err.contains(QStringLiteral("--rows"))) << dashed.err.toStdString();
    EXPECT_FALSE(dashed.err.contains(QStringLiteral("缺少值"))) << dashed.err.toStdString();

    // Only the row number and the code are compared, not the verdict, because an earlier test may
    // have imported department 71 already.
    const ProgramRun r = run("import", {QStringLiteral("dept"), book, QStringLiteral("--account=") + kAccountSet});
    EXPECT_TRUE(r.out.contains(QStringLiteral("2\t71\t"))) << r.out.toStdString() << r.err.toStdString();
}

TEST_F(VerbCommandLine, ImportAndMapListTheKindsWithTheirRequiredColumns)
{
    for (const char* verb : {"import", "map"}) {
        SCOPED_TRACE(verb);
        const ProgramRun help = run(verb, {QStringLiteral("--help")});
        ASSERT_EQ(help.exitCode, 0);
        const QStringList lines = help.out.split(QLatin1Char('\n'));
        // The expected lines are built from the program's own kinds and field definitions, so a
        // new kind or a changed required column is covered without touching this test. The literal
        // text checked at the end does not depend on those definitions.
        for (const imports::ImportKind& kind : imports::importKinds()) {
            QStringList required;
            // The required mark is text, and only the exact word "true" counts.
            for (const auto& f : engine::parseFieldDefinition(QString::fromUtf8(kind.definition)))
                if (f.required == QLatin1String("true"))
                    required << f.sysfield;
            // Name, alias, caption and columns go into the pattern unescaped, so a kind whose
            // texts hold characters special to regular expressions would need escaping here.
            const QRegularExpression line(
                QStringLiteral("^  %1 +%2 +%3 +必填列：%4$")
                    .arg(kind.name, kind.alias, kind.caption, required.join(QStringLiteral("、"))));
            // filter tries each line by itself, so the pattern's start and end marks stand for the
            // ends of that line. Exactly one match means the kind is neither left out nor listed
            // twice.
            EXPECT_EQ(lines.filter(line).size(), 1) << kind.name.toStdString() << "\n" << help.out.toStdString();
        }
    }
    // As a user reads it.
    EXPECT_TRUE(
        run("import", {QStringLiteral("-h")}).out.contains(QStringLiteral("必填列：部门编码、部门名称、上级编码")));
}

TEST_F(VerbCommandLine, APasswordOnTheCommandLineIsRefusedByEveryVerb)
{
    const auto before = snapshot();
    for (const VerbCase& c : verbCases()) {
        SCOPED_TRACE(c.verb);
        // The rest of the line is valid, so the password option alone is the reason for the
        // refusal.
        const ProgramRun r = run(c.verb, expanded(c.line)
                                             + QStringList{QStringLiteral("--password=") + EmbeddedFixture::kPassword});
        // expectRefusal is not used, because only the start of this message is fixed here. It must
        // be the message about passwords, not the one for an unknown option.
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_TRUE(
            r.err.startsWith(QStringLiteral("vexa-import %1：密码不能写在命令行上").arg(QString::fromLatin1(c.verb))))
            << r.err.toStdString();
        // Error output may end up in a terminal's history or a log, so the value must not be
        // echoed there.
        EXPECT_FALSE(r.err.contains(EmbeddedFixture::kPassword)) << "the refusal does not repeat the password";
    }
    EXPECT_EQ(snapshot(), before);
}
