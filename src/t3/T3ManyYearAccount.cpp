/*
 * Compares the charts of accounts of two T3 years and writes the differences to a text report
 * beside the program. CheckT3ManyYearAccount runs the same query on both databases, chartChanges
 * pairs the rows by account code and builds the lines, and writeCheckReport puts the header above
 * them. The writer is shared with the base data comparison in T3DataVer.cpp.
 */
#include "t3/T3ManyYearAccount.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include "connections/PublicMethod.h"
#include "core/ApplicationPath.h"
#include "core/IniFile.h"
#include "core/VexaError.h"

namespace t3 {

QString t3ChartCompareSql()
{
    // A code is a parent when another code begins with it; one correlated sub-query says so
    // on both servers.
    return QStringLiteral(
        "SELECT T1.i_id,T1.ccode,T1.ccode_name,T1.bproperty,T1.bcus,T1.bsup,T1.bdept,T1.bperson,"
        "ISNULL(T1.cass_item,'') AS cass_item,"
        "CASE WHEN EXISTS(SELECT 1 FROM code T2 WHERE LEN(T2.ccode)>LEN(T1.ccode) AND "
        "LEFT(T2.ccode,LEN(T1.ccode))=T1.ccode) "
        "THEN 1 ELSE 0 END AS sonCount,"
        "ISNULL(T1.cmeasure,'') AS cmeasure,T1.bend FROM code T1");
}

namespace {

// CheckBaseInfoValide chooses its line break by the same rule, so the header and the lines of its
// report end alike.
QString lineEnd()
{
#ifdef Q_OS_WIN
    return QStringLiteral("\r\n");
#else
    return QStringLiteral("\n");
#endif
}

} // namespace

QString writeCheckReport(const QString& fileName, const QString& lines)
{
    QFile f(QDir(core::GetApplicationPath()).filePath(fileName));
    // Opening truncates the file, so the earlier report is already gone if the write then fails.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || f.write(core::IniFile::encode(kCheckReportHeader + lineEnd() + lines)) < 0)
        throw core::VexaError(QStringLiteral("无法写入文件：%1").arg(QDir::toNativeSeparators(f.fileName())));
    return QDir::toNativeSeparators(QFileInfo(f).absoluteFilePath());
}

QString withReportPath(const QString& message, const QString& path)
{
    return path.isEmpty() ? message : message + QStringLiteral("\n（文件：%1）").arg(path);
}

QString chartChanges(const db::QueryResult& previous, const db::QueryResult& current)
{
    // Exact counts every space as a difference, Trimmed ignores blanks at the ends, and Integer
    // compares values, with text that is no number counting as 0.
    enum class Compare { Exact, Trimmed, Integer };
    static const struct {
        const char* column;
        Compare compare;
        const char* label;
    } attributes[] = {
        {"ccode_name", Compare::Exact, "科目名称"}, {"bproperty", Compare::Exact, "余额方向"},
        {"bcus", Compare::Exact, "客户"},           {"bsup", Compare::Exact, "供应商"},
        {"bdept", Compare::Exact, "部门"},          {"bperson", Compare::Exact, "职员"},
        {"cass_item", Compare::Trimmed, "项目"},    {"cmeasure", Compare::Trimmed, "计量单位"},
        {"bend", Compare::Trimmed, "科目级次"},     {"sonCount", Compare::Integer, "是否父级"},
    };
    const QString code = QStringLiteral("ccode");
    // Keeps every row of a code, so duplicates are all compared and none hides another.
    QHash<QString, QList<int>> rowsOfCode;
    for (int i = 0; i < current.rowCount(); ++i)
        rowsOfCode[current.text(i, code)].append(i);

    QString report;
    for (int p = 0; p < previous.rowCount(); ++p) {
        const QString ccode = previous.text(p, code);
        // A code missing from the current year gives an empty list and so no line.
        for (int c : rowsOfCode.value(ccode)) {
            for (const auto& a : attributes) {
                const QString column = QString::fromLatin1(a.column);
                const QString before = previous.text(p, column);
                const QString now = current.text(c, column);
                bool differs = false;
                switch (a.compare) {
                case Compare::Exact: differs = before != now; break;
                case Compare::Trimmed: differs = before.trimmed() != now.trimmed(); break;
                case Compare::Integer: differs = before.trimmed().toInt() != now.trimmed().toInt(); break;
                }
                // The current value goes before the earlier one, as in the header line: a name
                // changed from A to B on account 1001 gives 1001, 科目名称, B, A.
                if (differs)
                    report += ccode + QLatin1Char('\t') + QString::fromUtf8(a.label) + QLatin1Char('\t') + now
                              + QLatin1Char('\t') + before + lineEnd();
            }
        }
    }
    return report;
}

bool CheckT3ManyYearAccount(const connections::AccountSets& sets, const QString& previousDbName, QString* reportFile)
{
    const QString sql = t3ChartCompareSql();
    const db::QueryResult current = db::Connection::open(connections::T3ConStr(sets.DBT3Name))->query(sql);
    const db::QueryResult previous = db::Connection::open(connections::T3ConStr(previousDbName))->query(sql);
    // Both arguments have the same type, so the compiler would not notice a swap, which would
    // exchange the two value columns of the report.
    const QString report = chartChanges(previous, current);
    // An earlier CheckT3Code.txt is left in place here, so callers should go by the result and not
    // by the file.
    if (report.isEmpty())
        return true;
    const QString path = writeCheckReport(kCheckT3CodeFile, report);
    if (reportFile)
        *reportFile = path;
    return false;
}

} // namespace t3
