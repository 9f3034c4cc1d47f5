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
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return value.toString();
    case QMetaType::Double:
    case QMetaType::Float:
        return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    default:
        return quoted(value.toString());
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
    QStringList lines;
    for (const Batch::Step& step : batch.steps())
        lines << (step.kind == Batch::Step::Kind::Call ? callText(step.text, step.args) : step.text);
    const QString body = lines.join(QLatin1Char('\n'));
    if (!batch.atomic())
        return QStringLiteral("SET NOCOUNT ON;\n") + body;
    return QStringLiteral("SET NOCOUNT ON;\nBEGIN TRY BEGIN TRAN\n") + body
        + QStringLiteral("\nCOMMIT END TRY BEGIN CATCH IF @@TRANCOUNT>0 ROLLBACK; THROW; END CATCH");
}

} // namespace db::sqlserver
