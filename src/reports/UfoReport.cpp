/*
 * Builds a report sheet from a T3 UFO report file. T3UFOXMLOpen has readUfoFile parse the file and
 * then walks its blocks, turning the texts of each into cell settings: position, size, font,
 * alignment, content and a formula translated by T3Formula. The helpers above it turn texts into
 * numbers and style codes and throw core::VexaError on a bad one. Any such error ends the load at
 * that block, and the user is shown the child count, the block index and the reason.
 */
#include "reports/UfoReport.h"

#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

#include "core/VexaError.h"
#include "reports/UfoXml.h"

namespace reports {

namespace {

using Values = std::map<QString, QString>;

QString valueOf(const Values& values, const QString& name)
{
    const auto it = values.find(name);
    return it == values.end() ? QString() : it->second;
}

// Numbers of a report file are whole decimal numbers; the sheet's positions and sizes all
// fit well inside this range, and it keeps "height + 5" clear of overflow.
int wholeNumber(const QString& name, const QString& raw)
{
    const QString text = raw.trimmed();
    // Ten digits always fit into qint64, so the conversion cannot overflow and the range check
    // below sees the true value: "9999999999" passes the pattern and is refused there, "12.5"
    // fails here.
    static const QRegularExpression decimal(QStringLiteral("^[+-]?[0-9]{1,10}$"));
    if (text.isEmpty())
        throw core::VexaError(QStringLiteral("缺少 %1").arg(name));
    bool ok = decimal.match(text).hasMatch();
    const qint64 n = ok ? text.toLongLong(&ok) : 0;
    if (!ok)
        throw core::VexaError(QStringLiteral("%1 的值“%2”不是整数").arg(name, text));
    if (n < -1000000000 || n > 1000000000)
        throw core::VexaError(QStringLiteral("%1 的值“%2”超出范围").arg(name, text));
    return int(n);
}

int number(const Values& values, const QString& name) { return wholeNumber(name, valueOf(values, name)); }

// -1 means an unknown word, which fontStyle needs to tell apart from every real flag.
int fontStyleFlag(const QString& word)
{
    if (word == QLatin1String("NORMAL"))
        return ReportSheet::Normal;
    if (word == QLatin1String("BOLD"))
        return ReportSheet::Bold;
    if (word == QLatin1String("ITALIC"))
        return ReportSheet::Italic;
    if (word == QLatin1String("UNDERLINE"))
        return ReportSheet::Underline;
    if (word == QLatin1String("STRIKEOUT"))
        return ReportSheet::StrikeOut;
    return -1;
}

// Accepts style words joined by "_" or a single number. "BOLD_ITALIC" gives Bold + Italic, and "3"
// matches no word and is read as the number 3.
int fontStyle(const QString& raw)
{
    const QString text = raw.trimmed();
    // At most three words: a fourth and further words stay attached to the third.
    QStringList words;
    const qsizetype first = text.indexOf(QLatin1Char('_'));
    if (first < 0) {
        words << text;
    } else {
        // With four words, as in A_B_C_D, the list becomes A, B and C_D.
        const qsizetype second = text.indexOf(QLatin1Char('_'), first + 1);
        words << text.left(first);
        if (second < 0) {
            words << text.mid(first + 1);
        } else {
            words << text.mid(first + 1, second - first - 1) << text.mid(second + 1);
        }
    }
    // Only a lone unknown word is read as a number; an empty text comes this way too and raises
    // the error for a missing value.
    if (words.size() == 1 && fontStyleFlag(words[0]) < 0)
        return wholeNumber(QStringLiteral("font_style"), words[0]);
    int style = 0;
    for (const QString& w : words)
        style += std::max(0, fontStyleFlag(w));
    return style;
}

// A word in codes gives its code, and anything else must be a whole number: "left" gives
// AlignLeft, "2" gives 2. Words are matched with their letter case; an unknown word or an empty
// text raises core::VexaError.
int alignment(const QString& name, const QString& raw, const std::map<QString, int>& codes)
{
    const QString text = raw.trimmed();
    const auto it = codes.find(text);
    return it != codes.end() ? it->second : wholeNumber(name, text);
}

} // namespace

QString loadErrorMessage(int childCount, int index)
{
    return QStringLiteral("当前单元格个数：") + QString::number(childCount) + QStringLiteral("---出错行数：")
           + QString::number(index);
}

bool T3UFOXMLOpen(const QString& fileName, ReportSheet& TarnCell, core::TMainState& state, core::Prompter& prompter,
                  const DirectionLookup& lookup)
{
    static const std::map<QString, int> horizontalCodes{{QStringLiteral("left"), ReportSheet::AlignLeft},
                                                        {QStringLiteral("right"), ReportSheet::AlignRight},
                                                        {QStringLiteral("center"), ReportSheet::AlignCenter}};
    static const std::map<QString, int> verticalCodes{{QStringLiteral("bottom"), ReportSheet::AlignBottom},
                                                      {QStringLiteral("middle"), ReportSheet::AlignMiddle}};

    // N, i and reason stand outside the try block because the message after the handlers uses
    // them. When the file cannot be read, both numbers are still 0.
    int N = 0;
    int i = 0;
    QString reason;
    // Within one load an account's direction is asked once: a report naming one account in
    // thousands of terms does not send thousands of queries to the server.
    QHash<QString, QString> directions;
    const DirectionLookup direction = [&directions, &lookup](const QString& code) {
        const auto it = directions.constFind(code);
        if (it != directions.constEnd())
            return it.value();
        const QString d = lookup ? lookup(code) : QString();
        // An empty answer is stored as well, so an account missing from the chart is not asked for
        // again. If lookup throws, nothing is stored and the load ends.
        directions.insert(code, d);
        return d;
    };
    try {
        // Reading comes before any change, so a file that cannot be read or parsed leaves TarnCell
        // and state.sReportName as they were.
        const UfoDocument doc = readUfoFile(fileName);
        N = int(doc.children.size());
        state.sReportName = doc.repname;
        TarnCell.DeleteSheet(0, 1);

        // A block that lacks an element keeps the previous block's value; the formula alone
        // belongs to its own block.
        Values values;
        // The last child is not laid out: with 5 children the loop handles blocks 0 to 3. N is a
        // signed int, so a report without children gives the bound -2 and no round is run.
        for (i = 0; i <= N - 2; ++i) {
            const UfoBlock& block = doc.children[size_t(i)];
            // Without this, a block with no formula would take over the one of the block before
            // it.
            values.erase(QStringLiteral("formula"));
            for (const auto& [name, text] : block.values)
                values[name] = text;

            const int startRow = number(values, QStringLiteral("start_row"));
            // Rows count from 0, so row startRow exists only once the sheet has startRow + 1 rows;
            // the cell calls below rely on it.
            if (startRow >= TarnCell.GetRows(0))
                TarnCell.SetRows(startRow + 1, 0);
            // Done once per load, with the end_col of the first block and the child count N.
            if (i == 0)
                TarnCell.DrawGridLine(1, 1, number(values, QStringLiteral("end_col")), N, 0, 2, -1);
            const int startCol = number(values, QStringLiteral("start_col"));
            TarnCell.SetCellFontSize(startCol, startRow, 0, float(number(values, QStringLiteral("font_size"))));

            QString formula = valueOf(values, QStringLiteral("formula")).trimmed();
            if (!formula.isEmpty()) {
                // Registers the display expressions that the cells refer to by number: 1 for a
                // translated formula, 2 for one that could not be translated.
                TarnCell.SetShowExpr(0, QString());
                TarnCell.SetShowExpr(1, QStringLiteral("\"单元格公式\""));
                TarnCell.SetShowExpr(2, QStringLiteral("\"公式不存在\""));
                // Has to happen before the translation: "?C5" has a letter as its second character
                // and would give the marker, while "C5" is kept.
                formula.remove(QLatin1Char('?'));
                const QString result = T3Formula(formula, direction);
                // One untranslatable term is enough to drop the whole formula: "C5+7" becomes
                // "C5+不存在", and the cell gets an empty formula and expression 2.
                if (result.contains(kFormulaMissing)) {
                    TarnCell.SetCellShowExpr(startCol, startRow, 0, 2);
                    TarnCell.SetFormula(startCol, startRow, 0, QString());
                } else {
                    TarnCell.SetCellShowExpr(startCol, startRow, 0, 1);
                    TarnCell.SetFormula(startCol, startRow, 0, result);
                }
                // Replaces the font_size set above, so a cell with a formula ends up at size 9
                // either way.
                TarnCell.SetCellFontSize(startCol, startRow, 0, 9);
            }

            TarnCell.MergeCells(startCol, startRow, number(values, QStringLiteral("end_col")),
                                number(values, QStringLiteral("end_row")));
            TarnCell.SetColWidth(1, number(values, QStringLiteral("width")), startCol, 0);
            TarnCell.SetRowHeight(1, number(values, QStringLiteral("height")) + 5, startRow, 0);
            TarnCell.S(startCol, startRow, 0, valueOf(values, QStringLiteral("cell_value")));

            QString fontName = valueOf(values, QStringLiteral("font_name_index")).trimmed();
            // The font name ends at the first "_": "abc_2" is looked up as "abc".
            const qsizetype underscore = fontName.indexOf(QLatin1Char('_'));
            if (underscore >= 0)
                fontName.truncate(underscore);
            TarnCell.SetCellFont(startCol, startRow, 0, TarnCell.FindFontIndex(fontName, 1));

            TarnCell.SetCellFontStyle(startCol, startRow, 0, fontStyle(valueOf(values, QStringLiteral("font_style"))));

            const int horizontal = alignment(QStringLiteral("horizontal_alignment"),
                                             valueOf(values, QStringLiteral("horizontal_alignment")), horizontalCodes);
            const int vertical = alignment(QStringLiteral("vertical_alignment"),
                                           valueOf(values, QStringLiteral("vertical_alignment")), verticalCodes);
            // Both codes travel in one argument, as their sum.
            TarnCell.SetCellAlign(startCol, startRow, 0, horizontal + vertical);
        }

        // Reached only when all blocks went through; after an error the second sheet and the
        // labels are not added.
        TarnCell.InsertSheet(1, 1);
        TarnCell.SetSheetLabel(0, QStringLiteral("模板"));
        TarnCell.SetSheetLabel(1, QStringLiteral("数据"));
        TarnCell.SetCurSheet(0);
        prompter.info(QStringLiteral("完成！"));
        return true;
    } catch (const core::VexaError& e) {
        reason = e.message();
    } catch (const std::bad_alloc&) {
        reason = QStringLiteral("内存不足，无法载入报表文件“%1”。").arg(QFileInfo(fileName).fileName());
    } catch (const std::exception& e) {
        reason = QString::fromUtf8(e.what());
    }
    // The fixed message names the block; the line under it says what was wrong with it.
    prompter.error(loadErrorMessage(N, i) + QLatin1Char('\n') + reason, QStringLiteral("提示"));
    return false;
}

} // namespace reports
