/* The cells of the write benchmark, shared by our side and the libxlsxwriter peer so both
 * write exactly the same texts: twelve columns of a voucher-like sheet (codes with leading
 * zeros, Chinese names that repeat, amounts and dates as text, a summary unique per row). */
#ifndef VEXA_BENCH_WRITE_CELLS_H
#define VEXA_BENCH_WRITE_CELLS_H

#include <stdio.h>

#define BENCH_COLUMNS 12

static const char* const bench_headers[BENCH_COLUMNS] = {"日期", "类别", "凭证号",   "科目编码", "科目名称", "摘要",
                                                         "借方", "贷方", "部门编码", "职员编码", "制单人",   "编码"};
static const char* const bench_accounts[] = {"库存现金", "银行存款",     "应收账款", "库存商品",
                                             "应付账款", "主营业务收入", "管理费用", "财务费用"};
static const char* const bench_people[] = {"张三", "李四", "王五", "赵六"};

/* Writes the UTF-8 text of data row r (from 0), column c into out. */
static void bench_cell(int r, int c, char* out, size_t n)
{
    switch (c) {
    case 0: snprintf(out, n, "2014-%02d-%02d", r % 12 + 1, r % 28 + 1); break;
    case 1: snprintf(out, n, "%s", r % 3 ? "记" : "收"); break;
    case 2: snprintf(out, n, "%04d", r / 4 % 10000); break;
    case 3: snprintf(out, n, "%04d%02d", 1001 + r % 8 * 100, r % 5); break;
    case 4: snprintf(out, n, "%s", bench_accounts[r % 8]); break;
    case 5: snprintf(out, n, "第%d笔业务，收到货款并开具发票（%s）", r + 1, bench_people[r % 4]); break;
    case 6: /* debit and credit: one of the two is empty */
    case 7:
        if ((r % 2 == 0) == (c == 6))
            snprintf(out, n, "%d.%02d", (r * 7919) % 1000000, r % 100);
        else
            out[0] = '\0';
        break;
    case 8: snprintf(out, n, "%02d%02d", r % 5 + 1, r % 3); break;
    case 9: snprintf(out, n, "%03d", r % 40); break;
    case 10: snprintf(out, n, "%s", bench_people[r % 4]); break;
    default: snprintf(out, n, "%08d", r + 1); break;
    }
}

#endif
