// The workbooks of the load benchmark and our side of it.
//
//   bench_load generate DIR   writes DIR/load-100k.xlsx (100,000 rows x 12 columns) and
//                             DIR/load-65k.xls (65,000 rows x 12 columns)
//   bench_load read FILE      loads the first sheet as the data grid does and prints the
//                             rows, the cells and the size of the cell texts
//
// bench/run-load runs this and the peers on the same files and prints the ratios.

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <cstdio>
#include <xlsxwriter.h>

#include "BiffWriter.h"
#include "core/VexaError.h"
#include "sheet/WorkbookReader.h"
#include "embedded/Backend.h"

namespace {

// The order is the column order of both workbooks: makeRow's fields are written to columns 0 to 11
// by number, so moving a header here means moving the matching write in both loops of generate.
const char* const kHeaders[12] = {"编码", "名称", "类别", "金额",     "数量", "单价",
                                  "日期", "备注", "部门", "科目编码", "借方", "贷方"};
// The lengths of these three arrays (8, 4 and 5) are repeated as the moduli in makeRow. Shortening
// an array without lowering its modulus would read past its end.
const char* const kCities[] = {"北京", "上海", "广州", "深圳", "成都", "杭州", "武汉", "西安"};
const char* const kKinds[] = {"客户", "供应商", "职员", "存货"};
const char* const kDepts[] = {"财务部", "销售一部", "采购部", "总经办", "仓储部"};

// A fixed sequence, so every run loads the same cells.
struct Sequence {
    // Each workbook starts its own Sequence from this state, so the .xls holds the same rows as
    // the first 65,000 of the .xlsx.
    uint64_t state = 20240101;
    uint32_t next()
    {
        // A linear congruential step; the unsigned product wraps modulo 2^64 by definition, which
        // the generator relies on.
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        // Keeps the top 31 bits because the low ones are weak: with an odd multiplier and an odd
        // increment the lowest bit flips on every draw. makeRow draws 12 times a row, so a parity
        // test on that raw bit would put the amount on the same side in every row.
        return uint32_t(state >> 33);
    }
};

struct Row {
    QString code, name, kind, remark, dept, account;
    double amount, qty, price, debit, credit;
    int y, m, d;
};

// Takes the same number of draws for each row, whatever the values. Adding, removing or moving a
// draw changes the data of the rows that follow, and results are then no longer comparable with
// earlier ones.
Row makeRow(int r, Sequence& seq)
{
    Row row;
    // Zero-padded text, not a number: r = 0 gives "000001" and r = 99999 gives "100000".
    row.code = QStringLiteral("%1").arg(r + 1, 6, 10, QLatin1Char('0'));
    // The row number at the end makes each name distinct, so this column gains nothing from shared
    // strings, while the kind and department columns repeat a few values.
    row.name = QStringLiteral("%1市%2有限公司%3")
                   .arg(QString::fromUtf8(kCities[seq.next() % 8]), QString::fromUtf8(kKinds[seq.next() % 4]))
                   .arg(r);
    row.kind = QString::fromUtf8(kKinds[seq.next() % 4]);
    // Whole cents divided by 100: a draw of 12345678 gives 123456.78, and the largest amount is
    // 999999.99.
    row.amount = double(seq.next() % 100000000) / 100.0;
    row.qty = double(seq.next() % 1000);
    row.price = double(seq.next() % 1000000) / 1000.0;
    row.y = 2020 + int(seq.next() % 5);
    row.m = 1 + int(seq.next() % 12);
    // Stopping at 28 keeps the date valid in every month.
    row.d = 1 + int(seq.next() % 28);
    row.remark = QStringLiteral("第%1笔业务，摘要：收到货款并开具发票").arg(r);
    row.dept = QString::fromUtf8(kDepts[seq.next() % 5]);
    // Two padded digits after the prefix, so a remainder of 7 gives "100207" and there are at most
    // 100 different accounts.
    row.account = QStringLiteral("1002%1").arg(seq.next() % 100, 2, 10, QLatin1Char('0'));
    // The amount goes to one side and the other stays 0; a row whose amount is 0 has 0 on both.
    row.debit = (seq.next() % 2) ? row.amount : 0;
    row.credit = row.debit == 0 ? row.amount : 0;
    return row;
}

int generate(const QString& dirPath)
{
    QDir().mkpath(dirPath);
    const QDir dir(dirPath);
    {
        const QByteArray path = QFile::encodeName(dir.filePath(QStringLiteral("load-100k.xlsx")));
        // Shared strings, as Excel itself writes them.
        lxw_workbook* book = workbook_new(path.constData());
        lxw_worksheet* ws = workbook_add_worksheet(book, "数据");
        lxw_format* date = workbook_add_format(book);
        // A date cell in xlsx is a plain serial number, and only its number format marks it as a
        // date.
        format_set_num_format(date, "yyyy-mm-dd");
        for (int c = 0; c < 12; ++c)
            worksheet_write_string(ws, 0, lxw_col_t(c), kHeaders[c], nullptr);
        Sequence seq;
        for (int r = 0; r < 100000; ++r) {
            const Row row = makeRow(r, seq);
            const lxw_row_t at = lxw_row_t(r + 1);
            worksheet_write_string(ws, at, 0, row.code.toUtf8().constData(), nullptr);
            worksheet_write_string(ws, at, 1, row.name.toUtf8().constData(), nullptr);
            worksheet_write_string(ws, at, 2, row.kind.toUtf8().constData(), nullptr);
            worksheet_write_number(ws, at, 3, row.amount, nullptr);
            worksheet_write_number(ws, at, 4, row.qty, nullptr);
            worksheet_write_number(ws, at, 5, row.price, nullptr);
            lxw_datetime dt{row.y, row.m, row.d, 0, 0, 0};
            worksheet_write_datetime(ws, at, 6, &dt, date);
            worksheet_write_string(ws, at, 7, row.remark.toUtf8().constData(), nullptr);
            worksheet_write_string(ws, at, 8, row.dept.toUtf8().constData(), nullptr);
            worksheet_write_string(ws, at, 9, row.account.toUtf8().constData(), nullptr);
            worksheet_write_number(ws, at, 10, row.debit, nullptr);
            worksheet_write_number(ws, at, 11, row.credit, nullptr);
        }
        // The file is put together here, and the call also frees the book with its sheet and
        // format, so none of them may be used afterwards.
        if (workbook_close(book) != LXW_NO_ERROR) {
            std::fprintf(stderr, "cannot write %s\n", path.constData());
            return 1;
        }
    }
    {
        sheettest::BiffWorkbook book;
        sheettest::BiffWorkbook::Sheet& ws = book.sheet(QStringLiteral("数据"));
        for (int c = 0; c < 12; ++c)
            ws.text(0, c, QString::fromUtf8(kHeaders[c]));
        Sequence seq;
        // With the header this makes 65,001 rows, under the 65,536 that an .xls sheet can hold.
        for (int r = 0; r < 65000; ++r) {
            const Row row = makeRow(r, seq);
            ws.text(r + 1, 0, row.code);
            ws.text(r + 1, 1, row.name);
            ws.text(r + 1, 2, row.kind);
            ws.number(r + 1, 3, row.amount);
            ws.number(r + 1, 4, row.qty);
            ws.number(r + 1, 5, row.price);
            ws.date(r + 1, 6, row.y, row.m, row.d);
            ws.text(r + 1, 7, row.remark);
            ws.text(r + 1, 8, row.dept);
            ws.text(r + 1, 9, row.account);
            ws.number(r + 1, 10, row.debit);
            ws.number(r + 1, 11, row.credit);
        }
        QFile f(dir.filePath(QStringLiteral("load-65k.xls")));
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(book.bytes()) < 0) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(f.fileName()));
            return 1;
        }
    }
    return 0;
}

