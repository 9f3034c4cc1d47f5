/*
 * Shows one sheet of a workbook at a time in a read-only table with a tab bar below. The model
 * reads cells straight from the workbook on request, a delegate adds the sheet's own lines, and
 * applyLayout sets merged blocks and section sizes on the table. Tab clicks and refresh both end
 * in showSheet, which switches the model first and then lays out the table by the new row and
 * column counts. The workbook is held by reference in view, model and delegate, so it must outlive
 * them.
 */
#include "app/pages/ReportSheetView.h"

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QPainter>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

using reports::ReportSheet;

// The table model over one sheet. Row 0 and column 0 of the sheet are its headers, so model
// row r is sheet row r + 1.
class ReportSheetModel : public QAbstractTableModel {
public:
    explicit ReportSheetModel(const ReportSheet& sheet, QObject* parent) : QAbstractTableModel(parent), m_sheet(sheet)
    {
    }

    // The reset makes the table drop what it knew of the old sheet. The number is not checked
    // here; showSheet has already brought it into range.
    void setSheet(int sheet)
    {
        beginResetModel();
        m_index = sheet;
        endResetModel();
    }
    void reload()
    {
        beginResetModel();
        m_index = std::clamp(m_index, 0, m_sheet.GetTotalSheets() - 1);
        endResetModel();
    }
    int sheetIndex() const { return m_index; }

    int rowCount(const QModelIndex& parent = {}) const override
    {
        // The sheet's count includes its header row, so 21 sheet rows give 20 model rows. The
        // lower bound of 0 covers a sheet without rows.
        return parent.isValid() ? 0 : std::max(0, m_sheet.GetRows(m_index) - 1);
    }
    int columnCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : std::max(0, m_sheet.GetCols(m_index) - 1);
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        const int col = index.column() + 1;
        const int row = index.row() + 1;
        // The lookup takes the column first, then the row. It gives null for a position with no
        // cell, which each role below has to allow for.
        const reports::ReportCell* cell = m_sheet.page(m_index).cell(col, row);
        switch (role) {
        case Qt::DisplayRole: return cell ? ReportSheetView::shownText(m_sheet, m_index, col, row) : QString();
        case Qt::ToolTipRole: return cell && !cell->formula.isEmpty() ? cell->formula : QVariant();
        case Qt::FontRole: {
            QFont f;
            if (!cell)
                return QVariant();
            const QString family = m_sheet.GetFontName(cell->font);
            // The two further families are fallbacks for systems that lack the sheet's font or
            // whose font has no Chinese glyphs.
            if (!family.isEmpty())
                f.setFamilies({family, QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Noto Sans CJK SC")});
            // A size of zero or less keeps the default size, and sizes above 200 points are held
            // at 200.
            if (cell->fontSize > 0)
                f.setPointSizeF(std::min<qreal>(cell->fontSize, 200));
            f.setBold(cell->fontStyle & ReportSheet::Bold);
            f.setItalic(cell->fontStyle & ReportSheet::Italic);
            f.setUnderline(cell->fontStyle & ReportSheet::Underline);
            f.setStrikeOut(cell->fontStyle & ReportSheet::StrikeOut);
            return f;
        }
        case Qt::TextAlignmentRole: {
            const int a = cell ? cell->align : 0;
            Qt::Alignment h = Qt::AlignLeft;
            // The alignment is a set of bits. Centre wins when centre and right are both set, and
            // with neither the text goes left; vertically it is centred unless the bottom bit is
            // set.
            if (a & ReportSheet::AlignCenter)
                h = Qt::AlignHCenter;
            else if (a & ReportSheet::AlignRight)
                h = Qt::AlignRight;
            Qt::Alignment v = Qt::AlignVCenter;
            if (a & ReportSheet::AlignBottom)
                v = Qt::AlignBottom;
            return QVariant::fromValue(h | v);
        }
        case Qt::ForegroundRole:
            // Cells showing a display expression are told apart from plain texts: a converted
            // formula in blue, a formula that had to be dropped in red.
            if (cell && cell->showExpr > 0)
                return cell->formula.isEmpty() ? QColor(0xB0, 0x20, 0x20) : QColor(0x10, 0x40, 0xA0);
            return QVariant();
        default: return QVariant();
        }
    }

    QVariant headerData(int section, Qt::Orientation o, int role) const override
    {
        if (role != Qt::DisplayRole)
            return QVariant();
        // Sections count from 0 and sheet positions from 1, so section 0 is headed A across and 1
        // down.
        return o == Qt::Horizontal ? ReportSheetView::columnName(section + 1) : QString::number(section + 1);
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
    }

private:
    const ReportSheet& m_sheet;
    int m_index = 0;
};

namespace {

// Draws the sheet's own grid lines (DrawGridLine) over the light screen grid.
class GridLineDelegate : public QStyledItemDelegate {
public:
    GridLineDelegate(const ReportSheet& sheet, const ReportSheetModel& model, QObject* parent)
        : QStyledItemDelegate(parent), m_sheet(sheet), m_model(model)
    {
    }
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The cell is painted first, since its background would otherwise cover the lines.
        QStyledItemDelegate::paint(p, option, index);
        const reports::ReportPage& page = m_sheet.page(m_model.sheetIndex());
        const reports::GridLines* lines = nullptr;
        // The loop runs on after a match, so where ranges overlap the last one in the list decides
        // the colour.
        for (const auto& g : page.gridLines)
            if (g.range.contains(index.column() + 1, index.row() + 1))
                lines = &g;
        if (!lines)
            return;
        // The same painter goes on to draw other cells, so the pen must be put back.
        p->save();
        p->setPen(QPen(lines->color < 0 ? QColor(Qt::black) : QColor(QRgb(lines->color)), 1));
        // Four times -1 moves the rectangle one pixel up and left without changing its size, so
        // its top and left edges lie just outside the cell, where the screen grid runs.
        p->drawRect(option.rect.adjusted(-1, -1, -1, -1));
        p->restore();
    }

private:
    const ReportSheet& m_sheet;
    const ReportSheetModel& m_model;
};

} // namespace

