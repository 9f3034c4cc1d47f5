// Every text the tool would send to a SQL Server, parsed by a T-SQL grammar: the texts the
// other test programs made (recorded per process while they ran, TSqlRecording.h), the row
// statements staged inside them as P_ExcelInPutData will run them, and the T3 query scripts
// as the tool joins them. The distinct texts are written to tsql-statements.json in the build
// folder, so they can be read or checked again by hand:
//
//     node tests/tsql/check-tsql.js build/tsql-grammar build/tsql-statements.json
//
// The grammar is the npm package antlr4ts-sql, put into build/tsql-grammar by script/setup.
// The test is skipped only when there is no node on the machine, and in the Windows build.
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include "db/SqlServerText.h"
#include "t3/T3DataVer.h"

namespace {

const QString kBuild = QStringLiteral(VEXA_BUILD_DIR);
const QString kRecorded = QStringLiteral(VEXA_BUILD_DIR "/tsql-recorded");

// What the checker found: the indexes of the texts it rejected, with its reasons.
struct Verdict {
    bool ran = false;
    QString failure; // why the checker could not run
    std::vector<std::pair<int, QStringList>> rejected;
};

QString grammarFolder()
{
    for (const QString& folder :
         {kBuild + QStringLiteral("/tsql-grammar"), QStringLiteral(VEXA_SOURCE_DIR "/build/tsql-grammar")})
        if (QFileInfo::exists(folder + QStringLiteral("/node_modules/antlr4ts-sql/package.json")))
            return folder;
    return kBuild + QStringLiteral("/tsql-grammar");
}

QString node() { return QStandardPaths::findExecutable(QStringLiteral("node")); }

// Why the check does not run here, or empty when it does.
QString whyNotChecked()
{
#ifdef Q_OS_WIN
    // The texts do not depend on the platform the tool runs on.
    return QStringLiteral("the Windows build has no node and no T-SQL grammar: the Linux build checks the same "
                          "texts");
#else
    if (node().isEmpty())
        return QStringLiteral("node is not installed: the T-SQL texts are not checked (script/setup installs it)");
    return {};
#endif
}

void writeTexts(const QString& file, const QStringList& texts)
{
    QJsonArray array;
    for (const QString& t : texts)
        array.append(t);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << file.toStdString();
    f.write(QJsonDocument(array).toJson(QJsonDocument::Indented));
}

Verdict check(const QString& file)
{
    Verdict v;
    QProcess p;
    p.start(node(), {QStringLiteral(VEXA_SOURCE_DIR "/tests/tsql/check-tsql.js"), grammarFolder(), file});
    if (!p.waitForFinished(600000)) {
        v.failure = QStringLiteral("node did not finish: ") + p.errorString();
        return v;
    }
    const QByteArray out = p.readAllStandardOutput();
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        v.failure = QString::fromUtf8(p.readAllStandardError()).trimmed();
        return v;
    }
    for (const QJsonValue& r : QJsonDocument::fromJson(out).array()) {
        QStringList errors;
        for (const QJsonValue& e : r.toObject().value(QStringLiteral("errors")).toArray())
            errors << e.toString();
        v.rejected.emplace_back(r.toObject().value(QStringLiteral("index")).toInt(), errors);
    }
    v.ran = true;
    return v;
}

// A quoted literal starting at from (on its opening quote): its value, and the place after it.
std::pair<QString, qsizetype> literalAt(const QString& text, qsizetype from)
{
    QString value;
    qsizetype i = from + 1;
    while (i < text.size()) {
        if (text[i] == QLatin1Char('\'')) {
            if (i + 1 < text.size() && text[i + 1] == QLatin1Char('\'')) {
                value += QLatin1Char('\'');
                i += 2;
                continue;
            }
            return {value, i + 1};
        }
        value += text[i++];
    }
    return {value, -1};
}

// The placeholders of a staged statement outside its literals, put as P_ExcelInPutData puts
// the values it looks up: a number (an id) in their place.
QString withPlaceholdersResolved(const QString& statement)
{
    static const QRegularExpression placeholder(QStringLiteral("^@[A-Za-z_][A-Za-z0-9_]*@"));
    QString out;
    qsizetype i = 0;
    while (i < statement.size()) {
        if (statement[i] == QLatin1Char('\'')) {
            const auto [value, end] = literalAt(statement, i);
            const qsizetype stop = end < 0 ? statement.size() : end;
            out += statement.mid(i, stop - i);
            i = stop;
            continue;
        }
        const QRegularExpressionMatch m = placeholder.match(QStringView(statement).mid(i));
        if (m.hasMatch()) {
            out += QLatin1Char('0');
            i += m.capturedLength();
            continue;
        }
        out += statement[i++];
    }
    return out;
}

// The row statements a text stages: the InserSQL value of each staging insert.
QStringList stagedStatements(const QString& text)
{
    static const QRegularExpression staging(QStringLiteral("insert into "
                                                           "T_ExcelInPutTemTable\\(KeyID,iRecordID,InserSQL[^)]*\\)\\s*"
                                                           "Values\\(\\d+,\\d+,'"),
                                            QRegularExpression::CaseInsensitiveOption);
    QStringList out;
    auto it = staging.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        const auto [statement, end] = literalAt(text, m.capturedEnd() - 1);
        if (end > 0)
            out << withPlaceholdersResolved(statement);
    }
    return out;
}