// The printed time covers the load and both counting passes below, since the timer is read only
// when the line is printed.
int read(const QString& file)
{
    QElapsedTimer timer;
    timer.start();
    try {
        const sheet::DataTable t = sheet::readFirstSheet(file);
        qint64 cells = 0;
        // Column 0 is left out here, in the text pass and in the printed column count, so the
        // three figures describe the same columns.
        for (int r = 0; r < t.rowCount(); ++r)
            for (int c = 1; c < t.columnCount(); ++c)
                cells += t.isNull(r, c) ? 0 : 1;
        // Cell text as UTF-8 bytes, the measure the memory goal is stated against.
        qint64 utf8 = 0;
        for (int r = 0; r < t.rowCount(); ++r)
            for (int c = 1; c < t.columnCount(); ++c) {
                const QStringView v = t.cellView(r, c);
                // Counts the UTF-8 length without converting: "A" adds 1 and "银" adds 3. A
                // character outside the basic plane is two surrogates at 2 each, which gives its 4
                // bytes.
                for (const QChar ch : v)
                    utf8 += ch.unicode() < 0x80 ? 1 : ch.unicode() < 0x800 ? 2 : ch.isSurrogate() ? 2 : 3;
            }
        std::printf("rows=%d columns=%d cells=%lld text_utf8_bytes=%lld text_utf16_bytes=%lld ms=%lld\n", t.rowCount(),
                    t.columnCount() - 1, cells, utf8, qint64(t.textSize()) * 2, timer.elapsed());
    } catch (const core::VexaError& e) {
        std::fprintf(stderr, "%s\n", e.message().toUtf8().constData());
        return 1;
    }
    return 0;
}

} // namespace

// Exits with 0 on success, 1 when a workbook cannot be written or read, and 2 on wrong usage,
// which includes extra arguments.
int main(int argc, char** argv)
{
    embedded::registerBackend();
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() == 2 && args[0] == QLatin1String("generate"))
        return generate(args[1]);
    if (args.size() == 2 && args[0] == QLatin1String("read"))
        return read(args[1]);
    std::fprintf(stderr, "usage: bench_load generate DIR | bench_load read FILE\n");
    return 2;
}
