#include "embedded/rules/CurrencyRules.h"
#include "embedded/Sqlite.h"

#include <QSet>
#include <QSqlError>
#include <QSqlQuery>

#include "core/VexaError.h"

namespace embedded {

namespace {

const QString kTable = QStringLiteral("T_CN_CurrencyType");

// The codes and names of the account set's currencies, read once per call and kept up to
// date as rows are written. Names are unique too: vouchers, balances and the rate list find
// a currency by its name.
struct CurrencyKeys {
    bool loaded = false;
    QSet<QString> codes;
    QSet<QString> names;
};

CurrencyKeys& currencyKeys(ApplyRun& run)
{
    CurrencyKeys& keys = run.cache<CurrencyKeys>(QStringLiteral("T_CN_CurrencyType.keys"));
    if (!keys.loaded) {
        QSqlQuery q(run.database());
        q.setForwardOnly(true);
        if (!q.exec(QStringLiteral("SELECT u_Code,u_Name FROM T_CN_CurrencyType")))
            throw core::VexaError(
                QStringLiteral("读取币种失败：") + embedded::sqlite::serverMessage(q.lastError().databaseText()));
        while (q.next()) {
            keys.codes.insert(q.value(0).toString());
            if (!q.value(1).isNull())
                keys.names.insert(q.value(1).toString());
        }
        keys.loaded = true;
    }
    return keys;
}

// The text of a value as the statement gave it (a literal's content, a number as written).
QString textOf(const ApplyRow& row, const QString& column)
{
    const QVariant v = row.value(column);
    return v.isNull() ? QString() : v.toString();
}

} // namespace

std::optional<int> convertStyleCode(const QString& text)
{
    QString t = text;
    t.remove(QLatin1Char(' '));
    t.remove(QChar(0x3000));
    // Full-width signs as an input method writes them.
    t.replace(QChar(0xFF0A), QLatin1Char('*'));
    t.replace(QChar(0x00D7), QLatin1Char('*'));
    t.replace(QChar(0xFF0F), QLatin1Char('/'));
    t.replace(QChar(0x00F7), QLatin1Char('/'));
    t.replace(QChar(0xFF1D), QLatin1Char('='));
    static const QStringList multiply = {QStringLiteral("0"), QStringLiteral("外币*汇率=本位币"),
                                         QStringLiteral("直接汇率"), QStringLiteral("乘"), QStringLiteral("乘法")};
    static const QStringList divide = {QStringLiteral("1"), QStringLiteral("外币/汇率=本位币"),
                                       QStringLiteral("间接汇率"), QStringLiteral("除"), QStringLiteral("除法")};
    if (t.isEmpty() || multiply.contains(t))
        return 0;
    if (divide.contains(t))
        return 1;
    return std::nullopt;
}

TableRules currencyRules()
{
    TableRules rules;
    rules.resolvers.insert(QStringLiteral("convertstyle"), [](ApplyRun&, ApplyRow&, const QString& raw) {
        const QString text = raw.trimmed();
        const std::optional<int> code = convertStyleCode(text);
        if (!code)
            return Resolution::reject(
                QStringLiteral("折算方式[%1]无法识别，应为“外币*汇率=本位币”或“外币/汇率=本位币”").arg(text));
        return Resolution::of(*code);
    });
    rules.check = [](ApplyRun& run, ApplyRow& row) {
        const QString code = textOf(row, QStringLiteral("u_Code"));
        if (code.trimmed().isEmpty())
            return Resolution::reject(QStringLiteral("币种代码不能为空"));
        const QString name = textOf(row, QStringLiteral("u_Name"));
        if (name.trimmed().isEmpty())
            return Resolution::reject(QStringLiteral("币种[%1]的名称不能为空").arg(code));
        const CurrencyKeys& keys = currencyKeys(run);
        if (keys.codes.contains(code))
            return Resolution::reject(QStringLiteral("编码[%1]已存在").arg(code));
        if (keys.names.contains(name))
            return Resolution::reject(QStringLiteral("币种名称[%1]已存在").arg(name));
        // The column is a number: an empty cell is no difference at all, anything else must
        // read as one (a text would otherwise be stored as it stands).
        if (row.columnIndex(QStringLiteral("MaxDeviationValue")) >= 0) {
            const QString text = textOf(row, QStringLiteral("MaxDeviationValue")).trimmed();
            bool ok = true;
            const double value = text.isEmpty() ? 0.0 : text.toDouble(&ok);
            if (!ok)
                return Resolution::reject(QStringLiteral("币种[%1]的最大折算误差[%2]不是数字").arg(code, text));
            row.set(QStringLiteral("MaxDeviationValue"), value);
        }
        return Resolution::of({});
    };
    rules.written = [](ApplyRun& run, const ApplyRow& row) {
        CurrencyKeys& keys = currencyKeys(run);
        keys.codes.insert(textOf(row, QStringLiteral("u_Code")));
        keys.names.insert(textOf(row, QStringLiteral("u_Name")));
    };
    return rules;
}

} // namespace embedded
