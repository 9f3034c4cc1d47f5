// Department import end to end on the embedded server: a generated workbook of departments
// (top-level ones and children, parents both before and after their children) is loaded,
// mapped by names and imported (build, stage, apply, read back). Printed beside it, from the
// same run: the floor (the final INSERT statements the apply writes, executed as text in one
// SQLite transaction) and sqlite3's own ".import" of the same rows as CSV into a plain table.
//
//   bench_import [--rows N] [--top N] [--rounds N] [--keep]
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>
#include <cstdio>
#include <sqlite3.h>
#include <xlsxwriter.h>

#include "connections/Encrypt.h"
#include "connections/PublicMethod.h"
#include "core/ImportProgress.h"
#include "core/VexaError.h"
#include "db/Connection.h"
#include "embedded/Server.h"
#include "embedded/VexaAccountSet.h"
#include "import/basic/BasicFieldDefinitions.h"
#include "import/basic/ImportDept.h"
#include "import/engine/FieldDefinitions.h"
#include "sheet/WorkbookReader.h"
#include "embedded/Backend.h"

namespace {

struct Dept {
    QString code, name, parent;
};

// Top-level codes "001".."NNN", children parent code + "0001"…; shuffled with a fixed seed so
// about half of the children stand before their parent.
std::vector<Dept> generate(int rows, int top)
{
    static const char16_t* const kinds[] = {u"销售", u"采购", u"财务", u"生产", u"仓储", u"研发", u"行政", u"客服"};
    std::vector<Dept> out;
    out.reserve(size_t(rows));
    for (int t = 0; t < top && int(out.size()) < rows; ++t)
        out.push_back({QStringLiteral("%1").arg(t + 1, 3, 10, QLatin1Char('0')),
                       QString::fromUtf16(kinds[t % 8]) + QStringLiteral("%1部").arg(t + 1), QString()});
    const int children = rows - int(out.size());
    for (int c = 0; c < children; ++c) {
        const Dept& parent = out[size_t(c % top)];
        out.push_back({parent.code + QStringLiteral("%1").arg(c / top + 1, 4, 10, QLatin1Char('0')),
                       parent.name + QStringLiteral("%1组").arg(c / top + 1), parent.code});
    }
    QRandomGenerator random(20140101);
    for (size_t i = out.size() - 1; i > 0; --i)
        std::swap(out[i], out[size_t(random.bounded(quint32(i + 1)))]);
    return out;
}

void writeWorkbook(const QString& path, const std::vector<Dept>& rows)
{
    lxw_workbook* book = workbook_new(QFile::encodeName(path).constData());
    lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
    worksheet_write_string(sheet, 0, 0, "部门编码", nullptr);
    worksheet_write_string(sheet, 0, 1, "部门名称", nullptr);
    worksheet_write_string(sheet, 0, 2, "上级编码", nullptr);
    for (size_t i = 0; i < rows.size(); ++i) {
        const auto r = lxw_row_t(i + 1);
        worksheet_write_string(sheet, r, 0, rows[i].code.toUtf8().constData(), nullptr);
        worksheet_write_string(sheet, r, 1, rows[i].name.toUtf8().constData(), nullptr);
        if (!rows[i].parent.isEmpty())
            worksheet_write_string(sheet, r, 2, rows[i].parent.toUtf8().constData(), nullptr);
    }
    if (workbook_close(book) != LXW_NO_ERROR)
        throw core::VexaError(QStringLiteral("无法写出工作簿 ") + path);
}

void writeCsv(const QString& path, const std::vector<Dept>& rows)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        throw core::VexaError(QStringLiteral("无法写出 ") + path);
    QTextStream out(&f);
    for (const Dept& d : rows)
        out << d.code << ',' << d.name << ',' << d.parent << '\n';
}

// Peak resident memory of the process since the last reset, in MiB.
double peakMiB()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return -1;
}

void resetPeak()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

void sqliteExec(sqlite3* db, const QByteArray& sql)
{
    char* error = nullptr;
    if (sqlite3_exec(db, sql.constData(), nullptr, nullptr, &error) != SQLITE_OK) {
        const QString message = QString::fromUtf8(error ? error : "?");
        sqlite3_free(error);
        throw core::VexaError(QStringLiteral("SQLite：") + message);
    }
}

