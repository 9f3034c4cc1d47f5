/*
 * Keeps the grid as three layers: row spans point into one list of cells, and each cell refers to
 * a text in a page. Appending and setting cells both go through store(), which reuses a text found
 * in an adopted block or among the recent short ones and otherwise writes it to the last page.
 * Blocks must be adopted before the cells that are to refer to them. Page buffers never move while
 * the table changes, and text no longer referred to stays in them until clear() or the table's
 * end.
 */
#include "sheet/DataTable.h"

#include <algorithm>
#include <cstring>

#include "core/VexaError.h"

namespace sheet {

DataTable::DataTable(const QStringList& sheetColumns)
{
    m_columns.reserve(sheetColumns.size() + 1);
    m_columns << ResultColumn;
    m_columns << sheetColumns;
}

DataTable::~DataTable() = default;

// m_recent is not copied: the copy starts its own with the first short text it stores, so a text
// it already holds may be written once more.
DataTable::DataTable(const DataTable& other)
    : m_columns(other.m_columns), m_rows(other.m_rows), m_cells(other.m_cells), m_adopted(other.m_adopted),
      m_textSize(other.m_textSize)
{
    // Pages are copied as they are (used part only), so cell places stay valid.
    m_pages.reserve(other.m_pages.size());
    for (const Page& p : other.m_pages) {
        Page copy;
        copy.capacity = p.capacity;
        copy.used = p.used;
        copy.data.reset(new char16_t[std::max<uint32_t>(p.capacity, 1)]);
        std::memcpy(copy.data.get(), p.data.get(), size_t(p.used) * sizeof(char16_t));
        m_pages.push_back(std::move(copy));
    }
    // The places are addresses in the other table's buffers, so they must be rebuilt from the
    // copied pages; the page numbers in m_adopted stay right.
    indexAdopted();
}

void DataTable::indexAdopted()
{
    m_adoptedPlaces.clear();
    for (const uint32_t i : m_adopted)
        m_adoptedPlaces.emplace_back(m_pages[i].data.get(), i);
    std::sort(m_adoptedPlaces.begin(), m_adoptedPlaces.end());
}

DataTable& DataTable::operator=(const DataTable& other)
{
    if (this != &other) {
        // The copy is made in full before anything here changes, so running out of memory leaves
        // this table as it was.
        DataTable copy(other);
        *this = std::move(copy);
    }
    return *this;
}

int DataTable::columnIndex(const QString& name) const
{
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void DataTable::addColumn(const QString& name)
{
    // Rows keep only the cells they were given; the new column is null everywhere.
    m_columns << name;
}

void DataTable::setColumnName(int col, const QString& name)
{
    if (col >= 1 && col < m_columns.size())
        m_columns[col] = name;
}

void DataTable::removeColumns(int col, int count)
{
    if (col < 1 || count <= 0 || col >= m_columns.size())
        return;
    // Clamped to the columns that exist: with 5 columns, col 3 and count 10 remove 2. It also
    // keeps col + count from overflowing.
    count = std::min(count, int(m_columns.size()) - col);
    m_columns.remove(col, count);
    std::vector<Cell> cells;
    cells.reserve(m_cells.size());
    // The cell list is rebuilt in row order, which also drops cells left behind when setCell moved
    // a row.
    for (RowSpan& r : m_rows) {
        const uint32_t start = uint32_t(cells.size());
        for (uint32_t c = 0; c < r.count; ++c)
            if (c < uint32_t(col) || c >= uint32_t(col + count))
                cells.push_back(m_cells[r.start + c]);
        // Set only now, because the loop above still reads the row's old cells through r.start.
        r.start = start;
        r.count = uint32_t(cells.size()) - start;
    }
    m_cells = std::move(cells);
}

DataTable::Cell DataTable::store(QStringView text)
{
    if (text.isNull())
        return NullCell;
    const auto n = uint32_t(text.size());
    if (n == 0)
        return EmptyCell;
    // Counted per cell, even when the text turns out to be shared; setCell subtracts in the same
    // way.
    m_textSize += n;
    const auto* at = reinterpret_cast<const char16_t*>(text.utf16());
    const uint32_t units = lengthUnits(n);
    // The adopted block that holds the text, if one does: found by its place among the
    // blocks' starts, as a workbook may hand over hundreds of them.
    auto place = std::upper_bound(m_adoptedPlaces.begin(), m_adoptedPlaces.end(), at,
                                  [](const char16_t* p, const std::pair<const char16_t*, uint32_t>& b) {
                                      return p < b.first;
                                  });
    // The entry before the bound is the last block starting at or before the text, the only one
    // that can contain it.
    if (place != m_adoptedPlaces.begin()) {
        const uint32_t i = std::prev(place)->second;
        const Page& p = m_pages[i];
        // The length units must lie inside the block too, since head is read from there.
        if (at >= p.data.get() + units && at + n <= p.data.get() + p.used) {
            // Only a whole text of the block is referred to; a part of one is copied.
            const char16_t* head = at - units;
            // The units before a part of a text are ordinary characters, so the length read here
            // may be nonsense. Comparing both size and start address exposes that.
            const QStringView whole = textAt(head);
            if (whole.size() == qsizetype(n) && whole.utf16() == reinterpret_cast<const char16_t*>(at))
                return (i << OffsetBits) | uint32_t(head - p.data.get());
        }
    }
    Cell* recent = recentSlot(text);
    // A slot is only a hint, as different texts can share one, so the characters are compared.
    // Slots hold page places or NullCell, never EmptyCell, because empty texts returned earlier.
    if (recent && *recent != NullCell) {
        const Page& p = m_pages[*recent >> OffsetBits];
        const QStringView held = textAt(p.data.get() + (*recent & (PageChars - 1)));
        if (held.size() == qsizetype(n) && std::memcmp(held.utf16(), at, size_t(n) * sizeof(char16_t)) == 0)
            return *recent;
    }
    const uint32_t need = n + units;
    if (m_pages.empty() || m_pages.back().capacity - m_pages.back().used < need) {
        if (m_pages.size() >= MaxPages)
            throw core::VexaError(QStringLiteral("表格内容太多，无法全部载入。"));
        // Pages grow from small to full size, so a three-row table does not hold megabytes;
        // a text longer than a page gets a page of its own.
        const uint32_t last = m_pages.empty() ? 0 : m_pages.back().capacity;
        // Capacities double from 4096 up to 1048576 units. A longer text starts its own page at
        // offset 0, so its place still fits the 20 offset bits.
        uint32_t capacity = std::min<uint32_t>(PageChars, std::max<uint32_t>(4096, last * 2));
        capacity = std::max(capacity, need);
        Page p;
        p.data.reset(new char16_t[capacity]);
        p.capacity = capacity;
        // Growing the vector moves the Page objects but not their buffers, so the source pointer
        // stays valid even if the text is a view into this table.
        m_pages.push_back(std::move(p));
    }
    Page& page = m_pages.back();
    // Page 2 with 100 units used gives 0x200064: the page above the low 20 bits, the offset in
    // them.
    const Cell cell = (uint32_t(m_pages.size() - 1) << OffsetBits) | page.used;
    char16_t* out = page.data.get() + page.used;
    out += writeLength(out, n);
    std::memcpy(out, at, size_t(n) * sizeof(char16_t));
    page.used += need;
    // The latest text takes the slot; the one it displaces stays stored but is no longer found
    // here.
    if (recent)
        *recent = cell;
    return cell;
}

DataTable::Cell* DataTable::recentSlot(QStringView text)
{
    if (text.size() > RecentLength)
        return nullptr;
    if (!m_recent) {
        m_recent.reset(new Cell[RecentSlots]);
        // NullCell marks a slot not yet used.
        std::fill_n(m_recent.get(), RecentSlots, NullCell);
    }
    uint32_t h = 2166136261u;
    for (const QChar c : text)
        h = (h ^ c.unicode()) * 16777619u;
    // The high bits are folded in because the mask keeps just the low 15; it works as a modulo
    // since RecentSlots is a power of two.
    return &m_recent[(h ^ (h >> 15)) & (RecentSlots - 1)];
}

void DataTable::appendCells(const QStringView* cells, int count)
{
    const int want = int(m_columns.size()) - 1;
    count = std::clamp(count, 0, want);
    // Trailing null cells are not stored.
    while (count > 0 && cells[count - 1].isNull())
        --count;
    RowSpan span;
    span.start = uint32_t(m_cells.size());
    // One more for the result cell, which is always stored. In a sheet of five columns, the cells
    // a, null, b, null, null keep three and make a count of 4.
    span.count = uint32_t(count + 1);
    m_cells.push_back(NullCell);
    for (int i = 0; i < count; ++i)
        m_cells.push_back(store(cells[i]));
    // The row is listed last, so if store() throws, no half-filled row appears.
    m_rows.push_back(span);
}

void DataTable::appendRow(QStringList sheetCells)
{
    std::vector<QStringView> views;
    views.reserve(size_t(sheetCells.size()));
    // The views point into sheetCells, which is held by value and outlives the call below. Null
    // strings stay null views, distinct from empty text.
    for (const QString& s : sheetCells)
        views.emplace_back(s.isNull() ? QStringView() : QStringView(s));
    appendCells(views.data(), int(views.size()));
}

void DataTable::appendRow(const QStringView* sheetCells, int count) { appendCells(sheetCells, count); }

void DataTable::adoptText(std::unique_ptr<char16_t[]> block, uint32_t size)
{
    if (size == 0)
        return;
    // A larger block would have texts whose offsets do not fit in a cell.
    if (size > PageChars || m_pages.size() >= MaxPages)
        throw core::VexaError(QStringLiteral("表格内容太多，无法全部载入。"));
    Page p;
    p.data = std::move(block);
    p.capacity = size;
    // Marked as full, the page has no room left, which is what makes store() open another.
    p.used = size;
    // New texts go into pages of their own after it, never into the adopted one.
    const auto index = uint32_t(m_pages.size());
    const std::pair<const char16_t*, uint32_t> place{p.data.get(), index};
    m_adopted.push_back(index);
    m_pages.push_back(std::move(p));
    // Inserted in address order, as the binary search in store() requires.
    m_adoptedPlaces.insert(std::upper_bound(m_adoptedPlaces.begin(), m_adoptedPlaces.end(), place), place);
}

void DataTable::reserveRows(int n)
{
    if (n <= 0)
        return;
    m_rows.reserve(size_t(n));
    m_cells.reserve(size_t(n) * size_t(m_columns.size()));
}

const DataTable::Cell* DataTable::cellAt(int row, int col) const
{
    if (row < 0 || row >= rowCount() || col < 0 || col >= columnCount())
        return nullptr;
    const RowSpan& r = m_rows[size_t(row)];
    // Columns past the stored cells give nullptr just like places outside the table, and cellView
    // reads both as null.
    if (uint32_t(col) >= r.count)
        return nullptr;
    return &m_cells[r.start + uint32_t(col)];
}

QStringView DataTable::cellView(int row, int col) const
{
    const Cell* c = cellAt(row, col);
    if (!c || *c == NullCell)
        return {};
    // A view of a literal is empty but not null, which keeps an empty text apart from a null cell.
    if (*c == EmptyCell)
        return QStringView(u"");
    return textAt(m_pages[*c >> OffsetBits].data.get() + (*c & (PageChars - 1)));
}

void DataTable::setCell(int row, int col, QStringView value)
{
    if (row < 0 || row >= rowCount() || col < 0 || col >= columnCount())
        return;
    RowSpan& r = m_rows[size_t(row)];
    if (uint32_t(col) >= r.count) {
        if (value.isNull())
            return;
        // The row grows: it moves to the end of the cell list with room for every column.
        const auto start = uint32_t(m_cells.size());
        // The old cells stay in the list unused. With six columns, a row of two stored cells is
        // copied to the end and filled up to six, so later writes to it need no further move.
        for (uint32_t c = 0; c < r.count; ++c)
            m_cells.push_back(m_cells[r.start + c]);
        m_cells.resize(size_t(start) + size_t(m_columns.size()), NullCell);
        r.start = start;
        r.count = uint32_t(m_columns.size());
    }
    // The old length must come off before the cell is overwritten, while it can still be read;
    // store() adds the new one.
    m_textSize -= cellView(row, col).size();
    const Cell stored = store(value);
    m_cells[r.start + uint32_t(col)] = stored;
}

QStringList DataTable::row(int r) const
{
    QStringList out;
    if (r < 0 || r >= rowCount())
        return out;
    out.reserve(m_columns.size());
    for (int c = 0; c < columnCount(); ++c)
        out << cell(r, c);
    return out;
}

void DataTable::clear()
{
    m_rows.clear();
    m_rows.shrink_to_fit();
    m_cells.clear();
    m_cells.shrink_to_fit();
    m_pages.clear();
    m_adopted.clear();
    m_adoptedPlaces.clear();
    // Its slots refer to the pages just removed, so keeping them would lead store() to texts that
    // are gone.
    m_recent.reset();
    m_textSize = 0;
    m_columns = QStringList{ResultColumn};
}

} // namespace sheet
