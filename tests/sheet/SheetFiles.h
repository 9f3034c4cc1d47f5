/*
 * Builds workbook files for tests and turns the tables read back from them into text that can be
 * compared. An .xlsx goes straight to its path through libxlsxwriter and is complete only once its
 * writer is closed or destroyed. An .ods is assembled in memory as a zip and has to be put on disk
 * with writeFile before a reader can open it. After reading, dump flattens the resulting table
 * into one string per line, so a test can state its expectation as a plain list.
 */
#pragma once
// Real workbook files for the reader tests: .xlsx written by libxlsxwriter, packages put
// together entry by entry (for .ods and for damaged or unusual workbooks), text files.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <utility>
#include <vector>
#include <xlsxwriter.h>
#include <zlib.h>

#include "sheet/DataTable.h"

// Readable failure output for texts.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace sheettest {

// Worksheets and formats handed out here belong to the workbook, which frees them on close, so
// none of those pointers may be used after close().
class XlsxWriter {
public:
    explicit XlsxWriter(const QString& path) : m_path(path.toStdString())
    {
        m_book = workbook_new(m_path.c_str());
        m_dateFormat = workbook_add_format(m_book);
        format_set_num_format(m_dateFormat, "yyyy-mm-dd");
        m_dateTimeFormat = workbook_add_format(m_book);
        format_set_num_format(m_dateTimeFormat, "yyyy-mm-dd hh:mm:ss");
        m_builtInDate = workbook_add_format(m_book);
        // Set by index instead of by pattern, so a reader has to know this built-in number format
        // to see that the cell is a date.
        format_set_num_format_index(m_builtInDate, 14);
        m_chineseDate = workbook_add_format(m_book);
        // The quoted characters are literal text; only the y, m and d outside the quotes are date
        // placeholders.
        format_set_num_format(m_chineseDate, "yyyy\"年\"m\"月\"d\"日\"");
        m_timeFormat = workbook_add_format(m_book);
        format_set_num_format(m_timeFormat, "hh:mm");
        m_moneyFormat = workbook_add_format(m_book);
        // The section after the semicolon applies to negative amounts. The d in [Red] is part of a
        // colour name, not a day placeholder.
        format_set_num_format(m_moneyFormat, "#,##0.00;[Red]-#,##0.00");
    }
    // Leaving the scope is enough to finish the file, so a test must let the writer go, or call
    // close(), before reading the path.
    ~XlsxWriter() { close(); }
    // A copy would hold the same m_book, and the workbook would be closed twice.
    XlsxWriter(const XlsxWriter&) = delete;
    XlsxWriter& operator=(const XlsxWriter&) = delete;

    // Sheets appear in the book in the order of these calls.
    lxw_worksheet* sheet(const char* name) { return workbook_add_worksheet(m_book, name); }

    // A row of texts from column 0; a null entry leaves the cell blank.
    void row(lxw_worksheet* ws, int r, const std::vector<const char*>& texts)
    {
        for (size_t c = 0; c < texts.size(); ++c)
            if (texts[c])
                worksheet_write_string(ws, lxw_row_t(r), lxw_col_t(c), texts[c], nullptr);
    }
    void text(lxw_worksheet* ws, int r, int c, const std::string& s)
    {
        worksheet_write_string(ws, lxw_row_t(r), lxw_col_t(c), s.c_str(), nullptr);
    }
    void number(lxw_worksheet* ws, int r, int c, double v, lxw_format* f = nullptr)
    {
        worksheet_write_number(ws, lxw_row_t(r), lxw_col_t(c), v, f);
    }
    // Dates are stored as serial numbers, so the format is what marks the cell as a date:
    // 2014-01-01 12:00 becomes 41640.5. Without f the default format shows only the day, though
    // the time stays in the value.
    void date(lxw_worksheet* ws, int r, int c, int y, int m, int d, int hh = 0, int mm = 0, int ss = 0,
              lxw_format* f = nullptr)
    {
        lxw_datetime dt{y, m, d, hh, mm, double(ss)};
        worksheet_write_datetime(ws, lxw_row_t(r), lxw_col_t(c), &dt, f ? f : m_dateFormat);
    }
    lxw_format* dateTimeFormat() const { return m_dateTimeFormat; }
    lxw_format* builtInDateFormat() const { return m_builtInDate; }
    lxw_format* chineseDateFormat() const { return m_chineseDate; }
    lxw_format* timeFormat() const { return m_timeFormat; }
    lxw_format* moneyFormat() const { return m_moneyFormat; }

    // Closing writes the file and frees the workbook. Clearing m_book makes a second call, such as
    // the destructor's after an explicit close, do nothing.
    void close()
    {
        if (m_book) {
            EXPECT_EQ(workbook_close(m_book), LXW_NO_ERROR);
            m_book = nullptr;
        }
    }
    lxw_workbook* book() { return m_book; }

private:
    std::string m_path;
    lxw_workbook* m_book = nullptr;
    lxw_format* m_dateFormat = nullptr;
    lxw_format* m_dateTimeFormat = nullptr;
    lxw_format* m_builtInDate = nullptr;
    lxw_format* m_chineseDate = nullptr;
    lxw_format* m_timeFormat = nullptr;
    lxw_format* m_moneyFormat = nullptr;
};

