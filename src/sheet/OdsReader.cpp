// .ods read straight from its package like .xlsx: content.xml is inflated piece by piece and
// scanned as it arrives, the first table's cells going into the grid's table as they are
// met. The typed value of a cell (office:value, office:date-value, …) is its text; a cell
// without one shows the text of its paragraphs.
//
// Rows and cells stand for several equal ones through number-rows-repeated and
// number-columns-repeated. Spreadsheet programs write the unused rest of a sheet that way (a
// million empty rows in one element): empty repeats only move the position, and repeats
// with content are written out after the sheet's bounds have been checked for all of them.

#include <QFileInfo>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "core/VexaError.h"
#include "sheet/CellText.h"
#include "sheet/ReadLimits.h"
#include "sheet/ReaderMessages.h"
#include "sheet/SheetBuilder.h"
#include "sheet/SheetChoice.h"
#include "sheet/WorkbookReader.h"
#include "sheet/XmlScanner.h"
#include "sheet/ZipPackage.h"

namespace sheet {

namespace {

using Scanner = xml::Scanner;
using K = Scanner::Kind;

struct NoSheets {};
struct NoContent {};

constexpr size_t kRawCellBytes = size_t(limits::kCellText) * 8;

// A count attribute (repeats, spaces): at least 1, at most bound.
long countOf(std::string_view attrs, std::string_view name, long bound)
{
    const std::string_view v = xml::attribute(attrs, name);
    if (v.empty())
        return 1;
    long n = 0;
    for (const char c : v) {
        if (c < '0' || c > '9')
            return 1;
        n = n * 10 + (c - '0');
        if (n > bound)
            return bound;
    }
    return n > 0 ? n : 1;
}

bool number(std::string_view text, double& v)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '+'))
        text.remove_prefix(1);
    const auto res = std::from_chars(text.data(), text.data() + text.size(), v);
    return res.ec == std::errc() && res.ptr == text.data() + text.size() && std::isfinite(v);
}

// "2023-01-15" or "2023-01-15T13:45:30.5" (a zone after it is ignored).
bool dateValue(std::string_view s, std::string& out)
{
    int y = 0, m = 0, d = 0, hh = 0, mm = 0;
    double ss = 0;
    auto digits = [&](size_t at, size_t n, int& v) {
        if (at + n > s.size())
            return false;
        v = 0;
        for (size_t i = at; i < at + n; ++i) {
            if (s[i] < '0' || s[i] > '9')
                return false;
            v = v * 10 + (s[i] - '0');
        }
        return true;
    };
    if (!digits(0, 4, y) || s.size() < 10 || s[4] != '-' || !digits(5, 2, m) || s[7] != '-' || !digits(8, 2, d) || m < 1
        || m > 12 || d < 1 || d > 31)
        return false;
    if (s.size() > 10) {
        if (s[10] != 'T' || s.size() < 19 || !digits(11, 2, hh) || s[13] != ':' || !digits(14, 2, mm) || s[16] != ':')
            return false;
        size_t end = 17;
        while (end < s.size() && ((s[end] >= '0' && s[end] <= '9') || s[end] == '.'))
            ++end;
        if (!number(s.substr(17, end - 17), ss) || hh > 23 || mm > 59 || ss >= 61)
            return false;
    }
    out = celltext::dateTime(y, m, d, hh, mm, ss);
    return true;
}

// "PT13H45M30S" (a duration, hours beyond a day kept) as 13:45:30.
bool timeValue(std::string_view s, std::string& out)
{
    if (s.substr(0, 1) != "P")
        return false;
    s.remove_prefix(1);
    double days = 0, hours = 0, minutes = 0, seconds = 0;
    bool inTime = false;
    while (!s.empty()) {
        if (s.front() == 'T') {
            inTime = true;
            s.remove_prefix(1);
            continue;
        }
        size_t n = 0;
        while (n < s.size() && ((s[n] >= '0' && s[n] <= '9') || s[n] == '.'))
            ++n;
        double v = 0;
        if (n == 0 || n >= s.size() || !number(s.substr(0, n), v))
            return false;
        const char unit = s[n];
        if (unit == 'D' && !inTime)
            days = v;
        else if (unit == 'H' && inTime)
            hours = v;
        else if (unit == 'M' && inTime)
            minutes = v;
        else if (unit == 'S' && inTime)
            seconds = v;
        else
            return false;
        s.remove_prefix(n + 1);
    }
    const double total = ((days * 24 + hours) * 60 + minutes) * 60 + seconds;
    if (!(total >= 0 && total < 1e9))
        return false;
    const long long secs = static_cast<long long>(total + 0.5);
    char b[40];
    std::snprintf(b, sizeof b, "%02lld:%02lld:%02lld", secs / 3600, secs / 60 % 60, secs % 60);
    out = b;
    return true;
}

