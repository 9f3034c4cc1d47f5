#pragma once
#include <QString>
#include <string_view>
#include <vector>

namespace sheet {

// A row of an OpenDocument table that stands for several equal rows
// (table:number-rows-repeated). Spreadsheet programs write equal neighbouring rows that way;
// the parser underneath gives only the first of them, so the loader copies it down.
struct RepeatedRow {
    long row;   // sheet row of the first copy
    long count; // copies in all, the first included
};

// The repeated rows holding any content in the first table of an .ods package, in order.
std::vector<RepeatedRow> repeatedOdsRows(const QString& path);
std::vector<RepeatedRow> repeatedRowsOfContentXml(std::string_view xml);

} // namespace sheet
