// Imports end to end on the embedded server: a generated workbook is loaded, mapped by names
// and imported (build, stage, apply, read back). Printed beside it, from the same run: the
// floor (the final INSERT statements the import wrote, executed as text in one SQLite
// transaction on the account set as it was before the import) and, for departments,
// sqlite3's own ".import" of the same rows as CSV into a plain table.
//
//   bench_import [--kind dept|voucher] [--rows N] [--existing N] [--rounds N] [--t3]
//                [--dimensions] [--top N] [--scale | --sizes N,N,…] [--keep] [--disk [FOLDER]]
//
// Beside the time, what each asked of the disk: the bytes SQLite wrote (all files, of which
// the journal's), the syncs (of files, and of folders after a delete), and the size of the
// account-set file afterwards; the floor's the same way.
//
// --disk [FOLDER]  the servers live in FOLDER (the current folder when none is named), which
//                  must be on a real disk, not tmpfs; otherwise in the system's temporary
//                  folder, whatever it is (the file system is printed)
//
// --kind voucher   balanced vouchers of four lines on the leaf accounts of the account set
// --dimensions     the vouchers' lines carry customers, suppliers, departments and staff
// --t3             with the demo's T3 account set linked: ids reserved by the tool, the
//                  sheet carries the source voucher's key (主键), batches of 30 vouchers
// --existing N     the account set already holds N departments, or N voucher lines
// --scale          one run each at 10,000, 100,000 and 1,000,000 rows, as a table
// --sizes N,N,…    the same table at other sizes
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTextStream>
#include <cstdio>
#include <functional>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <sqlite3.h>
#include <xlsxwriter.h>

#include "CountingVfs.h"
#include "connections/Encrypt.h"
#include "connections/PublicMethod.h"
#include "core/ImportProgress.h"
#include "core/VexaError.h"
#include "db/Connection.h"
#include "demo/Demo.h"
#include "embedded/Backend.h"
#include "embedded/Server.h"
#include "embedded/T3StandIn.h"
#include "embedded/VexaAccountSet.h"
#include "import/accounting/AccountingFieldDefinitions.h"
#include "import/accounting/ImportVoucher.h"
#include "import/basic/BasicFieldDefinitions.h"
#include "import/basic/ImportDept.h"
#include "import/engine/FieldDefinitions.h"
#include "import/engine/StagedImport.h"
#include "sheet/WorkbookReader.h"

namespace {

// The command line as main() reads it; the values here apply when an option is absent. main()
// checks the ranges before measure() sees them, so the functions below rely on positive rows,
// rounds and top, and on top being at most 999.
struct Options {
    QString kind = QStringLiteral("dept");
    int rows = 50000;
    int existing = 0;
    int rounds = 3;
    int top = 500;
    bool t3 = false;
    bool dimensions = false;
    bool scale = false;
    // Used only when scale is set. --sizes replaces the list and sets scale as well.
    QList<int> sizes = {10000, 100000, 1000000};
    bool keep = false;
    QString disk; // the folder of --disk; empty: the system's temporary folder
};

// ---- memory ---------------------------------------------------------------------------

double statusMiB(const char* field)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    // The field is passed with its colon, and the kernel gives the value in kB: a line "VmHWM:
    // 204800 kB" gives 200. A missing file or field gives -1, which callers do not tell apart from
    // a measurement.
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(int(qstrlen(field))).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return -1;
}

// Peak resident memory since the last reset, and the reset (the peak becomes what is
// resident now).
double peakMiB() { return statusMiB("VmHWM:"); }
double residentMiB() { return statusMiB("VmRSS:"); }
void resetPeak()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    // Where the file cannot be opened the peak is not reset, and peakMiB() then covers the process
    // since its start.
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

// ---- SQLite straight ------------------------------------------------------------------

void sqliteExec(sqlite3* db, const QByteArray& sql)
{
    // SQLite allocates the message, so it is copied into a QString before it is freed, and only
    // then thrown. sql may hold many statements; execution stops at the first that fails.
    char* error = nullptr;
    if (sqlite3_exec(db, sql.constData(), nullptr, nullptr, &error) != SQLITE_OK) {
        const QString message = QString::fromUtf8(error ? error : "?");
        sqlite3_free(error);
        throw core::VexaError(QStringLiteral("SQLite：") + message);
    }
}

// An SQLite connection of the benchmark's own, straight to an account-set file and closed with the
// object. Statements prepared on it have to be finalized before that, because sqlite3_close
// refuses to close a connection that still has some.
struct Db {
    sqlite3* handle = nullptr;
    explicit Db(const QString& file)
    {
        if (sqlite3_open(QFile::encodeName(file).constData(), &handle) != SQLITE_OK)
            throw core::VexaError(QStringLiteral("无法打开 ") + file);
    }
    ~Db() { sqlite3_close(handle); }
    // Reads the first column of the first row as an integer. No row gives 0, as does NULL, so the
    // queries for a highest id can be used on an empty table.
    qlonglong scalar(const QByteArray& sql)
    {
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(handle, sql.constData(), -1, &s, nullptr);
        qlonglong v = 0;
        if (s && sqlite3_step(s) == SQLITE_ROW)
            v = sqlite3_column_int64(s, 0);
        sqlite3_finalize(s);
        return v;
    }
    // Every row of a query as INSERT texts into table (columns as the query names them; null
    // values left out of nothing: they are written as NULL).
    QByteArray insertsOf(const QByteArray& query, const char* table)
    {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(handle, query.constData(), -1, &s, nullptr) != SQLITE_OK)
            throw core::VexaError(QString::fromUtf8(sqlite3_errmsg(handle)));
        QByteArray columns;
        // The column list is taken from the query itself, so the INSERT names just the columns
        // that were selected and the table's defaults fill the others.
        for (int c = 0; c < sqlite3_column_count(s); ++c)
            columns += (c ? "," : "") + QByteArray(sqlite3_column_name(s, c));
        QByteArray out;
        const QByteArray head = QByteArray("INSERT INTO ") + table + "(" + columns + ") VALUES(";
        while (sqlite3_step(s) == SQLITE_ROW) {
            out += head;
            for (int c = 0; c < sqlite3_column_count(s); ++c) {
                if (c)
                    out += ',';
                // Goes by the type of the stored value, not by the column's declared type, so each
                // value is written back as the kind of literal it was stored as.
                switch (sqlite3_column_type(s, c)) {
                case SQLITE_NULL: out += "NULL"; break;
                case SQLITE_INTEGER: out += QByteArray::number(sqlite3_column_int64(s, c)); break;
                // Seventeen significant digits are enough for a double to come back as the same
                // double.
                case SQLITE_FLOAT: out += QByteArray::number(sqlite3_column_double(s, c), 'g', 17); break;
                default: {
                    // Quotes are doubled as SQL asks: O'Neil becomes 'O''Neil'.
                    QByteArray text(reinterpret_cast<const char*>(sqlite3_column_text(s, c)));
                    out += '\'' + text.replace('\'', "''") + '\'';
                }
                }
            }
            out += ");\n";
        }
        sqlite3_finalize(s);
        return out;
    }
};

