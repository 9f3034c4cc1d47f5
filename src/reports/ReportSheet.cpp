/*
 * Holds a report workbook in memory, as pages of sparse cells, sizes, merged blocks and grid
 * lines, and turns it into compressed Base64 text and back. Cell edits meet in editCell, which
 * checks the position and grows the page, while getters give defaults for what is not stored.
 * MergeSet keeps merged blocks apart from each other and indexed by size. Saving runs toJson,
 * deflateBytes and Base64; loading runs the reverse and checks the document as it builds a new
 * workbook. DrawGridLine and MergeCells work on the current sheet, so SetCurSheet must come before
 * them.
 */
#include "reports/ReportSheet.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <algorithm>
#include <climits>
#include <zlib.h>

#include "core/VexaError.h"

namespace reports {

namespace {

// A template text never holds more than this once inflated; a larger one is refused
// rather than filling the memory.
constexpr qsizetype kMaxDocumentBytes = 256 * 1024 * 1024;
constexpr int kFormatVersion = 1;

QByteArray deflateBytes(const QByteArray& data)
{
    // compressBound gives the worst case, so the buffer is large enough. compress2 then sets size
    // to the bytes really written, and resize cuts off the rest.
    uLongf size = compressBound(uLong(data.size()));
    QByteArray out(qsizetype(size), Qt::Uninitialized);
    const int rc = compress2(reinterpret_cast<Bytef*>(out.data()), &size,
                             reinterpret_cast<const Bytef*>(data.constData()), uLong(data.size()), Z_BEST_COMPRESSION);
    if (rc != Z_OK)
        throw core::VexaError(QStringLiteral("报表模板压缩失败（zlib 错误 %1）").arg(rc));
    out.resize(qsizetype(size));
    return out;
}

QByteArray inflateBytes(const QByteArray& data)
{
    // Every way out after inflateInit has to call inflateEnd, since z_stream frees nothing by
    // itself; a new throw in the loop needs it too.
    z_stream zs{};
    if (inflateInit(&zs) != Z_OK)
        throw core::VexaError(QStringLiteral("报表模板无法解压"));
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    zs.avail_in = uInt(data.size());
    QByteArray out;
    char chunk[64 * 1024];
    int rc = Z_OK;
    while (rc != Z_STREAM_END) {
        zs.next_out = reinterpret_cast<Bytef*>(chunk);
        zs.avail_out = sizeof chunk;
        rc = inflate(&zs, Z_NO_FLUSH);
        if (rc != Z_OK && rc != Z_STREAM_END) {
            inflateEnd(&zs);
            throw core::VexaError(QStringLiteral("报表模板内容已损坏，无法解压"));
        }
        out.append(chunk, qsizetype(sizeof chunk - zs.avail_out));
        // Tested after each chunk, so the output stops at most 64 KB past the limit, however far
        // the input would inflate.
        if (out.size() > kMaxDocumentBytes) {
            inflateEnd(&zs);
            throw core::VexaError(QStringLiteral("报表模板内容过大，无法读取"));
        }
        // Input used up with room left in the chunk means the stream breaks off before its end.
        // With the chunk full, output may still be waiting inside zlib, so the loop goes round
        // again; if nothing comes, inflate returns Z_BUF_ERROR and the test above raises.
        if (rc == Z_OK && zs.avail_in == 0 && zs.avail_out != 0) {
            inflateEnd(&zs);
            throw core::VexaError(QStringLiteral("报表模板内容不完整，无法解压"));
        }
    }
    inflateEnd(&zs);
    return out;
}

[[noreturn]] void badDocument(const QString& why)
{
    throw core::VexaError(QStringLiteral("报表模板内容无法读取：%1").arg(why));
}

// A missing member arrives as an undefined value, which is no double, so whatever is read through
// here without a test is required. 3.0 passes; 1.5 fails because it differs from its whole part 1.
int intOf(const QJsonValue& v, const char* what)
{
    if (!v.isDouble())
        badDocument(QStringLiteral("%1 不是数字").arg(QLatin1String(what)));
    const double d = v.toDouble();
    if (d != double(qint64(d)) || d < -2147483648.0 || d > 2147483647.0)
        badDocument(QStringLiteral("%1 不是整数").arg(QLatin1String(what)));
    return int(d);
}

QJsonArray rangeJson(const CellRange& r) { return {r.col1, r.row1, r.col2, r.row2}; }

// Takes the first four entries and lets more follow, so a grid line's array of seven can be passed
// whole. Anything but an array counts as empty and is refused.
CellRange rangeOf(const QJsonValue& v)
{
    const QJsonArray a = v.toArray();
    if (a.size() < 4)
        badDocument(QStringLiteral("单元格区域不完整"));
    return {intOf(a[0], "col1"), intOf(a[1], "row1"), intOf(a[2], "col2"), intOf(a[3], "row2")};
}

QJsonObject intMapJson(const std::map<int, int>& m)
{
    QJsonObject o;
    for (const auto& [k, v] : m)
        o.insert(QString::number(k), v);
    return o;
}

// JSON object keys are text, so the numbers written by intMapJson are parsed back here. A missing
// member gives an empty map, but a key that is no integer is refused.
std::map<int, int> intMapOf(const QJsonValue& v)
{
    std::map<int, int> m;
    const QJsonObject o = v.toObject();
    for (auto it = o.begin(); it != o.end(); ++it) {
        bool ok = false;
        const int k = it.key().toInt(&ok);
        if (!ok)
            badDocument(QStringLiteral("行列号 %1 不是整数").arg(it.key()));
        m[k] = intOf(it.value(), "size");
    }
    return m;
}

// Corners may come in either order: (5, 2, 1, 8) gives columns 1 to 5 and rows 2 to 8.
CellRange normalized(int col1, int row1, int col2, int row2)
{
    return {std::min(col1, col2), std::min(row1, row2), std::max(col1, col2), std::max(row1, row2)};
}

} // namespace

// ---- ReportPage --------------------------------------------------------------------------

const ReportCell* ReportPage::cell(int col, int row) const
{
    // The key is row first, then column, the reverse of the arguments. nullptr stands for a cell
    // at its defaults.
    const auto it = cells.find({row, col});
    return it == cells.end() ? nullptr : &it->second;
}

const CellRange* ReportPage::mergeAt(int col, int row) const { return merges.at(col, row); }

// ---- MergeSet ----------------------------------------------------------------------------

namespace {
// Counts how often the extent can be halved, up to the last class: 1 gives 0, 2 and 3 give 1, 4 to
// 7 give 2. For 5 the loop halves to 2 and then to 1, so c is 2.
int powerClass(long extent, int classes)
{
    int c = 0;
    for (; extent > 1 && c < classes - 1; extent >>= 1)
        ++c;
    return c;
}
} // namespace

int MergeSet::sizeClass(const CellRange& r)
{
    // Height class times kWidths plus width class: 3 rows by 5 columns have classes 1 and 2, if
    // neither is capped, and land at kWidths + 2. meeting() splits the number again with / and %,
    // so both must change together.
    return powerClass(long(r.row2) - r.row1 + 1, kHeights) * kWidths + powerClass(long(r.col2) - r.col1 + 1, kWidths);
}

// Calls visit with an iterator into m_blocks for each stored block that shares a cell with r. Size
// classes are searched one by one, because the greatest height and width in a class limit how far
// above or left of r a meeting block can start. The visitor must not change the set, as the walk
// still holds iterators into it.
template <typename F>
void MergeSet::meeting(const CellRange& r, F&& visit) const
{
    // A block equal to r meets nothing else, blocks being apart from each other.
    if (const auto same = m_blocks.find(r); same != m_blocks.end() && *same == r) {
        visit(same);
        return;
    }
    for (int c = 0; c < kHeights * kWidths; ++c) {
        const Blocks& blocks = m_bySize[size_t(c)];
        if (blocks.empty())
            continue;
        // A block of this size that meets r starts less than its greatest height above r
        // and less than its greatest width left of it.
        const int h = c / kWidths, w = c % kWidths;
        // For height class 1 and width class 2, below the last ones, these are 3 rows and 7
        // columns. With r at row 10, column 5 the search starts at row 8, column -1: a block of 3
        // rows from row 8 just reaches row 10. The last class has no upper bound of its own, hence
        // INT_MAX.
        const long tallest = h == kHeights - 1 ? long(INT_MAX) : (2L << h) - 1;
        const long widest = w == kWidths - 1 ? long(INT_MAX) : (2L << w) - 1;
        const int rowFrom = int(std::max<long>(long(r.row1) - tallest + 1, long(INT_MIN)));
        const int colFrom = int(std::max<long>(long(r.col1) - widest + 1, long(INT_MIN)));
        // The walk needs the blocks ordered by first row, then first column. The probe is a single
        // cell, the smallest block that can start at that corner, so none starting there is passed
        // over.
        auto it = blocks.lower_bound(CellRange{colFrom, rowFrom, colFrom, rowFrom});
        while (it != blocks.end() && it->row1 <= r.row2) {
            if (it->col1 > r.col2) {
                // Past the window in this row: on to the window in the next row.
                if (it->row1 == INT_MAX)
                    break;
                it = blocks.lower_bound(CellRange{colFrom, it->row1 + 1, colFrom, it->row1 + 1});
                continue;
            }
            if (it->col1 < colFrom) {
                it = blocks.lower_bound(CellRange{colFrom, it->row1, colFrom, it->row1});
                continue;
            }
            // The window is cut for the largest block of the class, so a smaller one found in it
            // may still fall short of r.
            if (it->intersects(r))
                visit(m_blocks.find(*it));
            ++it;
        }
    }
}

const CellRange* MergeSet::at(int col, int row) const
{
    // Blocks do not overlap, so at most one holds the cell. The pointer leads into the set and is
    // good only until that block is erased or the set replaced.
    const CellRange* found = nullptr;
    meeting(CellRange{col, row, col, row}, [&](const_iterator it) { found = &*it; });
    return found;
}

void MergeSet::eraseMeeting(const CellRange& r)
{
    // Collected first and erased afterwards, as erasing inside the visit would break the iterators
    // meeting() walks with. A block must leave both sets, or the size index would name one that
    // m_blocks no longer has.
    std::vector<CellRange> gone;
    meeting(r, [&](const_iterator it) { gone.push_back(*it); });
    for (const CellRange& m : gone) {
        m_bySize[size_t(sizeClass(m))].erase(m);
        m_blocks.erase(m);
    }
}

// Does not look for overlaps: callers run eraseMeeting on the same range first, and meeting() and
// at() rely on that. A block already held leaves both sets as they are.
void MergeSet::insert(const CellRange& r)
{
    if (m_blocks.insert(r).second)
        m_bySize[size_t(sizeClass(r))].insert(r);
}

// Builds a new set, because a block of another size may belong in another class. Where changed
// blocks come to overlap, the later one wins, and if change raises, the old set is still whole.
void MergeSet::transform(const std::function<std::optional<CellRange>(const CellRange&)>& change)
{
    MergeSet out;
    for (const CellRange& m : m_blocks)
        if (const std::optional<CellRange> n = change(m)) {
            out.eraseMeeting(*n);
            out.insert(*n);
        }
    *this = std::move(out);
}

bool ReportPage::hasGridLine(int col, int row) const
{
    return std::any_of(gridLines.begin(), gridLines.end(),
                       [&](const GridLines& g) { return g.range.contains(col, row); });
}

// ---- ReportSheet -------------------------------------------------------------------------

ReportSheet::ReportSheet() { m_pages.push_back(newPage()); }

ReportPage ReportSheet::newPage()
{
    ReportPage p;
    p.rows = kDefaultRows;
    p.cols = kDefaultCols;
    return p;
}

const ReportPage& ReportSheet::page(int sheet) const
{
    if (sheet < 0 || sheet >= int(m_pages.size()))
        throw core::VexaError(QStringLiteral("报表页 %1 不存在").arg(sheet));
    return m_pages[size_t(sheet)];
}

// The cast only takes off the const that page() adds; this method is not const, so its pages may
// be changed. The sheet number is checked on the way.
ReportPage& ReportSheet::pageRef(int sheet) { return const_cast<ReportPage&>(page(sheet)); }

void ReportSheet::checkCell(int col, int row) const
{
    if (col < 0 || row < 0 || col >= kMaxCols || row >= kMaxRows)
        throw core::VexaError(QStringLiteral("单元格位置超出报表范围：第 %1 列，第 %2 行").arg(col).arg(row));
}

void ReportSheet::growTo(ReportPage& page, int col, int row)
{
    page.cols = std::max(page.cols, col + 1);
    page.rows = std::max(page.rows, row + 1);
}

// Every cell setter goes through here, so a cell that is back to its defaults is not kept:
// two workbooks that look the same compare equal and write the same document.
void ReportSheet::editCell(int col, int row, int sheet, const std::function<void(ReportCell&)>& change)
{
    // Position and sheet are both checked before growTo, so a refused edit leaves the page size as
    // it was.
    checkCell(col, row);
    ReportPage& p = pageRef(sheet);
    growTo(p, col, row);
    // operator[] makes a default cell when none is stored, and the change works on that. Setting
    // an empty text on an absent cell thus stores nothing in the end, though the page has still
    // grown.
    ReportCell& cell = p.cells[{row, col}];
    change(cell);
    if (cell.isDefault())
        p.cells.erase({row, col});
}

void ReportSheet::DeleteSheet(int index, int count)
{
    // Called for its throw. The count is then cut to what is there: index 3 and count 10 on five
    // pages removes 2, and a negative count removes none. Deleting every page leaves one new page,
    // so the workbook is not left empty.
    page(index);
    const int n = std::clamp(count, 0, int(m_pages.size()) - index);
    m_pages.erase(m_pages.begin() + index, m_pages.begin() + index + n);
    if (m_pages.empty())
        m_pages.push_back(newPage());
    // The sheet shown stays shown when it survives; otherwise the one now at its place.
    if (m_curSheet >= index + n)
        m_curSheet -= n;
    else if (m_curSheet >= index)
        m_curSheet = index;
    // Needed when the tail goes: of five pages with 4 current, removing 3 and 4 sets it to 3, now
    // past the end, and the clamp makes it 2.
    m_curSheet = std::clamp(m_curSheet, 0, int(m_pages.size()) - 1);
}

void ReportSheet::InsertSheet(int index, int count)
{
    // index may equal the page count, which appends.
    if (index < 0 || index > int(m_pages.size()))
        throw core::VexaError(QStringLiteral("报表页 %1 不存在").arg(index));
    if (count <= 0)
        return;
    // count is tested by itself first, so the sum is made only from small numbers.
    if (count > 256 || m_pages.size() + size_t(count) > 256)
        throw core::VexaError(QStringLiteral("报表页数超出范围"));
    m_pages.insert(m_pages.begin() + index, size_t(count), newPage());
}

void ReportSheet::SetSheetLabel(int sheet, const QString& text) { pageRef(sheet).label = text; }
QString ReportSheet::GetSheetLabel(int sheet) const { return page(sheet).label; }

void ReportSheet::SetCurSheet(int sheet)
{
    // Called only to raise for a sheet that does not exist.
    page(sheet);
    m_curSheet = sheet;
}

int ReportSheet::GetRows(int sheet) const { return page(sheet).rows; }

void ReportSheet::SetRows(int rows, int sheet)
{
    if (rows < 1 || rows > kMaxRows)
        throw core::VexaError(QStringLiteral("报表行数 %1 超出范围").arg(rows));
    ReportPage& p = pageRef(sheet);
    const bool shrinks = rows < p.rows;
    p.rows = rows;
    // Growing drops nothing: a sheet grows with every block a report file adds.
    if (!shrinks)
        return;
    std::erase_if(p.cells, [&](const auto& kv) { return kv.first.first >= rows; });
    std::erase_if(p.rowHeights, [&](const auto& kv) { return kv.first >= rows; });
    // With 10 rows left, a block over rows 8 to 12 is cut to 8 to 9. One over rows 9 to 12 in a
    // single column would be cut to one cell, which is no merge, and is dropped.
    p.merges.transform([&](const CellRange& m) -> std::optional<CellRange> {
        if (m.row1 >= rows)
            return std::nullopt;
        CellRange cut = m;
        cut.row2 = std::min(cut.row2, rows - 1);
        if (cut.col1 == cut.col2 && cut.row1 == cut.row2)
            return std::nullopt;
        return cut;
    });
}

int ReportSheet::GetCols(int sheet) const { return page(sheet).cols; }

void ReportSheet::SetCols(int cols, int sheet)
{
    if (cols < 1 || cols > kMaxCols)
        throw core::VexaError(QStringLiteral("报表列数 %1 超出范围").arg(cols));
    ReportPage& p = pageRef(sheet);
    const bool shrinks = cols < p.cols;
    p.cols = cols;
    if (!shrinks)
        return;
    // As in SetRows, but by the second half of the cell key, the column.
    std::erase_if(p.cells, [&](const auto& kv) { return kv.first.second >= cols; });
    std::erase_if(p.colWidths, [&](const auto& kv) { return kv.first >= cols; });
    p.merges.transform([&](const CellRange& m) -> std::optional<CellRange> {
        if (m.col1 >= cols)
            return std::nullopt;
        CellRange cut = m;
        cut.col2 = std::min(cut.col2, cols - 1);
        if (cut.col1 == cut.col2 && cut.row1 == cut.row2)
            return std::nullopt;
        return cut;
    });
}

void ReportSheet::SetColWidth(int /*type*/, int width, int col, int sheet)
{
    checkCell(col, 0);
    ReportPage& p = pageRef(sheet);
    growTo(p, col, 0);
    p.colWidths[col] = width;
}

int ReportSheet::GetColWidth(int /*type*/, int col, int sheet) const
{
    const auto& m = page(sheet).colWidths;
    const auto it = m.find(col);
    // 0 tells the caller that no width was set for the column.
    return it == m.end() ? 0 : it->second;
}

void ReportSheet::SetRowHeight(int /*type*/, int height, int row, int sheet)
{
    checkCell(0, row);
    ReportPage& p = pageRef(sheet);
    growTo(p, 0, row);
    p.rowHeights[row] = height;
}

int ReportSheet::GetRowHeight(int /*type*/, int row, int sheet) const
{
    const auto& m = page(sheet).rowHeights;
    const auto it = m.find(row);
    return it == m.end() ? 0 : it->second;
}

void ReportSheet::DrawGridLine(int col1, int row1, int col2, int row2, int type, int style, int color)
{
    const CellRange r = normalized(col1, row1, col2, row2);
    checkCell(r.col1, r.row1);
    checkCell(r.col2, r.row2);
    ReportPage& p = pageRef(m_curSheet);
    // normalized() has put the corners in order, so the same lines given from opposite corners
    // compare equal.
    const GridLines g{r, type, style, color};
    // Drawing the same lines again changes nothing.
    if (std::find(p.gridLines.begin(), p.gridLines.end(), g) == p.gridLines.end())
        p.gridLines.push_back(g);
}

void ReportSheet::MergeCells(int col1, int row1, int col2, int row2)
{
    const CellRange r = normalized(col1, row1, col2, row2);
    checkCell(r.col1, r.row1);
    checkCell(r.col2, r.row2);
    ReportPage& p = pageRef(m_curSheet);
    // Comes before the single-cell test, so merging one cell with itself undoes the merge over it.
    // It also makes room at the limit: if a block was erased, the size test below cannot fail, and
    // if that test raises, no block was lost.
    p.merges.eraseMeeting(r);
    if (r.col1 == r.col2 && r.row1 == r.row2)
        return;
    if (p.merges.size() >= kMaxMerges)
        throw core::VexaError(QStringLiteral("报表的合并单元格超过%1个的上限").arg(kMaxMerges));
    growTo(p, r.col2, r.row2);
    p.merges.insert(r);
}

void ReportSheet::S(int col, int row, int sheet, const QString& text)
{
    editCell(col, row, sheet, [&](ReportCell& cell) { cell.text = text; });
}

void ReportSheet::SetFormula(int col, int row, int sheet, const QString& text)
{
    editCell(col, row, sheet, [&](ReportCell& cell) { cell.formula = text; });
}

void ReportSheet::SetCellFontSize(int col, int row, int sheet, float size)
{
    editCell(col, row, sheet, [&](ReportCell& cell) { cell.fontSize = size; });
}

void ReportSheet::SetCellFont(int col, int row, int sheet, int font)
{
    editCell(col, row, sheet, [&](ReportCell& cell) { cell.font = font; });
}

void ReportSheet::SetCellFontStyle(int col, int row, int sheet, int style)
{
    editCell(col, row, sheet, [&](ReportCell& cell) { cell.fontStyle = style; });
}

void ReportSheet::SetCellAlign(int col, int row, int sheet, int align)
{
    editCell(col, row, sheet, [&](ReportCell& cell) { cell.align = align; });
}

void ReportSheet::SetCellShowExpr(int col, int row, int sheet, int index)
{
    editCell(col, row, sheet, [&](ReportCell& cell) { cell.showExpr = index; });
}

QString ReportSheet::GetCellString(int col, int row, int sheet) const
{
    const ReportCell* c = page(sheet).cell(col, row);
    return c ? c->text : QString();
}

QString ReportSheet::GetFormula(int col, int row, int sheet) const
{
    const ReportCell* c = page(sheet).cell(col, row);
    return c ? c->formula : QString();
}

float ReportSheet::GetCellFontSize(int col, int row, int sheet) const
{
    const ReportCell* c = page(sheet).cell(col, row);
    return c ? c->fontSize : 0.0f;
}

int ReportSheet::GetCellFont(int col, int row, int sheet) const
{
    const ReportCell* c = page(sheet).cell(col, row);
    // -1 stands for no font, as 0 is the index of the first one in m_fonts.
    return c ? c->font : -1;
}

int ReportSheet::GetCellFontStyle(int col, int row, int sheet) const
{
    const ReportCell* c = page(sheet).cell(col, row);
    return c ? c->fontStyle : 0;
}

int ReportSheet::GetCellAlign(int col, int row, int sheet) const
{
    const ReportCell* c = page(sheet).cell(col, row);
    return c ? c->align : 0;
}

int ReportSheet::GetCellShowExpr(int col, int row, int sheet) const
{
    const ReportCell* c = page(sheet).cell(col, row);
    return c ? c->showExpr : -1;
}

void ReportSheet::SetShowExpr(int index, const QString& text)
{
    if (index < 0 || index > 255)
        throw core::VexaError(QStringLiteral("显示表达式序号 %1 超出范围").arg(index));
    m_showExprs[index] = text;
}

QString ReportSheet::GetShowExpr(int index) const
{
    const auto it = m_showExprs.find(index);
    return it == m_showExprs.end() ? QString() : it->second;
}

QString ReportSheet::ShowExprText(const QString& expression)
{
    // A quoted expression is a literal: its outer quotes go and doubled ones become single, so
    // "a""b" gives a"b. The size test keeps a lone quote from counting as both ends.
    const QString e = expression.trimmed();
    if (e.size() >= 2 && e.startsWith(QLatin1Char('"')) && e.endsWith(QLatin1Char('"')))
        return e.mid(1, e.size() - 2).replace(QStringLiteral("\"\""), QStringLiteral("\""));
    return e;
}

int ReportSheet::FindFontIndex(const QString& name, int add)
{
    // By the name's case-folded form, so a report naming thousands of fonts does not look
    // through the table for each cell.
    const QString key = name.toCaseFolded();
    // The table keeps the spelling first added, so "ARIAL" after "Arial" returns the same index.
    // Entries must keep their places, since cells hold these indexes.
    const auto it = m_fontIndex.constFind(key);
    if (it != m_fontIndex.constEnd())
        return it.value();
    if (add != 1 || name.isEmpty())
        return -1;
    m_fonts << name;
    m_fontIndex.insert(key, int(m_fonts.size()) - 1);
    return int(m_fonts.size()) - 1;
}

// value() gives an empty name for an index outside the list, -1 included.
QString ReportSheet::GetFontName(int index) const { return m_fonts.value(index); }

// ---- document ----------------------------------------------------------------------------

QByteArray ReportSheet::toJson() const
{
    QJsonObject root;
    root.insert(QStringLiteral("format"), QStringLiteral("vexa-report"));
    root.insert(QStringLiteral("version"), kFormatVersion);
    root.insert(QStringLiteral("cur"), m_curSheet);
    root.insert(QStringLiteral("fonts"), QJsonArray::fromStringList(m_fonts));
    QJsonObject exprs;
    for (const auto& [k, v] : m_showExprs)
        exprs.insert(QString::number(k), v);
    root.insert(QStringLiteral("expr"), exprs);

    QJsonArray sheets;
    for (const ReportPage& p : m_pages) {
        QJsonObject s;
        s.insert(QStringLiteral("label"), p.label);
        s.insert(QStringLiteral("rows"), p.rows);
        s.insert(QStringLiteral("cols"), p.cols);
        s.insert(QStringLiteral("cw"), intMapJson(p.colWidths));
        s.insert(QStringLiteral("rh"), intMapJson(p.rowHeights));
        QJsonArray merges;
        for (const auto& m : p.merges)
            merges.append(rangeJson(m));
        s.insert(QStringLiteral("merge"), merges);
        QJsonArray grid;
        for (const auto& g : p.gridLines) {
            // Seven numbers: the range, then type, style and color. fromJson reads them back by
            // position, so their order is part of the format.
            QJsonArray a = rangeJson(g.range);
            a.append(g.type);
            a.append(g.style);
            a.append(g.color);
            grid.append(a);
        }
        s.insert(QStringLiteral("grid"), grid);
        QJsonArray cells;
        for (const auto& [pos, c] : p.cells) {
            QJsonObject o;
            o.insert(QStringLiteral("r"), pos.first);
            o.insert(QStringLiteral("c"), pos.second);
            // Members at their defaults are left out and fromJson puts the same defaults back, so
            // a default changed here must change there and in the getters too.
            if (!c.text.isEmpty())
                o.insert(QStringLiteral("t"), c.text);
            if (!c.formula.isEmpty())
                o.insert(QStringLiteral("f"), c.formula);
            if (c.fontSize != 0)
                o.insert(QStringLiteral("fs"), double(c.fontSize));
            if (c.font != -1)
                o.insert(QStringLiteral("fn"), c.font);
            if (c.fontStyle != 0)
                o.insert(QStringLiteral("st"), c.fontStyle);
            if (c.align != 0)
                o.insert(QStringLiteral("al"), c.align);
            if (c.showExpr != -1)
                o.insert(QStringLiteral("se"), c.showExpr);
            cells.append(o);
        }
        s.insert(QStringLiteral("cells"), cells);
        sheets.append(s);
    }
    root.insert(QStringLiteral("sheets"), sheets);
    return QJsonDocument(root).toJson(QJsonDocument::Compact);
}

ReportSheet ReportSheet::fromJson(const QByteArray& json)
{
    QJsonParseError pe{};
    const QJsonDocument doc = QJsonDocument::fromJson(json, &pe);
    if (pe.error != QJsonParseError::NoError || !doc.isObject())
        badDocument(QStringLiteral("不是报表文档"));
    const QJsonObject root = doc.object();
    if (root.value(QStringLiteral("format")).toString() != QStringLiteral("vexa-report"))
        badDocument(QStringLiteral("不是报表文档"));
    if (intOf(root.value(QStringLiteral("version")), "version") > kFormatVersion)
        badDocument(QStringLiteral("文档版本较新，请升级本工具"));

    ReportSheet wb;
    // The constructor has added a page, which must go before the document's own are appended.
    wb.m_pages.clear();
    for (const QJsonValue& f : root.value(QStringLiteral("fonts")).toArray()) {
        // Entries are kept even when repeated, because cells refer to fonts by position; the
        // lookup goes to the first of names that differ only in case.
        wb.m_fonts << f.toString();
        const QString key = wb.m_fonts.back().toCaseFolded();
        if (!wb.m_fontIndex.contains(key))
            wb.m_fontIndex.insert(key, int(wb.m_fonts.size()) - 1);
    }
    const QJsonObject exprs = root.value(QStringLiteral("expr")).toObject();
    for (auto it = exprs.begin(); it != exprs.end(); ++it) {
        bool ok = false;
        const int k = it.key().toInt(&ok);
        if (!ok)
            badDocument(QStringLiteral("显示表达式序号不是整数"));
        wb.m_showExprs[k] = it.value().toString();
    }

    for (const QJsonValue& sv : root.value(QStringLiteral("sheets")).toArray()) {
        const QJsonObject s = sv.toObject();
        ReportPage p;
        p.label = s.value(QStringLiteral("label")).toString();
        p.rows = intOf(s.value(QStringLiteral("rows")), "rows");
        p.cols = intOf(s.value(QStringLiteral("cols")), "cols");
        // Checked before the cells are read, as their positions are held against these numbers.
        if (p.rows < 1 || p.rows > kMaxRows || p.cols < 1 || p.cols > kMaxCols)
            badDocument(QStringLiteral("报表行列数超出范围"));
        p.colWidths = intMapOf(s.value(QStringLiteral("cw")));
        p.rowHeights = intMapOf(s.value(QStringLiteral("rh")));
        const QJsonArray merges = s.value(QStringLiteral("merge")).toArray();
        if (size_t(merges.size()) > kMaxMerges)
            badDocument(QStringLiteral("合并单元格超过%1个").arg(kMaxMerges));
        for (const QJsonValue& m : merges) {
            const CellRange r = rangeOf(m);
            // Blocks in a document may overlap; the later one wins, which keeps the set as
            // meeting() needs it.
            p.merges.eraseMeeting(r);
            p.merges.insert(r);
        }
        for (const QJsonValue& gv : s.value(QStringLiteral("grid")).toArray()) {
            const QJsonArray a = gv.toArray();
            if (a.size() < 7)
                badDocument(QStringLiteral("网格线不完整"));
            p.gridLines.push_back({rangeOf(gv), intOf(a[4], "type"), intOf(a[5], "style"), intOf(a[6], "color")});
        }
        for (const QJsonValue& cv : s.value(QStringLiteral("cells")).toArray()) {
            const QJsonObject o = cv.toObject();
            const int r = intOf(o.value(QStringLiteral("r")), "r");
            const int c = intOf(o.value(QStringLiteral("c")), "c");
            if (r < 0 || c < 0 || r >= p.rows || c >= p.cols)
                badDocument(QStringLiteral("单元格位置超出报表范围"));
            ReportCell cell;
            cell.text = o.value(QStringLiteral("t")).toString();
            cell.formula = o.value(QStringLiteral("f")).toString();
            cell.fontSize = float(o.value(QStringLiteral("fs")).toDouble(0));
            // An absent member means the default, but one that is present and no integer is
            // refused.
            cell.font = o.contains(QStringLiteral("fn")) ? intOf(o.value(QStringLiteral("fn")), "fn") : -1;
            cell.fontStyle = o.contains(QStringLiteral("st")) ? intOf(o.value(QStringLiteral("st")), "st") : 0;
            cell.align = o.contains(QStringLiteral("al")) ? intOf(o.value(QStringLiteral("al")), "al") : 0;
            cell.showExpr = o.contains(QStringLiteral("se")) ? intOf(o.value(QStringLiteral("se")), "se") : -1;
            if (!cell.isDefault())
                p.cells[{r, c}] = cell;
        }
        wb.m_pages.push_back(std::move(p));
    }
    if (wb.m_pages.empty())
        badDocument(QStringLiteral("文档没有报表页"));
    // Can be checked only now that the number of pages is known.
    wb.m_curSheet = intOf(root.value(QStringLiteral("cur")), "cur");
    if (wb.m_curSheet < 0 || wb.m_curSheet >= int(wb.m_pages.size()))
        badDocument(QStringLiteral("当前页不存在"));
    return wb;
}

QString ReportSheet::SaveToBase64Str() const { return QString::fromLatin1(deflateBytes(toJson()).toBase64()); }

void ReportSheet::LoadFromBase64Str(const QString& text)
{
    // Decoding stops at any character that is not Base64, so blanks around the text are trimmed
    // first. The new workbook is built in full before it is assigned: a text refused at any step
    // leaves the present one unchanged.
    const auto decoded = QByteArray::fromBase64Encoding(text.trimmed().toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.isEmpty())
        badDocument(QStringLiteral("不是 Base64 文本"));
    *this = fromJson(inflateBytes(decoded.decoded));
}

} // namespace reports
