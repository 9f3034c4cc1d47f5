/*
 * Builds spreadsheet files in memory or on disk and turns a loaded table back into text lines for
 * comparison. Ordinary workbooks go through XlsxWriter, which leaves the file format to
 * libxlsxwriter and finishes the file when closed. Everything else is XML text or raw bytes: the
 * package functions fill a ZipWriter with named parts, take its bytes(), and leave saving to
 * writeFile. deflateRepeated supplies the compressed data, while compoundFile lays out its sectors
 * by hand without a zip. Part names, relationship ids and link targets must agree within a
 * package, since a reader follows them from one part to the next.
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

// Owns one libxlsxwriter workbook from construction to close(). The worksheets and formats handed
// out belong to that workbook and are freed with it, so no pointer from here may be used after
// close().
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
        // Sets the format by its built-in number, not by a pattern, so a reader has to know that
        // 14 means a date.
        format_set_num_format_index(m_builtInDate, 14);
        m_chineseDate = workbook_add_format(m_book);
        // The quoted characters are literal text; only y, m and d stand for parts of the date.
        format_set_num_format(m_chineseDate, "yyyy\"年\"m\"月\"d\"日\"");
        m_timeFormat = workbook_add_format(m_book);
        format_set_num_format(m_timeFormat, "hh:mm");
        m_moneyFormat = workbook_add_format(m_book);
        // Positive and negative amounts have their own section: -1234.5 shows as -1,234.50 in red.
        // The d in [Red] is part of a colour name, so a search for date letters must pass over
        // brackets.
        format_set_num_format(m_moneyFormat, "#,##0.00;[Red]-#,##0.00");
    }
    // A test that reads the file while the writer is still in scope has to call close() itself,
    // because the file is only complete after that.
    ~XlsxWriter() { close(); }
    // A copy would hold the same workbook pointer and close it a second time.
    XlsxWriter(const XlsxWriter&) = delete;
    XlsxWriter& operator=(const XlsxWriter&) = delete;

    lxw_worksheet* sheet(const char* name) { return workbook_add_worksheet(m_book, name); }

    // A row of texts from column 0; a null entry leaves the cell blank.
    void row(lxw_worksheet* ws, int r, const std::vector<const char*>& texts)
    {
        // The index counts null entries too, so {"a", nullptr, "c"} fills columns 0 and 2 and
        // leaves column 1 without a cell.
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
    void date(lxw_worksheet* ws, int r, int c, int y, int m, int d, int hh = 0, int mm = 0, int ss = 0,
              lxw_format* f = nullptr)
    {
        // The library turns these fields into a serial day number: 2014-01-01 12:00 is stored as
        // 41640.5. The cell is thus a plain number, and its format alone marks it as a date.
        lxw_datetime dt{y, m, d, hh, mm, double(ss)};
        // Without a format of its own the cell gets the date-only one, which stores a time of day
        // but does not show it.
        worksheet_write_datetime(ws, lxw_row_t(r), lxw_col_t(c), &dt, f ? f : m_dateFormat);
    }
    lxw_format* dateTimeFormat() const { return m_dateTimeFormat; }
    lxw_format* builtInDateFormat() const { return m_builtInDate; }
    lxw_format* chineseDateFormat() const { return m_chineseDate; }
    lxw_format* timeFormat() const { return m_timeFormat; }
    lxw_format* moneyFormat() const { return m_moneyFormat; }

    void close()
    {
        if (m_book) {
            // EXPECT, unlike ASSERT, lets the function go on after a failure, so the pointer is
            // cleared either way and a second close(), such as the destructor's, does nothing.
            EXPECT_EQ(workbook_close(m_book), LXW_NO_ERROR);
            m_book = nullptr;
        }
    }
    // For library calls that have no wrapper here; null once close() has run.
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

// Raw deflate of prefix + repeated times + suffix, made piece by piece, so a test can build
// an entry that inflates to far more than it ever holds in memory.
inline QByteArray deflateRepeated(const QByteArray& prefix, const QByteArray& repeated, qint64 times,
                                  const QByteArray& suffix, uint32_t* crc = nullptr, uint64_t* size = nullptr)
{
    z_stream z{};
    // Negative window bits give raw deflate without the zlib header and checksum, which is the
    // form a zip entry holds.
    deflateInit2(&z, 9, Z_DEFLATED, -MAX_WBITS, 9, Z_DEFAULT_STRATEGY);
    QByteArray out;
    uLong sum = crc32(0, nullptr, 0);
    uint64_t total = 0;
    char buf[1 << 16];
    auto feed = [&](const QByteArray& data, int flush) {
        // zlib declares the input pointer non-const, though deflate only reads from it.
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
        z.avail_in = uInt(data.size());
        // Checksum and length are taken from the bytes before compression, since those are what a
        // zip directory states.
        sum = crc32(sum, reinterpret_cast<const Bytef*>(data.constData()), uInt(data.size()));
        total += uint64_t(data.size());
        // A completely filled buffer means more output may be waiting, so the loop repeats until
        // some space is left over. An empty piece ends after one round.
        do {
            z.next_out = reinterpret_cast<Bytef*>(buf);
            z.avail_out = sizeof buf;
            deflate(&z, flush);
            out.append(buf, qsizetype(sizeof buf - z.avail_out));
        } while (z.avail_out == 0);
    };
    feed(prefix, Z_NO_FLUSH);
    for (qint64 i = 0; i < times; ++i)
        feed(repeated, Z_NO_FLUSH);
    // Needed even when the suffix is empty: Z_FINISH writes out what deflate still holds and marks
    // the last block, without which the stream would have no end.
    feed(suffix, Z_FINISH);
    deflateEnd(&z);
    if (crc)
        *crc = uint32_t(sum);
    if (size)
        *size = total;
    return out;
}

// A zip package put together entry by entry: stored or deflated, or with the numbers of its
// directory given outright, enough to put workbooks together by hand, damaged ones included.
class ZipWriter {
public:
    void add(const std::string& name, const QByteArray& data)
    {
        // A stored entry is its own packed form, so the one length serves as both packed and
        // unpacked size.
        const auto crc = uint32_t(crc32(0, reinterpret_cast<const Bytef*>(data.constData()), uInt(data.size())));
        m_entries.push_back({name, data, 0, crc, uint64_t(data.size())});
    }
    void addDeflated(const std::string& name, const QByteArray& data)
    {
        uint32_t crc = 0;
        uint64_t size = 0;
        // The whole content goes in as the prefix with zero repeats, which makes this a plain
        // one-shot deflate.
        const QByteArray packed = deflateRepeated(data, {}, 0, {}, &crc, &size);
        m_entries.push_back({name, packed, 8, crc, size});
    }
    // Compressed bytes with the crc and size the directory states for them.
    void addRaw(const std::string& name, const QByteArray& packed, uint16_t method, uint32_t crc, uint64_t size)
    {
        // Nothing is checked against the data. A huge entry comes from deflateRepeated's result
        // passed here with method 8 and the crc and size it reported; a damaged one from any
        // numbers that disagree.
        m_entries.push_back({name, packed, method, crc, size});
    }

    // Goes through the entries once, writing each local header and its data to `out` while
    // collecting the matching directory records in `central`, which must follow the last entry. It
    // changes no member, so more entries can be added and bytes() called again. With no entries
    // the result is just the 22-byte end record, an empty zip.
    QByteArray bytes() const
    {
        QByteArray out, central;
        // Zip numbers are little endian: 0x04034b50 comes out as 50 4B 03 04, the familiar "PK"
        // mark.
        auto u16 = [](QByteArray& b, uint16_t v) {
            b.append(char(v & 0xFF));
            b.append(char(v >> 8));
        };
        auto u32 = [&](QByteArray& b, uint32_t v) {
            u16(b, uint16_t(v & 0xFFFF));
            u16(b, uint16_t(v >> 16));
        };
        for (const Entry& e : m_entries) {
            // Taken before the local header is written, because the directory record must point at
            // the header, not at the data.
            const auto offset = uint32_t(out.size());
            // The field has 32 bits, so a larger size is stated as 0xFFFFFFFF instead of wrapping
            // round to a small number.
            const auto size = uint32_t(std::min<uint64_t>(e.size, 0xFFFFFFFFu));
            u32(out, 0x04034b50);
            u16(out, 20);
            u16(out, 0);
            u16(out, e.method);
            u16(out, 0);
            // The DOS date 1980-01-01 (year 0, month 1 shifted left by 5, day 1). Being fixed, it
            // makes the same entries give the same bytes on each run.
            u16(out, 0x21);
            u32(out, e.crc);
            u32(out, uint32_t(e.data.size()));
            u32(out, size);
            u16(out, uint16_t(e.name.size()));
            u16(out, 0);
            out.append(e.name.data(), qsizetype(e.name.size()));
            out.append(e.data);
            // The directory record repeats the local header's values and must stay in step with
            // it. The zeros after the name length are the extra field, comment, disk number and
            // attributes.
            u32(central, 0x02014b50);
            u16(central, 20);
            u16(central, 20);
            u16(central, 0);
            u16(central, e.method);
            u16(central, 0);
            u16(central, 0x21);
            u32(central, e.crc);
            u32(central, uint32_t(e.data.size()));
            u32(central, size);
            u16(central, uint16_t(e.name.size()));
            u16(central, 0);
            u16(central, 0);
            u16(central, 0);
            u16(central, 0);
            u32(central, 0);
            u32(central, offset);
            central.append(e.name.data(), qsizetype(e.name.size()));
        }
        // The directory starts where the last entry ended, so this has to be read before `central`
        // is appended.
        const auto centralOffset = uint32_t(out.size());
        out.append(central);
        u32(out, 0x06054b50);
        u16(out, 0);
        u16(out, 0);
        // The count is written twice, for this disk and for the whole archive, which are the same
        // in a single-file zip.
        u16(out, uint16_t(m_entries.size()));
        u16(out, uint16_t(m_entries.size()));
        u32(out, uint32_t(central.size()));
        u32(out, centralOffset);
        u16(out, 0);
        return out;
    }

private:
    // `data` holds the bytes as they lie in the package, while `crc` and `size` describe the
    // unpacked content or whatever addRaw was told.
    struct Entry {
        std::string name;
        QByteArray data;
        uint16_t method;
        uint32_t crc;
        uint64_t size;
    };
    std::vector<Entry> m_entries;
};

// The least an .xlsx reader opens: bare content types, the package's link to the workbook,
// and a workbook of the one sheet "数据" at xl/worksheets/sheet1.xml. The caller adds that
// sheet and any other part; `moreWorkbookRelationships` joins the workbook's relationships
// (its shared strings, say), for parts the reader should find by link, not by usual name.
inline void addBareXlsxScaffold(ZipWriter& z, const QByteArray& moreWorkbookRelationships = {})
{
    // It names no part types at all, so a reader that insists on them will not open this package.
    z.add("[Content_Types].xml", "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>");
    z.add("_rels/.rels", "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                         "<Relationship Id=\"rId1\" "
                         "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
                         "Target=\"xl/workbook.xml\"/></Relationships>");
    z.add("xl/workbook.xml", "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                             "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
                             "<sheets><sheet name=\"数据\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>");
    // The sheet already uses rId1, so added relationships need other ids. Their XML is inserted as
    // it stands.
    z.add("xl/_rels/workbook.xml.rels",
          "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
          "<Relationship Id=\"rId1\" "
          "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
          "Target=\"worksheets/sheet1.xml\"/>"
              + moreWorkbookRelationships + "</Relationships>");
}

// An .ods package whose first table is given as the XML of its rows.
inline QByteArray odsPackage(const QByteArray& tablesXml)
{
    ZipWriter z;
    // OpenDocument wants this entry first and uncompressed, so that the type can be read at a
    // fixed place; keep it ahead of the others and on add(), not addDeflated().
    z.add("mimetype", "application/vnd.oasis.opendocument.spreadsheet");
    z.add("META-INF/manifest.xml",
          "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
          "<manifest:manifest xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\" "
          "manifest:version=\"1.2\">"
          "<manifest:file-entry manifest:full-path=\"/\" "
          "manifest:media-type=\"application/vnd.oasis.opendocument.spreadsheet\"/>"
          "<manifest:file-entry manifest:full-path=\"content.xml\" manifest:media-type=\"text/xml\"/>"
          "</manifest:manifest>");
    // The given XML lands directly inside office:spreadsheet, so it has to bring its own
    // table:table elements. It may use the prefixes declared here without declaring them again.
    z.add("content.xml",
          "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
          "<office:document-content xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
          "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
          "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
          "xmlns:of=\"urn:oasis:names:tc:opendocument:xmlns:of:1.2\" office:version=\"1.2\">"
          "<office:body><office:spreadsheet>"
              + tablesXml + "</office:spreadsheet></office:body></office:document-content>");
    return z.bytes();
}

inline void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    // ASSERT leaves this function only, which must therefore return void. The test is marked as
    // failed, but its caller carries on unless it checks for that.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

inline QByteArray readFile(const QString& path)
{
    QFile f(path);
    // A file that cannot be opened gives the same empty result as an empty file.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

// The table as text lines: column names first, then each row's sheet cells; "∅" marks a
// null cell. The result column is left out.
inline QStringList dump(const sheet::DataTable& t)
{
    QStringList lines;
    // Column 0 is the result column, hence mid(1) here and the cell loop starting at 1. Columns A
    // and B with a row of "1" and null give "A|B" and "1|∅"; an empty text would give "1|".
    lines << t.columns().mid(1).join(u'|');
    for (int r = 0; r < t.rowCount(); ++r) {
        QStringList cells;
        for (int c = 1; c < t.columnCount(); ++c)
            cells << (t.isNull(r, c) ? QStringLiteral("∅") : t.cell(r, c));
        lines << cells.join(u'|');
    }
    return lines;
}

} // namespace sheettest

namespace sheettest {

// An .xlsx package put together by hand from the XML of its first sheet's rows (and more
// sheets when given), for values and structures a writer library would not produce.
inline QByteArray xlsxPackage(const std::vector<QByteArray>& sheetsRowsXml, const QByteArray& sharedStringsXml = {})
{
    ZipWriter z;
    QByteArray types =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
        "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
        "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
        "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
        "<Override PartName=\"/xl/workbook.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>";
    QByteArray sheets, rels;
    for (size_t i = 0; i < sheetsRowsXml.size(); ++i) {
        // Sheets count from 1, and this number ties the parts together: index 0 becomes Sheet1,
        // rId1 and sheet1.xml in the types, the workbook, the relationships and the part name.
        const QByteArray n = QByteArray::number(qulonglong(i + 1));
        types += "<Override PartName=\"/xl/worksheets/sheet" + n
                 + ".xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>";
        sheets += "<sheet name=\"Sheet" + n + "\" sheetId=\"" + n + "\" r:id=\"rId" + n + "\"/>";
        rels += "<Relationship Id=\"rId" + n
                + "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
                  "Target=\"worksheets/sheet"
                + n + ".xml\"/>";
    }
    if (!sharedStringsXml.isEmpty()) {
        types += "<Override PartName=\"/xl/sharedStrings.xml\" "
                 "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml\"/>";
        // The id ends in a letter, so it cannot clash with the numbered ids of the sheets.
        rels += "<Relationship Id=\"rIdS\" "
                "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings\" "
                "Target=\"sharedStrings.xml\"/>";
        z.add("xl/sharedStrings.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                                      "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
                                          + sharedStringsXml + "</sst>");
    }
    types += "</Types>";
    z.add("[Content_Types].xml", types);
    z.add("_rels/.rels",
          "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
          "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
          "<Relationship Id=\"rId1\" "
          "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
          "Target=\"xl/workbook.xml\"/></Relationships>");
    z.add("xl/workbook.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                             "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                             "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>"
                                 + sheets + "</sheets></workbook>");
    z.add("xl/_rels/workbook.xml.rels",
          "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
          "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
              + rels + "</Relationships>");
    // These names must match the Target values built above, or the workbook's links lead nowhere.
    // An empty string gives a sheet without rows.
    for (size_t i = 0; i < sheetsRowsXml.size(); ++i)
        z.add("xl/worksheets/sheet" + std::to_string(i + 1) + ".xml",
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
              "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>"
                  + sheetsRowsXml[i] + "</sheetData></worksheet>");
    return z.bytes();
}

// A compound file (the container of .xls and of encrypted workbooks) whose directory holds
// the named streams, each empty. Enough for what tells an encrypted workbook from others.
inline QByteArray compoundFile(const std::vector<std::string>& streamNames)
{
    // The file is three blocks of 512 bytes: header, FAT, directory. Sector numbers start after
    // the header, so sector 0 lies at byte 512 and sector 1 at byte 1024.
    QByteArray out(512, '\0');
    auto put16 = [](QByteArray& b, int at, uint16_t v) {
        b[at] = char(v & 0xFF);
        b[at + 1] = char(v >> 8);
    };
    auto put32 = [&](QByteArray& b, int at, uint32_t v) {
        put16(b, at, uint16_t(v & 0xFFFF));
        put16(b, at + 2, uint16_t(v >> 16));
    };
    out.replace(0, 8, QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8));
    put16(out, 0x18, 0x3E);   // minor version
    put16(out, 0x1A, 3);      // major version
    put16(out, 0x1C, 0xFFFE); // little endian
    put16(out, 0x1E, 9);      // 512-byte sectors
    put16(out, 0x20, 6);      // 64-byte mini sectors
    put32(out, 0x2C, 1);      // one FAT sector
    put32(out, 0x30, 1);      // directory starts at sector 1
    put32(out, 0x38, 4096);   // mini stream cut-off
    // End-of-chain marks here and at 0x44 say there is no mini FAT and no further list of FAT
    // sectors; their counts stay zero.
    put32(out, 0x3C, 0xFFFFFFFE);
    put32(out, 0x44, 0xFFFFFFFE);
    put32(out, 0x4C, 0); // the FAT is sector 0
    // The header has room for 109 FAT sector numbers, filling it exactly from 0x4C to byte 512.
    // The unused ones must read as free, because zero would name sector 0.
    for (int i = 1; i < 109; ++i)
        put32(out, 0x4C + 4 * i, 0xFFFFFFFF);
    // Filled with 0xFF, each 4-byte slot reads as a free sector until it is set.
    QByteArray fat(512, '\xFF');
    put32(fat, 0, 0xFFFFFFFD); // FAT sector
    put32(fat, 4, 0xFFFFFFFE); // directory: one sector
    out += fat;
    QByteArray dir(512, '\0');
    auto entry = [&](int index, const std::string& name, uint8_t type) {
        const int at = index * 128;
        // Names are stored as UTF-16, one unit for each byte given, so they should be ASCII. The
        // field takes 64 bytes: at most 31 characters and the closing zero.
        for (size_t i = 0; i < name.size(); ++i)
            put16(dir, at + int(i) * 2, uint16_t(uint8_t(name[i])));
        // The length is in bytes and includes the closing zero: "Root Entry" has 10 characters and
        // gives 22.
        put16(dir, at + 64, uint16_t((name.size() + 1) * 2));
        dir[at + 66] = char(type);
        dir[at + 67] = 1; // black
        // No left sibling, right sibling or child yet; the links are set once the entries exist.
        put32(dir, at + 68, 0xFFFFFFFF);
        put32(dir, at + 72, 0xFFFFFFFF);
        put32(dir, at + 76, 0xFFFFFFFF);
        put32(dir, at + 116, 0xFFFFFFFE);
    };
    entry(0, "Root Entry", 5);
    // One sector holds four entries of 128 bytes and the root takes the first, so names after the
    // third are left out.
    for (size_t i = 0; i < streamNames.size() && i < 3; ++i)
        entry(int(i) + 1, streamNames[i], 2);
    if (!streamNames.empty())
        put32(dir, 76, 1); // root's child
    // Each stream points to the next, so the tree is a plain chain. With three names, entry 1 gets
    // 2 at byte 200 and entry 2 gets 3 at byte 328; the last keeps its "none" mark.
    for (size_t i = 1; i < streamNames.size() && i < 3; ++i)
        put32(dir, int(i) * 128 + 72, uint32_t(i + 1)); // right sibling
    out += dir;
    return out;
}

} // namespace sheettest
