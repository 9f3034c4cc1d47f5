// Our side of the write benchmark: the same cells as the libxlsxwriter peer, through the
// product's workbook writer.
//
//   bench_write write FILE [ROWS]   writes the header and ROWS rows (65,000 unless given);
//                                   the type by the name (.xls or .xlsx)
//   bench_write check FILE [ROWS]   reads FILE back with our reader and compares every cell
//                                   with what was written (not timed; run once)
//
// bench/run-write runs these and the peer and prints time, peak memory and the ratios.

#include <QElapsedTimer>
#include <QFileInfo>
#include <QString>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "cells.h"
#include "core/VexaError.h"
#include "sheet/WorkbookReader.h"
#include "sheet/WorkbookWriter.h"

namespace {

int write(const QString& file, int rows)
{
    QElapsedTimer timer;
    timer.start();
    sheet::WorkbookWriter writer(file);
    std::vector<QString> texts(BENCH_COLUMNS);
    std::vector<QStringView> views(BENCH_COLUMNS);
    for (int c = 0; c < BENCH_COLUMNS; ++c)
        texts[size_t(c)] = QString::fromUtf8(bench_headers[c]);
    views.assign(texts.begin(), texts.end());
    writer.writeRow(views.data(), BENCH_COLUMNS);
    char text[256];
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < BENCH_COLUMNS; ++c) {
            bench_cell(r, c, text, sizeof text);
            texts[size_t(c)] = QString::fromUtf8(text);
            views[size_t(c)] = texts[size_t(c)];
        }
        writer.writeRow(views.data(), BENCH_COLUMNS);
    }
    writer.finish();
    std::printf("rows=%d cells=%d file_bytes=%lld seconds=%.3f\n", rows + 1, (rows + 1) * BENCH_COLUMNS,
                static_cast<long long>(QFileInfo(file).size()), double(timer.nsecsElapsed()) / 1e9);
    return 0;
}

int check(const QString& file, int rows)
{
    const sheet::DataTable t = sheet::readFirstSheet(file);
    if (t.rowCount() != rows || t.columnCount() != BENCH_COLUMNS + 1) {
        std::fprintf(stderr, "%s: %d rows, %d columns\n", qPrintable(file), t.rowCount(), t.columnCount() - 1);
        return 1;
    }
    char text[256];
    for (int c = 0; c < BENCH_COLUMNS; ++c)
        if (t.columnName(c + 1) != QString::fromUtf8(bench_headers[c])) {
            std::fprintf(stderr, "%s: header %d differs\n", qPrintable(file), c);
            return 1;
        }
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < BENCH_COLUMNS; ++c) {
            bench_cell(r, c, text, sizeof text);
            if (t.cell(r, c + 1) != QString::fromUtf8(text)) {
                std::fprintf(stderr, "%s: row %d column %d differs\n", qPrintable(file), r, c);
                return 1;
            }
        }
    std::printf("%s: every cell as written\n", qPrintable(QFileInfo(file).fileName()));
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: bench_write write|check FILE [ROWS]\n");
        return 2;
    }
    const QString mode = QString::fromLocal8Bit(argv[1]);
    const QString file = QString::fromLocal8Bit(argv[2]);
    const int rows = argc > 3 ? std::atoi(argv[3]) : 65000;
    try {
        if (mode == QLatin1String("write"))
            return write(file, rows);
        if (mode == QLatin1String("check"))
            return check(file, rows);
    } catch (const core::VexaError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    std::fprintf(stderr, "unknown mode %s\n", argv[1]);
    return 2;
}