// A zip package with stored (uncompressed) entries, enough to put workbooks together by
// hand.
class ZipWriter {
public:
    void add(const std::string& name, const QByteArray& data) { m_entries.emplace_back(name, data); }

    // Local headers with their data go to out while the matching directory records gather in
    // central, which is appended after the last entry.
    QByteArray bytes() const
    {
        QByteArray out, central;
        // Zip numbers are little-endian: 0x04034b50 goes out as the bytes 50 4B 03 04.
        auto u16 = [](QByteArray& b, uint16_t v) {
            b.append(char(v & 0xFF));
            b.append(char(v >> 8));
        };
        auto u32 = [&](QByteArray& b, uint32_t v) {
            u16(b, uint16_t(v & 0xFFFF));
            u16(b, uint16_t(v >> 16));
        };
        for (const auto& [name, data] : m_entries) {
            const uint32_t crc = uint32_t(crc32(0, reinterpret_cast<const Bytef*>(data.constData()), uInt(data.size())));
            // Taken before the header is appended, because the directory must point at the
            // header's first byte. After a first entry with an 8-byte name and 46 bytes of data,
            // the next offset is 30 + 8 + 46 = 84.
            const auto offset = uint32_t(out.size());
            u32(out, 0x04034b50);
            // Version needed, flags, method 0 for stored, time and date. The date 0x21 is 1 << 5 |
            // 1, month 1 and day 1 of 1980; zero would give no valid month or day.
            u16(out, 20); u16(out, 0); u16(out, 0); u16(out, 0); u16(out, 0x21);
            // Both sizes, compressed and uncompressed, are the same because the data is stored as
            // it is.
            u32(out, crc); u32(out, uint32_t(data.size())); u32(out, uint32_t(data.size()));
            u16(out, uint16_t(name.size())); u16(out, 0);
            out.append(name.data(), qsizetype(name.size()));
            out.append(data);
            u32(central, 0x02014b50);
            u16(central, 20); u16(central, 20); u16(central, 0); u16(central, 0); u16(central, 0); u16(central, 0x21);
            u32(central, crc); u32(central, uint32_t(data.size())); u32(central, uint32_t(data.size()));
            u16(central, uint16_t(name.size())); u16(central, 0); u16(central, 0); u16(central, 0); u16(central, 0);
            u32(central, 0); u32(central, offset);
            central.append(name.data(), qsizetype(name.size()));
        }
        // Must be read before central is appended, or the end record would point past the
        // directory.
        const auto centralOffset = uint32_t(out.size());
        out.append(central);
        u32(out, 0x06054b50);
        u16(out, 0); u16(out, 0);
        // The entry count appears twice, for this disk and for the whole archive, in 16 bits each.
        u16(out, uint16_t(m_entries.size())); u16(out, uint16_t(m_entries.size()));
        u32(out, uint32_t(central.size())); u32(out, centralOffset);
        u16(out, 0);
        return out;
    }

private:
    // A vector keeps the order of the add() calls and lets a name occur twice.
    std::vector<std::pair<std::string, QByteArray>> m_entries;
};

// An .ods package whose first table is given as the XML of its rows.
inline QByteArray odsPackage(const QByteArray& tablesXml)
{
    ZipWriter z;
    // OpenDocument wants this entry first and uncompressed, so that the type can be recognised
    // from the leading bytes.
    z.add("mimetype", "application/vnd.oasis.opendocument.spreadsheet");
    z.add("META-INF/manifest.xml",
          "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
          "<manifest:manifest xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\" manifest:version=\"1.2\">"
          "<manifest:file-entry manifest:full-path=\"/\" manifest:media-type=\"application/vnd.oasis.opendocument.spreadsheet\"/>"
          "<manifest:file-entry manifest:full-path=\"content.xml\" manifest:media-type=\"text/xml\"/>"
          "</manifest:manifest>");
    // The XML goes in unescaped directly under office:spreadsheet, so it must consist of whole
    // table:table elements and may use only the prefixes declared here.
    z.add("content.xml",
          "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
          "<office:document-content xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
          "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
          "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
          "xmlns:of=\"urn:oasis:names:tc:opendocument:xmlns:of:1.2\" office:version=\"1.2\">"
          "<office:body><office:spreadsheet>" + tablesXml +
          "</office:spreadsheet></office:body></office:document-content>");
    return z.bytes();
}

inline void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    // ASSERT_TRUE returns from this function only; the calling test carries on with the failure
    // recorded.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

inline QByteArray readFile(const QString& path)
{
    QFile f(path);
    // A file that cannot be opened gives the same empty array as an empty file.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

// The table as text lines: column names first, then each row's sheet cells; "∅" marks a
// null cell. The result column is left out.
inline QStringList dump(const sheet::DataTable& t)
{
    QStringList lines;
    // Column 0 is the result column, so names start at 1, as do the cells below. A table without
    // rows still yields this one line.
    lines << t.columns().mid(1).join(u'|');
    for (int r = 0; r < t.rowCount(); ++r) {
        QStringList cells;
        // An empty text that is not null shows as nothing between the bars, which keeps it
        // distinct from a null cell.
        for (int c = 1; c < t.columnCount(); ++c)
            cells << (t.isNull(r, c) ? QStringLiteral("∅") : t.cell(r, c));
        lines << cells.join(u'|');
    }
    return lines;
}

} // namespace sheettest
