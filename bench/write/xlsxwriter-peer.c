/* The peer of the write benchmark: libxlsxwriter alone in its constant-memory mode, writing
 * the same cells as our writer, every one a string cell.
 *
 *   bench_write_peer FILE [ROWS]
 */
#include <stdlib.h>
#include <xlsxwriter.h>

#include "cells.h"

int main(int argc, char** argv)
{
    if (argc < 2) {
        fprintf(stderr, "usage: bench_write_peer FILE [ROWS]\n");
        return 2;
    }
    const int rows = argc > 2 ? atoi(argv[2]) : 65000;
    lxw_workbook_options options = {.constant_memory = LXW_TRUE, .tmpdir = NULL, .use_zip64 = LXW_FALSE};
    lxw_workbook* book = workbook_new_opt(argv[1], &options);
    lxw_worksheet* sheet = workbook_add_worksheet(book, NULL);
    for (int c = 0; c < BENCH_COLUMNS; ++c)
        worksheet_write_string(sheet, 0, (lxw_col_t)c, bench_headers[c], NULL);
    char text[256];
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < BENCH_COLUMNS; ++c) {
            bench_cell(r, c, text, sizeof text);
            if (text[0])
                worksheet_write_string(sheet, (lxw_row_t)(r + 1), (lxw_col_t)c, text, NULL);
        }
    if (workbook_close(book) != LXW_NO_ERROR) {
        fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    printf("rows=%d\n", rows + 1);
    return 0;
}