// The best of several rounds, each on a fresh copy of the account set as it was before; a
// round returns the seconds it measured.
double bestOnFreshCopies(const QString& before, const QString& scratch, int rounds,
                         const std::function<double(Db&)>& round)
{
    // Negative means that no round has run yet, so the first round's time is taken as it is and
    // later ones only when they are shorter.
    double best = -1;
    for (int r = 0; r < rounds; ++r) {
        // QFile::copy does not overwrite, so the last round's file has to go first. The file of
        // the final round stays behind, and measure() reads the floor's file size from it.
        QFile::remove(scratch);
        QFile::copy(before, scratch);
        // Opened inside the loop so that it is closed before the next round removes the file.
        // Opening and copying are outside the time, which the round measures itself.
        Db db(scratch);
        const double seconds = round(db);
        best = best < 0 ? seconds : std::min(best, seconds);
    }
    return best;
}

// The floor: the rows the import wrote, as INSERT texts, in one transaction on a copy of the
// account set as it was before.
// What the last round asked of the disk goes to disk.
double floorSeconds(const QByteArray& inserts, const QString& before, const QString& scratch, int rounds,
                    bench::DiskCounts& disk)
{
    // The clock covers parsing the texts, running them and the COMMIT, where the journal is
    // finished and the file synced. The disk counts are taken just outside the clock, so reading
    // /proc is not part of the seconds.
    return bestOnFreshCopies(before, scratch, rounds, [&](Db& db) {
        const bench::DiskCounts start = bench::diskCounts();
        QElapsedTimer clock;
        clock.start();
        sqliteExec(db.handle, "BEGIN");
        sqliteExec(db.handle, inserts);
        sqliteExec(db.handle, "COMMIT");
        const double seconds = clock.nsecsElapsed() / 1e9;
        // Overwritten by each round, so the counts belong to the last round while the seconds
        // returned are those of the best.
        disk = bench::diskCounts() - start;
        return seconds;
    });
}

// ---- the staging table's share ----------------------------------------------------------
//
// A staged import writes each row to the staging table, reads it back in the procedure,
// writes its verdict there, reads the verdicts back and removes the rows: work the floor does
// not count and no staged import can leave out. Measured here alone, on the same account
// set, with the texts the import stages.

// The staging rows an import of the grid makes, and where its batches end (one past the last
// row of each).
struct Staging {
    // With batches of 3 and 2 rows, rows holds five entries and batchEnds is {3, 5}: each batch
    // runs from the end before it, or from 0, up to its own end.
    std::vector<engine::StagingRow> rows;
    std::vector<size_t> batchEnds;
};

// The receiver the import requires for its progress notices. It does next to nothing with them, so
// no display work gets into the measured time.
class NoProgress : public core::ImportProgress {
public:
    int ok = -1;
    void buildStarted() override {}
    void rowBuilt() override {}
    void applyStarted() override {}
    void applyFinished(int n) override { ok = n; }
};

// Builds the staging rows of the whole grid without touching an account set, for stagingSeconds()
// to push through the table. It clears the grid's results both before and after, so whoever wants
// the import's own results must read them before calling this.
Staging stagedRows(bool vouchersKind, bool t3, const engine::FieldMapTable& map, sheet::DataTable& grid)
{
    for (int r = 0; r < grid.rowCount(); ++r)
        grid.setResult(r, QString());
    Staging out;
    const int key = 1;
    if (vouchersKind) {
        accounting::VoucherBuilder builder(engine::buildFieldMap(map, grid), grid);
        // With --t3 the statements carry ids reserved beforehand. Fixed numbers will do here,
        // because stagingSeconds() only stores and reads the texts and never runs them.
        if (t3)
            builder.useReservedIds(1, 1);
        std::vector<accounting::VoucherStatement> statements;
        for (int r = 0; r < grid.rowCount(); ++r) {
            // A true answer marks the first row of a new batch, so what has been collected so far
            // is closed as the previous batch. At the very first row nothing is collected yet and
            // no end is noted.
            if (builder.startRow(r)) {
                if (!out.rows.empty())
                    out.batchEnds.push_back(out.rows.size());
                builder.resetGroups();
            }
            // One vector is used for all rows and emptied each time; buildRow() may add several
            // statements for one row, or none.
            statements.clear();
            builder.buildRow(r, statements);
            for (const accounting::VoucherStatement& st : statements)
                out.rows.push_back(st.staging(key));
        }
    } else {
        NoProgress progress;
        // Only the rows are built here: no batch goes to an account set.
        engine::StagedImport run(connections::AccountSets{}, map, grid, false, progress);
        // Every row gets key 1, the KeyID that the SELECT, the read back and the DELETE in
        // stagingSeconds() look for.
        run.nextKey = [] { return key; };
        const engine::StagedRows staged = run.build(basic::deptPass());
        for (qsizetype i = 0; i < staged.size(); ++i)
            out.rows.push_back(staged.staging(i));
    }
    // Closes the last batch, which no later row does. For departments it is the only end, so all
    // rows form one batch.
    out.batchEnds.push_back(out.rows.size());
    for (int r = 0; r < grid.rowCount(); ++r)
        grid.setResult(r, QString());
    return out;
}

// Binds a row's values in order; SQLite counts parameters from 1, hence a + 1. Invalid or null
// values become NULL, strings go down as UTF-16 without a conversion, and whatever is left is
// bound as an integer, so a fractional value would lose its fraction here.
void bindValues(sqlite3_stmt* s, const QVariantList& values)
{
    for (int a = 0; a < values.size(); ++a) {
        const QVariant& v = values[a];
        if (!v.isValid() || v.isNull())
            sqlite3_bind_null(s, a + 1);
        else if (v.typeId() == QMetaType::QString) {
            const QString& t = *static_cast<const QString*>(v.constData());
            sqlite3_bind_text16(s, a + 1, t.utf16(), int(t.size() * 2), SQLITE_STATIC);
        } else
            sqlite3_bind_int64(s, a + 1, v.toLongLong());
    }
}

// A NULL column gives a null QString. SQLite reports the length in bytes, so it is halved to get
// UTF-16 units: 12 bytes are 6 units. The text is copied, as SQLite's buffer lasts only until the
// next step or reset.
QString text16(sqlite3_stmt* s, int column)
{
    const void* text = sqlite3_column_text16(s, column);
    return text ? QString::fromUtf16(static_cast<const char16_t*>(text), sqlite3_column_bytes16(s, column) / 2)
                : QString();
}

