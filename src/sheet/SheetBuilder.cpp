#include "sheet/SheetBuilder.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <cstring>

#include "core/VexaError.h"
#include "sheet/CellText.h"
#include "sheet/ReadLimits.h"

namespace sheet {

namespace {
constexpr long kMaxColumns = limits::kColumns;
} // namespace

// A cell outside the sheet's bounds is refused, not dropped: a file that has one is either
// damaged or made to take the machine's memory with rows it will never fill.
void SheetBuilder::checkPlace(long row, long col)
{
    if (row < 0 || row >= limits::kRows)
        throw LimitExceeded{Limit::Rows};
    if (col < 0 || col >= kMaxColumns)
        throw LimitExceeded{Limit::Columns};
}

void SheetBuilder::chargeText(uint64_t length)
{
    if (length > limits::kCellText)
        throw LimitExceeded{Limit::CellText};
    m_text += length + 1;
    if (m_text > limits::kSheetText)
        throw LimitExceeded{Limit::SheetText};
}

void SheetBuilder::place(long row, long col, qsizetype length)
{
    checkPlace(row, col);
    chargeText(uint64_t(length));
}

void SheetBuilder::chargeCells(uint64_t cells)
{
    m_cells += cells;
    if (m_cells > limits::kSheetCells)
        throw LimitExceeded{Limit::SheetCells};
}

void SheetBuilder::expect(uint64_t cells, uint64_t characters) const
{
    if (m_cells + cells > limits::kSheetCells)
        throw LimitExceeded{Limit::SheetCells};
    if (m_text + characters > limits::kSheetText)
        throw LimitExceeded{Limit::SheetText};
}

SheetBuilder::SheetBuilder() : m_table(QStringList{}) {}

void SheetBuilder::startRow(long row)
{
    if (row == m_currentRow)
        return;
    flushRow();
    m_currentRow = row;
}

void SheetBuilder::ensureColumns(long col)
{
    while (m_table.columnCount() - 1 <= col)
        m_table.addColumn(QString());
}

void SheetBuilder::notePending(long col, uint32_t offset, size_t length, const char16_t* shared)
{
    if (size_t(col) >= m_pending.size())
        m_pending.resize(size_t(col) + 1);
    Pending& p = m_pending[size_t(col)];
    p.offset = offset;
    p.length = uint32_t(length);
    p.set = true;
    p.shared = shared;
    m_pendingMax = std::max(m_pendingMax, col);
    m_minCol = m_minCol < 0 ? col : std::min(m_minCol, col);
}

void SheetBuilder::putPending(long col, const char16_t* data, size_t length)
{
    notePending(col, uint32_t(m_buffer.size()), length, nullptr);
    m_buffer.append(data, length);
}

// An empty text is no content: it neither widens the sheet nor adds a row, so a sheet that
// ends in a cell at its far corner with nothing in it costs what its real cells cost.
void SheetBuilder::setCell(long row, long col, QStringView text)
{
    if (skips(row))
        return;
    place(row, col, text.size());
    if (text.isEmpty())
        return;
    if (isLate(row)) {
        lateCell(row, col, text);
        return;
    }
    startRow(row);
    putPending(col, reinterpret_cast<const char16_t*>(text.utf16()), size_t(text.size()));
}

void SheetBuilder::setCellUtf8(long row, long col, std::string_view utf8)
{
    if (skips(row))
        return;
    // The bound of one cell is told by its bytes before they are decoded, by its characters
    // afterwards.
    checkPlace(row, col);
    if (utf8.size() > 4 * limits::kCellText)
        throw LimitExceeded{Limit::CellText};
    if (utf8.empty())
        return;
    if (!celltext::validUtf8(utf8))
        throw CellDamaged{row, col, "文字不是有效的UTF-8编码"};
    if (isLate(row)) {
        const QString text = QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
        chargeText(uint64_t(text.size()));
        lateCell(row, col, text.isNull() ? QStringView(u"") : QStringView(text));
        return;
    }
    startRow(row);
    // Decode straight into the row buffer: no QString per cell.
    const size_t before = m_buffer.size();
    m_buffer.resize(before + utf8.size() + 1);
    QChar* out = reinterpret_cast<QChar*>(m_buffer.data() + before);
    QChar* end = m_utf8.appendToBuffer(out, QByteArrayView(utf8.data(), qsizetype(utf8.size())));
    const size_t length = size_t(end - out);
    m_buffer.resize(before + length);
    chargeText(length);
    // Already in the row buffer: only its place is recorded.
    notePending(col, uint32_t(before), length, nullptr);
}

void SheetBuilder::setCellShared(long row, long col, QStringView text)
{
    if (skips(row))
        return;
    place(row, col, text.size());
    if (text.isEmpty())
        return;
    if (isLate(row)) {
        lateCell(row, col, text);
        return;
    }
    startRow(row);
    notePending(col, 0, size_t(text.size()), reinterpret_cast<const char16_t*>(text.utf16()));
}

void SheetBuilder::setCellAscii(long row, long col, std::string_view ascii)
{
    if (ascii.size() > limits::kCellText)
        throw LimitExceeded{Limit::CellText};
    std::u16string wide(ascii.begin(), ascii.end());
    setCell(row, col, QStringView(wide.data(), qsizetype(wide.size())));
}

bool SheetBuilder::isLate(long row) const { return row <= m_lastRow || (m_currentRow >= 0 && row < m_currentRow); }

void SheetBuilder::flushRow()
{
    if (m_currentRow < 0 || m_pendingMax < 0) {
        m_currentRow = -1;
        return;
    }
    if (m_headerRow < 0) {
        m_headerRow = m_currentRow;
        m_lastRow = m_currentRow;
        m_header.assign(size_t(m_pendingMax) + 1, QString());
        for (long c = 0; c <= m_pendingMax; ++c) {
            const Pending& p = m_pending[size_t(c)];
            if (p.set)
                m_header[size_t(c)] = p.view(m_buffer).toString();
        }
        ensureColumns(m_pendingMax);
        // The size a file states is only trusted while it is plausible: a bogus one must not
        // make the table ask for gigabytes before the first row.
        if (m_expectRows > 0 && m_expectRows * long(m_table.columnCount()) <= 32L * 1024 * 1024)
            m_table.reserveRows(int(m_expectRows));
    } else {
        ensureColumns(m_pendingMax);
        // Blank rows inside the data stay, so row numbers match the sheet.
        chargeCells(uint64_t(m_currentRow - m_lastRow) + uint64_t(m_pendingMax) + 1);
        for (long r = m_lastRow + 1; r < m_currentRow; ++r)
            m_table.appendRow(nullptr, 0);
        m_views.assign(size_t(m_pendingMax) + 1, QStringView());
        for (long c = 0; c <= m_pendingMax; ++c) {
            const Pending& p = m_pending[size_t(c)];
            if (p.set)
                m_views[size_t(c)] = p.view(m_buffer);
        }
        m_table.appendRow(m_views.data(), int(m_views.size()));
        m_lastRow = m_currentRow;
    }
    for (long c = 0; c <= m_pendingMax; ++c)
        m_pending[size_t(c)].set = false;
    m_pendingMax = -1;
    m_buffer.clear();
    m_currentRow = -1;
}

void SheetBuilder::lateCell(long row, long col, QStringView text)
{
    m_minCol = m_minCol < 0 ? col : std::min(m_minCol, col);
    if (m_headerRow < 0 || row < m_headerRow) {
        // A late cell above everything seen so far: it cannot become the header any more,
        // so it is kept as the header's text where that is blank.
        if (m_headerRow < 0)
            return;
        if (size_t(col) >= m_header.size())
            m_header.resize(size_t(col) + 1);
        if (m_header[size_t(col)].isEmpty())
            m_header[size_t(col)] = text.toString();
        ensureColumns(col);
        return;
    }
    ensureColumns(col);
    if (row == m_headerRow) {
        if (size_t(col) >= m_header.size())
            m_header.resize(size_t(col) + 1);
        m_header[size_t(col)] = text.toString();
        return;
    }
    // A row between the last one written and the one being collected: written now, as
    // are the blank rows before it. A cell beyond what its row holds widens the row to the
    // whole table, which is counted against the sheet's bound first.
    chargeCells(uint64_t(std::max(0L, row - m_lastRow)));
    for (long r = m_lastRow + 1; r <= row; ++r)
        m_table.appendRow(nullptr, 0);
    m_lastRow = std::max(m_lastRow, row);
    const int tableRow = int(row - m_headerRow - 1);
    if (int(col) + 1 >= m_table.storedCells(tableRow))
        chargeCells(uint64_t(m_table.columnCount()));
    m_table.setCell(tableRow, int(col) + 1, text);
}

QStringList SheetBuilder::uniqueColumnNames(const QStringList& headers)
{
    // Each name remembers the next suffix to try, so a header repeated thousands of times
    // costs no more than thousands of different ones.
    QSet<QString> taken{DataTable::ResultColumn.toLower()};
    QHash<QString, int> nextSuffix;
    QStringList names;
    names.reserve(headers.size());
    taken.reserve(headers.size() + 1);
    for (int i = 0; i < headers.size(); ++i) {
        QString name = headers[i];
        if (name.trimmed().isEmpty())
            name = QStringLiteral("F%1").arg(i + 1);
        QString key = name.toLower();
        if (taken.contains(key)) {
            int& n = nextSuffix[key];
            if (n == 0)
                n = 1;
            while (taken.contains(key + QString::number(n)))
                ++n;
            name += QString::number(n);
            ++n;
            key = name.toLower();
        }
        taken.insert(key);
        names << name;
    }
    return names;
}

DataTable SheetBuilder::finish()
{
    flushRow();
    if (m_headerRow < 0) {
        m_table.clear();
        return std::move(m_table);
    }

    const long first = std::max<long>(m_minCol, 0);
    if (first > 0)
        m_table.removeColumns(1, int(first));
    QStringList headers;
    for (int c = 1; c < m_table.columnCount(); ++c) {
        const size_t sheetCol = size_t(c - 1 + first);
        headers << (sheetCol < m_header.size() ? m_header[sheetCol] : QString());
    }
    const QStringList names = uniqueColumnNames(headers);
    for (int i = 0; i < names.size(); ++i)
        m_table.setColumnName(i + 1, names[i]);
    DataTable done = std::move(m_table);
    *this = SheetBuilder();
    return done;
}

void SharedTexts::reserve(size_t count, size_t maxPlausible) { m_starts.reserve(std::min(count, maxPlausible)); }

size_t SharedTexts::add(QStringView text)
{
    const auto n = uint32_t(text.size());
    if (n == 0) {
        m_starts.push_back(Empty);
        return m_starts.size() - 1;
    }
    const uint32_t need = n + DataTable::lengthUnits(n);
    if (m_blocks.empty() || m_blocks.back().capacity - m_used.back() < need) {
        if (m_blocks.size() >= MaxBlocks)
            throw core::VexaError(QStringLiteral("表格内容太多，无法全部载入。"));
        const uint32_t last = m_blocks.empty() ? 0 : m_blocks.back().capacity;
        Block b;
        b.capacity = std::max(need,
                              std::min<uint32_t>(DataTable::maxAdoptedText(), std::max<uint32_t>(1 << 14, last * 2)));
        b.data.reset(new char16_t[b.capacity]);
        m_base.push_back(b.data.get());
        m_used.push_back(0);
        m_blocks.push_back(std::move(b));
    }
    const auto block = uint32_t(m_blocks.size() - 1);
    uint32_t& used = m_used.back();
    // A string longer than a block's offsets reach has a block of its own at offset 0, and
    // the table refuses such a block when it is handed over.
    m_starts.push_back((block << OffsetBits) | (used & OffsetMask));
    char16_t* out = m_blocks.back().data.get() + used;
    out += DataTable::writeLength(out, n);
    std::memcpy(out, text.utf16(), size_t(n) * sizeof(char16_t));
    used += need;
    return m_starts.size() - 1;
}

void SharedTexts::handOver(SheetBuilder& builder)
{
    for (size_t i = 0; i < m_blocks.size(); ++i) {
        Block& b = m_blocks[i];
        const uint32_t used = m_used[i];
        if (used < b.capacity / 4 * 3) {
            // A block far from full is trimmed first; strings are kept by offset, so only
            // the block's base moves.
            std::unique_ptr<char16_t[]> exact(new char16_t[std::max<uint32_t>(used, 1)]);
            std::memcpy(exact.get(), b.data.get(), size_t(used) * sizeof(char16_t));
            b.data = std::move(exact);
            b.capacity = used;
            m_base[i] = b.data.get();
        }
        builder.adoptTexts(std::move(b.data), used);
    }
    m_blocks.clear();
    m_starts.shrink_to_fit();
}

} // namespace sheet
