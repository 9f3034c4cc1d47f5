/*
 * Runs the SQL scripts kept beside the program against a linked T3 database and turns their rows
 * into a pass or a fail with a remark. A check looks up its kind in kKinds, opens the database,
 * picks the script folder by that connection's dialect, reads the script into one line and sends
 * it through runT3Script, which may repeat it per project category. T3DataVer then judges the rows
 * by kind, since for some kinds rows are offenders and for others they are data.
 * CheckBaseInfoValide reads and runs scripts the same way on two years and reports differing names
 * through writeCheckReport.
 */
#include "t3/T3DataVer.h"
#include "t3/T3ManyYearAccount.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

#include "core/IniFile.h"
#include "connections/PublicMethod.h"
#include "core/VexaError.h"
#include "db/Connection.h"

namespace t3 {

namespace {

struct CheckKind {
    const char* kind;
    const char* script; // file name inside the script folder
    // Shown unchanged by T3DataVer when the script file is not there.
    const char* missing;
};

// t3CheckKinds hands the kinds out in this order. T3DataVer matches several of them again by their
// literal text, so a kind renamed here alone would fall through to the general rule at its end,
// where the check passes with or without rows.
const CheckKind kKinds[] = {
    {"部门", "T3部门查询.sql", "T3部门查询配置脚本不存在，请联系相关人员！"},
    {"职员", "T3职员查询.sql", "T3职员查询配置脚本不存在，请联系相关人员！"},
    {"往来单位", "T3往来单位查询.sql", "T3往来单位查询配置脚本不存在，请联系相关人员！"},
    {"存货级层", "T3存货级层验证.sql", "T3存货级层验证配置脚本不存在，请联系相关人员！"},
    {"项目", "T3项目查询.sql", "T3项目查询配置脚本不存在，请联系相关人员！"},
    {"币种查询", "T3币种查询.sql", "T3币种查询配置脚本不存在，请联系相关人员！"},
    {"币种校验", "T3币种验证.sql", "T3币种验证配置脚本不存在，请联系相关人员！"},
    {"科目", "T3科目验证.sql", "T3科目验证配置脚本不存在，请联系相关人员！"},
    {"制单人", "T3凭证制单人验证.sql", "T3凭证制单人验证配置脚本不存在，请联系相关人员！"},
    {"凭证行数", "T3会计凭证行数验证.sql", "T3会计凭证行数验证配置脚本不存在，请联系相关人员！"},
    {"期初查询", "T3科目期初查询.sql", "T3科目期初查询配置脚本不存在，请联系相关人员！"},
    {"期初辅助查询", "T3科目期初辅助核算查询.sql", "T3科目期初辅助核算查询配置脚本不存在，请联系相关人员！"},
};

const CheckKind* findKind(const QString& kind)
{
    for (const CheckKind& k : kKinds)
        if (kind == QString::fromUtf8(k.kind))
            return &k;
    return nullptr;
}

// A count the script returns as a number or a text; null or empty counts as 0.
qlonglong countOf(const db::QueryResult& r, const QString& column)
{
    if (r.isEmpty())
        return 0;
    const QString t = r.text(0, column).trimmed();
    if (t.isEmpty())
        return 0;
    bool ok = false;
    const qlonglong n = t.toLongLong(&ok);
    if (ok)
        return n;
    // A count with decimals fails the integer parse and is read here; the cast cuts the fraction,
    // so "12.00" gives 12 and "5.9" gives 5. Text that is no number at all raises an error instead
    // of passing as 0.
    const double d = t.toDouble(&ok);
    if (ok)
        return qlonglong(d);
    throw core::VexaError(QStringLiteral("校验脚本返回的%1不是数字：%2").arg(column, t));
}

QString joined(const db::QueryResult& r, const QString& column)
{
    QStringList all;
    for (int i = 0; i < r.rowCount(); ++i)
        all << r.text(i, column);
    return all.join(QLatin1Char(','));
}

// Truncates the file first, so only the latest failing message is kept. A later check that passes
// does not touch it, so the file's presence alone does not mean the last check failed.
void writeErrorFile(const QString& message)
{
    QFile f(QDir(core::GetApplicationPath()).filePath(QStringLiteral("Error.txt")));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw core::VexaError(QStringLiteral("无法写入文件：%1").arg(QDir::toNativeSeparators(f.fileName())));
#ifdef Q_OS_WIN
    f.write(core::IniFile::encode(message + QStringLiteral("\r\n")));
#else
    f.write(core::IniFile::encode(message + QLatin1Char('\n')));
#endif
}

} // namespace

const QStringList& t3CheckKinds()
{
    // Built once, on the first call, so the reference handed out stays valid for the rest of the
    // run.
    static const QStringList all = [] {
        QStringList l;
        for (const CheckKind& k : kKinds)
            l << QString::fromUtf8(k.kind);
        return l;
    }();
    return all;
}

QString t3CheckScript(const QString& kind)
{
    const CheckKind* k = findKind(kind);
    return k ? QString::fromUtf8(k->script) : QString();
}

QString t3ScriptFolder(const QString& subfolder) { return core::t3ScriptDir(subfolder); }

QString readT3Script(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw core::VexaError(QStringLiteral("无法打开脚本文件：%1").arg(QDir::toNativeSeparators(path)));
    const QString text = core::IniFile::decode(f.readAll());
    QStringList lines = text.split(QLatin1Char('\n'));
    // Splitting at \n leaves the \r of a Windows line break at the end of each line; it is cut so
    // that it does not end up inside the statement.
    for (QString& line : lines)
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    // The whole script becomes one line, so a "--" comment in it would swallow all the SQL that
    // follows; scripts have to use block comments.
    return lines.join(QLatin1Char(' '));
}

db::QueryResult runT3Script(db::Connection& t3, const QString& sql)
{
    // The word boundaries keep this pattern from matching inside fitemss00class, so each of the
    // two tables is recognised on its own, in upper or lower case.
    static const QRegularExpression items(QStringLiteral("\\bfitemss00\\b"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression classes(QStringLiteral("\\bfitemss00class\\b"),
                                            QRegularExpression::CaseInsensitiveOption);
    if (!sql.contains(items) && !sql.contains(classes))
        return t3.query(sql);
    static const QRegularExpression plainName(QStringLiteral("^[A-Za-z][A-Za-z0-9_]{0,63}$"));
    const db::QueryResult categories = t3.query(
        QStringLiteral("SELECT citem_class,ctable,cclasstable FROM fitem ORDER BY citem_class"));
    db::QueryResult all;
    for (int i = 0; i < categories.rowCount(); ++i) {
        const QString itemTable = categories.text(i, QStringLiteral("ctable")).trimmed();
        const QString classTable = categories.text(i, QStringLiteral("cclasstable")).trimmed();
        // The names are pasted into the SQL as identifiers, so only a letter followed by at most
        // 63 letters, digits or underscores is accepted. An empty name is refused as well.
        if (!plainName.match(itemTable).hasMatch() || !plainName.match(classTable).hasMatch())
            throw core::VexaError(QStringLiteral("T3项目大类[%1]的表名[%2][%3]不合规，无法读取该大类的项目。")
                                      .arg(categories.text(i, QStringLiteral("citem_class")), itemTable, classTable));
        QString text = sql;
        // The class table first: its name holds the item table's.
        text.replace(classes, QStringLiteral("\x01"));
        text.replace(items, itemTable);
        // The placeholder keeps the class table's name out of reach of the item replacement before
        // it. With the tables fitemss01 and fitemss01class, fitemss00class first becomes \x01,
        // then fitemss00 becomes fitemss01, and last \x01 becomes fitemss01class.
        text.replace(QStringLiteral("\x01"), classTable);
        db::QueryResult part = t3.query(text);
        // The same script runs for each category, so the columns of the first result stand for all
        // of them.
        if (all.columns.isEmpty())
            all.columns = part.columns;
        for (QVariantList& row : part.rows)
            all.rows.push_back(std::move(row));
    }
    return all;
}

bool T3DataVer(const connections::AccountSets& sets, const QString& kind, core::Prompter& prompter, QString* message)
{
    QString ignored;
    // Lets the branches below set a remark without testing for a null message.
    QString& remark = message ? *message : ignored;
    const CheckKind* k = findKind(kind);
    if (!k)
        throw core::VexaError(QStringLiteral("未知的T3校验类型：%1").arg(kind));

    // The connection comes before the search for the script because its dialect decides the
    // folder. A database that cannot be opened is therefore reported ahead of a missing script.
    auto conn = db::Connection::open(connections::T3ConStr(sets.DBT3Name));
    const QString path = QDir(t3ScriptFolder(conn->dialect().scriptSubfolder())).filePath(QString::fromUtf8(k->script));
    if (!QFileInfo(path).isFile()) {
        prompter.info(QString::fromUtf8(k->missing));
        return false;
    }
    const QString sql = readT3Script(path);
    if (sql.trimmed().isEmpty())
        return true;
    const db::QueryResult r = runT3Script(*conn, sql);

    // Here the rows are the offenders: an empty result passes, and the categories returned are
    // listed in the remark.
    if (kind == QStringLiteral("科目")) {
        if (r.isEmpty()) {
            remark = kCheckPasses;
            return true;
        }
        remark = QStringLiteral("科目类别 ") + joined(r, QStringLiteral("cclass"))
                 + QStringLiteral(" 编码第一位有多种定义，不符合导入规则，请调整后再导入！");
        return false;
    }
    // Passes either way; whether foreign currencies are kept is told only by the remark, so a
    // caller has to read that and not the return value.
    if (kind == QStringLiteral("币种校验")) {
        remark = r.isEmpty() ? QStringLiteral("没有启用多币种管理。") : kMultiCurrencyOn;
        return true;
    }
    if (kind == QStringLiteral("币种查询")) {
        remark = r.isEmpty() ? QStringLiteral("没有数据") : kCheckPasses;
        return true;
    }
    if (kind == QStringLiteral("存货级层")) {
        // No row leaves the message of the check before, as the page has always shown it.
        if (r.isEmpty())
            return true;
        // Five levels still pass; six are refused.
        if (countOf(r, QStringLiteral("cj")) > 5) {
            remark = QStringLiteral("存货分类编码级层超过5级，请调整待导入账套的编码级层后再导入！");
            return false;
        }
        remark = kCheckPasses;
        return true;
    }
    if (kind == QStringLiteral("制单人")) {
        if (r.isEmpty()) {
            remark = kCheckPasses;
            return true;
        }
        remark = QStringLiteral("凭证制单人 ") + joined(r, QStringLiteral("UserName"))
                 + QStringLiteral(" 在当前用户表不存在，请在T3添加后再导入！");
        // Written before returning, so a file that cannot be opened raises an error in place of
        // the false verdict.
        writeErrorFile(remark);
        return false;
    }
    if (kind == QStringLiteral("凭证行数")) {
        const qlonglong n = countOf(r, QStringLiteral("RowSum"));
        // 65535 passes and 65536 is refused: an .xls sheet has 65536 rows, and the export needs
        // one of them for the column names. An empty result counts as 0 and passes.
        if (n < 65536) {
            remark = kCheckPasses;
            return true;
        }
        remark = QStringLiteral("当前账套凭证明细行数（") + QString::number(n)
                 + QStringLiteral("），已超过Excel最大行数（65536），请使用 T3一键导入！");
        return false;
    }
    // The query scripts of the export: rows are the data to import.
    remark = r.isEmpty() ? QStringLiteral("没有数据。") : kCheckPasses;
    return true;
}

bool CheckBaseInfoValide(const connections::AccountSets& sets, int flag, const QString& previousDbName,
                         QString* reportFile)
{
    struct BaseKind {
        const char* script;
        const char* code;
        const char* name;
        const char* title;
    };
    // The position is the flag less one, so the order must not change. The code and name columns
    // must match the names the scripts give their result columns.
    static const BaseKind kinds[] = {
        {"T3部门查询.sql", "部门编码", "部门名称", "部门"}, {"T3职员查询.sql", "职员编码", "职员名称", "职员"},
        {"T3往来单位查询.sql", "编码", "名称", "往来单位"}, {"T3商品查询.sql", "编码", "名称", "商品"},
        {"T3项目查询.sql", "项目编码", "项目名称", "项目"}, {"T3币种查询.sql", "币种代码", "币种名称", "币种"},
    };
    if (flag < 1 || flag > 6)
        throw core::VexaError(QStringLiteral("未知的基础数据比较类型：%1").arg(flag));
    const BaseKind& k = kinds[flag - 1];
    const QString codeColumn = QString::fromUtf8(k.code);
    const QString nameColumn = QString::fromUtf8(k.name);
    const QString title = QString::fromUtf8(k.title);

    auto current = db::Connection::open(connections::T3ConStr(sets.DBT3Name));
    // A missing script raises an error here, unlike in T3DataVer, which tells it through the
    // prompter.
    const QString sql = readT3Script(
        QDir(t3ScriptFolder(current->dialect().scriptSubfolder())).filePath(QString::fromUtf8(k.script)));
    if (sql.trimmed().isEmpty())
        return true;
    const db::QueryResult now = runT3Script(*current, sql);
    current.reset();
    // The script chosen for the current year's server is reused for the earlier year, so both
    // results have the same columns. This relies on both databases being on the same server.
    const db::QueryResult before = runT3Script(*db::Connection::open(connections::T3ConStr(previousDbName)), sql);

    // A code may occur on several rows, so all its row numbers are kept and each is compared with
    // each earlier row of that code.
    QHash<QString, QList<int>> rowsOfCode;
    for (int i = 0; i < now.rowCount(); ++i)
        rowsOfCode[now.text(i, codeColumn)].append(i);
#ifdef Q_OS_WIN
    const QString lineEnd = QStringLiteral("\r\n");
#else
    const QString lineEnd = QStringLiteral("\n");
#endif
    const QString what = title + QStringLiteral("名称");
    QString report;
    for (int i = 0; i < before.rowCount(); ++i) {
        const QString code = before.text(i, codeColumn);
        const QString name = before.text(i, nameColumn);
        // A code the current year no longer has yields an empty list and is passed over; codes new
        // this year are not reported either.
        for (int j : rowsOfCode.value(code))
            if (now.text(j, nameColumn) != name)
                report += code + QLatin1Char('\t') + what + QLatin1Char('\t') + now.text(j, nameColumn)
                          + QLatin1Char('\t') + name + lineEnd;
    }
    // Nothing is written in this case, so a report from an earlier comparison stays on disk.
    if (report.isEmpty())
        return true;
    const QString path = writeCheckReport(title + QStringLiteral("_CheckT3Code.txt"), report);
    if (reportFile)
        *reportFile = path;
    return false;
}

} // namespace t3