// The rows through the staging table: each batch staged, read back whole and given its
// verdicts in one transaction; then the verdicts read back by key and the rows removed.
double stagingSeconds(const Staging& staging, const QString& before, const QString& scratch, int rounds)
{
    return bestOnFreshCopies(before, scratch, rounds, [&](Db& db) {
        // Done before the clock starts, as is preparing the statements: the time is for moving the
        // rows, not for setting up.
        embedded::ensureImportIndexes(db.handle);
        auto prepare = [&](const QString& sql) {
            sqlite3_stmt* s = nullptr;
            const QByteArray text = sql.toUtf8();
            if (sqlite3_prepare_v3(db.handle, text.constData(), int(text.size()), SQLITE_PREPARE_PERSISTENT, &s,
                                   nullptr)
                != SQLITE_OK)
                throw core::VexaError(QStringLiteral("SQLite：") + QString::fromUtf8(sqlite3_errmsg(db.handle)));
            return s;
        };
        sqlite3_stmt* inserts[4];
        // One INSERT for each combination of row with or without a result (bit 1) and with or
        // without a voucher (bit 2). The index worked out for each row below has to use the same
        // two bits.
        for (int f = 0; f < 4; ++f)
            inserts[f] = prepare(engine::boundStagingInsert(f & 1, f & 2));
        // Earlier batches stay in the table until the DELETE at the end, so KeyID alone would
        // return them again. The lower bound on rowid limits each read to the rows of the current
        // batch.
        sqlite3_stmt* load = prepare(QStringLiteral("SELECT rowid,InserSQL,rferValueSQL,Result,iRecordID,V_id FROM "
                                                    "T_ExcelInPutTemTable WHERE KeyID=1 AND rowid>?1 ORDER BY rowid"));
        // ?1 is used twice: the same verdict goes into Result and AppliedResult.
        sqlite3_stmt* verdict = prepare(QStringLiteral("UPDATE T_ExcelInPutTemTable SET Result=?1,AppliedResult=?1,"
                                                       "NewID=?3,bApplied=1 WHERE rowid=?2"));
        sqlite3_stmt* readBack = prepare(engine::readBackStatement(1));
        const QString success = engine::kSuccess;
        QElapsedTimer clock;
        clock.start();
        size_t begin = 0;
        qlonglong last = 0;
        std::vector<qlonglong> rowids;
        // Each batch has a transaction of its own, so the number of commits, and of the syncs they
        // bring, follows the number of batches. Departments have one batch, vouchers usually more.
        for (const size_t end : staging.batchEnds) {
            sqliteExec(db.handle, "BEGIN IMMEDIATE");
            for (size_t i = begin; i < end; ++i) {
                const engine::StagingRow& row = staging.rows[i];
                // A row with a result and no voucher takes inserts[1], one with a voucher and no
                // result inserts[2], one with both inserts[3].
                sqlite3_stmt* s = inserts[(row.result ? 1 : 0) + (row.voucher ? 2 : 0)];
                bindValues(s, engine::stagingValues(row));
                sqlite3_step(s);
                sqlite3_reset(s);
            }
            rowids.clear();
            sqlite3_bind_int64(load, 1, last);
            while (sqlite3_step(load) == SQLITE_ROW) {
                rowids.push_back(sqlite3_column_int64(load, 0));
                // The texts are not needed, but turning them into QStrings is part of what reading
                // a staged row costs, so it is done and counted.
                const QString statement = text16(load, 1), references = text16(load, 2), result = text16(load, 3);
                Q_UNUSED(statement);
                Q_UNUSED(references);
                Q_UNUSED(result);
            }
            sqlite3_reset(load);
            // The rowids were collected first, so the updates start only after the SELECT has been
            // reset and do not change the table under a running read.
            for (const qlonglong rowid : rowids) {
                sqlite3_bind_text16(verdict, 1, success.utf16(), int(success.size() * 2), SQLITE_STATIC);
                sqlite3_bind_int64(verdict, 2, rowid);
                // The rowid stands in as the new id: any number will do for the cost of writing
                // one.
                sqlite3_bind_int64(verdict, 3, rowid);
                sqlite3_step(verdict);
                sqlite3_reset(verdict);
            }
            // The highest rowid of this batch becomes the lower bound of the next read. An empty
            // batch leaves the bound where it was.
            if (!rowids.empty())
                last = rowids.back();
            sqliteExec(db.handle, "COMMIT");
            begin = end;
        }
        qlonglong told = 0;
        // Counts the rows that come back with the success text. The sum is compared with the
        // number staged once the clock has stopped.
        while (sqlite3_step(readBack) == SQLITE_ROW)
            told += text16(readBack, 4) == success; // Result, by the table's column order
        sqlite3_reset(readBack);
        sqliteExec(db.handle, "DELETE FROM T_ExcelInPutTemTable WHERE KeyID=1");
        const double seconds = clock.nsecsElapsed() / 1e9;
        // A guard on the measurement itself: had rows been lost or left without a verdict, the
        // time would be for less work than the import does, so it is thrown away with an error.
        if (told != qlonglong(staging.rows.size()))
            throw core::VexaError(
                QStringLiteral("暂存表的测量只读回%1行，应为%2行。").arg(told).arg(staging.rows.size()));
        for (sqlite3_stmt* s : inserts)
            sqlite3_finalize(s);
        sqlite3_finalize(load);
        sqlite3_finalize(verdict);
        sqlite3_finalize(readBack);
        return seconds;
    });
}

// ---- workbooks ------------------------------------------------------------------------

void writeWorkbook(const QString& path, const QStringList& headers, const std::vector<QStringList>& rows)
{
    lxw_workbook_options options{};
    // In this mode libxlsxwriter keeps only the current row in memory and writes a row out when
    // the next one begins. Cells must therefore be written row by row from the top, as the loops
    // below do.
    options.constant_memory = LXW_TRUE;
    lxw_workbook* book = workbook_new_opt(QFile::encodeName(path).constData(), &options);
    lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
    for (int c = 0; c < headers.size(); ++c)
        worksheet_write_string(sheet, 0, lxw_col_t(c), headers[c].toUtf8().constData(), nullptr);
    // Row 0 holds the headers, so rows[r] goes to sheet row r + 1. Empty texts leave no cell, and
    // everything else is written as text, which keeps the leading zeros of codes such as 001.
    for (size_t r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c)
            if (!rows[r][c].isEmpty())
                worksheet_write_string(sheet, lxw_row_t(r + 1), lxw_col_t(c), rows[r][c].toUtf8().constData(), nullptr);
    // workbook_close() assembles the file, so a full disk or a path that cannot be written shows
    // up here. It also frees the book, whatever it returns.
    if (workbook_close(book) != LXW_NO_ERROR)
        throw core::VexaError(QStringLiteral("无法写出工作簿 ") + path);
}

// Top-level codes "001".."NNN", children parent code + "0001"…; shuffled with a fixed seed so
// about half of the children stand before their parent.
std::vector<QStringList> departments(int rows, int top)
{
    static const char16_t* const kinds[] = {u"销售", u"采购", u"财务", u"生产", u"仓储", u"研发", u"行政", u"客服"};
    std::vector<QStringList> out;
    out.reserve(size_t(rows));
    for (int t = 0; t < top && int(out.size()) < rows; ++t)
        out.push_back({QStringLiteral("%1").arg(t + 1, 3, 10, QLatin1Char('0')),
                       QString::fromUtf16(kinds[t % 8]) + QStringLiteral("%1部").arg(t + 1), QString()});
    const int children = rows - int(out.size());
    // Children are dealt out to the parents in turn. With top 500, child 501 belongs to out[1],
    // code 002, and is its second, so it gets the code 0020002. This relies on out still being in
    // order; the shuffle has to come after.
    for (int c = 0; c < children; ++c) {
        const QStringList& parent = out[size_t(c % top)];
        out.push_back({parent[0] + QStringLiteral("%1").arg(c / top + 1, 4, 10, QLatin1Char('0')),
                       parent[1] + QStringLiteral("%1组").arg(c / top + 1), parent[0]});
    }
    // The fixed seed gives the same order on every run, so that times of different runs are for
    // the same sheet.
    QRandomGenerator random(20140101);
    // A Fisher-Yates shuffle: bounded(i + 1) picks from 0 to i, so a row may also stay where it
    // is.
    for (size_t i = out.size() - 1; i > 0; --i)
        std::swap(out[i], out[size_t(random.bounded(quint32(i + 1)))]);
    return out;
}

// The order has to match the rows vouchers() makes. 主键 must stay last: without --t3 both the
// header and the rows drop their last column.
const QStringList kVoucherHeaders =
    {QStringLiteral("日期"),       QStringLiteral("类别"),     QStringLiteral("凭证号"),   QStringLiteral("科目编码"),
     QStringLiteral("摘要"),       QStringLiteral("借方"),     QStringLiteral("贷方"),     QStringLiteral("客户编码"),
     QStringLiteral("供应商编码"), QStringLiteral("部门编码"), QStringLiteral("职员编码"), QStringLiteral("主键")};

