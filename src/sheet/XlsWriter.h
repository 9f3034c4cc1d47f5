#pragma once
#include <QIODevice>
#include <QString>
#include <QStringView>
#include <cstdint>
#include <memory>
#include <vector>

namespace sheet {

// A sheet name as the spreadsheet programs accept it: at most 31 characters, none of
// : \ / ? * [ ], not starting with an apostrophe; "Sheet1" for none.
QString validSheetName(const QString& name);

// The shared strings of a workbook being written: each distinct text once, numbered in the
// order of first use. The texts lie back to back in large UTF-16 pages, each after its
// length (as DataTable keeps them), and a hash table over the numbers finds a repeat, so a
// sheet costs the distinct texts and a few bytes per text, whatever its row count.
class SharedStringTable {
public:
    SharedStringTable();
    // The number of the text; a new text is added.
    uint32_t add(QStringView text);
    uint32_t size() const { return uint32_t(m_places.size()); }
    QStringView at(uint32_t i) const;

private:
    static constexpr uint32_t OffsetBits = 20;
    static constexpr uint32_t PageUnits = 1u << OffsetBits;
    void grow();
    uint32_t place(QStringView text);

    std::vector<std::unique_ptr<char16_t[]>> m_pages;
    uint32_t m_used = PageUnits;    // units used in the last page (a full page starts a new one)
    std::vector<uint32_t> m_places; // page:12 bits, offset:20 bits of each text
    std::vector<uint32_t> m_slots;  // number + 1 of the text hashed there, 0 when free
    size_t m_seed = 0;
};

// One sheet of text cells as an Excel 97–2003 workbook: a BIFF8 workbook stream (the
// globals with the shared string table, then the sheet of LABELSST cells) in an OLE compound
// file of 512-byte sectors. Rows are taken one at a time; their cell records wait in a
// temporary file, because the shared string table they refer to comes first in the file
// and is complete only after the last row. The caller keeps to the format's limits (rows,
// columns, text length); the writer throws core::VexaError naming pathForMessages when the
// temporary file or the output cannot be written.
class XlsWriter {
public:
    static constexpr int MaxRows = 65536;
    static constexpr int MaxColumns = 256;

    explicit XlsWriter(const QString& pathForMessages, const QString& sheetName = QString());
    ~XlsWriter();
    XlsWriter(const XlsWriter&) = delete;
    XlsWriter& operator=(const XlsWriter&) = delete;

    // The next row; a null or empty view leaves its cell empty.
    void writeRow(const QStringView* cells, int count);
    // Writes the whole compound file to out.
    void finish(QIODevice& out);

private:
    class Spool;
    QString m_path;
    QString m_sheetName;
    SharedStringTable m_strings;
    std::unique_ptr<Spool> m_cells;
    uint32_t m_rows = 0;      // rows written
    uint32_t m_usedRows = 0;  // last row holding a cell, plus one
    uint32_t m_usedCols = 0;  // last column holding a cell, plus one
    uint32_t m_cellCount = 0; // cells written (every one refers to a shared string)
};

} // namespace sheet
