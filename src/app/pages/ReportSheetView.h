#pragma once
#include <QWidget>
#include <vector>

#include "reports/ReportSheet.h"

class QTabBar;
class QTableView;
class ReportSheetModel;

// The report sheet as the UFO page shows it: one sheet of the workbook in a table with its
// merged blocks, column widths, row heights, texts, fonts, styles, alignments, grid lines and
// the display expressions of formula cells, and the sheet tabs under it. It only shows the
// workbook; refresh() after the workbook has changed.
class ReportSheetView : public QWidget {
    Q_OBJECT
public:
    explicit ReportSheetView(const reports::ReportSheet& sheet, QWidget* parent = nullptr);
    ~ReportSheetView() override;

    // Rebuilds the view from the workbook and shows its current sheet.
    void refresh();
    // Shows one sheet of the workbook (a tab click does the same).
    void showSheet(int sheet);
    int shownSheet() const { return m_shown; }

    QTableView* table() const { return m_table; }
    QTabBar* sheetTabs() const { return m_tabs; }

    // What a cell shows: its display expression's text when it has one, else its value.
    static QString shownText(const reports::ReportSheet& sheet, int sheetIndex, int col, int row);
    // Column header text: A … Z, AA …
    static QString columnName(int col);

private:
    void applyLayout();

    const reports::ReportSheet& m_sheet;
    ReportSheetModel* m_model = nullptr;
    QTableView* m_table = nullptr;
    QTabBar* m_tabs = nullptr;
    int m_shown = 0;
    // Sections given a size of the sheet shown before; the header view keeps section sizes
    // across model resets, so they are put back to the default before the next sheet's sizes.
    std::vector<int> m_sizedCols;
    std::vector<int> m_sizedRows;
};