// Balanced vouchers of four lines on leaf accounts, spread over the twelve periods; with
// dimensions, on accounts that keep customers, suppliers, departments and staff.
std::vector<QStringList> vouchers(int lines, bool dimensions, bool withKey, int firstNumber)
{
    std::vector<QStringList> out;
    out.reserve(size_t(lines));
    // Rounded up, so there are at least as many lines as asked for; the surplus is cut off below.
    // 10 lines give 3 vouchers, 12 lines.
    const int count = (lines + 3) / 4;
    for (int v = 0; v < count && int(out.size()) < lines; ++v) {
        // Days go only up to 28, so every month has them. Voucher 13 (v = 13) is dated 2014-02-14.
        const QString date = QStringLiteral("2014-%1-%2")
                                 .arg(v % 12 + 1, 2, 10, QLatin1Char('0'))
                                 .arg(v % 28 + 1, 2, 10, QLatin1Char('0'));
        const QString number = QString::number(firstNumber + v);
        // x and y each stand once as a debit and once as a credit in a voucher, so it balances for
        // every v. With v = 0 both sides come to 110.50.
        const QString x = QString::number(100 + v % 997) + QStringLiteral(".50");
        const QString y = QString::number(10 + v % 89);
        const QString key = withKey ? QString::number(v + 1) : QString();
        // The remainders keep the codes within what addDimensions() creates: 6 customers, 4
        // suppliers, 5 departments and 8 staff. Raising one of them here needs more rows there, or
        // the sheet names codes the account set lacks.
        const QString c = QStringLiteral("C%1").arg(v % 6 + 1, 3, 10, QLatin1Char('0'));
        const QString s = QStringLiteral("V%1").arg(v % 4 + 1, 3, 10, QLatin1Char('0'));
        const QString d = QStringLiteral("0%1").arg(v % 5 + 1);
        const QString e = QStringLiteral("%1").arg(v % 8 + 1, 3, 10, QLatin1Char('0'));
        const QString summary = QStringLiteral("第%1笔业务").arg(v + 1);
        const QString ji = QStringLiteral("记");
        if (dimensions) {
            out.push_back({date, ji, number, QStringLiteral("1122"), summary, x, {}, c, {}, {}, {}, key});
            out.push_back({date, ji, number, QStringLiteral("660202"), summary, y, {}, {}, {}, d, e, key});
            out.push_back({date, ji, number, QStringLiteral("6001"), summary, {}, x, {}, {}, {}, {}, key});
            out.push_back({date, ji, number, QStringLiteral("2202"), summary, {}, y, {}, s, {}, {}, key});
        } else {
            out.push_back({date, ji, number, QStringLiteral("660301"), summary, x, {}, {}, {}, {}, {}, key});
            out.push_back({date, ji, number, QStringLiteral("1001"), summary, y, {}, {}, {}, {}, {}, key});
            out.push_back({date, ji, number, QStringLiteral("100201"), summary, {}, x, {}, {}, {}, {}, key});
            out.push_back({date, ji, number, QStringLiteral("6051"), summary, {}, y, {}, {}, {}, {}, key});
        }
    }
    // For 10 lines, 12 were made: the resize leaves 10 and the loop below takes off two more, so 8
    // are returned. The sheet may thus hold up to three lines fewer than asked, which is why the
    // report prints the grid's own row count.
    out.resize(size_t(lines));
    // A last voucher cut short would not balance: its lines are left out.
    while (out.size() % 4 != 0)
        out.pop_back();
    // The column is removed rather than left empty, so that a plain sheet does not have it at all.
    if (!withKey)
        for (QStringList& row : out)
            row.removeLast();
    return out;
}

// ---- what an account set holds before ---------------------------------------------------

// The customers, suppliers, departments and staff the vouchers name.
void addDimensions(const QString& file)
{
    Db db(file);
    // One transaction for all the rows, so that SQLite does not commit and sync after each INSERT.
    sqliteExec(db.handle, "BEGIN");
    // Makes C001 to C006 with ids 101 to 106, the customer codes vouchers() writes. The first
    // arg() fills both places of %1, the second the three-digit code.
    for (int i = 1; i <= 6; ++i)
        sqliteExec(db.handle,
                   QStringLiteral("INSERT INTO Units(s_ID,s_Syb,u_Code,u_Name,UnitClass) VALUES(%1,1,'C%2','客户%1',1)")
                       .arg(100 + i)
                       .arg(i, 3, 10, QLatin1Char('0'))
                       .toUtf8());
    // Suppliers share the Units table with the customers; UnitClass 2 and the ids from 201 keep
    // the two apart.
    for (int i = 1; i <= 4; ++i)
        sqliteExec(db.handle, QStringLiteral("INSERT INTO Units(s_ID,s_Syb,u_Code,u_Name,UnitClass) "
                                             "VALUES(%1,1,'V%2','供应商%1',2)")
                                  .arg(200 + i)
                                  .arg(i, 3, 10, QLatin1Char('0'))
                                  .toUtf8());
    for (int i = 1; i <= 5; ++i)
        sqliteExec(db.handle,
                   QStringLiteral("INSERT INTO Department(s_ID,s_Syb,u_Code,u_Name) VALUES(%1,1,'0%2','部门%2')")
                       .arg(300 + i)
                       .arg(i)
                       .toUtf8());
    // All staff belong to department 301, the first of those inserted just above.
    for (int i = 1; i <= 8; ++i)
        sqliteExec(db.handle, QStringLiteral("INSERT INTO Employee(s_ID,s_Syb,u_Code,u_Name,Dept_ID) "
                                             "VALUES(%1,1,'%2','职员%1',301)")
                                  .arg(400 + i)
                                  .arg(i, 3, 10, QLatin1Char('0'))
                                  .toUtf8());
    sqliteExec(db.handle, "UPDATE BuildID SET ClassCurID=300 WHERE Class_Name IN ('UNITS','DEPARTMENT','EMPLOYEE')");
    sqliteExec(db.handle, "COMMIT");
}