// Elements inside a cell whose text is not the cell's: comments and drawings.
bool isForeign(std::string_view name)
{
    static constexpr std::string_view names[] =
        {"annotation", "frame",   "custom-shape", "rect", "ellipse", "circle",  "line",    "g",
         "connector",  "polygon", "polyline",     "path", "control", "measure", "caption", "regular-polygon"};
    for (const std::string_view n : names)
        if (n == name)
            return true;
    return false;
}

class ContentReader {
public:
    // Reads the table at that place (from 0) among the document's tables; with names given,
    // reads none and collects every table's name instead.
    ContentReader(Scanner& xml, SheetBuilder& builder, int target = 0, QStringList* names = nullptr)
        : m_xml(xml), m_builder(builder), m_target(target), m_names(names)
    {
    }

    void read()
    {
        for (Scanner::Token t = m_xml.next(); t.kind != K::End; t = m_xml.next()) {
            if (m_done)
                return;
            if (t.kind == K::Text) {
                text(t.text);
                continue;
            }
            if (t.kind == K::Close)
                close(t.name);
            else
                open(t);
        }
        if (!m_sawTable)
            throw NoSheets{};
    }

private:
    void open(const Scanner::Token& t)
    {
        const bool empty = t.kind == K::Empty;
        const std::string_view n = t.name;
        if (m_foreign > 0) {
            m_foreign += empty ? 0 : 1;
            return;
        }
        if (n == "table") {
            if (!m_inTable && m_nested == 0 && m_names) {
                m_sawTable = true;
                std::string name;
                xml::appendDecoded(name, xml::attribute(t.attrs, "name"), false);
                *m_names << QString::fromUtf8(name.data(), qsizetype(name.size()));
                m_nested += empty ? 0 : 1;
            } else if (!m_inTable && m_nested == 0 && m_tables++ == m_target) {
                m_sawTable = true;
                xml::appendDecoded(m_sheetName, xml::attribute(t.attrs, "name"), false);
                m_inTable = !empty;
                m_done = empty;
            } else if (!empty) {
                ++m_nested; // a table inside the chosen one, or another table
            }
            return;
        }
        if (!m_inTable || m_nested > 0)
            return;
        if (n == "table-row") {
            startRow(countOf(t.attrs, "number-rows-repeated", limits::kRows));
            if (empty)
                endRow();
        } else if ((n == "table-cell" || n == "covered-table-cell") && m_inRow) {
            startCell(t.attrs, n == "covered-table-cell");
            if (empty)
                endCell();
        } else if (m_inCell) {
            if (isForeign(n)) {
                m_foreign = empty ? 0 : 1;
                return;
            }
            if (n == "p" || n == "h") {
                flushRun();
                if (m_paragraphs++ > 0)
                    m_cellText += '\n';
                m_inParagraph += empty ? 0 : 1;
            } else if (m_inParagraph > 0) {
                flushRun();
                if (n == "s")
                    m_cellText.append(size_t(countOf(t.attrs, "c", long(limits::kCellText))), ' ');
                else if (n == "tab")
                    m_cellText += '\t';
                else if (n == "line-break")
                    m_cellText += '\n';
                if (m_cellText.size() > kRawCellBytes)
                    throw LimitExceeded{Limit::CellText};
            }
        }
    }

    void close(std::string_view n)
    {
        if (m_foreign > 0) {
            --m_foreign;
            return;
        }
        if (n == "table") {
            if (m_nested > 0)
                --m_nested;
            else if (m_inTable)
                m_done = true; // the chosen table is all the grid takes
            return;
        }
        if (!m_inTable || m_nested > 0)
            return;
        if (n == "table-row" && m_inRow) {
            if (m_inCell)
                endCell();
            endRow();
        } else if ((n == "table-cell" || n == "covered-table-cell") && m_inCell) {
            endCell();
        } else if ((n == "p" || n == "h") && m_inParagraph > 0) {
            flushRun();
            --m_inParagraph;
        }
    }