ReportSheetView::ReportSheetView(const ReportSheet& sheet, QWidget* parent) : QWidget(parent), m_sheet(sheet)
{
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    // The model has to exist before the delegate, which keeps a reference to it and asks it for
    // the current sheet while painting.
    m_model = new ReportSheetModel(sheet, this);
    m_table = new QTableView(this);
    m_table->setObjectName(QStringLiteral("grdReportSheet"));
    m_table->setModel(m_model);
    m_table->setItemDelegate(new GridLineDelegate(sheet, *m_model, m_table));
    m_table->setStyleSheet(QStringLiteral("QTableView { gridline-color: #dcdcdc; background: white; }"));
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setWordWrap(true);
    m_table->horizontalHeader()->setDefaultSectionSize(72);
    m_table->verticalHeader()->setDefaultSectionSize(20);
    // The smallest section size of 4 matches the lower bound that applyLayout puts on sizes from
    // the sheet.
    m_table->verticalHeader()->setMinimumSectionSize(4);
    m_table->horizontalHeader()->setMinimumSectionSize(4);
    l->addWidget(m_table, 1);

    m_tabs = new QTabBar(this);
    m_tabs->setObjectName(QStringLiteral("tabsReportSheet"));
    m_tabs->setShape(QTabBar::RoundedSouth);
    m_tabs->setExpanding(false);
    l->addWidget(m_tabs, 0, Qt::AlignLeft);
    // The index is -1 when the bar has no tabs. A sheet already shown is not laid out again.
    connect(m_tabs, &QTabBar::currentChanged, this, [this](int i) {
        if (i >= 0 && i != m_shown)
            showSheet(i);
    });
    refresh();
}

ReportSheetView::~ReportSheetView() = default;

QString ReportSheetView::columnName(int col)
{
    QString name;
    // Letters come out from the right, in a count without a zero digit, hence the n - 1. For 28,
    // 27 % 26 = 1 gives B and 27 / 26 = 1 gives A, so AB; 26 gives Z and then stops at 0. A column
    // of 0 or less gives an empty name.
    for (int n = col; n > 0; n = (n - 1) / 26)
        name.prepend(QChar(u'A' + (n - 1) % 26));
    return name;
}