// N departments already there (top-level, codes of their own).
void addExistingDepartments(const QString& file, int n)
{
    Db db(file);
    sqliteExec(db.handle, "BEGIN");
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db.handle,
                       "INSERT INTO Department(s_ID,s_Syb,s_ParentID,s_Layer,u_Code,u_Name) "
                       "VALUES(?1,1,'00000',1,?2,?3)",
                       -1, &s, nullptr);
    // Ids go on after the highest one present, so rows the account set came with are not hit.
    const qlonglong first = db.scalar("SELECT COALESCE(MAX(s_ID),0)+1 FROM Department");
    for (int i = 0; i < n; ++i) {
        // The X keeps these codes apart from the sheet's, which consist of digits only.
        const QByteArray code = "X" + QByteArray::number(i).rightJustified(8, '0');
        const QByteArray name = QStringLiteral("已有部门%1").arg(i).toUtf8();
        // The numbers are bound afresh for each row; sqlite3_reset() makes the statement ready to
        // run again but keeps the bindings. SQLITE_TRANSIENT has SQLite copy the texts.
        sqlite3_bind_int64(s, 1, first + i);
        sqlite3_bind_text(s, 2, code.constData(), int(code.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(s, 3, name.constData(), int(name.size()), SQLITE_TRANSIENT);
        sqlite3_step(s);
        sqlite3_reset(s);
    }
    sqlite3_finalize(s);
    // The counter is set one past the last id used: with 10 as the highest id before and n = 3,
    // the rows get 11, 12 and 13 and the counter becomes 14.
    sqliteExec(
        db.handle,
        QStringLiteral("UPDATE BuildID SET ClassCurID=%1 WHERE Class_Name='DEPARTMENT'").arg(first + n).toUtf8());
    sqliteExec(db.handle, "COMMIT");
}

// N voucher lines already there, four to a voucher, with numbers of their own.
void addExistingVoucherLines(const QString& file, int n)
{
    Db db(file);
    // The accounts are looked up by code, since the detail lines refer to them by id. 1001 and
    // 100201 are also among the accounts the plain sheet uses.
    const qlonglong cash = db.scalar("SELECT AccountID FROM T_Accounts_Use WHERE AccountCode='1001'");
    const qlonglong bank = db.scalar("SELECT AccountID FROM T_Accounts_Use WHERE AccountCode='100201'");
    sqliteExec(db.handle, "BEGIN");
    sqlite3_stmt* header = nullptr;
    sqlite3_stmt* line = nullptr;
    sqlite3_prepare_v2(db.handle,
                       "INSERT INTO "
                       "T_Voucher_TallyVoucher(VoucherID,YearNO,PeriodNO,VoucherTypeID,VoucherNo,VoucherDate,Oper_ID,"
                       "DebitTotal,CreditTotal) VALUES(?1,2014,?2,1,?3,?4,1,20,20)",
                       -1, &header, nullptr);
    sqlite3_prepare_v2(db.handle,
                       "INSERT INTO T_Voucher_TallyVoucherDetail(s_ID,Voucher_ID,CWAccountID,summary,debit,credit) "
                       "VALUES(?1,?2,?3,'已有',?4,?5)",
                       -1, &line, nullptr);
    qlonglong voucher = db.scalar("SELECT COALESCE(MAX(VoucherID),0)");
    qlonglong lineId = db.scalar("SELECT COALESCE(MAX(s_ID),0)");
    for (int i = 0; i < n; i += 4) {
        ++voucher;
        // Vouchers go round the twelve periods: the one at i = 44 falls in period 12, the one at i
        // = 48 in period 1 again.
        const int period = (i / 4) % 12 + 1;
        // The E sets these numbers apart from the sheet's, which are plain digits.
        const QByteArray number = "E" + QByteArray::number(i / 4).rightJustified(8, '0');
        const QByteArray date = QStringLiteral("2014-%1-15").arg(period, 2, 10, QLatin1Char('0')).toUtf8();
        sqlite3_bind_int64(header, 1, voucher);
        sqlite3_bind_int(header, 2, period);
        sqlite3_bind_text(header, 3, number.constData(), int(number.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(header, 4, date.constData(), int(date.size()), SQLITE_TRANSIENT);
        sqlite3_step(header);
        sqlite3_reset(header);
        for (int l = 0; l < 4 && i + l < n; ++l) {
            sqlite3_bind_int64(line, 1, ++lineId);
            sqlite3_bind_int64(line, 2, voucher);
            sqlite3_bind_int64(line, 3, l % 2 ? bank : cash);
            sqlite3_bind_double(line, 4, l < 2 ? 10 : 0);
            sqlite3_bind_double(line, 5, l < 2 ? 0 : 10);
            sqlite3_step(line);
            sqlite3_reset(line);
        }
    }
    sqlite3_finalize(header);
    sqlite3_finalize(line);
    sqliteExec(db.handle, QStringLiteral("INSERT OR REPLACE INTO BuildID(Class_Name,ClassCurID) "
                                         "VALUES('T_VOUCHER_TALLYVOUCHER',%1),"
                                         "('T_VOUCHER_TALLYVOUCHERDETAIL',%2)")
                              .arg(voucher + 1)
                              .arg(lineId + 1)
                              .toUtf8());
    sqliteExec(db.handle, "COMMIT");
}

// ---- one measurement ------------------------------------------------------------------

struct Result {
    // The rows read from the sheet, not those asked for; all the figures per row are divided by
    // this.
    int rows = 0;
    // Rows without the success text after the last round. The exit code depends on it.
    int failed = 0;
    double loadSeconds = 0;
    double importSeconds = 0;
    // Times are the best of the rounds, while the memory peaks are the highest and the disk counts
    // those of the last round.
    double floorSeconds = 0;
    double stagingSeconds = 0; // the staging table's traffic alone
    double peakAboveSheetMiB = 0;
    double peakTotalMiB = 0;     // the whole process at its peak during the import
    double sheetMiB = 0;         // resident memory the loaded sheet added
    // Negative while no run of sqlite3 has succeeded; the report then leaves the line out.
    double cliSeconds = -1;      // sqlite3 .import (departments)
    bench::DiskCounts disk;      // the import's (its last round)
    bench::DiskCounts floorDisk; // the floor's (its last round)
    qint64 fileBytes = 0;        // the account-set file after the import
    qint64 floorFileBytes = 0;   // the floor's file
    qint64 beforeFileBytes = 0;  // the account-set file before
    QString fileSystem;
};

// One complete measurement in a folder and on a server of its own: prepares the account set,
// writes the sheet, copies the file as it stands, then times the import, the floor, the staging
// table and sqlite3 in that order. The floor is made from what the import left in the account set,
// so it cannot come earlier. Nothing carries over to the next call, which lets printScale() call
// it once for each size.
Result measure(const Options& o, int rows, int rounds)
{
    QTemporaryDir home(o.disk.isEmpty() ? QDir::tempPath() + QStringLiteral("/bench-import-XXXXXX")
                                        : QDir(o.disk).filePath(QStringLiteral("bench-import-XXXXXX")));
    if (!home.isValid())
        throw core::VexaError(
            QStringLiteral("无法在 %1 建立临时文件夹。").arg(o.disk.isEmpty() ? QDir::tempPath() : o.disk));
    // The folder goes when home is destroyed, also when an exception leaves this function, unless
    // --keep was given.
    home.setAutoRemove(!o.keep);
    // Set before the first call that creates a server or saves settings, and again for each
    // measurement, since each has another folder.
    qputenv("VEXA_IMPORT_HOME", home.path().toUtf8());
    const bool vouchersKind = o.kind == QLatin1String("voucher");
    const QString password = QStringLiteral("bench");

    // The server and a prepared account set, chosen as the window would choose it.
    connections::AccountSets sets;
    QString dbFile;
    if (vouchersKind) {
        demo::DemoOptions demoOptions;
        demoOptions.password = password;
        const demo::DemoServers servers = demo::buildDemo(QDir(home.path()).filePath(QStringLiteral("demo")),
                                                          demoOptions);
        sets.DBName = demo::kDemoDatabase;
        sets.ZTName = demo::kDemoAccountSet;
        dbFile = embedded::Server(servers.vexaFolder).databaseFile(sets.DBName);
        // The name of the T3 database is set only with --t3; a plain run goes on with an empty
        // one.
        sets.DBT3Name.clear();
        if (o.t3) {
            sets.DBT3Name = embedded::t3DatabaseName(QStringLiteral("001"), 2014);
            sets.ZTT3Name = QStringLiteral("001_2014华泰贸易");
            sets.ZTT3Code = QStringLiteral("001");
            sets.ZTT3iYear = QStringLiteral("2014");
        }
        // Added straight to the file before the copy is taken, so the rounds, the floor and the
        // staging run all start with these rows in place.
        if (o.dimensions)
            addDimensions(dbFile);
        if (o.existing > 0)
            addExistingVoucherLines(dbFile, o.existing);
    } else {
        const QString folder = QDir(home.path()).filePath(QStringLiteral("server"));
        embedded::Server server = embedded::Server::create(folder, password);
        embedded::createVexaAccountSet(server, QStringLiteral("性能测试"), QStringLiteral("VexaBench"));
        // The import is given only the account set, not the server, so address, user and password
        // go into the settings. The password is saved in the form EncryptPWD() gives, made from
        // its ANSI bytes.
        connections::SaveConfig(connections::kVexaSettingsFile, QStringLiteral("SYS"), QStringLiteral("SQLIP"),
                                server.address());
        connections::SaveConfig(connections::kVexaSettingsFile, QStringLiteral("SYS"), QStringLiteral("SQLSa"),
                                QStringLiteral("sa"));
        connections::SaveConfig(connections::kVexaSettingsFile, QStringLiteral("SYS"), QStringLiteral("SQLPass"),
                                connections::EncryptPWD(connections::toAnsi(password)));
        sets.DBName = QStringLiteral("VexaBench");
        sets.ZTName = QStringLiteral("性能测试");
        sets.DBT3Name.clear();
        dbFile = server.databaseFile(sets.DBName);
        if (o.existing > 0)
            addExistingDepartments(dbFile, o.existing);
    }

    const QString xlsx = QDir(home.path()).filePath(QStringLiteral("sheet.xlsx"));
    QString csv;
    {
        // In a block of its own, so that the generated rows are freed before the memory readings
        // below; a million rows kept alive would sit in every one of them.
        const std::vector<QStringList> sheetRows = vouchersKind ? vouchers(rows, o.dimensions, o.t3, 1)
                                                                : departments(rows, std::min(o.top, rows));
        // The header loses its last column in just the case in which vouchers() removed it from
        // the rows.
        writeWorkbook(xlsx,
                      vouchersKind ? (o.t3 ? kVoucherHeaders : kVoucherHeaders.mid(0, kVoucherHeaders.size() - 1))
                                   : QStringList{QStringLiteral("部门编码"), QStringLiteral("部门名称"),
                                                 QStringLiteral("上级编码")},
                      sheetRows);
        if (!vouchersKind) {
            // Only departments have a CSV; for vouchers the name stays empty and the sqlite3 loop
            // at the end does not run. The file has no header line, and the generated names
            // contain no commas or quotes, so a plain join is valid CSV.
            csv = QDir(home.path()).filePath(QStringLiteral("sheet.csv"));
            QFile f(csv);
            if (f.open(QIODevice::WriteOnly)) {
                QTextStream out(&f);
                for (const QStringList& d : sheetRows)
                    out << d.join(QLatin1Char(',')) << '\n';
            }
        }
    }
    // The account set as it was before, for the rounds and the floor.
    const QString beforeFile = QDir(home.path()).filePath(QStringLiteral("before.db"));
    // Has to come after all preparation and before the first import: this copy is the starting
    // point of every later round.
    QFile::copy(dbFile, beforeFile);
    qlonglong maxBefore[2] = {0, 0};
    {
        // The highest ids before the import. Whatever lies above them afterwards was written by
        // the import, which is how the floor finds its rows.
        Db db(dbFile);
        if (vouchersKind) {
            maxBefore[0] = db.scalar("SELECT COALESCE(MAX(VoucherID),0) FROM T_Voucher_TallyVoucher");
            maxBefore[1] = db.scalar("SELECT COALESCE(MAX(s_ID),0) FROM T_Voucher_TallyVoucherDetail");
        } else {
            maxBefore[0] = db.scalar("SELECT COALESCE(MAX(s_ID),0) FROM Department");
        }
    }

    Result result;
    result.fileSystem = bench::fileSystemOf(home.path());
    result.beforeFileBytes = QFileInfo(beforeFile).size();
    const double residentBefore = residentMiB();
    QElapsedTimer clock;
    clock.start();
    // The load time covers reading the workbook only. Filling the field map comes after the clock
    // is read, though the memory it takes is counted in sheetMiB.
    sheet::DataTable grid = sheet::readFirstSheet(xlsx);
    result.loadSeconds = clock.nsecsElapsed() / 1e9;
    result.rows = grid.rowCount();
    engine::FieldMapTable map;
    if (vouchersKind)
        accounting::InitVoucherFieldMapGrid(map);
    else
        basic::InitDeptFieldMapGrid(map);
    engine::loadMapGridData(map, grid);
    result.sheetMiB = residentMiB() - residentBefore;

    // Each round imports into the account set as it was; the best round counts, as for the
    // floor, so a busy moment of the machine does not decide the ratio.
    NoProgress progress;
    double peakAbove = 0;
    for (int round = 0; round < rounds; ++round) {
        // The first round finds the account set and the grid fresh; later rounds get the file
        // copied back and the results of the round before cleared from the grid.
        if (round > 0) {
            QFile::remove(dbFile);
            QFile::copy(beforeFile, dbFile);
            for (int r = 0; r < grid.rowCount(); ++r)
                grid.setResult(r, QString());
        }
        // What earlier steps freed goes back to the system first, so the peak counts the
        // import's own memory only.
#ifdef __GLIBC__
        malloc_trim(0);
#endif
        // Read after the trim and just before the reset, so it is the base the peak is compared
        // with: 300 MiB resident and a peak of 420 give 120 for the import.
        const double resident = residentMiB();
        resetPeak();
        const bench::DiskCounts start = bench::diskCounts();
        clock.restart();
        if (vouchersKind)
            accounting::importVouchers(sets, map, grid, false, progress);
        else
            basic::ImportDept(sets, map, grid, false, progress);
        // The clock is read before anything else, so neither the disk counts nor the look at the
        // file size is in the import's time.
        const double seconds = clock.nsecsElapsed() / 1e9;
        result.disk = bench::diskCounts() - start;
        result.fileBytes = QFileInfo(dbFile).size();
        // For memory the highest round counts, unlike for time: the figure is meant to be what the
        // import may need, not what it needs at best.
        peakAbove = std::max(peakAbove, peakMiB() - resident);
        result.peakTotalMiB = std::max(result.peakTotalMiB, peakMiB());
        result.importSeconds = round == 0 ? seconds : std::min(result.importSeconds, seconds);
    }
    result.peakAboveSheetMiB = peakAbove;
    // Must be done before stagedRows() is called below, because that clears the results.
    for (int r = 0; r < grid.rowCount(); ++r)
        if (grid.result(r) != engine::kSuccess)
            ++result.failed;

    // The floor.
    QByteArray inserts;
    {
        // The account set still holds what the last round imported. Those rows are read back in
        // the order of their ids and become the floor's INSERT texts, so both write the same
        // values.
        Db db(dbFile);
        if (vouchersKind) {
            // The columns the import gives a value (the others keep their defaults).
            inserts = db.insertsOf(
                QStringLiteral("SELECT VoucherID,YearNO,PeriodNO,VoucherTypeID,VoucherNo,VoucherDate,DebitTotal,"
                               "CreditTotal FROM T_Voucher_TallyVoucher WHERE VoucherID>%1 ORDER BY VoucherID")
                    .arg(maxBefore[0])
                    .toUtf8(),
                "T_Voucher_TallyVoucher");
            // Without --dimensions these columns are left out, so the floor does not write values
            // that the import did not give.
            const QString dimensions = o.dimensions ? QStringLiteral(",AccountingClientID,AccountingSupplierID,"
                                                                     "AccountingDepartmentID,AccountingEmployeeID")
                                                    : QString();
            inserts += db.insertsOf(QStringLiteral("SELECT s_ID,Voucher_ID,CWAccountID,summary,debit,credit%1 FROM "
                                                   "T_Voucher_TallyVoucherDetail WHERE s_ID>%2 ORDER BY s_ID")
                                        .arg(dimensions)
                                        .arg(maxBefore[1])
                                        .toUtf8(),
                                    "T_Voucher_TallyVoucherDetail");
        } else {
            inserts = db.insertsOf(QStringLiteral("SELECT s_ID,s_Syb,u_Code,u_Name,s_ParentID,s_Layer FROM Department "
                                                  "WHERE s_ID>%1 ORDER BY s_ID")
                                       .arg(maxBefore[0])
                                       .toUtf8(),
                                   "Department");
        }
    }
    const QString floorFile = QDir(home.path()).filePath(QStringLiteral("floor.db"));
    result.floorSeconds = floorSeconds(inserts, beforeFile, floorFile, rounds, result.floorDisk);
    // The floor's last round leaves its file in place, which is the one measured here.
    result.floorFileBytes = QFileInfo(floorFile).size();

    // The rows are built before stagingSeconds() starts, so building them is not in its time.
    result.stagingSeconds = stagingSeconds(stagedRows(vouchersKind, o.t3, map, grid), beforeFile,
                                           QDir(home.path()).filePath(QStringLiteral("staging.db")), rounds);

    // sqlite3's own CSV import of the same rows into a plain table.
    for (int round = 0; round < rounds && !csv.isEmpty(); ++round) {
        // A new file for each round, so CREATE TABLE never meets the table of the round before.
        const QString plain = QDir(home.path()).filePath(QStringLiteral("plain%1.db").arg(round));
        QProcess sqlite;
        sqlite.setProgram(QStringLiteral("sqlite3"));
        sqlite.setArguments({plain});
        clock.restart();
        sqlite.start();
        // Where sqlite3 is not installed the comparison is dropped and the benchmark goes on
        // without it.
        if (!sqlite.waitForStarted())
            break;
        // The table exists before .import runs, so sqlite3 takes the first line of the CSV as data
        // and not as column names.
        sqlite.write(
            QStringLiteral("CREATE TABLE dept(u_Code varchar(50), u_Name varchar(100), s_ParentID varchar(20));\n"
                           ".mode csv\n.import '%1' dept\n.quit\n")
                .arg(csv)
                .toUtf8());
        sqlite.closeWriteChannel();
        // Waits without a limit; the default of 30 seconds could end the wait in the middle of a
        // large import.
        sqlite.waitForFinished(-1);
        // Only a run that ended normally with code 0 counts, so a failed import cannot pass for a
        // fast one.
        if (sqlite.exitStatus() == QProcess::NormalExit && sqlite.exitCode() == 0) {
            const double seconds = clock.nsecsElapsed() / 1e9;
            result.cliSeconds = result.cliSeconds < 0 ? seconds : std::min(result.cliSeconds, seconds);
        }
    }
    if (o.keep)
        std::printf("  files kept in %s\n", qPrintable(home.path()));
    return result;
}

QString describe(const Options& o)
{
    if (o.kind == QLatin1String("voucher"))
        return QStringLiteral("voucher lines (balanced vouchers of four lines%1%2)")
            .arg(o.dimensions ? QStringLiteral(", with customers, suppliers, departments and staff") : QString(),
                 o.t3 ? QStringLiteral(", T3 account set linked: ids reserved, 主键 given, batches of 30 vouchers")
                      : QStringLiteral(", a plain sheet"));
    return QStringLiteral("departments (about half of the children before their parent)");
}

// Millions of bytes, unlike the memory figures, which are in MiB of 1048576 bytes.
double mb(std::uint64_t bytes) { return bytes / 1e6; }
// Gives 0 when there is nothing to divide by, as with kernel counts that could not be read, so the
// table shows 0.00x and not inf or nan.
double ratio(double a, double b) { return b > 0 ? a / b : 0; }

void printDisk(const Result& r)
{
    std::printf("  disk (%s): bytes written by SQLite, of them to the journal; syncs; file afterwards (before %.1f "
                "MB)\n",
                qPrintable(r.fileSystem), mb(std::uint64_t(r.beforeFileBytes)));
    std::printf("    import   %9.1f MB  (journal %.1f MB, temporary %.1f MB; kernel %.1f MB)  %6llu syncs  "
                "%6llu deletes  file %7.1f MB\n",
                mb(r.disk.bytesWritten), mb(r.disk.journalBytes), mb(r.disk.tempBytes), mb(r.disk.deviceBytes),
                static_cast<unsigned long long>(r.disk.syncs), static_cast<unsigned long long>(r.disk.deletes),
                mb(std::uint64_t(r.fileBytes)));
    std::printf("    floor    %9.1f MB  (journal %.1f MB, temporary %.1f MB; kernel %.1f MB)  %6llu syncs  "
                "%6llu deletes  file %7.1f MB\n",
                mb(r.floorDisk.bytesWritten), mb(r.floorDisk.journalBytes), mb(r.floorDisk.tempBytes),
                mb(r.floorDisk.deviceBytes), static_cast<unsigned long long>(r.floorDisk.syncs),
                static_cast<unsigned long long>(r.floorDisk.deletes), mb(std::uint64_t(r.floorFileBytes)));
    // The file is compared in two ways because the size before hides the growth. From 10 MB to 16
    // for the import and 14 for the floor, the whole files give 1.14x, what was added 6/4 = 1.50x.
    std::printf("    import/floor: bytes %.2fx by SQLite, %.2fx by the kernel   syncs %.2fx   file %.2fx (what each "
                "added to the file before: %.2fx)   time %.2fx\n",
                ratio(r.disk.bytesWritten, r.floorDisk.bytesWritten),
                ratio(r.disk.deviceBytes, r.floorDisk.deviceBytes), ratio(r.disk.syncs, r.floorDisk.syncs),
                ratio(r.fileBytes, r.floorFileBytes),
                ratio(r.fileBytes - r.beforeFileBytes, r.floorFileBytes - r.beforeFileBytes),
                ratio(r.importSeconds, r.floorSeconds));
}

// Measures one size and prints every figure. The exit code is 1 as soon as one row failed, so a
// script notices that the times belong to an import that did not fully succeed.
int printOne(const Options& o)
{
    const Result r = measure(o, o.rows, o.rounds);
    std::printf("%s: %d rows into an account set holding %d, best of %d\n", qPrintable(describe(o)), r.rows, o.existing,
                o.rounds);
    std::printf("  load workbook           %8.3f s   (the sheet holds %.1f MiB)\n", r.loadSeconds, r.sheetMiB);
    // 50,000 rows in 2 s print as 25000 rows/s and 40.0 µs/row.
    std::printf("  import end to end       %8.3f s   %9.0f rows/s   %7.1f µs/row   failed rows %d\n", r.importSeconds,
                r.rows / r.importSeconds, r.importSeconds * 1e6 / r.rows, r.failed);
    std::printf("  peak memory             %8.1f MiB above the loaded sheet (%.0f bytes per row), %.1f MiB in all\n",
                r.peakAboveSheetMiB, r.peakAboveSheetMiB * 1048576.0 / r.rows, r.peakTotalMiB);
    std::printf("  floor (INSERT texts)    %8.3f s   import/floor   %6.2fx\n", r.floorSeconds,
                r.importSeconds / r.floorSeconds);
    // Floor and staging together are the least a staged import has to do. With a floor of 1 s,
    // staging of 0.5 s and an import of 3 s the line shows 1.50x and 2.00x, and the second is what
    // the import adds of its own.
    std::printf("  staging table alone     %8.3f s   (floor+staging)/floor %5.2fx   import/(floor+staging) %5.2fx\n",
                r.stagingSeconds, (r.floorSeconds + r.stagingSeconds) / r.floorSeconds,
                r.importSeconds / (r.floorSeconds + r.stagingSeconds));
    if (r.cliSeconds > 0)
        std::printf("  sqlite3 .import csv     %8.3f s   import/.import %6.2fx\n", r.cliSeconds,
                    r.importSeconds / r.cliSeconds);
    printDisk(r);
    return r.failed == 0 ? 0 : 1;
}

// One table line for each size, from a measurement with a fresh server. The widths in the header
// and in the row format belong together, so a new column has to be added to both.
int printScale(const Options& o)
{
    std::printf("%s into an account set holding %d\n", qPrintable(describe(o)), o.existing);
    std::printf("  %9s %9s %10s %8s %9s %7s %9s %8s %8s %9s %8s %7s %8s %8s %8s %7s %7s %7s\n", "rows", "time s",
                "rows/s", "µs/row", "peak MiB", "B/row", "all MiB", "floor s", "x floor", "staging s", "x f+s",
                "failed", "MB wr", "x bytes", "kern MB", "x kern", "syncs", "x file");
    int failed = 0;
    double first = 0, last = 0;
    for (const int rows : o.sizes) {
        // Small sizes finish fast and vary more, so they get the rounds asked for; above 10,000
        // rows a single run is made, and its first result stands.
        const Result r = measure(o, rows, rows <= 10000 ? o.rounds : 1);
        const double perRow = r.importSeconds * 1e6 / r.rows;
        // Zero means not set yet, so only the first size sets it; last is overwritten each time
        // and ends at the last size.
        if (first == 0)
            first = perRow;
        std::printf("  %9d %9.3f %10.0f %8.1f %9.1f %7.0f %9.1f %8.3f %7.2fx %9.3f %7.2fx %7d %8.1f %7.2fx %8.1f "
                    "%6.2fx "
                    "%7llu %6.2fx\n",
                    r.rows, r.importSeconds, r.rows / r.importSeconds, perRow, r.peakAboveSheetMiB,
                    r.peakAboveSheetMiB * 1048576.0 / r.rows, r.peakTotalMiB, r.floorSeconds,
                    r.importSeconds / r.floorSeconds, r.stagingSeconds,
                    r.importSeconds / (r.floorSeconds + r.stagingSeconds), r.failed, mb(r.disk.bytesWritten),
                    ratio(r.disk.bytesWritten, r.floorDisk.bytesWritten), mb(r.disk.deviceBytes),
                    ratio(r.disk.deviceBytes, r.floorDisk.deviceBytes), static_cast<unsigned long long>(r.disk.syncs),
                    ratio(r.fileBytes, r.floorFileBytes));
        // A large size can take long, so each line is pushed out at once, also when the output
        // goes to a file or a pipe.
        std::fflush(stdout);
        failed += r.failed;
        last = perRow;
    }
    // Close to 1 means the time grows in step with the rows; 2.00x means each row costs twice as
    // much at the last size as at the first. Sizes are taken in the order given, not sorted.
    if (o.sizes.size() > 1)
        std::printf("  µs per row at %d rows / at %d rows: %.2fx\n", o.sizes.last(), o.sizes.first(), last / first);
    return failed == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    embedded::registerBackend(); // first: it sets SQLite up before SQLite starts
    // Starts SQLite itself, so it has to follow registerBackend(), and it has to stand before
    // anything that opens a connection, or those files would go uncounted.
    bench::countDiskTraffic();
    QCoreApplication app(argc, argv);
    Options o;
    const QStringList args = app.arguments();
    bool bad = false;
    for (int i = 1; i < args.size(); ++i) {
        const QString& a = args[i];
        // An option that needs a value but stands last matches none of the tests below, ends in
        // the final else and brings up the usage text.
        const bool hasValue = i + 1 < args.size();
        if (a == QLatin1String("--kind") && hasValue)
            o.kind = args[++i];
        else if (a == QLatin1String("--rows") && hasValue)
            o.rows = args[++i].toInt();
        else if (a == QLatin1String("--existing") && hasValue)
            o.existing = args[++i].toInt();
        else if (a == QLatin1String("--rounds") && hasValue)
            o.rounds = args[++i].toInt();
        else if (a == QLatin1String("--top") && hasValue)
            o.top = args[++i].toInt();
        else if (a == QLatin1String("--t3"))
            o.t3 = true;
        else if (a == QLatin1String("--dimensions"))
            o.dimensions = true;
        else if (a == QLatin1String("--scale"))
            o.scale = true;
        else if (a == QLatin1String("--sizes") && hasValue) {
            o.scale = true;
            o.sizes.clear();
            // Text that is not a number becomes 0, and a 0 in the list rejects the whole command
            // line. toInt() does the same for the other options, where --rows, --rounds and --top
            // are caught by their ranges below.
            for (const QString& n : args[++i].split(QLatin1Char(',')))
                o.sizes << n.toInt();
            if (o.sizes.contains(0))
                bad = true;
        } else if (a == QLatin1String("--keep"))
            o.keep = true;
        else if (a == QLatin1String("--disk")) {
            // The folder is optional: the next argument is taken as its name unless it begins with
            // two dashes. In "--disk --keep" the current folder is used and --keep is read as an
            // option of its own.
            o.disk = hasValue && !args[i + 1].startsWith(QLatin1String("--")) ? args[++i] : QDir::currentPath();
        } else
            bad = true;
    }
    // top ends at 999 because top-level codes have three digits. --t3 and --dimensions shape
    // voucher lines only, so with departments they are refused and not silently ignored.
    if (bad || (o.kind != QLatin1String("dept") && o.kind != QLatin1String("voucher")) || o.rows <= 0 || o.existing < 0
        || o.rounds <= 0 || o.top <= 0 || o.top > 999
        || ((o.t3 || o.dimensions) && o.kind != QLatin1String("voucher"))) {
        std::fprintf(stderr, "用法: bench_import [--kind dept|voucher] [--rows N] [--existing N] [--rounds N] [--t3] "
                             "[--dimensions] [--top N(1-999)] [--scale | --sizes N,N,…] [--keep] [--disk [FOLDER]]\n");
        return 2;
    }
    // tmpfs and ramfs keep files in memory, where syncs cost nearly nothing, so figures from there
    // would say nothing about a disk. Only --disk is held to this; the default folder may be on
    // tmpfs.
    if (!o.disk.isEmpty()) {
        const QString type = bench::fileSystemOf(o.disk);
        if (!QFileInfo(o.disk).isDir() || type == QLatin1String("tmpfs") || type == QLatin1String("ramfs")) {
            std::fprintf(stderr, "--disk 需要一个在真实磁盘上的文件夹：%s（%s）\n", qPrintable(o.disk),
                         qPrintable(type));
            return 2;
        }
    }
    // Errors raised while measuring end here with their message and code 1, the same code as
    // failed rows; 2 is kept for a wrong command line or folder.
    try {
        return o.scale ? printScale(o) : printOne(o);
    } catch (const core::VexaError& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }
}
