#include "db/SqlServerText.h"

#include <QRegularExpression>

#include "core/VexaError.h"
#include "db/Quote.h"

namespace db::sqlserver {

QString literal(const QVariant& value)
{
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
    case QMetaType::Float: return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    default: return quoted(value.toString());
    }
}

QString callText(const QString& procedure, const QVariantList& args)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*(\\.[A-Za-z_][A-Za-z0-9_]*)?$"));
    if (!plain.match(procedure).hasMatch())
        throw core::VexaError(QStringLiteral("存储过程名称[%1]不合法。").arg(procedure));
    QString text = QStringLiteral("exec ") + procedure;
    for (int i = 0; i < args.size(); ++i) {
        text += i == 0 ? QStringLiteral(" ") : QStringLiteral(",");
        text += literal(args[i]);
    }
    return text;
}

QString batchText(const Batch& batch)
{
    // Every step ends with a semicolon: a step starting with WITH (a common table
    // expression) or MERGE needs the one before it terminated, and so does BEGIN TRAN.
    QString body;
    int checked = 0;
    batch.forEachStep([&body, &checked](const Batch::Step& step) {
        QString line = step.kind == Batch::Step::Kind::Call          ? callText(step.text, step.args)
                       : step.kind == Batch::Step::Kind::CheckedCall ? checkedCallText(step.text, step.args, ++checked)
                                                                     : step.text.trimmed();
        if (line.isEmpty())
            return;
        // After a line comment the semicolon goes on a line of its own.
        if (line.mid(line.lastIndexOf(QLatin1Char('\n')) + 1).contains(QLatin1String("--")))
            line += QStringLiteral("\n;");
        else if (!line.endsWith(QLatin1Char(';')))
            line += QLatin1Char(';');
        body += line + QLatin1Char('\n');
    });
    if (!batch.atomic())
        return QStringLiteral("SET NOCOUNT ON;\n") + body;
    // The error is raised again with RAISERROR rather than THROW, which SQL Server knows
    // only from 2012 on; '%s' keeps a % in the message from being read as a format.
    return QStringLiteral("SET NOCOUNT ON;\nBEGIN TRY BEGIN TRAN;\n") + body
           + QStringLiteral("COMMIT; END TRY BEGIN CATCH IF @@TRANCOUNT>0 ROLLBACK;"
                            " DECLARE @VexaError NVARCHAR(2048); SET @VexaError=ERROR_MESSAGE();"
                            " RAISERROR('%s',16,1,@VexaError); END CATCH");
}

QString returnValueCall(const QString& procedure, const QStringList& names, const QVariantList& values)
{
    QStringList parts;
    for (int i = 0; i < values.size(); ++i) {
        const QString value = quoted(values[i].toString());
        parts << (i < names.size() && !names[i].isEmpty() ? names[i] + QLatin1Char('=') + value : value);
    }
    return QStringLiteral("SET NOCOUNT ON declare @r int exec @r=%1 %2 select ReturnValue=@r")
        .arg(procedure, parts.join(QLatin1Char(',')));
}

QString outputCall(const QString& procedure, const QVariantList& args, const QString& outputName)
{
    QStringList parts;
    for (const QVariant& a : args)
        parts << literal(a);
    parts << QStringLiteral("@R output");
    return QStringLiteral("Declare @R INT EXEC %1 %2 SELECT @R AS %3 ")
        .arg(procedure, parts.join(QStringLiteral(", ")), outputName);
}

QString checkedCallText(const QString& procedure, const QVariantList& args, int ordinal)
{
    const QString var = ordinal <= 1 ? QStringLiteral("@Result") : QStringLiteral("@Result") + QString::number(ordinal);
    const QString call = callText(procedure, args); // "exec P a,b": validates the name
    return QStringLiteral("declare %1 int exec %1=%2 if %1<0 RAISERROR(%3,16,1)")
        .arg(var, call.mid(5), quoted(procedure));
}

QString fileListStatement(const QString& backupFile)
{
    return QStringLiteral("restore filelistonly from disk=") + quoted(backupFile);
}

QString restoreStatement(const QString& dbName, const QString& device, const QString& dataLogical,
                         const QString& logLogical, const QString& dataFolder)
{
    return QStringLiteral("RESTORE DATABASE ") + bracketed(dbName) + QStringLiteral(" FROM ") + device
           + QStringLiteral(" with MOVE ") + quoted(dataLogical) + QStringLiteral(" TO ")
           + quoted(dataFolder + dbName + QStringLiteral("_data.mdf")) + QStringLiteral(", MOVE ") + quoted(logLogical)
           + QStringLiteral(" TO ") + quoted(dataFolder + dbName + QStringLiteral("_log.ldf"));
}

} // namespace db::sqlserver