QString ReportSheetView::shownText(const ReportSheet& sheet, int sheetIndex, int col, int row)
{
    const reports::ReportCell* cell = sheet.page(sheetIndex).cell(col, row);
    if (!cell)
        return QString();
    // A negative number means no display expression. One whose text comes out empty falls through
    // to the cell's own text, so the cell does not look blank.
    if (cell->showExpr >= 0) {
        const QString shown = ReportSheet::ShowExprText(sheet.GetShowExpr(cell->showExpr));
        if (!shown.isEmpty())
            return shown;
    }
    return cell->text;
}

void ReportSheetView::refresh()
{
    {
        // Removing tabs and adding the first one change the current tab, and each change would
        // call showSheet in the middle of the rebuild.
        const QSignalBlocker block(m_tabs);
        while (m_tabs->count() > 0)
            m_tabs->removeTab(0);
        for (int i = 0; i < m_sheet.GetTotalSheets(); ++i) {
            const QString label = m_sheet.GetSheetLabel(i);
            // A sheet without a label is named by its position from 1, so the first becomes 第1页.
            m_tabs->addTab(label.isEmpty() ? QStringLiteral("第%1页").arg(i + 1) : label);
        }
    }
    m_shown = -1;
    showSheet(m_sheet.GetCurSheet());
}

void ReportSheetView::showSheet(int sheet)
{
    // Any number is accepted and moved to the nearest sheet. The workbook must hold at least one,
    // so that the range from 0 to count - 1 is valid.
    sheet = std::clamp(sheet, 0, m_sheet.GetTotalSheets() - 1);
    m_shown = sheet;
    m_model->setSheet(sheet);
    {
        // Blocked because the tab only follows the sheet here; the layout is done once, below.
        const QSignalBlocker block(m_tabs);
        m_tabs->setCurrentIndex(sheet);
    }
    applyLayout();
}

void ReportSheetView::applyLayout()
{
    const reports::ReportPage& page = m_sheet.page(m_shown);
    // These are the counts of the new sheet, so the model must already have been switched.
    const int rows = m_model->rowCount();
    const int cols = m_model->columnCount();
    m_table->clearSpans();
    for (const auto& m : page.merges) {
        const int r = m.row1 - 1;
        const int c = m.col1 - 1;
        // Merges use sheet positions. One that starts in header row or column 0 becomes -1 here
        // and is skipped, as is one that starts beyond the table.
        if (r < 0 || c < 0 || r >= rows || c >= cols)
            continue;
        // The end is cut to the last row. With 20 model rows, a merge of sheet rows 2 to 30 has r
        // = 1 and ends at min(29, 19) = 19, giving a span of 19.
        const int rowSpan = std::min(m.row2 - 1, rows - 1) - r + 1;
        const int colSpan = std::min(m.col2 - 1, cols - 1) - c + 1;
        // A span of a single cell is left out, as QTableView has no use for it and warns.
        if (rowSpan > 1 || colSpan > 1)
            m_table->setSpan(r, c, rowSpan, colSpan);
    }
    QHeaderView* h = m_table->horizontalHeader();
    QHeaderView* v = m_table->verticalHeader();
    // The lists may name columns that the new sheet does not have, hence the test against its
    // count. They are emptied only after both resets.
    for (int c : m_sizedCols)
        if (c < cols)
            m_table->setColumnWidth(c, h->defaultSectionSize());
    for (int r : m_sizedRows)
        if (r < rows)
            m_table->setRowHeight(r, v->defaultSectionSize());
    m_sizedCols.clear();
    m_sizedRows.clear();
    // Sizes from a file are shown within what a screen can hold.
    for (const auto& [col, width] : page.colWidths)
        if (col >= 1 && col <= cols) {
            m_table->setColumnWidth(col - 1, std::clamp(width, 4, 2000));
            m_sizedCols.push_back(col - 1);
        }
    for (const auto& [row, height] : page.rowHeights)
        if (row >= 1 && row <= rows) {
            m_table->setRowHeight(row - 1, std::clamp(height, 4, 1000));
            m_sizedRows.push_back(row - 1);
        }
}
