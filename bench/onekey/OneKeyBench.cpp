// The one-key run of a big T3 year into 演示账套 on the embedded demo servers, step by step,
// and beside it, in the same run, the same voucher lines imported as a voucher sheet (the
// step's T3 rows written to a workbook, loaded, mapped and imported into a fresh demo).
//
//   bench_onekey --scripts T3SQL [--size N] [--keep]
//
// --size scales the demo's vouchers (size 300 gives about 100,000 voucher lines a year).
// The run's own reconciliation is timed against the migration it proves, and once more on
// its own afterwards.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>

#include "connections/PublicMethod.h"
#include "core/MainState.h"
#include "core/Prompter.h"
#include "core/VexaError.h"
#include "db/Connection.h"
#include "demo/Demo.h"
#include "embedded/Backend.h"
#include "import/ImportRun.h"
#include "import/engine/FieldDefinitions.h"
#include "sheet/WorkbookReader.h"
#include "sheet/WorkbookWriter.h"
#include "t3/T3AccountInfo.h"
#include "t3/T3OneKeyRun.h"
#include "t3/T3OneKeySteps.h"
#include "t3/T3Output.h"
#include "t3/T3Reconcile.h"

namespace {

void print(const QString& text)
{
    const QByteArray b = (text + QLatin1Char('\n')).toUtf8();
    std::fwrite(b.constData(), 1, size_t(b.size()), stdout);
    std::fflush(stdout);
}

bool copyTree(const QString& from, const QString& to)
{
    QDir().mkpath(to);
    const QDir src(from);
    for (const QFileInfo& fi : src.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString target = QDir(to).filePath(fi.fileName());
        if (fi.isDir() ? !copyTree(fi.filePath(), target) : !QFile::copy(fi.filePath(), target))
            return false;
    }
    return true;
}

// A fresh demo in its own program folder; returns 演示账套 chosen and 001_2014 linked.
connections::AccountSets prepare(const QString& home, const QString& scripts, int size)
{
    qputenv("VEXA_IMPORT_HOME", home.toUtf8());
    if (!copyTree(scripts, QDir(home).filePath(QStringLiteral("T3SQL"))))
        throw core::VexaError(QStringLiteral("无法复制T3脚本：%1").arg(scripts));
    demo::DemoOptions options;
    options.size = size;
    demo::buildDemo(QDir(home).filePath(QStringLiteral("demo")), options);
    connections::AccountSets sets;
    sets.DBName = demo::kDemoDatabase;
    sets.ZTName = demo::kDemoAccountSet;
    sets.DBT3Name = QStringLiteral("UFDATA_001_2014");
    sets.ZTT3Name = QStringLiteral("001_2014");
    sets.ZTT3Code = QStringLiteral("001");
    sets.ZTT3iYear = QStringLiteral("2014");
    return sets;
}

class TimingObserver : public t3::OneKeyObserver {
public:
    QElapsedTimer clock;
    qint64 last = 0;
    std::vector<std::pair<QString, qint64>> steps;
    qint64 migration = 0; // from the first step to the end of the last
    qint64 reconciliation = 0;
    QString verdict;
    void stepsStarted(bool, const QString&) override { last = clock.elapsed(); }
    void reconciled(const QStringList& lines) override
    {
        reconciliation = clock.elapsed() - last;
        verdict = lines.isEmpty() ? QString() : lines.last();
    }
    void stepEnded(int, const QString& label, bool) override
    {
        const qint64 now = clock.elapsed();
        steps.push_back({label, now - last});
        last = now;
    }
};

} // namespace