    void text(std::string_view piece)
    {
        if (m_foreign > 0 || !m_inCell || m_inParagraph == 0)
            return;
        if (m_run.size() + piece.size() > kRawCellBytes)
            throw LimitExceeded{Limit::CellText};
        m_run.append(piece);
    }

    // Paragraph text met so far, its references resolved.
    void flushRun()
    {
        if (m_run.empty())
            return;
        if (!xml::appendDecoded(m_cellText, m_run, false))
            throw CellDamaged{m_row, m_col, "文字中含有无法解析的字符引用"};
        m_run.clear();
        if (m_cellText.size() > kRawCellBytes)
            throw LimitExceeded{Limit::CellText};
    }

    void startRow(long repeat)
    {
        m_inRow = true;
        m_rowRepeat = repeat;
        m_col = 0;
        m_cells.clear();
        m_rowText = 0;
    }

    void endRow()
    {
        m_inRow = false;
        if (!m_cells.empty()) {
            if (m_row + m_rowRepeat > limits::kRows)
                throw LimitExceeded{Limit::Rows};
            const uint64_t width = uint64_t(m_cells.back().col) + 2;
            m_builder.expect(width * uint64_t(m_rowRepeat), (m_rowText + m_cells.size()) * uint64_t(m_rowRepeat));
            for (long r = 0; r < m_rowRepeat; ++r)
                for (const Cell& c : m_cells)
                    m_builder.setCellUtf8(m_row + r, c.col, c.text);
        }
        // Past the sheet's last row only empty rows may follow; a row with content there is
        // refused when it comes.
        m_row = std::min(m_row + m_rowRepeat, limits::kRows + 1);
    }

    void startCell(std::string_view attrs, bool covered)
    {
        m_inCell = true;
        m_covered = covered;
        m_colRepeat = countOf(attrs, "number-columns-repeated", limits::kColumns + 1);
        const std::string_view type = xml::attribute(attrs, "value-type");
        m_hasType = !type.empty();
        m_value.clear();
        m_valueKind = ValueKind::None;
        // A typed value that is there but is not what its type says damages the cell; one
        // that is missing leaves the cell its shown text.
        auto damaged = [&](const char* what, std::string_view value) {
            throw CellDamaged{m_row, m_col, what + ("“" + std::string(value.substr(0, 40)) + "”")};
        };
        if (type == "float" || type == "percentage" || type == "currency") {
            double v = 0;
            const std::string_view value = xml::attribute(attrs, "value");
            if (number(value, v)) {
                m_value = celltext::number(v);
                m_valueKind = ValueKind::Typed;
            } else if (!value.empty()) {
                damaged("数值无效：", value);
            }
        } else if (type == "date") {
            const std::string_view value = xml::attribute(attrs, "date-value");
            if (dateValue(value, m_value))
                m_valueKind = ValueKind::Typed;
            else if (!value.empty())
                damaged("日期无效：", value);
        } else if (type == "time") {
            const std::string_view value = xml::attribute(attrs, "time-value");
            if (timeValue(value, m_value))
                m_valueKind = ValueKind::Typed;
            else if (!value.empty())
                damaged("时间无效：", value);
        } else if (type == "boolean") {
            const std::string_view b = xml::attribute(attrs, "boolean-value");
            if (!b.empty()) {
                if (b != "true" && b != "false" && b != "1" && b != "0")
                    damaged("逻辑值无效：", b);
                m_value = b == "true" || b == "1" ? "TRUE" : "FALSE";
                m_valueKind = ValueKind::Typed;
            }
        } else if (type == "string") {
            const std::string_view s = xml::attribute(attrs, "string-value");
            if (!s.empty() || attrs.find("string-value") != std::string_view::npos) {
                if (!xml::appendDecoded(m_value, s, false))
                    damaged("文字中含有无法解析的字符引用：", s);
                m_valueKind = ValueKind::Typed;
            }
        }
        m_cellText.clear();
        m_run.clear();
        m_paragraphs = 0;
        m_inParagraph = 0;
    }

