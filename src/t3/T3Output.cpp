/*
 * Fetches the T3 rows of one one-key step as a grid of text. The step number picks a script file,
 * looked for in the folder that suits the configured T3 server; its SQL runs on the linked T3
 * database and each result value is turned into cell text. Failures of a valid step are reported
 * through state.T3oneKeyMessage with an empty table, so the caller has to look at the message and
 * not only at the rows.
 */
#include "t3/T3Output.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QTime>
#include <cmath>

#include "connections/PublicMethod.h"
#include "core/VexaError.h"
#include "sheet/CellText.h"
#include "t3/T3DataVer.h"

namespace t3 {

namespace {

struct QueryScript {
    const char* script;
    const char* missing;
};

// By one-key step; the general-import pages of the same kinds run the same files.
const QueryScript kScripts[] = {
    {"T3部门查询.sql", "T3导出部门配置脚本不存在，请联系相关人员！"},
    {"T3职员查询.sql", "T3导出职员配置脚本不存在，请联系相关人员！"},
    {"T3往来单位查询.sql", "T3导出往来单位配置脚本不存在，请联系相关人员！"},
    {"T3商品查询.sql", "T3导出商品配置脚本不存在，请联系相关人员！"},
    {"T3项目查询.sql", "T3导出项目配置脚本不存在，请联系相关人员！"},
    {"T3币种查询.sql", "T3导出币种配置脚本不存在，请联系相关人员！"},
    {"T3科目查询.sql", "T3导出科目配置脚本不存在，请联系相关人员！"},
    {"T3科目期初查询.sql", "T3导出科目期初配置脚本不存在，请联系相关人员！"},
    {"T3科目期初辅助核算查询.sql", "T3导出科目期初辅助核算配置脚本不存在，请联系相关人员！"},
    {"T3会计凭证查询.sql", "T3导出会计凭证配置脚本不存在，请联系相关人员！"},
};
constexpr int kSteps = int(sizeof(kScripts) / sizeof(kScripts[0]));

// Steps count from 1: step 1 is entry 0, step 10 is entry 9, and 0 or 11 gives nullptr, which
// callers must test.
const QueryScript* scriptOf(int step) { return step >= 1 && step <= kSteps ? &kScripts[step - 1] : nullptr; }

QString cellText(const QVariant& v)
{
    // Tested before the type, since a null bool would otherwise read "0" and not an empty cell.
    if (v.isNull())
        return {};
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = v.toDouble();
        if (!std::isfinite(d))
            return v.toString();
        return QString::fromStdString(sheet::celltext::number(d));
    }
    case QMetaType::Bool: return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::QDate: return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QDateTime: {
        const QDateTime t = v.toDateTime();
        // A time of exactly midnight is taken as a plain date: 2023-01-31 00:00:00 becomes
        // "2023-01-31", while 08:30:00 on that day keeps its time.
        if (t.time() == QTime(0, 0))
            return t.date().toString(QStringLiteral("yyyy-MM-dd"));
        return t.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    case QMetaType::QByteArray: return QString::fromUtf8(v.toByteArray());
    default: return v.toString();
    }
}

} // namespace

QString t3QueryScript(int step)
{
    const QueryScript* s = scriptOf(step);
    return s ? QString::fromUtf8(s->script) : QString();
}

QString t3QueryScriptMissing(int step)
{
    const QueryScript* s = scriptOf(step);
    return s ? QString::fromUtf8(s->missing) : QString();
}

QString t3ScriptFolderOfServer()
{
    QString ip, sa, pass;
    // Only the address is used here; it decides the backend and so the folder.
    connections::ReadDBT3Config(ip, sa, pass);
    // A registered backend's key names the script folder of its dialect (T3SQL/embedded).
    return t3ScriptFolder(db::backendOfAddress(ip));
}

QString t3QueryScriptBlank(int step)
{
    const QueryScript* s = scriptOf(step);
    return s ? QStringLiteral("脚本“%1”没有内容，已跳过本步骤。").arg(QString::fromUtf8(s->script)) : QString();
}

sheet::DataTable dataTableOf(const db::QueryResult& result)
{
    sheet::DataTable table(result.columns);
    table.reserveRows(result.rowCount());
    QStringList cells;
    for (const QVariantList& row : result.rows) {
        cells.clear();
        for (const QVariant& v : row)
            cells << cellText(v);
        table.appendRow(cells);
    }
    return table;
}

sheet::DataTable T3OneKeyData(const connections::AccountSets& sets, int step, core::TMainState& state,
                              core::Prompter& prompter)
{
    // An unknown step is a caller's error and throws outside the try below, so it is not turned
    // into a skipped step.
    const QueryScript* s = scriptOf(step);
    if (!s)
        throw core::VexaError(QStringLiteral("一键导入没有第%1步。").arg(step));
    // Cleared first, so that a message left by an earlier step cannot make this one look failed. A
    // query that finds no rows leaves it empty too.
    state.T3oneKeyMessage.clear();
    if (sets.DBT3Name.isEmpty()) {
        prompter.info(kNoT3LinkForExport);
        // The caller skips the step on a message; without one it would import an empty grid.
        state.T3oneKeyMessage = kNoT3LinkForExport;
        return {};
    }
    const QString path = QDir(t3ScriptFolderOfServer()).filePath(QString::fromUtf8(s->script));
    if (!QFileInfo(path).isFile()) {
        state.T3oneKeyMessage = QString::fromUtf8(s->missing);
        return {};
    }
    try {
        const QString sql = readT3Script(path);
        // A script left empty on purpose skips its own step; the run goes on with the next.
        if (sql.trimmed().isEmpty()) {
            state.T3oneKeyMessage = t3QueryScriptBlank(step);
            return {};
        }
        auto conn = db::Connection::open(connections::T3ConStr(sets.DBT3Name));
        return dataTableOf(runT3Script(*conn, sql));
    } catch (const core::VexaError& e) {
        // A VexaError from reading the script, connecting or running the query ends here as the
        // step's message; other exception types pass through to the caller.
        state.T3oneKeyMessage = e.message();
        return {};
    }
}

} // namespace t3