int main(int argc, char** argv)
{
    embedded::registerBackend();
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    auto value = [&](const QString& name, const QString& fallback) {
        const int i = args.indexOf(name);
        return i >= 0 && i + 1 < args.size() ? args[i + 1] : fallback;
    };
    const int size = value(QStringLiteral("--size"), QStringLiteral("300")).toInt();
    const QString scripts = value(QStringLiteral("--scripts"), QString());
    QTemporaryDir work;
    work.setAutoRemove(!args.contains(QStringLiteral("--keep")));
    try {
        if (scripts.isEmpty() || !QDir(scripts).exists())
            throw core::VexaError(QStringLiteral("用 --scripts 指明构建目录里的 T3SQL 文件夹。"));

        // The one-key run.
        const QString runHome = work.filePath(QStringLiteral("onekey"));
        const connections::AccountSets sets = prepare(runHome, scripts, size);
        core::StdoutPrompter prompter(true);
        core::TMainState state;
        state.T3Check = true;
        t3::IniT3ZTInfo(sets, state, prompter);
        state.T3Check = false;
        sheet::DataTable grid;
        TimingObserver observer;
        observer.clock.start();
        const t3::OneKeyOutcome outcome = t3::runOneKey(sets, {false}, state, grid, prompter, observer);
        const qint64 total = observer.clock.elapsed();
        const int lines = grid.rowCount();
        print(QStringLiteral("一键导入（--size %1）：").arg(size));
        for (const auto& [label, ms] : observer.steps)
            print(QStringLiteral("  %1  %2 s").arg(label).arg(ms / 1000.0, 0, 'f', 2));
        const double voucherSeconds = observer.steps.empty() ? 0 : observer.steps.back().second / 1000.0;
        double migrationSeconds = 0;
        for (const auto& [label, ms] : observer.steps)
            migrationSeconds += ms / 1000.0;
        QElapsedTimer again;
        again.start();
        const t3::ReconcileReport report = t3::reconcileChosen(sets);
        const double reconcileSeconds = again.elapsed() / 1000.0;
        print(QStringLiteral("  迁移 %1 s；运行末的核对 %2 s（%3）")
                  .arg(migrationSeconds, 0, 'f', 2)
                  .arg(observer.reconciliation / 1000.0, 0, 'f', 2)
                  .arg(observer.verdict));
        print(QStringLiteral("  单独核对 %1 s（%2 行凭证）；核对 / 迁移 = %3；%4")
                  .arg(reconcileSeconds, 0, 'f', 2)
                  .arg(lines)
                  .arg(migrationSeconds > 0 ? reconcileSeconds / migrationSeconds : 0, 0, 'f', 3)
                  .arg(report.verdictLine()));
        print(QStringLiteral("  合计 %1 s；凭证 %2 行，%3 行/秒")
                  .arg(total / 1000.0, 0, 'f', 2)
                  .arg(lines)
                  .arg(voucherSeconds > 0 ? lines / voucherSeconds : 0, 0, 'f', 0));
        if (!outcome.allDone)
            print(QStringLiteral("  注意：有步骤没有完成。"));

        // The same voucher lines as a sheet, into a fresh demo with the same chart.
        const QString sheetHome = work.filePath(QStringLiteral("sheet"));
        const QString book = work.filePath(QStringLiteral("凭证.xlsx"));
        {
            core::TMainState s;
            sheet::writeTable(t3::T3OneKeyData(sets, 10, s, prompter), book, sheet::WorkbookType::Xlsx);
        }
        connections::AccountSets sheetSets = prepare(sheetHome, scripts, 1);
        // The sheet's accounts, currencies and dimensions come from the one-key run's account
        // set, so the sheet meets the same chart.
        QFile::remove(QDir(sheetHome).filePath(QStringLiteral("demo/VexaDemo.db")));
        QFile::copy(QDir(runHome).filePath(QStringLiteral("demo/VexaDemo.db")),
                    QDir(sheetHome).filePath(QStringLiteral("demo/VexaDemo.db")));
        sheetSets.clearT3(); // a plain sheet: no T3 link
        QElapsedTimer clock;
        clock.start();
        sheet::DataTable rows = sheet::readFirstSheet(book);
        const imports::ImportKind& kind = imports::importKind(imports::KindId::Voucher);
        engine::FieldMapTable map;
        kind.fill(map);
        engine::loadMapGridData(map, rows);
        imports::ImportRequest request;
        request.sets = sheetSets;
        request.kind = &kind;
        request.map = &map;
        request.grid = &rows;
        request.clear = true;
        core::NullImportProgress progress;
        imports::runImport(request, progress);
        const double sheetSeconds = clock.elapsed() / 1000.0;
        print(QStringLiteral("同样的凭证作为工作表导入：%1 行，%2 s，%3 行/秒")
                  .arg(rows.rowCount())
                  .arg(sheetSeconds, 0, 'f', 2)
                  .arg(sheetSeconds > 0 ? rows.rowCount() / sheetSeconds : 0, 0, 'f', 0));
        if (sheetSeconds > 0)
            print(QStringLiteral("一键导入凭证步 / 工作表导入 = %1").arg(voucherSeconds / sheetSeconds, 0, 'f', 2));
        if (args.contains(QStringLiteral("--keep")))
            print(QStringLiteral("保留在：%1").arg(work.path()));
    } catch (const core::VexaError& e) {
        print(QStringLiteral("错误：") + e.message());
        return 1;
    }
    return 0;
}
