/*
 * Builds three accounting statements (balance sheet, cash flow, profit) as GB2312 XML report files
 * whose amount cells hold formulas instead of values. Each statement function fills its own
 * UfoWriter cell by cell, taking the formatting from a Look preset and the formula text from small
 * string helpers, and then asks the writer for the finished bytes. The formulas refer to other
 * cells by address, so the order of the line tables and the starting row 4 are part of the
 * formulas' meaning: inserting or moving a line means rewriting the totals that follow it.
 * demoReports gathers the results and writeDemoReports saves them to disk.
 */
#include "demo/DemoReports.h"

#include <QDir>
#include <QSaveFile>

#include "core/VexaError.h"
#include "reports/TextCodec.h"

namespace demo {

namespace {

// Formatting that goes into a cell. The defaults are those of an ordinary caption; the preset
// functions below start from them and change only what differs, so a new default reaches every
// preset that does not override it.
struct Look {
    QString font = QStringLiteral("宋体_134");
    QString style = QStringLiteral("NORMAL");
    int size = 10;
    QString horizontal = QStringLiteral("left");
    QString vertical = QStringLiteral("middle");
    int height = 20;
};

// Builds a report file block by block, the way T3 lays one out.
class UfoWriter {
public:
    // There is one width per column, first column first; the length of the list also becomes the
    // column count of the sheet.
    UfoWriter(QString repname, std::vector<int> widths) : m_repname(std::move(repname)), m_widths(std::move(widths)) {}

    // Rows and columns count from 1. An endCol or endRow of 0 means the cell does not span in that
    // direction, so a title with endCol 8 in column 1 covers columns 1 to 8 of its row. Blocks are
    // appended in call order, and nothing checks for a cell given twice or for overlapping spans.
    void cell(int row, int col, const QString& value, const QString& formula = {}, const Look& look = {},
              int endCol = 0, int endRow = 0)
    {
        QString x = QStringLiteral("  <cell>\n");
        // Both arguments are filled in by one arg call, so a percent sign in the text cannot be
        // taken for a placeholder. Escaping is needed because formulas contain double quotes and
        // captions could contain markup characters.
        auto add = [&x](const char* name, const QString& text) {
            x += QStringLiteral("    <%1>%2</%1>\n").arg(QLatin1String(name), text.toHtmlEscaped());
        };
        add("start_row", QString::number(row));
        add("start_col", QString::number(col));
        add("end_row", QString::number(endRow ? endRow : row));
        add("end_col", QString::number(endCol ? endCol : col));
        add("Height", QString::number(look.height));
        // A merged cell reports the width of its first column, not the sum of the columns it
        // covers. The at() call throws std::out_of_range when col lies outside the width list,
        // including col 0, which wraps to a huge index.
        add("width", QString::number(m_widths.at(size_t(col - 1))));
        add("cell_value", value);
        add("font_name_index", look.font);
        add("font_style", look.style);
        add("font_size", QString::number(look.size));
        add("formula", formula);
        // The cell's own address, written only when there is a formula: column 3, row 5 gives C5.
        // The single-letter arithmetic holds for columns 1 to 26 only.
        add("formula_area", formula.isEmpty() ? QString() : QStringLiteral("%1%2").arg(QChar(u'A' + col - 1)).arg(row));
        add("horizontal_alignment", look.horizontal);
        add("vertical_alignment", look.vertical);
        x += QStringLiteral("  </cell>\n");
        m_blocks += x;
        // Tracks the lowest row reached, spans included, so cells may be added in any row order.
        m_lastRow = std::max(m_lastRow, endRow ? endRow : row);
    }

