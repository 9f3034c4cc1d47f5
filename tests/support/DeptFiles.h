#pragma once
// Department sheets for the import tests: the table as the loader gives it, and the same rows
// as a real .xlsx file for the tests that go through the loader.

#include <QFile>
#include <QString>
#include <QStringList>
#include <vector>
#include <xlsxwriter.h>

#include "sheet/XlsxWriter.h"

#include "sheet/DataTable.h"

namespace deptfiles {

inline const QStringList kHeaders = {QStringLiteral("部门编码"), QStringLiteral("部门名称"),
                                     QStringLiteral("上级编码")};

inline sheet::DataTable table(const std::vector<QStringList>& rows, const QStringList& headers = kHeaders)
{
    sheet::DataTable data(headers);
    for (const auto& r : rows)
        data.appendRow(r);
    return data;
}

// Every cell as a text cell, an empty text as no cell at all.
inline bool writeXlsx(const QString& path, const std::vector<QStringList>& rows, const QStringList& headers = kHeaders)
{
    lxw_workbook* book = workbook_new(sheet::xlsxFileName(path).constData());
    if (!book)
        return false;
    lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
    for (int c = 0; c < headers.size(); ++c)
        worksheet_write_string(sheet, 0, lxw_col_t(c), headers[c].toUtf8().constData(), nullptr);
    for (size_t r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c)
            if (!rows[r][c].isEmpty())
                worksheet_write_string(sheet, lxw_row_t(r + 1), lxw_col_t(c), rows[r][c].toUtf8().constData(), nullptr);
    return workbook_close(book) == LXW_NO_ERROR;
}

} // namespace deptfiles
