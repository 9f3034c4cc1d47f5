/*
 * Scans the content.xml of an .ods package as plain text and lists the repeated rows that have
 * something in them, so that their copies can be filled in later. repeatedOdsRows unpacks the
 * entry and hands the text to repeatedRowsOfContentXml, which walks the row tags of the first
 * table. A running row number, moved on by each row's repeat count, turns the order of tags into
 * sheet positions.
 */
#include "sheet/OdsRepeatedRows.h"

#include <QFile>
#include <string>

#include <orcus/zip_archive.hpp>
#include <orcus/zip_archive_stream.hpp>

namespace sheet {

namespace {

constexpr long kSheetRows = 1048576;

long repeatOf(std::string_view tag)
{
    static constexpr std::string_view kName = "number-rows-repeated=";
    const size_t at = tag.find(kName);
    if (at == std::string_view::npos || at + kName.size() >= tag.size())
        return 1;
    long n = 0;
    // The + 1 steps over the opening quote, and the closing quote ends the digits:
    // number-rows-repeated="12" gives 12.
    for (size_t i = at + kName.size() + 1; i < tag.size() && tag[i] >= '0' && tag[i] <= '9'; ++i) {
        n = n * 10 + (tag[i] - '0');
        // Capping inside the loop keeps a long run of digits from overflowing n.
        if (n > kSheetRows)
            return kSheetRows;
    }
    // A zero or a missing number counts as one row, so the caller's row number moves on with each
    // tag.
    return n > 0 ? n : 1;
}

// Whether a row's content holds anything a cell shows: a typed value or a paragraph.
bool hasContent(std::string_view body)
{
    return body.find("value-type") != std::string_view::npos || body.find("<text:p>") != std::string_view::npos ||
           body.find("<text:p ") != std::string_view::npos;
}

} // namespace

std::vector<RepeatedRow> repeatedRowsOfContentXml(std::string_view xml)
{
    std::vector<RepeatedRow> rows;
    const size_t table = xml.find("<table:table ");
    if (table == std::string_view::npos)
        return rows;
    const size_t tableEnd = xml.find("</table:table>", table);
    const std::string_view body = xml.substr(table, tableEnd == std::string_view::npos ? xml.npos : tableEnd - table);
    long row = 0;
    size_t at = 0;
    for (;;) {
        const size_t open = body.find("<table:table-row", at);
        if (open == std::string_view::npos)
            break;
        const char after = open + 16 < body.size() ? body[open + 16] : '\0';
        if (after != ' ' && after != '>' && after != '/') { // <table:table-rows>, a group of rows
            at = open + 16;
            continue;
        }
        const size_t tagEnd = body.find('>', open);
        if (tagEnd == std::string_view::npos)
            break;
        const std::string_view tag = body.substr(open, tagEnd - open);
        const long count = repeatOf(tag);
        size_t next = tagEnd + 1;
        // A self-closing row has no content to list, but its count still moves the rows after it.
        if (tag.back() != '/') {
            const size_t close = body.find("</table:table-row>", next);
            if (close == std::string_view::npos)
                break;
            // The count is cut at the sheet's end: 10 copies from row 1048570 become 6.
            if (count > 1 && hasContent(body.substr(next, close - next)))
                rows.push_back({row, std::min(count, kSheetRows - row)});
            next = close + 18;
        }
        row += count;
        if (row >= kSheetRows)
            break;
        at = next;
    }
    return rows;
}

std::vector<RepeatedRow> repeatedOdsRows(const QString& path)
{
    orcus::zip_archive_stream_fd stream(QFile::encodeName(path).constData());
    orcus::zip_archive archive(&stream);
    archive.load();
    std::vector<unsigned char> buf;
    if (!archive.read_file_entry("content.xml", buf))
        return {};
    const std::string_view xml(reinterpret_cast<const char*>(buf.data()), buf.size());
    // A cheap search spares files without repeats the walk over their rows.
    if (xml.find("number-rows-repeated") == std::string_view::npos)
        return {};
    return repeatedRowsOfContentXml(xml);
}

} // namespace sheet