    // Wraps the collected blocks in the report element and encodes the whole. It changes no
    // member, so it can be called again after further cells have been added.
    QByteArray bytes() const
    {
        QString x = QStringLiteral("<?xml version=\"1.0\" encoding=\"GB2312\"?>\n");
        x += QStringLiteral("<report repname=\"%1\">\n").arg(m_repname.toHtmlEscaped());
        x += m_blocks;
        // The sheet size can be written only here, since the last row is known only once all cells
        // are in.
        x += QStringLiteral("  <sheet_info>\n    <rows>%1</rows>\n    <cols>%2</cols>\n  </sheet_info>\n")
                 .arg(m_lastRow)
                 .arg(m_widths.size());
        x += QStringLiteral("</report>\n");
        // The encoding name must agree with the one in the XML declaration above, or a reader
        // would decode the Chinese text wrongly.
        return reports::encodeText(x, "GB2312");
    }

private:
    QString m_repname;
    std::vector<int> m_widths;
    // Finished cell elements as text, already escaped; bytes() inserts them unchanged.
    QString m_blocks;
    int m_lastRow = 0;
};

// The only preset with a taller row and another font; used for the merged heading in row 1.
Look title()
{
    Look l;
    l.font = QStringLiteral("黑体_134");
    l.style = QStringLiteral("BOLD");
    l.size = 16;
    l.horizontal = QStringLiteral("center");
    l.height = 30;
    return l;
}

Look header()
{
    Look l;
    l.style = QStringLiteral("BOLD");
    l.horizontal = QStringLiteral("center");
    return l;
}

Look centered()
{
    Look l;
    l.horizontal = QStringLiteral("center");
    return l;
}

// Right-aligned for figures; the currency unit note in row 2 uses it too, so that it sits above
// the amounts.
Look amount()
{
    Look l;
    l.horizontal = QStringLiteral("right");
    return l;
}

Look section()
{
    Look l;
    l.style = QStringLiteral("BOLD");
    return l;
}

// Applied to the caption of a total line only; its amounts keep the amount() look.
Look total()
{
    Look l;
    l.style = QStringLiteral("BOLD_ITALIC");
    l.horizontal = QStringLiteral("center");
    return l;
}

Look note()
{
    Look l;
    l.style = QStringLiteral("ITALIC");
    l.size = 9;
    l.vertical = QStringLiteral("bottom");
    return l;
}

// Closing balance of an account for the report month. The quotes around the code belong to the
// formula: 1001 gives QM("1001",月,,,年,,).
QString qm(const QString& code) { return QStringLiteral("QM(\"%1\",月,,,年,,)").arg(code); }
// Opening balance of the year, against qcMonth, which asks for that of the month; only the period
// argument differs.
QString qcYear(const QString& code) { return QStringLiteral("QC(\"%1\",全年,,,年,,)").arg(code); }
QString qcMonth(const QString& code) { return QStringLiteral("QC(\"%1\",月,,,年,,)").arg(code); }
// Movement of the month on one side of the account, where dir is 借 or 贷. lfs takes the same
// arguments and gives the movement accumulated over the year.
QString fs(const QString& code, const QString& dir)
{
    return QStringLiteral("FS(\"%1\",月,\"%2\",,年)").arg(code, dir);
}
QString lfs(const QString& code, const QString& dir)
{
    return QStringLiteral("LFS(\"%1\",月,\"%2\",,年)").arg(code, dir);
}

// Joins account terms of several accounts with "+" (and "-" for the ones marked so).
QString terms(QString (*fn)(const QString&), const QStringList& codes)
{
    // The codes 1122 and -1231 give QM("1122",月,,,年,,)-QM("1231",月,,,年,,) with qm. The minus sign
    // is cut off before fn sees the code, the first positive term gets no plus sign, and an empty
    // list gives an empty formula.
    QString f;
    for (const QString& c : codes) {
        if (c.startsWith(QLatin1Char('-')))
            f += QLatin1Char('-') + fn(c.mid(1));
        else
            f += (f.isEmpty() ? QString() : QStringLiteral("+")) + fn(c);
    }
    return f;
}

// Two four-column halves share one sheet: assets in columns A to D, liabilities and equity in E to
// H. Each half is laid out by its own call of side, with rows starting at 4 in both.
QByteArray balanceSheet()
{
    UfoWriter w(QStringLiteral("资产负债表"), {170, 40, 100, 100, 170, 40, 100, 100});
    w.cell(1, 1, QStringLiteral("资产负债表"), {}, title(), 8);
    w.cell(2, 1, QStringLiteral("编制单位：示范商贸有限公司"), {}, note(), 3);
    w.cell(2, 4, QStringLiteral("年    月    日"), {}, centered(), 5);
    w.cell(2, 8, QStringLiteral("单位：元"), {}, amount());
    const QStringList heads{QStringLiteral("资产"),
                            QStringLiteral("行次"),
                            QStringLiteral("期末余额"),
                            QStringLiteral("年初余额"),
                            QStringLiteral("负债和所有者权益"),
                            QStringLiteral("行次"),
                            QStringLiteral("期末余额"),
                            QStringLiteral("年初余额")};
    for (int c = 0; c < heads.size(); ++c)
        w.cell(3, c + 1, heads[c], {}, header());

    struct Line {
        QString caption;
        QStringList codes; // empty: a caption line; "=" first: the formulas given as they are
        QString end;       // closing-balance formula when given directly
        QString begin;     // opening-balance formula when given directly
    };
    // Writes one half of the sheet: caption, line number, closing balance and opening balance in
    // four columns from firstCol. The row advances for each line, but the printed number only for
    // lines with amounts, so row and number drift apart after a heading.
    auto side = [&w](int firstCol, int firstLineNo, const std::vector<Line>& lines) {
        int row = 4;
        int no = firstLineNo;
        for (const Line& l : lines) {
            // A line with neither codes nor a closing formula is a heading; an opening formula
            // alone would not make it an amount line.
            const bool caption = l.codes.isEmpty() && l.end.isEmpty();
            // Total lines are recognised by the ending of their caption, so rewording a caption
            // can change its look.
            const bool isTotal = l.caption.endsWith(QStringLiteral("合计"))
                                 || l.caption.endsWith(QStringLiteral("总计"));
            w.cell(row, firstCol, l.caption, {}, caption ? section() : isTotal ? total() : Look());
            if (!caption) {
                w.cell(row, firstCol + 1, QString::number(no++), {}, centered());
                // A formula given directly wins over the account codes. The value stays empty
                // because the formula is meant to supply it.
                w.cell(row, firstCol + 2, QString(), l.end.isEmpty() ? terms(qm, l.codes) : l.end, amount());
                w.cell(row, firstCol + 3, QString(), l.begin.isEmpty() ? terms(qcYear, l.codes) : l.begin, amount());
            }
            ++row;
        }
    };
    // The first entry lands in row 4, so 货币资金 is row 5 and 存货 row 10, which is why the subtotal in
    // row 11 sums C5:C10. The grand total in row 19 adds the subtotals of rows 11 and 18.
    side(
        1, 1,
        {{QStringLiteral("流动资产："), {}, {}, {}},
         {QStringLiteral("  货币资金"),
          {QStringLiteral("1001"), QStringLiteral("1002"), QStringLiteral("1012")},
          {},
          {}},
         {QStringLiteral("  应收票据"), {QStringLiteral("1121")}, {}, {}},
         {QStringLiteral("  应收账款"), {QStringLiteral("1122"), QStringLiteral("-1231")}, {}, {}},
         {QStringLiteral("  预付款项"), {QStringLiteral("1123")}, {}, {}},
         {QStringLiteral("  其他应收款"), {QStringLiteral("1221")}, {}, {}},
         {QStringLiteral("  存货"),
          {QStringLiteral("1401"), QStringLiteral("1403"), QStringLiteral("1405"), QStringLiteral("1411")},
          {},
          {}},
         {QStringLiteral("    流动资产合计"), {}, QStringLiteral("ptotal(C5:C10)"), QStringLiteral("PTOT(D5:D10)")},
         {QStringLiteral("非流动资产："), {}, {}, {}},
         {QStringLiteral("  长期股权投资"), {QStringLiteral("1511")}, {}, {}},
         {QStringLiteral("  固定资产"), {QStringLiteral("1601"), QStringLiteral("-1602")}, {}, {}},
         {QStringLiteral("  在建工程"), {QStringLiteral("1604")}, {}, {}},
         {QStringLiteral("  无形资产"), {QStringLiteral("1701"), QStringLiteral("-1702")}, {}, {}},
         {QStringLiteral("  长期待摊费用"), {QStringLiteral("1801")}, {}, {}},
         {QStringLiteral("    非流动资产合计"), {}, QStringLiteral("ptotal(C13:C17)"), QStringLiteral("PTOT(D13:D17)")},
         {QStringLiteral("      资产总计"), {}, QStringLiteral("C11+C18"), QStringLiteral("D11+D18")}});
    // Numbering starts at 15 because the asset side uses 1 to 14: 16 rows less two headings. A
    // line added there shifts this start value as well. Closing amounts fall in column G and
    // opening amounts in H, hence the letters in these totals.
    side(
        5, 15,
        {{QStringLiteral("流动负债："), {}, {}, {}},
         {QStringLiteral("  短期借款"), {QStringLiteral("2001")}, {}, {}},
         {QStringLiteral("  应付票据"), {QStringLiteral("2201")}, {}, {}},
         {QStringLiteral("  应付账款"), {QStringLiteral("2202")}, {}, {}},
         {QStringLiteral("  预收款项"), {QStringLiteral("2203")}, {}, {}},
         {QStringLiteral("  应付职工薪酬"), {QStringLiteral("2211")}, {}, {}},
         {QStringLiteral("  应交税费"), {QStringLiteral("2221")}, {}, {}},
         {QStringLiteral("  其他应付款"), {QStringLiteral("2241")}, {}, {}},
         {QStringLiteral("    流动负债合计"), {}, QStringLiteral("ptotal(G5:G11)"), QStringLiteral("PTOT(H5:H11)")},
         {QStringLiteral("  长期借款"), {QStringLiteral("2501")}, {}, {}},
         {QStringLiteral("    负债合计"), {}, QStringLiteral("G12+G13"), QStringLiteral("H12+H13")},
         {QStringLiteral("所有者权益："), {}, {}, {}},
         {QStringLiteral("  实收资本"), {QStringLiteral("4001")}, {}, {}},
         {QStringLiteral("  资本公积"), {QStringLiteral("4002")}, {}, {}},
         {QStringLiteral("  盈余公积"), {QStringLiteral("4101")}, {}, {}},
         {QStringLiteral("  未分配利润"), {QStringLiteral("4103"), QStringLiteral("4104")}, {}, {}},
         {QStringLiteral("    所有者权益合计"), {}, QStringLiteral("ptotal(G16:G19)"), QStringLiteral("PTOT(H16:H19)")},
         {QStringLiteral("      负债和所有者权益总计"), {}, QStringLiteral("G14+G20"), QStringLiteral("H14+H20")}});
    // The longer right half ends in row 21, so row 23 leaves one blank row before the signatures.
    // It is a fixed number and must move if either half grows past it.
    w.cell(23, 1, QStringLiteral("单位负责人："), {}, note(), 2);
    w.cell(23, 5, QStringLiteral("制表人："), {}, note(), 6);
    return w.bytes();
}

// Column C holds the month and column D the year to date, so each line carries a pair of formulas
// that differ in column letter or in period.
QByteArray cashFlowStatement()
{
    UfoWriter w(QStringLiteral("现金流量表"), {300, 40, 120, 120});
    w.cell(1, 1, QStringLiteral("现金流量表"), {}, title(), 4);
    w.cell(2, 1, QStringLiteral("编制单位：示范商贸有限公司"), {}, note());
    w.cell(2, 3, QStringLiteral("年    月"), {}, centered());
    w.cell(2, 4, QStringLiteral("单位：元"), {}, amount());
    w.cell(3, 1, QStringLiteral("项目"), {}, header());
    w.cell(3, 2, QStringLiteral("行次"), {}, header());
    w.cell(3, 3, QStringLiteral("本月金额"), {}, header());
    w.cell(3, 4, QStringLiteral("本年累计金额"), {}, header());

    struct Line {
        QString caption;
        QString month; // empty with year empty: a caption line
        QString year;
    };
    // Cash-flow items come from the cash-flow tags of the vouchers (XJLL); Vexa has no such
    // function, so those cells arrive without formula. The cash balances and totals do.
    auto xjll = [](const char* item, const char* dir) {
        // The direction comes before the item in the formula, the reverse of the parameter order:
        // item 01 with 流入 gives XJLL(,,"流入","01",,,,). fromUtf8 is needed because the direction is
        // Chinese text in a narrow string.
        return QStringLiteral("XJLL(,,\"%1\",\"%2\",,,,)").arg(QString::fromUtf8(dir), QString::fromUtf8(item));
    };
    // Rows run from 4, so the inflows are C5:C7 with their subtotal in row 8, the outflows C9:C11
    // with theirs in row 12, and the net flow is C8-C12. The closing balance uses the same formula
    // in both columns, since month and year to date end at the same point; only the opening
    // balance differs. The last line, row 20, checks closing less opening less net increase.
    const std::vector<Line> lines{
        {QStringLiteral("一、经营活动产生的现金流量："), {}, {}},
        {QStringLiteral("  销售商品、提供劳务收到的现金"), xjll("01", "流入"), xjll("01", "流入")},
        {QStringLiteral("  收到的税费返还"), xjll("02", "流入"), xjll("02", "流入")},
        {QStringLiteral("  收到其他与经营活动有关的现金"), xjll("03", "流入"), xjll("03", "流入")},
        {QStringLiteral("    经营活动现金流入小计"), QStringLiteral("ptotal(C5:C7)"), QStringLiteral("PTOT(D5:D7)")},
        {QStringLiteral("  购买商品、接受劳务支付的现金"), xjll("04", "流出"), xjll("04", "流出")},
        {QStringLiteral("  支付给职工以及为职工支付的现金"), xjll("05", "流出"), xjll("05", "流出")},
        {QStringLiteral("  支付的各项税费"), xjll("06", "流出"), xjll("06", "流出")},
        {QStringLiteral("    经营活动现金流出小计"), QStringLiteral("ptotal(C9:C11)"), QStringLiteral("PTOT(D9:D11)")},
        {QStringLiteral("    经营活动产生的现金流量净额"), QStringLiteral("C8-C12"), QStringLiteral("D8-D12")},
        {QStringLiteral("二、现金收支情况："), {}, {}},
        {QStringLiteral("  现金收入合计（库存现金与银行存款借方）"),
         fs(QStringLiteral("1001"), QStringLiteral("借")) + QLatin1Char('+')
             + fs(QStringLiteral("1002"), QStringLiteral("借")),
         lfs(QStringLiteral("1001"), QStringLiteral("借")) + QLatin1Char('+')
             + lfs(QStringLiteral("1002"), QStringLiteral("借"))},
        {QStringLiteral("  现金支出合计（库存现金与银行存款贷方）"),
         fs(QStringLiteral("1001"), QStringLiteral("贷")) + QLatin1Char('+')
             + fs(QStringLiteral("1002"), QStringLiteral("贷")),
         lfs(QStringLiteral("1001"), QStringLiteral("贷")) + QLatin1Char('+')
             + lfs(QStringLiteral("1002"), QStringLiteral("贷"))},
        {QStringLiteral("    现金及现金等价物净增加额"), QStringLiteral("C15-C16"), QStringLiteral("D15-D16")},
        {QStringLiteral("  加：期初现金及现金等价物余额"),
         terms(qcMonth, {QStringLiteral("1001"), QStringLiteral("1002"), QStringLiteral("1012")}),
         terms(qcYear, {QStringLiteral("1001"), QStringLiteral("1002"), QStringLiteral("1012")})},
        {QStringLiteral("三、期末现金及现金等价物余额"),
         terms(qm, {QStringLiteral("1001"), QStringLiteral("1002"), QStringLiteral("1012")}),
         terms(qm, {QStringLiteral("1001"), QStringLiteral("1002"), QStringLiteral("1012")})},
        {QStringLiteral("  差额（应为零）"), QStringLiteral("ABS(C19-C18-C17)"), QStringLiteral("ABS(D19-D18-D17)")},
    };
    int row = 4;
    int no = 1;
    for (const Line& l : lines) {
        // Headings take up a row but no line number: the first amount line is row 5 and number 1,
        // while row 15, after the second heading, is number 10.
        const bool caption = l.month.isEmpty() && l.year.isEmpty();
        w.cell(row, 1, l.caption, {}, caption ? section() : Look());
        if (!caption) {
            w.cell(row, 2, QString::number(no++), {}, centered());
            w.cell(row, 3, QString(), l.month, amount());
            w.cell(row, 4, QString(), l.year, amount());
        }
        ++row;
    }
    return w.bytes();
}

// Every line here has amounts, so the printed number is the row less 3 throughout, unlike in the
// other two statements.
QByteArray profitStatement()
{
    UfoWriter w(QStringLiteral("利润表"), {260, 40, 120, 120});
    w.cell(1, 1, QStringLiteral("利润表"), {}, title(), 4);
    w.cell(2, 1, QStringLiteral("编制单位：示范商贸有限公司"), {}, note());
    w.cell(2, 3, QStringLiteral("年    月"), {}, centered());
    w.cell(2, 4, QStringLiteral("单位：元"), {}, amount());
    w.cell(3, 1, QStringLiteral("项目"), {}, header());
    w.cell(3, 2, QStringLiteral("行次"), {}, header());
    w.cell(3, 3, QStringLiteral("本月数"), {}, header());
    w.cell(3, 4, QStringLiteral("本年累计数"), {}, header());

    // A line either names an account and a side, from which both formulas are made, or leaves code
    // empty and brings its own month and year formulas. With a code set, month and year are
    // ignored.
    struct Line {
        QString caption;
        QString code;  // account whose movement the line shows
        QString dir;   // side of the movement
        QString month; // formulas given as they are, when code is empty
        QString year;
        Look look = {};
    };
    const QString credit = QStringLiteral("贷");
    const QString debit = QStringLiteral("借");
    // Revenue is row 4 and investment income row 11, so operating profit in row 12 is C4 less C5
    // to C10 plus C11. Net profit in row 17 feeds the lines after it: for C17 = -300, MAX(C17,0)
    // gives 0 and MIN(C17,0) gives -300. With C17 = 50 and C4 = 1000 the margin is 5.
    const std::vector<Line> lines{
        {QStringLiteral("一、营业收入"), QStringLiteral("6001"), credit},
        {QStringLiteral("  减：营业成本"), QStringLiteral("6401"), debit},
        {QStringLiteral("      营业税金及附加"), QStringLiteral("6403"), debit},
        {QStringLiteral("      销售费用"), QStringLiteral("6601"), debit},
        {QStringLiteral("      管理费用"), QStringLiteral("6602"), debit},
        {QStringLiteral("      财务费用"), QStringLiteral("6603"), debit},
        {QStringLiteral("      资产减值损失"), QStringLiteral("6701"), debit},
        {QStringLiteral("  加：投资收益（损失以“-”号填列）"), QStringLiteral("6111"), credit},
        {QStringLiteral("二、营业利润（亏损以“-”号填列）"),
         {},
         {},
         QStringLiteral("C4-C5-C6-C7-C8-C9-C10+C11"),
         QStringLiteral("D4-D5-D6-D7-D8-D9-D10+D11"),
         section()},
        {QStringLiteral("  加：营业外收入"), QStringLiteral("6301"), credit},
        {QStringLiteral("  减：营业外支出"), QStringLiteral("6711"), debit},
        {QStringLiteral("三、利润总额（亏损总额以“-”号填列）"),
         {},
         {},
         QStringLiteral("C12+C13-C14"),
         QStringLiteral("D12+D13-D14"),
         section()},
        {QStringLiteral("  减：所得税费用"), QStringLiteral("6801"), debit},
        {QStringLiteral("四、净利润（净亏损以“-”号填列）"),
         {},
         {},
         QStringLiteral("C15-C16"),
         QStringLiteral("D15-D16"),
         section()},
        {QStringLiteral("  其中：可供分配的利润（不小于零）"),
         {},
         {},
         QStringLiteral("MAX(C17,0)"),
         QStringLiteral("MAX(D17,0)")},
        {QStringLiteral("      亏损额（不大于零）"),
         {},
         {},
         QStringLiteral("MIN(C17,0)"),
         QStringLiteral("MIN(D17,0)")},
        {QStringLiteral("  净利润率（%）"), {}, {}, QStringLiteral("C17/C4*100"), QStringLiteral("D17/D4*100")},
        {QStringLiteral("  主营业务销售数量"),
         {},
         {},
         QStringLiteral("SFS(\"6001\",月,\"贷\",,年)"),
         QStringLiteral("SLFS(\"6001\",月,\"贷\",,年)")},
        {QStringLiteral("  以前年度损益调整"),
         {},
         {},
         QStringLiteral("FS(\"6901\",月,\"借\",,年)?"),
         QStringLiteral("LFS(\"6901\",月,\"借\",,年)?")},
    };
    int row = 4;
    int no = 1;
    for (const Line& l : lines) {
        w.cell(row, 1, l.caption, {}, l.look);
        w.cell(row, 2, QString::number(no++), {}, centered());
        // The month column takes the movement of the month through fs, the next one the
        // accumulated movement through lfs, on the same account and side.
        w.cell(row, 3, QString(), l.code.isEmpty() ? l.month : fs(l.code, l.dir), amount());
        w.cell(row, 4, QString(), l.code.isEmpty() ? l.year : lfs(l.code, l.dir), amount());
        ++row;
    }
    return w.bytes();
}

} // namespace

// Builds all the reports afresh in memory on each call and touches no file.
std::vector<DemoReport> demoReports()
{
    return {{QStringLiteral("资产负债表.xml"), QStringLiteral("1"), balanceSheet()},
            {QStringLiteral("现金流量表.xml"), QStringLiteral("2"), cashFlowStatement()},
            {QStringLiteral("利润表.xml"), QStringLiteral("3"), profitStatement()}};
}

// Creates the folder with any missing parents and returns the written paths in the order of
// demoReports. A relative folder gives relative paths.
QStringList writeDemoReports(const QString& folder)
{
    // mkpath also succeeds when the folder is already there, so only a real failure raises the
    // error.
    if (!QDir().mkpath(folder))
        throw core::VexaError(QStringLiteral("无法创建文件夹：%1").arg(folder));
    QStringList paths;
    for (const DemoReport& r : demoReports()) {
        const QString path = QDir(folder).filePath(r.fileName);
        QSaveFile f(path);
        // QSaveFile writes to a temporary file and puts it in place at commit, so a failed write
        // leaves an existing report of that name untouched, while a successful one replaces it. A
        // short write counts as failure. Reports saved earlier in the loop stay on disk when a
        // later one fails.
        if (!f.open(QIODevice::WriteOnly) || f.write(r.bytes) != r.bytes.size() || !f.commit())
            throw core::VexaError(QStringLiteral("无法写入报表文件 %1：%2").arg(path, f.errorString()));
        paths << path;
    }
    return paths;
}

} // namespace demo
