#pragma once
#include <QString>
#include <QStringList>
#include <QStringView>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace sheet {

// The hand-over between the loader, the imports and the T3 steps: the data grid's content.
// Column 0 is always the result column "importresult"; a row's cell 0 is its result text.
// Cells are texts; a null QString is a null cell (an empty cell of the sheet).
//
// A loaded sheet can hold a few million cells, so texts are not kept as one QString each
// (that costs about three times the text): they live back to back in large UTF-16 pages
// and each cell is a 4-byte reference into them; a short text the sheet repeats is held
// once. Cells are therefore handed out by value (or as a view that lasts until the next
// change of the table).
class DataTable {
public:
    static inline const QString ResultColumn = QStringLiteral("importresult");
    // The caption the data grid (and `vexa-import show`) puts over the result column.
    static inline const QString ResultCaption = QStringLiteral("导入结果");

    DataTable() { m_columns << ResultColumn; }
    // Columns of the sheet, without the result column (it is put first by the table).
    explicit DataTable(const QStringList& sheetColumns);
    DataTable(const DataTable& other);
    DataTable& operator=(const DataTable& other);
    DataTable(DataTable&&) noexcept = default;
    DataTable& operator=(DataTable&&) noexcept = default;
    ~DataTable();

    int columnCount() const { return int(m_columns.size()); }
    int rowCount() const { return int(m_rows.size()); }
    const QStringList& columns() const { return m_columns; }
    QString columnName(int col) const { return m_columns.value(col); }
    // Position of the first column of that name, compared without regard to letter case;
    // -1 when there is none.
    int columnIndex(const QString& name) const;

    // Adds a sheet column at the end (its cells null in every row).
    void addColumn(const QString& name);
    // Renames a column; the result column keeps its name.
    void setColumnName(int col, const QString& name);
    // Removes count sheet columns starting at col (col >= 1) with their cells.
    void removeColumns(int col, int count);

    // Appends a row of sheet cells (without the result cell); missing cells are null,
    // extra cells are dropped.
    void appendRow(QStringList sheetCells);
    // The same from views; a null view (QStringView()) is a null cell.
    void appendRow(const QStringView* sheetCells, int count);
    void reserveRows(int n);
    // Takes over a block of texts, each preceded by its length as writeLength puts it. A
    // cell text given later that is exactly one of the block's texts is referred to where it
    // is rather than copied (a workbook's shared strings are held once however often the
    // sheet repeats them). Blocks larger than maxAdoptedText are refused with
    // core::VexaError.
    void adoptText(std::unique_ptr<char16_t[]> block, uint32_t size);
    static constexpr uint32_t maxAdoptedText() { return PageChars; }

    QString cell(int row, int col) const { return cellView(row, col).toString(); }
    // The text without a copy; valid until the table changes. Null for a null cell and
    // for a place outside the table.
    QStringView cellView(int row, int col) const;
    bool isNull(int row, int col) const { return cellView(row, col).isNull(); }
    void setCell(int row, int col, const QString& value) { setCell(row, col, QStringView(value)); }
    void setCell(int row, int col, QStringView value);
    QString result(int row) const { return cell(row, 0); }
    void setResult(int row, const QString& text) { setCell(row, 0, text); }
    QStringList row(int r) const;

    // Cells the row keeps (the result cell included); a cell beyond them is null.
    int storedCells(int row) const { return row >= 0 && row < rowCount() ? int(m_rows[size_t(row)].count) : 0; }

    // Removes every row and every column but the result column.
    void clear();
    bool isEmpty() const { return m_rows.empty(); }

    // Characters (UTF-16 code units) of the cell texts the table holds.
    qsizetype textSize() const { return m_textSize; }

private:
    // A cell is the place of its text in the pages (page:12 bits, offset:20 bits), or one of
    // two marks. A text in a page is preceded by its length: one code unit below 0x8000, or
    // two (0x8000 | high 15 bits, low 16 bits) for longer ones.
    using Cell = uint32_t;
    static constexpr Cell NullCell = 0xFFFFFFFFu;
    static constexpr Cell EmptyCell = 0xFFFFFFFEu;
    struct RowSpan {
        uint32_t start = 0; // first cell in m_cells
        uint32_t count = 0; // cells stored; the rest of the row is null
    };
    struct Page {
        std::unique_ptr<char16_t[]> data;
        uint32_t capacity = 0;
        uint32_t used = 0;
    };
    static constexpr uint32_t OffsetBits = 20;
    static constexpr uint32_t PageChars = 1u << OffsetBits;
    // The last page number is never used, so the two marks are no place.
    static constexpr uint32_t MaxPages = (1u << (32 - OffsetBits)) - 1;

public:
    // Code units of the length before a text of n characters.
    static constexpr uint32_t lengthUnits(qsizetype n) { return n < 0x8000 ? 1 : 2; }
    // Writes the length of a text of n characters at out; returns the units written.
    static uint32_t writeLength(char16_t* out, uint32_t n)
    {
        if (n < 0x8000) {
            out[0] = char16_t(n);
            return 1;
        }
        out[0] = char16_t(0x8000 | (n >> 16));
        out[1] = char16_t(n & 0xFFFF);
        return 2;
    }
    // The text whose length is written at p.
    static QStringView textAt(const char16_t* p)
    {
        if (p[0] < 0x8000)
            return QStringView(p + 1, qsizetype(p[0]));
        return QStringView(p + 2, qsizetype((uint32_t(p[0] & 0x7FFF) << 16) | p[1]));
    }

private:
    Cell store(QStringView text);
    Cell* recentSlot(QStringView text);
    void appendCells(const QStringView* cells, int count);
    const Cell* cellAt(int row, int col) const;

    QStringList m_columns;
    std::vector<RowSpan> m_rows;
    std::vector<Cell> m_cells;
    std::vector<Page> m_pages;
    std::vector<uint32_t> m_adopted;                                   // pages that came from adoptText
    std::vector<std::pair<const char16_t*, uint32_t>> m_adoptedPlaces; // their starts, in order
    void indexAdopted();
    // Short texts stored lately, by a hash of their text: a sheet repeats dates, quantities,
    // zeros and codes all the time, and a repeat refers to the text already held.
    std::unique_ptr<Cell[]> m_recent;
    static constexpr uint32_t RecentSlots = 1u << 15;
    static constexpr qsizetype RecentLength = 24;
    qsizetype m_textSize = 0;
};

} // namespace sheet
