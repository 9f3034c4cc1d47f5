#pragma once
#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace reports {

// One cell of a report sheet. A default cell is an empty cell with the sheet's look.
struct ReportCell {
    QString text;       // the cell's text value
    QString formula;    // the report formula of the cell (empty: none)
    float fontSize = 0; // points; 0 = the sheet's default size
    int font = -1;      // index into the workbook's font table; -1 = the default font
    int fontStyle = 0;  // sum of ReportSheet::Bold, Italic, Underline, StrikeOut
    int align = 0;      // horizontal code + vertical code
    int showExpr = -1;  // display expression shown in place of the value; -1 = none

    bool isDefault() const { return *this == ReportCell(); }
    bool operator==(const ReportCell&) const = default;
};

// A block of cells, corners included, in column/row order as the operations take them.
struct CellRange {
    int col1 = 0, row1 = 0, col2 = 0, row2 = 0;
    bool contains(int col, int row) const { return col >= col1 && col <= col2 && row >= row1 && row <= row2; }
    bool intersects(const CellRange& o) const
    {
        return col1 <= o.col2 && o.col1 <= col2 && row1 <= o.row2 && o.row1 <= row2;
    }
    bool operator==(const CellRange&) const = default;
};

// The merged blocks of a sheet. Blocks never overlap. Besides the order of their top-left
// cells they are kept by their size (height and width in powers of two), so the blocks that
// may meet a new one are looked up among those of each size that start near it rather than
// among all of them.
class MergeSet {
public:
    struct ByCorner {
        bool operator()(const CellRange& a, const CellRange& b) const
        {
            return a.row1 != b.row1 ? a.row1 < b.row1 : a.col1 < b.col1;
        }
    };
    using Blocks = std::set<CellRange, ByCorner>;
    using const_iterator = Blocks::const_iterator;

    const_iterator begin() const { return m_blocks.begin(); }
    const_iterator end() const { return m_blocks.end(); }
    size_t size() const { return m_blocks.size(); }
    bool empty() const { return m_blocks.empty(); }
    const CellRange& front() const { return *m_blocks.begin(); }
    std::vector<CellRange> list() const { return {m_blocks.begin(), m_blocks.end()}; }

    // The block holding the cell, or nullptr.
    const CellRange* at(int col, int row) const;
    // Removes every block that meets r.
    void eraseMeeting(const CellRange& r);
    // Adds a block that meets none of those held.
    void insert(const CellRange& r);
    // Replaces every block by change(block); a block for which it gives nullopt goes.
    void transform(const std::function<std::optional<CellRange>(const CellRange&)>& change);

    bool operator==(const MergeSet& o) const
    {
        return m_blocks.size() == o.m_blocks.size()
               && std::equal(m_blocks.begin(), m_blocks.end(), o.m_blocks.begin(),
                             [](const CellRange& a, const CellRange& b) { return a == b; });
    }

private:
    template <typename F>
    void meeting(const CellRange& r, F&& visit) const;
    static int sizeClass(const CellRange& r);

    static constexpr int kHeights = 21; // up to 2^21 rows
    static constexpr int kWidths = 15;  // up to 2^15 columns
    Blocks m_blocks;
    std::array<Blocks, kHeights * kWidths> m_bySize;
};

struct GridLines {
    CellRange range;
    int type = 0;   // which lines of the block: 0 = every line
    int style = 2;  // line style: 2 = thin solid
    int color = -1; // RGB, -1 = the default colour
    bool operator==(const GridLines&) const = default;
};

// One sheet of the workbook. Row 0 and column 0 are the header row and column, as the
// report formulas count rows and columns from 1 (C5 is column 3, row 5).
struct ReportPage {
    QString label;
    int rows = 0;
    int cols = 0;
    std::map<int, int> colWidths;  // column -> width in pixels
    std::map<int, int> rowHeights; // row -> height in pixels
    MergeSet merges;
    std::vector<GridLines> gridLines;
    std::map<std::pair<int, int>, ReportCell> cells; // (row, col) -> cell

    const ReportCell* cell(int col, int row) const;
    // The merged block that holds the cell, or nullptr.
    const CellRange* mergeAt(int col, int row) const;
    bool hasGridLine(int col, int row) const;
    bool operator==(const ReportPage&) const = default;
};

// The report sheet behind the UFO page: a workbook of sheets, numbered from 0, offering
// the operations the page calls under their names and with their arguments in order.
// Cell and sheet positions that cannot exist raise core::VexaError, so bad report files
// end with a message instead of corrupting the workbook.
class ReportSheet {
public:
    enum FontStyle { Normal = 0, Bold = 2, Italic = 4, Underline = 8, StrikeOut = 16 };
    enum Align { AlignLeft = 1, AlignRight = 2, AlignCenter = 4, AlignBottom = 16, AlignMiddle = 32 };