    void endCell()
    {
        flushRun();
        m_inCell = false;
        m_inParagraph = 0;
        const long first = m_col;
        m_col = std::min(m_col + m_colRepeat, limits::kColumns + 1);
        // A covered cell lies under a merged one: what it may still hold is not shown.
        if (m_covered)
            return;
        std::string text;
        if (m_valueKind == ValueKind::Typed)
            text = std::move(m_value);
        else if (m_paragraphs > 0 || m_hasType)
            text = std::move(m_cellText);
        else
            return;
        if (first + m_colRepeat > limits::kColumns)
            throw LimitExceeded{Limit::Columns};
        m_rowText += uint64_t(text.size()) * uint64_t(m_colRepeat);
        if (m_rowText > limits::kSheetText)
            throw LimitExceeded{Limit::SheetText};
        for (long k = 0; k < m_colRepeat; ++k)
            m_cells.push_back({first + k, text});
    }

    enum class ValueKind { None, Typed };
    struct Cell {
        long col;
        std::string text;
    };

public:
    std::string m_sheetName; // the first table's

private:
    Scanner& m_xml;
    SheetBuilder& m_builder;
    bool m_sawTable = false, m_inTable = false, m_done = false;
    int m_target = 0;
    int m_tables = 0; // tables met at the top level
    QStringList* m_names = nullptr;
    int m_nested = 0;  // tables open inside the chosen one, or tables passed over
    int m_foreign = 0; // elements open inside a comment or drawing of a cell
    bool m_inRow = false, m_inCell = false, m_covered = false;
    long m_row = 0, m_col = 0, m_rowRepeat = 1, m_colRepeat = 1;
    std::vector<Cell> m_cells; // the current row's cells with content
    uint64_t m_rowText = 0;
    bool m_hasType = false;
    std::string m_value, m_cellText, m_run;
    ValueKind m_valueKind = ValueKind::None;
    int m_paragraphs = 0, m_inParagraph = 0;
};

DataTable read(const QString& path, int target, QStringList* names, QString& sheetName, int headerRow = 1)
{
    zip::Package package(path);
    const zip::Package::Entry* content = package.find("content.xml");
    if (!content)
        throw NoContent{};
    zip::EntryStream stream(package, *content);
    Scanner::Options options;
    options.declarations = false;
    Scanner xml(stream, options);
    SheetBuilder builder;
    builder.skipRowsAbove(headerRow - 1);
    ContentReader reader(xml, builder, target, names);
    try {
        reader.read();
    } catch (const CellDamaged&) {
        sheetName = QString::fromStdString(reader.m_sheetName);
        throw;
    }
    return builder.finish();
}

// A sheet chosen by name is found by a first pass over the tables' names.
DataTable read(const QString& path, const SheetChoice& choice, QStringList* names, QString& sheetName)
{
    if (names)
        return read(path, 0, names, sheetName);
    int target = 0;
    if (!choice.sheet.trimmed().isEmpty()) {
        QStringList all;
        read(path, 0, &all, sheetName);
        target = chooseSheet(all, choice.sheet, path);
    }
    return read(path, target, nullptr, sheetName, choice.headerRow);
}

} // namespace

DataTable readOds(const QString& path) { return readOds(path, SheetChoice{}); }

DataTable readOds(const QString& path, const SheetChoice& choice, QStringList* names)
{
    if (!QFileInfo::exists(path))
        throw core::VexaError(messages::missing(path));
    QString sheetName;
    try {
        return read(path, choice, names, sheetName);
    } catch (const CellDamaged& d) {
        throw core::VexaError(messages::damagedCell(path, sheetName, d));
    } catch (const PartDamaged& d) {
        throw core::VexaError(messages::damagedPart(path, d));
    } catch (const zip::PackageBroken&) {
        throw core::VexaError(messages::damaged(path, messages::DamageKind::Package));
    } catch (const LimitExceeded& e) {
        throw core::VexaError(messages::limit(path, e.which));
    } catch (const xml::Malformed& m) {
        if (m.declaration)
            throw core::VexaError(messages::declaration(path));
        throw core::VexaError(messages::damaged(path, messages::DamageKind::Content));
    } catch (const NoContent&) {
        throw core::VexaError(messages::damaged(path, messages::DamageKind::Content));
    } catch (const NoSheets&) {
        throw core::VexaError(messages::noSheets(path));
    } catch (const std::bad_alloc&) {
        throw core::VexaError(messages::tooLarge(path));
    }
}

} // namespace sheet
