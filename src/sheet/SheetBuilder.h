#pragma once
#include <QString>
#include <QStringDecoder>
#include <QStringView>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "sheet/DataTable.h"

namespace sheet {

// Turns the cells of one sheet, as a reader meets them, into the grid's table: the first row
// that holds anything is the header, rows below it become table rows (blank rows inside
// the data kept as empty rows; blank rows after the last cell are never made), columns start at the leftmost
// column that holds anything. The sheet is held to the bounds of ReadLimits.h (rows,
// columns, cells, text), raising LimitExceeded beyond them.
// Blank header cells are named F1, F2, ... by column position, repeated names get a number
// suffix, so every column name is unique (the result column counts too).
//
// Cells are expected row by row; a cell of a row already passed (a formula result that a
// reader delivers late) is written into the table where it belongs.
class SheetBuilder {
public:
    SheetBuilder();

    void setCell(long row, long col, QStringView text);
    void setCellUtf8(long row, long col, std::string_view utf8);
    void setCellAscii(long row, long col, std::string_view ascii);
    // A text that lives in a block handed over with adoptTexts: the table refers to it
    // instead of copying it, so a text the sheet repeats is held once.
    void setCellShared(long row, long col, QStringView text);
    // Hands a block of texts (a workbook's shared strings) to the table.
    void adoptTexts(std::unique_ptr<char16_t[]> block, uint32_t size) { m_table.adoptText(std::move(block), size); }

    // Cells of sheet rows above this one (counted from 0) are not read: title lines above the
    // header of a chosen header row.
    void skipRowsAbove(long row) { m_firstRow = row < 0 ? 0 : row; }
    bool skips(long row) const { return row < m_firstRow; }

    // A hint for readers that know the sheet's size.
    void expectRows(long rows) { m_expectRows = rows; }
    // Refuses at once (LimitExceeded) what a reader is about to add when it would take the
    // sheet beyond its bounds, before the work is done cell by cell.
    void expect(uint64_t cells, uint64_t characters) const;

    // The finished table; the builder is empty afterwards.
    DataTable finish();

    // The column names rule on its own (used by readers of ready-made result sets too).
    static QStringList uniqueColumnNames(const QStringList& headers);

private:
    struct Pending {
        uint32_t offset = 0;
        uint32_t length = 0;
        bool set = false;
        const char16_t* shared = nullptr; // the text in an adopted block, else in m_buffer
        QStringView view(const std::u16string& buffer) const
        {
            if (!length)
                return QStringView(u"");
            return QStringView(shared ? shared : buffer.data() + offset, qsizetype(length));
        }
    };
    static void checkPlace(long row, long col);
    void chargeText(uint64_t length);
    void place(long row, long col, qsizetype length);
    void chargeCells(uint64_t cells);
    bool isLate(long row) const;
    void flushRow();
    void startRow(long row);
    void ensureColumns(long col);
    void lateCell(long row, long col, QStringView text);
    void putPending(long col, const char16_t* data, size_t length);
    // Records where a cell's text of the current row is: in the row buffer at offset, or in
    // a shared string when shared is set.
    void notePending(long col, uint32_t offset, size_t length, const char16_t* shared);

    DataTable m_table;
    long m_headerRow = -1;
    long m_lastRow = -1;    // last sheet row written into the table (or the header)
    long m_currentRow = -1; // row being collected
    long m_minCol = -1;
    long m_expectRows = 0;
    long m_firstRow = 0;
    uint64_t m_cells = 0;          // cells the table keeps, blank rows counting one
    uint64_t m_text = 0;           // characters of the texts set, each cell counting one more
    std::vector<QString> m_header; // by sheet column; null where blank
    std::u16string m_buffer;       // texts of the row being collected
    std::vector<Pending> m_pending;
    long m_pendingMax = -1;
    std::vector<QStringView> m_views;
    QStringDecoder m_utf8{QStringDecoder::Utf8, QStringDecoder::Flag::Stateless};
};

// A workbook's shared strings in UTF-16 blocks that the table takes over afterwards
// (handOver), so a text the sheet repeats is held once. Each string lies in its block after
// its length, as the table keeps its own texts, and is remembered by where it starts.
class SharedTexts {
public:
    // The number of strings the workbook announces; only a hint, and only taken up to what
    // the file can plausibly hold (maxPlausible), so a bogus count asks for nothing large.
    void reserve(size_t count, size_t maxPlausible);
    // Appends the next string; returns its index.
    size_t add(QStringView text);
    size_t size() const { return m_starts.size(); }
    // Null for an index outside the table.
    QStringView at(size_t i) const
    {
        if (i >= m_starts.size())
            return {};
        const uint32_t start = m_starts[i];
        if (start == Empty)
            return QStringView(u"");
        return DataTable::textAt(m_base[start >> OffsetBits] + (start & OffsetMask));
    }
    // The blocks go to the builder's table; the strings stay readable here (the table keeps
    // the buffers where they are).
    void handOver(SheetBuilder& builder);

private:
    static constexpr uint32_t OffsetBits = 20;
    static constexpr uint32_t OffsetMask = (1u << OffsetBits) - 1;
    static constexpr uint32_t MaxBlocks = (1u << (32 - OffsetBits)) - 1;
    static constexpr uint32_t Empty = 0xFFFFFFFFu;
    struct Block {
        std::unique_ptr<char16_t[]> data;
        uint32_t capacity = 0;
    };
    std::vector<Block> m_blocks;         // owned until handOver
    std::vector<const char16_t*> m_base; // each block's text, also after handOver
    std::vector<uint32_t> m_used;        // code units used in each block
    std::vector<uint32_t> m_starts;      // block:12 bits, offset:20 bits of each string
};

} // namespace sheet