    static constexpr int kDefaultRows = 21; // header row + 20
    static constexpr int kDefaultCols = 11; // header column + A..J
    static constexpr int kMaxRows = 1048576;
    static constexpr int kMaxCols = 16384;
    // Merged blocks of one sheet; a report has a few hundred. The bound keeps a crafted
    // report within seconds however its blocks lie.
    static constexpr size_t kMaxMerges = 20000;

    // A new workbook has one empty sheet.
    ReportSheet();

    // ---- sheets --------------------------------------------------------------------------
    // Removes count sheets from index on; a workbook always keeps one sheet, so removing
    // the last one leaves a fresh empty sheet.
    void DeleteSheet(int index, int count);
    // Inserts count empty sheets at index (index = GetTotalSheets() appends).
    void InsertSheet(int index, int count);
    void SetSheetLabel(int sheet, const QString& text);
    QString GetSheetLabel(int sheet) const;
    void SetCurSheet(int sheet);
    int GetCurSheet() const { return m_curSheet; }
    int GetTotalSheets() const { return int(m_pages.size()); }

    // ---- size ----------------------------------------------------------------------------
    int GetRows(int sheet) const;
    // Cells, merges and sizes beyond the new count are dropped when the sheet shrinks.
    void SetRows(int rows, int sheet);
    int GetCols(int sheet) const;
    void SetCols(int cols, int sheet);
    // type 1: pixels (the only unit kept).
    void SetColWidth(int type, int width, int col, int sheet);
    int GetColWidth(int type, int col, int sheet) const; // 0 = default width
    void SetRowHeight(int type, int height, int row, int sheet);
    int GetRowHeight(int type, int row, int sheet) const; // 0 = default height

    // ---- blocks --------------------------------------------------------------------------
    // Grid lines over the block; type, style and colour are kept as given.
    void DrawGridLine(int col1, int row1, int col2, int row2, int type, int style, int color);
    // Merges the block on the current sheet. Merged blocks that overlap it are undone first;
    // a one-cell block merges nothing. A sheet holds at most kMaxMerges blocks.
    void MergeCells(int col1, int row1, int col2, int row2);

    // ---- cells ---------------------------------------------------------------------------
    void S(int col, int row, int sheet, const QString& text);
    QString GetCellString(int col, int row, int sheet) const;
    void SetFormula(int col, int row, int sheet, const QString& text);
    QString GetFormula(int col, int row, int sheet) const;
    void SetCellFontSize(int col, int row, int sheet, float size);
    float GetCellFontSize(int col, int row, int sheet) const;
    void SetCellFont(int col, int row, int sheet, int font);
    int GetCellFont(int col, int row, int sheet) const;
    void SetCellFontStyle(int col, int row, int sheet, int style);
    int GetCellFontStyle(int col, int row, int sheet) const;
    void SetCellAlign(int col, int row, int sheet, int align);
    int GetCellAlign(int col, int row, int sheet) const;
    void SetCellShowExpr(int col, int row, int sheet, int index);
    int GetCellShowExpr(int col, int row, int sheet) const;

    // ---- workbook tables -----------------------------------------------------------------
    // Defines display expression index; an expression is a quoted text ("\"单元格公式\"")
    // or empty (the cell shows its own value).
    void SetShowExpr(int index, const QString& text);
    QString GetShowExpr(int index) const;
    // What a display expression shows: the text between its quotes, the expression itself
    // when it is not a quoted text.
    static QString ShowExprText(const QString& expression);
    // Index of the font of that name; with add = 1 a missing font is added to the table,
    // otherwise a missing font gives -1.
    int FindFontIndex(const QString& name, int add);
    QString GetFontName(int index) const; // empty for -1 or an unknown index
    const QStringList& fonts() const { return m_fonts; }

    // ---- document ------------------------------------------------------------------------
    // The whole workbook as compact JSON, zlib-compressed and Base64-encoded, one line.
    QString SaveToBase64Str() const;
    // Reads a text of SaveToBase64Str back; a text that is not one leaves the workbook as it
    // was and raises core::VexaError.
    void LoadFromBase64Str(const QString& text);
    // The JSON document itself (what SaveToBase64Str compresses).
    QByteArray toJson() const;
    static ReportSheet fromJson(const QByteArray& json);

    const ReportPage& page(int sheet) const;
    bool operator==(const ReportSheet&) const = default;

private:
    ReportPage& pageRef(int sheet);
    void editCell(int col, int row, int sheet, const std::function<void(ReportCell&)>& change);
    void checkCell(int col, int row) const;
    static ReportPage newPage();
    static void growTo(ReportPage& page, int col, int row);

    std::vector<ReportPage> m_pages;
    QStringList m_fonts;
    QHash<QString, int> m_fontIndex; // case-folded name -> first index in m_fonts
    std::map<int, QString> m_showExprs;
    int m_curSheet = 0;
};

} // namespace reports