class NoProgress : public core::ImportProgress {
public:
    int ok = -1;
    void buildStarted() override {}
    void rowBuilt() override {}
    void applyStarted() override {}
    void applyFinished(int n) override { ok = n; }
};

int run(int rows, int top, int rounds, bool keep)
{
    QTemporaryDir home;
    home.setAutoRemove(!keep);
    qputenv("VEXA_IMPORT_HOME", home.path().toUtf8());
    const QString folder = QDir(home.path()).filePath(QStringLiteral("server"));

    // The server and a prepared account set, chosen as the window would choose it.
    const QString password = QStringLiteral("bench");
    embedded::Server server = embedded::Server::create(folder, password);
    embedded::createVexaAccountSet(server, QStringLiteral("性能测试"), QStringLiteral("VexaBench"));
    connections::SaveConfig(connections::kVexaSettingsFile, QStringLiteral("SYS"), QStringLiteral("SQLIP"),
                            server.address());
    connections::SaveConfig(connections::kVexaSettingsFile, QStringLiteral("SYS"), QStringLiteral("SQLSa"),
                            QStringLiteral("sa"));
    connections::SaveConfig(connections::kVexaSettingsFile, QStringLiteral("SYS"), QStringLiteral("SQLPass"),
                            connections::EncryptPWD(connections::toAnsi(password)));
    connections::varDBName = QStringLiteral("VexaBench");
    connections::varZTName = QStringLiteral("性能测试");
    const QString dbFile = server.databaseFile(connections::varDBName);

    const std::vector<Dept> depts = generate(rows, top);
    const QString xlsx = QDir(home.path()).filePath(QStringLiteral("departments.xlsx"));
    const QString csv = QDir(home.path()).filePath(QStringLiteral("departments.csv"));
    writeWorkbook(xlsx, depts);
    writeCsv(csv, depts);
    // An untouched copy of the account set for the floor.
    const QString floorFile = QDir(home.path()).filePath(QStringLiteral("floor.db"));
    QFile::copy(dbFile, floorFile);

    QElapsedTimer clock;
    clock.start();
    sheet::DataTable grid = sheet::readFirstSheet(xlsx);
    const double loadSeconds = clock.nsecsElapsed() / 1e9;
    engine::FieldMapTable map;
    basic::InitDeptFieldMapGrid(map);
    engine::loadMapGridData(map, grid);

    // Each round imports into the untouched account set again; the best round counts, as for
    // the floor and the peer, so a busy moment of the machine does not decide the ratio.
    resetPeak();
    const double peakBefore = peakMiB();
    NoProgress progress;
    double importSeconds = 0;
    for (int round = 0; round < rounds; ++round) {
        if (round > 0) {
            QFile::remove(dbFile);
            QFile::copy(floorFile, dbFile);
            for (int r = 0; r < grid.rowCount(); ++r)
                grid.setResult(r, QString());
        }
        clock.restart();
        basic::ImportDept(map, grid, false, progress);
        const double seconds = clock.nsecsElapsed() / 1e9;
        importSeconds = round == 0 ? seconds : std::min(importSeconds, seconds);
    }
    const double peakImport = peakMiB();

    int failed = 0;
    for (int r = 0; r < grid.rowCount(); ++r)
        if (grid.result(r) != engine::kSuccess)
            ++failed;

    // The floor: the rows as the apply wrote them, as INSERT texts in one transaction.
    QStringList inserts;
    {
        const auto connection = db::Connection::open(connections::VexaConStr(connections::varDBName));
        const db::QueryResult written = connection->query(QStringLiteral(
            "SELECT s_ID,s_Syb,u_Code,u_Name,s_ParentID,s_Layer FROM Department WHERE s_Syb<>0 ORDER BY s_ID"));
        inserts.reserve(written.rowCount());
        for (const auto& r : written.rows)
            inserts << QStringLiteral("INSERT INTO Department(s_ID,s_Syb,u_Code,u_Name,s_ParentID,s_Layer) "
                                      "VALUES(%1,%2,%3,%4,%5,%6);")
                           .arg(r[0].toString(), r[1].toString(), db::quoted(r[2].toString()),
                                db::quoted(r[3].toString()), db::quoted(r[4].toString()), r[5].toString());
    }
    double floorSeconds = 0;
    const QByteArray floorText = inserts.join(QLatin1Char('\n')).toUtf8();
    for (int round = 0; round < rounds; ++round) {
        const QString file = QDir(home.path()).filePath(QStringLiteral("floor%1.db").arg(round));
        QFile::copy(floorFile, file);
        sqlite3* db = nullptr;
        sqlite3_open(QFile::encodeName(file).constData(), &db);
        clock.restart();
        sqliteExec(db, "BEGIN");
        sqliteExec(db, floorText);
        sqliteExec(db, "COMMIT");
        const double seconds = clock.nsecsElapsed() / 1e9;
        floorSeconds = round == 0 ? seconds : std::min(floorSeconds, seconds);
        sqlite3_close(db);
    }

    // sqlite3's own CSV import of the same rows into a plain table.
    double cliSeconds = -1;
    for (int round = 0; round < rounds; ++round) {
        const QString plain = QDir(home.path()).filePath(QStringLiteral("plain%1.db").arg(round));
        QProcess sqlite;
        sqlite.setProgram(QStringLiteral("sqlite3"));
        sqlite.setArguments({plain});
        clock.restart();
        sqlite.start();
        if (sqlite.waitForStarted()) {
            sqlite.write(QStringLiteral("CREATE TABLE dept(u_Code varchar(50), u_Name varchar(100), s_ParentID varchar(20));\n"
                                        ".mode csv\n.import '%1' dept\n.quit\n")
                             .arg(csv)
                             .toUtf8());
            sqlite.closeWriteChannel();
            sqlite.waitForFinished(-1);
            if (sqlite.exitStatus() == QProcess::NormalExit && sqlite.exitCode() == 0) {
                const double seconds = clock.nsecsElapsed() / 1e9;
                cliSeconds = cliSeconds < 0 ? seconds : std::min(cliSeconds, seconds);
            }
        }
    }

    const double rate = rows / importSeconds;
    std::printf("department import, %d rows (%d top-level, %d with the parent later in the sheet), best of %d\n",
                rows, top,
                [&] {
                    QHash<QString, int> at;
                    for (int i = 0; i < int(depts.size()); ++i)
                        at.insert(depts[size_t(i)].code, i);
                    int later = 0;
                    for (int i = 0; i < int(depts.size()); ++i)
                        if (!depts[size_t(i)].parent.isEmpty() && at.value(depts[size_t(i)].parent) > i)
                            ++later;
                    return later;
                }(),
                rounds);
    std::printf("  load workbook           %8.3f s\n", loadSeconds);
    std::printf("  import end to end       %8.3f s   %9.0f rows/s   failed rows %d   ok %d\n", importSeconds, rate,
                failed, progress.ok);
    std::printf("  peak memory             %8.1f MiB during the import (%.1f MiB before it)\n", peakImport,
                peakBefore);
    std::printf("  floor (INSERT texts)    %8.3f s   import/floor   %6.2fx\n", floorSeconds,
                importSeconds / floorSeconds);
    if (cliSeconds > 0)
        std::printf("  sqlite3 .import csv     %8.3f s   import/.import %6.2fx\n", cliSeconds, importSeconds / cliSeconds);
    else
        std::printf("  sqlite3 .import csv     (sqlite3 not available)\n");
    std::printf("  goal: >= 20000 rows/s %s, within 3x of the floor %s\n", rate >= 20000 ? "met" : "NOT met",
                importSeconds <= 3 * floorSeconds ? "met" : "NOT met");
    if (keep)
        std::printf("  files kept in %s\n", qPrintable(home.path()));
    return failed == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    embedded::registerBackend();
    QCoreApplication app(argc, argv);
    int rows = 50000;
    int top = 500;
    int rounds = 3;
    bool keep = false;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--rows") && i + 1 < args.size())
            rows = args[++i].toInt();
        else if (args[i] == QLatin1String("--top") && i + 1 < args.size())
            top = args[++i].toInt();
        else if (args[i] == QLatin1String("--rounds") && i + 1 < args.size())
            rounds = args[++i].toInt();
        else if (args[i] == QLatin1String("--keep"))
            keep = true;
    }
    if (rows <= 0 || top <= 0 || top > rows || top > 999 || rounds <= 0) {
        std::fprintf(stderr, "用法: bench_import [--rows N] [--top N(1-999, <= N)] [--rounds N] [--keep]\n");
        return 2;
    }
    try {
        return run(rows, top, rounds, keep);
    } catch (const core::VexaError& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }
}
