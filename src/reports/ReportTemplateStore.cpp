#include "connections/PublicMethod.h"
#include "core/VexaError.h"
#include "db/Connection.h"
#include "reports/UfoReport.h"

namespace reports {

QString templateExistsMessage(const QString& reportName)
{
    return QStringLiteral("当前Vexa通用财务账套已存在名为 ") + reportName
           + QStringLiteral(" 的财务报表模板，请先修改账套财务模板名称！");
}

StoreResult ImportReportTemplate(const ReportSheet& TarnCell, const connections::AccountSets& sets,
                                 const core::TMainState& state, core::Prompter& prompter, const NavigationLock& lock)
{
    if (state.sReportName.isEmpty()) {
        prompter.info(QStringLiteral("请先导入XML模板文件！"));
        return StoreResult::NoReport;
    }

    struct Held {
        const NavigationLock& lock;
        explicit Held(const NavigationLock& l) : lock(l)
        {
            if (lock.ImportLock)
                lock.ImportLock();
        }
        ~Held()
        {
            if (lock.ImportUnLock)
                lock.ImportUnLock();
        }
    } held(lock);

    if (!sets.hasVexa())
        throw core::VexaError(connections::kNoAccountSetChosen);
    // The kind goes into the statement as a number; only the three statements exist.
    const QString kind = state.T3UFOType.trimmed();
    if (kind != QLatin1String("1") && kind != QLatin1String("2") && kind != QLatin1String("3"))
        throw core::VexaError(QStringLiteral("报表种类“%1”无效：应为 1（资产负债表）、2（现金流量表）或 3（利润表）")
                                  .arg(state.T3UFOType));

    const auto connection = db::Connection::open(connections::VexaConStr(sets.DBName));
    const db::QueryResult existing = connection->query(
        QStringLiteral("SELECT * FROM dbo.T_Report_Mould WHERE CategoryID=") + kind
        + QStringLiteral(" AND Type='M' AND Name=") + db::quoted(state.sReportName));
    if (!existing.isEmpty()) {
        prompter.info(templateExistsMessage(state.sReportName));
        return StoreResult::Exists;
    }
    connection->exec(QStringLiteral("INSERT INTO T_Report_Mould "
                                    "(Name,Mould,CategoryID,Type,Ver,GetType,Year,PeriodNo,Season,Voucher) VALUES (")
                     + db::quoted(state.sReportName) + QLatin1Char(',') + db::quoted(TarnCell.SaveToBase64Str())
                     + QLatin1Char(',') + kind + QStringLiteral(",'M',1,0,NULL,NULL,'',0)"));
    prompter.info(QStringLiteral("导入完成！"));
    return StoreResult::Stored;
}

} // namespace reports