// The T3 query and check scripts of the T-SQL folder, joined as the tool joins them.
QStringList t3Scripts()
{
    QStringList out;
    const QDir dir(QStringLiteral(VEXA_SOURCE_DIR "/T3SQL"));
    for (const QString& name : dir.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name))
        if (name != QLatin1String("F_ReplaceExcelInPutSQL.sql")) // run in GO-separated parts, not joined
            out << t3::readT3Script(dir.filePath(name));
    return out;
}

QStringList recordedTexts()
{
    QStringList out;
    const QDir dir(kRecorded);
    for (const QString& name : dir.entryList({QStringLiteral("*.jsonl")}, QDir::Files, QDir::Name)) {
        QFile f(dir.filePath(name));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        while (!f.atEnd()) {
            const QJsonArray line = QJsonDocument::fromJson(f.readLine()).array();
            if (!line.isEmpty())
                out << line.first().toString();
        }
    }
    return out;
}

} // namespace

TEST(TSqlGrammar, EveryTextSentToSqlServerParses)
{
    if (const QString why = whyNotChecked(); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();

    QStringList texts;
    QSet<QString> seen;
    auto add = [&](const QString& t) {
        if (!t.trimmed().isEmpty() && !seen.contains(t)) {
            seen.insert(t);
            texts << t;
        }
    };
    const QStringList recorded = recordedTexts();
    for (const QString& t : recorded) {
        add(t);
        for (const QString& staged : stagedStatements(t))
            add(staged);
    }
    // What the backend sends on its own account: no test opens a SQL Server session.
    for (const QString& t :
         {db::sqlserver::kSessionStart, db::sqlserver::kBeginTransaction, db::sqlserver::kTransactionCount,
          db::sqlserver::kRollbackTransaction, db::sqlserver::kRollbackAfterBatch, db::sqlserver::kUserTables,
          db::sqlserver::kDatabases, db::sqlserver::hasDatabaseQuery(QStringLiteral("Z'2014")),
          db::sqlserver::dropDatabaseStatement(QStringLiteral("Z]2014"))})
        add(t);
    const QStringList scripts = t3Scripts();
    for (const QString& t : scripts)
        add(t);
    texts.sort();
    const QString file = kBuild + QStringLiteral("/tsql-statements.json");
    writeTexts(file, texts);

    // Too few texts means the recording did not happen (the other tests did not run first).
    ASSERT_GE(texts.size(), 250) << "only " << texts.size() << " texts in " << file.toStdString()
                                 << "; the other tests record them into " << kRecorded.toStdString();
    EXPECT_FALSE(scripts.isEmpty());
    for (const char* sent : {"exec P_ExcelInPutData ", "Insert into Department(", "SET DATEFORMAT ymd"})
        EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [sent](const QString& t) {
            return t.contains(QString::fromUtf8(sent));
        })) << sent;

    const Verdict v = check(file);
    ASSERT_TRUE(v.ran) << v.failure.toStdString();
    for (const auto& [index, errors] : v.rejected)
        ADD_FAILURE() << "T-SQL syntax error: " << errors.join(QStringLiteral("; ")).toStdString()
                      << "\n  in: " << texts.value(index).left(600).toStdString();
}

// The check itself: a statement broken on purpose fails it, the valid forms the grammar
// lacks pass, and nothing else of them is let through.
TEST(TSqlGrammar, ABrokenStatementFailsTheCheck)
{
    if (const QString why = whyNotChecked(); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    const QStringList texts = {
        QStringLiteral("select * from T_ExcelInPutTemTable where keyID=42 order by iRecordID"),
        QStringLiteral("select * from T_ExcelInPutTemTable where keyID=42 order by"),
        QStringLiteral(" Insert into Department(s_ID,s_Code)  Values(0,'01'"),
        QStringLiteral("restore filelistonly from disk='C:\\Vexa''s\\Backup\\DBdemo.sys'"),
        QStringLiteral("RESTORE DATABASE [Z]]2014] FROM DBdemo with MOVE 'Vexa_Data' TO 'D:\\Data\\Z]2014_data.mdf', "
                       "MOVE 'Vexa_Log' TO 'D:\\Data\\Z]2014_log.ldf'"),
        QStringLiteral("RESTORE DATABASE [Z] FROM DBdemo with MOVE 'a' TO 'b'; DROP TABLE Department"),
        QStringLiteral("SET NOCOUNT ON declare @r int exec @r=P_TarnDJSysRebuild;1 @i_Content='0' select "
                       "ReturnValue=@r"),
        QStringLiteral("SET NOCOUNT ON declare @r int exec @r=P_TarnDJSysRebuild;1 @i_Content='0' select ReturnValue="),
    };
    const QString file = kBuild + QStringLiteral("/tsql-broken-on-purpose.json");
    writeTexts(file, texts);
    const Verdict v = check(file);
    ASSERT_TRUE(v.ran) << v.failure.toStdString();
    std::vector<int> rejected;
    for (const auto& r : v.rejected)
        rejected.push_back(r.first);
    EXPECT_EQ(rejected, (std::vector<int>{1, 2, 5, 7}));
    QFile::remove(file);

    // Staged statements are checked as the apply procedure runs them.
    EXPECT_EQ(stagedStatements(QStringLiteral(
                  "insert into T_ExcelInPutTemTable(KeyID,iRecordID,InserSQL,rferValueSQL)  "
                  "Values(7,0,' Insert into Department(s_ID,s_Name,s_ParentID)  "
                  "Values(@Department@,''O''''Brien @x@'',@s_ParentID@)','@s_ParentID@=01|');")),
              QStringList{QStringLiteral(" Insert into Department(s_ID,s_Name,s_ParentID)  Values(0,'O''Brien "
                                         "@x@',0)")});
}
