/*
 * Turns values, procedure calls and whole batches into T-SQL command texts, and turns two of the
 * server's errors into an explanation for the user. literal and callText are the building blocks;
 * batchText joins the steps and asks sentAtomic whether to wrap them in a transaction. Its CATCH
 * block marks errors 266 and 3930 in the message text, and errorText looks for that same mark, so
 * the two have to change together. Finished command texts go through recorded before they are
 * returned; the recorder and its lock are the only shared state.
 */
#include "db/SqlServerText.h"

#include <QMutex>
#include <QRegularExpression>

#include "core/ApplicationPath.h"
#include "core/VexaError.h"
#include "db/Quote.h"

namespace db::sqlserver {

namespace {

QMutex recorderLock;
// Returns a reference into shared state, so callers take recorderLock before they read, replace or
// call it.
std::function<void(const QString&)>& recorder()
{
    static std::function<void(const QString&)> r;
    return r;
}

// The text, once shown to the recorder.
QString recorded(QString text)
{
    // A text made of other texts is shown along with its parts: a batch with one checked call
    // shows the bare call, then the checked call, then the whole batch.
    recordText(text);
    return text;
}

} // namespace

void setTextRecorder(std::function<void(const QString& text)> r)
{
    const QMutexLocker lock(&recorderLock);
    recorder() = std::move(r);
}

void recordText(const QString& text)
{
    const QMutexLocker lock(&recorderLock);
    // The lock is held while the recorder runs and QMutex is not recursive, so a recorder that
    // builds another command text or sets a recorder would wait for itself forever.
    if (recorder())
        recorder()(text);
}

QString literal(const QVariant& value)
{
    // A variant without a value becomes NULL before its type is looked at; otherwise a typed null
    // would come out as that type's default, such as 0.
    if (!value.isValid() || value.isNull())
        return QStringLiteral("NULL");
    switch (value.typeId()) {
    case QMetaType::Bool: return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort: return value.toString();
    case QMetaType::Double:
    // The shortest digits that read back as the same double: 0.1 is written 0.1. The decimal sign
    // is a point whatever the locale, which a comma-separated argument list depends on.
    case QMetaType::Float: return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    default: return quoted(value.toString());
    }
}

// P_X with the arguments 'a', 1 and null gives exec P_X 'a',1,NULL; without arguments the text
// ends right after the name.
QString callText(const QString& procedure, const QVariantList& args)
{
    // The name goes into the text unquoted, hence the narrow pattern: dbo.P_X passes, while
    // [dbo].[P_X], a.b.c or a name with a space inside raises the error.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*(\\.[A-Za-z_][A-Za-z0-9_]*)?$"));
    if (!plain.match(procedure).hasMatch())
        throw core::VexaError(QStringLiteral("存储过程名称[%1]不合法。").arg(procedure));
    QString text = QStringLiteral("exec ") + procedure;
    for (int i = 0; i < args.size(); ++i) {
        text += i == 0 ? QStringLiteral(" ") : QStringLiteral(",");
        text += literal(args[i]);
    }
    return recorded(text);
}

bool sentAtomic(const Batch& batch, bool applyInTransaction)
{
    return batch.atomic() && (applyInTransaction || !batch.callsOwnTransactions());
}

QString batchText(const Batch& batch, bool applyInTransaction)
{
    // Every step ends with a semicolon: a step starting with WITH (a common table
    // expression) or MERGE needs the one before it terminated, and so does BEGIN TRAN.
    QString body;
    int checked = 0;
    // The counter moves on for checked calls alone, so the second one gets @Result2 even with
    // other steps between them. T-SQL variables live for the whole batch, and declaring one name
    // twice would fail it.
    batch.forEachStep([&body, &checked](const Batch::Step& step) {
        QString line = step.kind == Batch::Step::Kind::Call          ? callText(step.text, step.args)
                       : step.kind == Batch::Step::Kind::CheckedCall ? checkedCallText(step.text, step.args, ++checked)
                                                                     : step.text.trimmed();
        // A step of blanks adds nothing, not even a lone semicolon.
        if (line.isEmpty())
            return;
        // After a line comment the semicolon goes on a line of its own.
        if (line.mid(line.lastIndexOf(QLatin1Char('\n')) + 1).contains(QLatin1String("--")))
            line += QStringLiteral("\n;");
        else if (!line.endsWith(QLatin1Char(';')))
            line += QLatin1Char(';');
        body += line + QLatin1Char('\n');
    });
    if (!sentAtomic(batch, applyInTransaction))
        return recorded(QStringLiteral("SET NOCOUNT ON;\n") + body);
    // The error is raised again with RAISERROR rather than THROW, which SQL Server knows
    // only from 2012 on; '%s' keeps a % in the message from being read as a format. RAISERROR
    // gives every error the number 50000, so the two that mean a called procedure broke the
    // transaction carry theirs in the text.
    return recorded(QStringLiteral("SET NOCOUNT ON;\nBEGIN TRY BEGIN TRAN;\n") + body
                    + QStringLiteral("COMMIT; END TRY BEGIN CATCH IF @@TRANCOUNT>0 ROLLBACK;"
                                     " DECLARE @VexaError NVARCHAR(2048); SET @VexaError=ERROR_MESSAGE();"
                                     " IF ERROR_NUMBER() IN (266,3930)"
                                     " SET @VexaError='#'+CONVERT(VARCHAR(10),ERROR_NUMBER())+'# '+@VexaError;"
                                     " RAISERROR('%s',16,1,@VexaError); END CATCH"));
}

QString errorText(const QString& serverMessage, const Batch& batch)
{
    // The mark is searched for anywhere in the message, since an ODBC driver can put its own
    // prefix before the server's text. It is cut out again before the original wording is shown.
    static const QRegularExpression marked(QStringLiteral("#(266|3930)# ?"));
    const QRegularExpressionMatch m = marked.match(serverMessage);
    if (!m.hasMatch())
        return serverMessage;
    QString own = serverMessage;
    own.remove(m.capturedStart(), m.capturedLength());
    own = own.trimmed();
    // The calls stand among the batch's own steps (the steps made on demand are statements).
    QStringList called;
    for (const Batch::Step& step : batch.steps())
        if ((step.kind == Batch::Step::Kind::Call || step.kind == Batch::Step::Kind::CheckedCall)
            && !called.contains(step.text))
            called << step.text;
    const QString procedures = called.isEmpty()
                                   ? QStringLiteral("存储过程")
                                   : QStringLiteral("存储过程 ") + called.join(QStringLiteral("、")) + QLatin1Char(' ');
    const QString what =
        m.captured(1) == QLatin1String("266")
            ? QStringLiteral("SQL Server 报告错误 266：本批调用的%1自行回滚了本工具为这一批开启的事务。")
            : QStringLiteral("SQL Server 报告错误 3930：本批调用的%1执行中出错，本工具为这一批开启的事务"
                             "已无法提交，也无法再写下各行的结果。");
    // The server's text is filled in by an arg call that takes both values at once, so a %1 inside
    // it is not taken for a place to fill.
    return what.arg(procedures)
           + QStringLiteral(
                 "SQL Server 已撤销这一批的全部写入，本批没有保存任何数据。若该账套的存储过程须在本工具的事务之外"
                 "运行，请在 %1 的 [DB] 中写入 ApplyInTransaction=0 后重新导入。（服务器原文：%2）")
                 .arg(core::kSystemSettingsFile, own);
}

QString returnValueCall(const QString& procedure, const QStringList& names, const QVariantList& values)
{
    QStringList parts;
    for (int i = 0; i < values.size(); ++i) {
        const QString value = quoted(values[i].toString());
        // names may be shorter than values; the values beyond it go by position. Numbers are
        // quoted as well, leaving the conversion to the server.
        parts << (i < names.size() && !names[i].isEmpty() ? names[i] + QLatin1Char('=') + value : value);
    }
    return recorded(QStringLiteral("SET NOCOUNT ON declare @r int exec @r=%1 %2 select ReturnValue=@r")
                        .arg(procedure, parts.join(QLatin1Char(','))));
}

QString outputCall(const QString& procedure, const QVariantList& args, const QString& outputName)
{
    QStringList parts;
    for (const QVariant& a : args)
        parts << literal(a);
    parts << QStringLiteral("@R output");
    return recorded(QStringLiteral("Declare @R INT EXEC %1 %2 SELECT @R AS %3 ")
                        .arg(procedure, parts.join(QStringLiteral(", ")), outputName));
}

QString checkedCallText(const QString& procedure, const QVariantList& args, int ordinal)
{
    const QString var = ordinal <= 1 ? QStringLiteral("@Result") : QStringLiteral("@Result") + QString::number(ordinal);
    const QString call = callText(procedure, args); // "exec P a,b": validates the name
    // mid(5) drops the leading "exec ", so "exec P 1,'x'" continues as "P 1,'x'" after the equals
    // sign. Severity 16 sends control to the CATCH block when the batch has one.
    return recorded(QStringLiteral("declare %1 int exec %1=%2 if %1<0 RAISERROR(%3,16,1)")
                        .arg(var, call.mid(5), quoted(procedure)));
}

QString hasDatabaseQuery(const QString& name)
{
    return recorded(QStringLiteral("select Count(*) from master.dbo.sysdatabases where name=%1").arg(quoted(name)));
}

QString dropDatabaseStatement(const QString& name)
{
    return recorded(QStringLiteral("DROP DATABASE ") + bracketed(name));
}

QString fileListStatement(const QString& backupFile)
{
    return recorded(QStringLiteral("restore filelistonly from disk=") + quoted(backupFile));
}

QString restoreStatement(const QString& dbName, const QString& device, const QString& dataLogical,
                         const QString& logLogical, const QString& dataFolder)
{
    return recorded(
        QStringLiteral("RESTORE DATABASE ") + bracketed(dbName) + QStringLiteral(" FROM ") + device
        + QStringLiteral(" with MOVE ") + quoted(dataLogical) + QStringLiteral(" TO ")
        + quoted(dataFolder + dbName + QStringLiteral("_data.mdf")) + QStringLiteral(", MOVE ") + quoted(logLogical)
        + QStringLiteral(" TO ") + quoted(dataFolder + dbName + QStringLiteral("_log.ldf")));
}

} // namespace db::sqlserver
