// .ods through liborcus, fed into our own import factory: cells go straight into the grid's
// table instead of through liborcus's document model (which would hold the whole workbook).

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cctype>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <orcus/exception.hpp>
#include <orcus/orcus_ods.hpp>
#include <orcus/spreadsheet/import_interface.hpp>
#include <orcus/zip_archive.hpp>

#include "core/VexaError.h"
#include "sheet/CellText.h"
#include "sheet/OdsRepeatedRows.h"
#include "sheet/ReaderMessages.h"
#include "sheet/SheetBuilder.h"
#include "sheet/WorkbookReader.h"

namespace sheet {

namespace {

namespace ss = orcus::spreadsheet;
namespace iface = orcus::spreadsheet::iface;
using celltext::FormatKind;

// Shared strings as one UTF-16 block, decoded once.
class SharedStrings : public iface::import_shared_strings {
public:
    // Each call adds an entry, even for a text seen before, because the returned index is the
    // string's id and has to follow the order of the calls.
    size_t append(std::string_view s) override
    {
        // Decoded before it is measured, since offsets and lengths count UTF-16 units and not
        // bytes: "é" is two bytes but one unit.
        const QString text = QString::fromUtf8(s.data(), qsizetype(s.size()));
        m_places.push_back({uint32_t(m_text.size()), uint32_t(text.size())});
        m_text.append(reinterpret_cast<const char16_t*>(text.utf16()), size_t(text.size()));
        return m_places.size() - 1;
    }
    // No search for an equal string; the caller gets a new id each time.
    size_t add(std::string_view s) override { return append(s); }
    void set_segment_font(size_t) override {}
    void set_segment_bold(bool) override {}
    void set_segment_italic(bool) override {}
    void set_segment_font_name(std::string_view) override {}
    void set_segment_font_size(double) override {}
    void set_segment_font_color(ss::color_elem_t, ss::color_elem_t, ss::color_elem_t, ss::color_elem_t) override {}
    // Pieces of a rich text are joined without their fonts and colours, until commit_segments
    // stores them as one string.
    void append_segment(std::string_view s) override { m_segments.append(s); }
    size_t commit_segments() override
    {
        const size_t i = append(m_segments);
        // Without this the next rich text would begin with the pieces of this one.
        m_segments.clear();
        return i;
    }

    // The view points into m_text, so it holds only until the next append, which may move the
    // block. An id past the table gives a null view, while a stored empty string gives an empty
    // view that is not null.
    QStringView at(size_t i) const
    {
        if (i >= m_places.size())
            return {};
        const auto& [offset, length] = m_places[i];
        return length ? QStringView(m_text.data() + offset, qsizetype(length)) : QStringView(u"");
    }

private:
    std::u16string m_text;
    // Offset and length in m_text, indexed by string id.
    std::vector<std::pair<uint32_t, uint32_t>> m_places;
    std::string m_segments;
};

// Only the number formats matter: they tell a date from a number.
class Styles : public iface::import_styles {
public:
    // True once one cell format is committed. Until then FirstSheet queues its formatted numbers
    // instead of converting them.
    bool ready() const { return !m_xfFormats.empty(); }
    // Goes from cell format to format id to kind. If cell format 3 holds id 164 and m_custom has
    // 164 as Time, the answer is Time. The file's own formats are searched before the built-in
    // ids, so they win on an equal id, and the first of two equal entries counts. An unknown cell
    // format is a Number, which leaves the cell's text as it is.
    FormatKind kindOfXf(size_t xf) const
    {
        if (xf >= m_xfFormats.size())
            return FormatKind::Number;
        const size_t id = m_xfFormats[xf];
        for (const auto& [fid, kind] : m_custom)
            if (fid == id)
                return kind;
        return celltext::formatKindOfBuiltIn(id);
    }

    void set_font_count(size_t) override {}
    void set_font_bold(bool) override {}
    void set_font_italic(bool) override {}
    void set_font_name(std::string_view) override {}
    void set_font_size(double) override {}
    void set_font_underline(ss::underline_t) override {}
    void set_font_underline_width(ss::underline_width_t) override {}
    void set_font_underline_mode(ss::underline_mode_t) override {}
    void set_font_underline_type(ss::underline_type_t) override {}
    void set_font_underline_color(ss::color_elem_t, ss::color_elem_t, ss::color_elem_t, ss::color_elem_t) override {}
    void set_font_color(ss::color_elem_t, ss::color_elem_t, ss::color_elem_t, ss::color_elem_t) override {}
    void set_strikethrough_style(ss::strikethrough_style_t) override {}
    void set_strikethrough_type(ss::strikethrough_type_t) override {}
    void set_strikethrough_width(ss::strikethrough_width_t) override {}
    void set_strikethrough_text(ss::strikethrough_text_t) override {}
    // Only the running index is kept, as the parser expects one back; the fonts themselves are
    // dropped. Fills, borders and protections work the same way.
    size_t commit_font() override { return m_fonts++; }
    void set_fill_count(size_t) override {}
    void set_fill_pattern_type(ss::fill_pattern_t) override {}
    void set_fill_fg_color(ss::color_elem_t, ss::color_elem_t, ss::color_elem_t, ss::color_elem_t) override {}
    void set_fill_bg_color(ss::color_elem_t, ss::color_elem_t, ss::color_elem_t, ss::color_elem_t) override {}
    size_t commit_fill() override { return m_fills++; }
    void set_border_count(size_t) override {}
    void set_border_style(ss::border_direction_t, ss::border_style_t) override {}
    void set_border_color(ss::border_direction_t, ss::color_elem_t, ss::color_elem_t, ss::color_elem_t,
                          ss::color_elem_t) override {}
    void set_border_width(ss::border_direction_t, double, orcus::length_unit_t) override {}
    size_t commit_border() override { return m_borders++; }
    void set_cell_hidden(bool) override {}
    void set_cell_locked(bool) override {}
    void set_cell_print_content(bool) override {}
    void set_cell_formula_hidden(bool) override {}
    size_t commit_cell_protection() override { return m_protections++; }

    void set_number_format_count(size_t) override {}
    void set_number_format_identifier(size_t id) override { m_formatId = id; }
    void set_number_format_code(std::string_view s) override { m_formatCode = s; }
    // The code is classified here once, so that looking up a cell's format compares only ids. Both
    // pending fields are then reset, or a format without a code of its own would inherit this
    // one's.
    size_t commit_number_format() override
    {
        m_custom.emplace_back(m_formatId, celltext::formatKindOfCode(m_formatCode));
        m_formatId = 0;
        m_formatCode.clear();
        return m_custom.size() - 1;
    }

    void set_cell_xf_count(size_t) override {}
    void set_cell_style_xf_count(size_t) override {}
    void set_dxf_count(size_t) override {}
    void set_xf_font(size_t) override {}
    void set_xf_fill(size_t) override {}
    void set_xf_border(size_t) override {}
    void set_xf_protection(size_t) override {}
    // One pending field serves cell formats, style formats and differential formats alike, so each
    // of their commits sets it back to 0.
    void set_xf_number_format(size_t index) override { m_xfFormat = index; }
    void set_xf_style_xf(size_t) override {}
    void set_xf_apply_alignment(bool) override {}
    void set_xf_horizontal_alignment(ss::hor_alignment_t) override {}
    void set_xf_vertical_alignment(ss::ver_alignment_t) override {}
    // The position in m_xfFormats is the index that set_format later receives, so one entry is
    // added per commit, even for equal formats.
    size_t commit_cell_xf() override
    {
        m_xfFormats.push_back(m_xfFormat);
        m_xfFormat = 0;
        return m_xfFormats.size() - 1;
    }
    // Style formats are counted but not stored. The reset matters all the same: without it their
    // number format would leak into the next cell format that sets none.
    size_t commit_cell_style_xf() override
    {
        m_xfFormat = 0;
        return m_styleXfs++;
    }
    size_t commit_dxf() override
    {
        m_xfFormat = 0;
        return m_dxfs++;
    }
    void set_cell_style_count(size_t) override {}
    void set_cell_style_name(std::string_view) override {}
    void set_cell_style_xf(size_t) override {}
    void set_cell_style_builtin(size_t) override {}
    void set_cell_style_parent_name(std::string_view) override {}
    size_t commit_cell_style() override { return m_cellStyles++; }

private:
    std::vector<std::pair<size_t, FormatKind>> m_custom; // format id -> kind
    std::vector<size_t> m_xfFormats;                     // cell format -> format id
    size_t m_formatId = 0;
    std::string m_formatCode;
    size_t m_xfFormat = 0;
    size_t m_fonts = 0, m_fills = 0, m_borders = 0, m_protections = 0, m_styleXfs = 0, m_dxfs = 0,
           m_cellStyles = 0;
};

class FirstSheet;

// Cached results of formula cells; the formula text itself is not wanted.
class Formula : public iface::import_formula {
public:
    explicit Formula(FirstSheet& sheet) : m_sheet(sheet) {}
    // FirstSheet hands out the same Formula object for each formula, so the kind is cleared here.
    // Otherwise a formula without a result would commit the previous one's result at its own cell.
    void set_position(ss::row_t row, ss::col_t col) override
    {
        m_row = row;
        m_col = col;
        m_kind = Kind::None;
    }
    void set_formula(ss::formula_grammar_t, std::string_view) override {}
    void set_shared_formula_index(size_t) override {}
    void set_result_string(std::string_view value) override
    {
        m_kind = Kind::Text;
        // Copied, because the view need not live until commit.
        m_text = value;
    }
    void set_result_value(double value) override
    {
        m_kind = Kind::Number;
        m_value = value;
    }
    // Kept as text, so a boolean result reads the same as a plain boolean cell written by
    // set_bool.
    void set_result_bool(bool value) override
    {
        m_kind = Kind::Text;
        m_text = value ? "TRUE" : "FALSE";
    }
    void set_result_empty() override { m_kind = Kind::None; }
    void commit() override;

private:
    enum class Kind { None, Text, Number };
    FirstSheet& m_sheet;
    ss::row_t m_row = 0;
    ss::col_t m_col = 0;
    Kind m_kind = Kind::None;
    std::string m_text;
    double m_value = 0;
};

// Results of an array formula arrive with their own positions and are written at once, so unlike
// Formula it holds no state and its commit has nothing to do.
class ArrayFormula : public iface::import_array_formula {
public:
    explicit ArrayFormula(FirstSheet& sheet) : m_sheet(sheet) {}
    void set_range(const ss::range_t&) override {}
    void set_formula(ss::formula_grammar_t, std::string_view) override {}
    void set_result_string(ss::row_t row, ss::col_t col, std::string_view value) override;
    void set_result_value(ss::row_t row, ss::col_t col, double value) override;
    void set_result_bool(ss::row_t row, ss::col_t col, bool value) override;
    void set_result_empty(ss::row_t, ss::col_t) override {}
    void commit() override {}

private:
    FirstSheet& m_sheet;
};

// The sheet whose cells go into the table.
class FirstSheet : public iface::import_sheet {
public:
    // Strings, styles and the date system are held by reference and are filled while the file is
    // read, so this object sees later changes to them. They must outlive it; Factory owns them
    // all.
    FirstSheet(SheetBuilder& builder, const SharedStrings& strings, const Styles& styles,
               const celltext::DateSystem& dates)
        : m_builder(builder), m_strings(strings), m_styles(styles), m_dates(dates), m_formula(*this),
          m_arrayFormula(*this)
    {
    }

    // The one object is reused, so a formula has to be committed before the next one is
    // positioned.
    iface::import_formula* get_formula() override { return &m_formula; }
    iface::import_array_formula* get_array_formula() override { return &m_arrayFormula; }

    void set_auto(ss::row_t row, ss::col_t col, std::string_view s) override { m_builder.setCellUtf8(row, col, s); }
    // The string is looked up at once, so it must already be in the table when the cell arrives.
    void set_string(ss::row_t row, ss::col_t col, ss::string_id_t sindex) override
    {
        m_builder.setCell(row, col, m_strings.at(sindex));
    }
    void set_value(ss::row_t row, ss::col_t col, double value) override { putNumber(row, col, value); }
    void set_bool(ss::row_t row, ss::col_t col, bool value) override
    {
        m_builder.setCellAscii(row, col, value ? "TRUE" : "FALSE");
    }
    // Arrives already split into calendar parts, so neither the cell's format nor the date system
    // is consulted.
    void set_date_time(ss::row_t row, ss::col_t col, int year, int month, int day, int hour, int minute,
                       double second) override
    {
        m_builder.setCellAscii(row, col, celltext::dateTime(year, month, day, hour, minute, second));
    }
    // Pairs a format with its number in either order. After a value at row 4, column 1, a format
    // for that cell finds it in m_lastValue and is applied at once. If the format comes first, it
    // waits in m_formatsAhead until putNumber asks for it. Only the latest number is remembered,
    // so the first way works only while no other number has come between.
    void set_format(ss::row_t row, ss::col_t col, size_t xf_index) override
    {
        if (m_lastValue.valid && m_lastValue.row == row && m_lastValue.col == col) {
            formatted(row, col, xf_index, m_lastValue.value);
            // The number has its format now; a further format for this cell no longer matches it.
            m_lastValue.valid = false;
        } else if (xf_index != 0) {
            // A format before its value (or on a formula whose result comes later).
            m_formatsAhead[key(row, col)] = uint32_t(xf_index);
        }
    }
    void set_format(ss::row_t, ss::col_t, ss::row_t, ss::col_t, size_t) override {}
    void fill_down_cells(ss::row_t src_row, ss::col_t src_col, ss::row_t range_size) override
    {
        m_builder.fillDown(src_row, src_col, range_size);
    }
    ss::range_size_t get_sheet_size() const override { return {1048576, 16384}; }

    // Numbers are written as numbers at once; the cell's format, which may arrive before
    // or after the value and in some files before the styles themselves, turns the text
    // into a date once it is known (resolveFormats).
    void putNumber(ss::row_t row, ss::col_t col, double value)
    {
        // The plain text goes in first because writeFormatted overwrites it only for dates and
        // times. A cell whose format is missing or numeric is then already complete.
        m_builder.setCellAscii(row, col, celltext::number(value));
        // Files that send formats after values keep this map empty and skip a hash lookup for each
        // number.
        if (!m_formatsAhead.empty()) {
            const auto it = m_formatsAhead.find(key(row, col));
            if (it != m_formatsAhead.end()) {
                formatted(row, col, it->second, value);
                // A waiting format is used once; a later value in the same cell must not pick it
                // up again.
                m_formatsAhead.erase(it);
                m_lastValue.valid = false;
                return;
            }
        }
        // Remembered for a set_format that may follow.
        m_lastValue = {row, col, value, true};
    }
    void putText(ss::row_t row, ss::col_t col, std::string_view utf8) { m_builder.setCellUtf8(row, col, utf8); }

    // Runs after the whole file is read, when no more styles can come. Should the file have had
    // none, kindOfXf answers Number and the plain texts stay.
    void resolveFormats()
    {
        for (const Formatted& f : m_formatted)
            writeFormatted(f.row, f.col, f.xf, f.value);
        m_formatted.clear();
        // clear alone would keep the capacity; this asks for the memory back before the table is
        // finished.
        m_formatted.shrink_to_fit();
    }

private:
    struct LastValue {
        ss::row_t row = -1;
        ss::col_t col = -1;
        double value = 0;
        bool valid = false;
    };
    // A number whose format came before the styles. The double is kept because the date is worked
    // out from it and not from the text already in the cell.
    struct Formatted {
        ss::row_t row;
        ss::col_t col;
        uint32_t xf;
        double value;
    };
    // Row in the upper half, column in the lower: row 2, column 3 gives 2 * 2^32 + 3 = 8589934595.
    // The casts to 32 bits keep a negative column from spreading its sign into the row's half.
    static uint64_t key(ss::row_t row, ss::col_t col) { return (uint64_t(uint32_t(row)) << 32) | uint32_t(col); }
    // Converts at once if the styles are in, so that the queue grows only for files that send
    // cells before styles.
    void formatted(ss::row_t row, ss::col_t col, size_t xf, double value)
    {
        if (m_styles.ready())
            writeFormatted(row, col, xf, value);
        else
            m_formatted.push_back({row, col, uint32_t(xf), value});
    }
    // The date system is read at this moment, so the origin date has to be set before a date is
    // converted. Queued numbers are converted after reading and see its final value.
    void writeFormatted(ss::row_t row, ss::col_t col, size_t xf, double value)
    {
        const FormatKind kind = m_styles.kindOfXf(xf);
        if (kind != FormatKind::Number)
            m_builder.setCellAscii(row, col, celltext::serialDate(value, m_dates, kind == FormatKind::Time));
    }
    SheetBuilder& m_builder;
    const SharedStrings& m_strings;
    const Styles& m_styles;
    const celltext::DateSystem& m_dates;
    Formula m_formula;
    ArrayFormula m_arrayFormula;
    LastValue m_lastValue;
    std::vector<Formatted> m_formatted;
    // Packed cell position -> cell format. Entries of cells that never receive a number simply
    // stay here.
    std::unordered_map<uint64_t, uint32_t> m_formatsAhead;
};

// Defined after FirstSheet, whose full type it needs. Numbers go through putNumber so that a
// formula giving a date meets its cell's format like a plain value does. With no result, nothing
// is written.
void Formula::commit()
{
    if (m_kind == Kind::Text)
        m_sheet.putText(m_row, m_col, m_text);
    else if (m_kind == Kind::Number)
        m_sheet.putNumber(m_row, m_col, m_value);
}

void ArrayFormula::set_result_string(ss::row_t row, ss::col_t col, std::string_view value)
{
    m_sheet.putText(row, col, value);
}
void ArrayFormula::set_result_value(ss::row_t row, ss::col_t col, double value)
{
    // The same path as plain numbers, so date formats apply to array results too.
    m_sheet.putNumber(row, col, value);
}
void ArrayFormula::set_result_bool(ss::row_t row, ss::col_t col, bool value)
{
    m_sheet.putText(row, col, value ? "TRUE" : "FALSE");
}

// Every other sheet: read by the parser, kept by nobody.
class IgnoredSheet : public iface::import_sheet {
public:
    void set_auto(ss::row_t, ss::col_t, std::string_view) override {}
    void set_string(ss::row_t, ss::col_t, ss::string_id_t) override {}
    void set_value(ss::row_t, ss::col_t, double) override {}
    void set_bool(ss::row_t, ss::col_t, bool) override {}
    void set_date_time(ss::row_t, ss::col_t, int, int, int, int, int, double) override {}
    void set_format(ss::row_t, ss::col_t, size_t) override {}
    void set_format(ss::row_t, ss::col_t, ss::row_t, ss::col_t, size_t) override {}
    void fill_down_cells(ss::row_t, ss::col_t, ss::row_t) override {}
    // The same size as FirstSheet, so the parser meets equal bounds on whichever sheet it reads.
    ss::range_size_t get_sheet_size() const override { return {1048576, 16384}; }
};

class GlobalSettings : public iface::import_global_settings {
public:
    explicit GlobalSettings(celltext::DateSystem& dates) : m_dates(dates) {}
    // Only 1 January 1904 selects the 1904 system. Any other origin, such as 1899-12-30, counts as
    // the 1900 system. The result is written into the variable that FirstSheet reads.
    void set_origin_date(int year, int month, int day) override
    {
        m_dates = (year == 1904 && month == 1 && day == 1) ? celltext::DateSystem::From1904
                                                             : celltext::DateSystem::From1900;
    }
    // Kept only to be given back, since formula texts are dropped.
    void set_default_formula_grammar(ss::formula_grammar_t g) override { m_grammar = g; }
    ss::formula_grammar_t get_default_formula_grammar() const override { return m_grammar; }
    void set_character_set(orcus::character_set_t) override {}

private:
    celltext::DateSystem& m_dates;
    ss::formula_grammar_t m_grammar = ss::formula_grammar_t::xlsx;
};

// Cell addresses in A1 form ("B7", "$B$7", "Sheet1!B7"); the reader needs them for the
// places of cells and formulas.
class ReferenceResolver : public iface::import_reference_resolver {
public:
    // Reads an optional sheet name, then letters, then digits, with a $ allowed before each of the
    // two. "Sheet1!$B$7" gives column 2 and row 7, returned from 0 as column 1 and row 6. The
    // sheet name is cut off and not looked up, so the sheet in the result is 0.
    ss::src_address_t resolve_address(std::string_view address) override
    {
        // Searched from the end, so a sheet name that itself holds a '!' is cut off whole.
        const size_t bang = address.rfind('!');
        if (bang != std::string_view::npos)
            address = address.substr(bang + 1);
        ss::src_address_t out{0, 0, 0};
        size_t i = 0;
        if (i < address.size() && address[i] == '$')
            ++i;
        long col = 0;
        size_t letters = 0;
        // Base 26 with digits from 1 to 26, as there is no letter for zero: "AA" is 1 * 26 + 1 =
        // 27, hence index 26.
        for (; i < address.size() && std::isalpha(static_cast<unsigned char>(address[i])); ++i, ++letters)
            col = col * 26 + (std::toupper(static_cast<unsigned char>(address[i])) - 'A' + 1);
        if (i < address.size() && address[i] == '$')
            ++i;
        long row = 0;
        size_t digits = 0;
        for (; i < address.size() && std::isdigit(static_cast<unsigned char>(address[i])); ++i, ++digits)
            row = std::min<long>(row * 10 + (address[i] - '0'), 1L << 30);
        // Refuses "B", "7", "B7x" and "B0": both parts are needed, nothing may follow, and rows
        // count from 1.
        if (letters == 0 || digits == 0 || i != address.size() || row == 0)
            throw orcus::invalid_arg_error("invalid cell address");
        out.row = ss::row_t(row - 1);
        out.column = ss::col_t(col - 1);
        return out;
    }
    // A single address becomes a range of one cell. "B2:C5" gives rows 1 to 4 and columns 1 to 2;
    // the corners stay in the order written.
    ss::src_range_t resolve_range(std::string_view range) override
    {
        const size_t colon = range.find(':');
        if (colon == std::string_view::npos) {
            const auto a = resolve_address(range);
            return {a, a};
        }
        return {resolve_address(range.substr(0, colon)), resolve_address(range.substr(colon + 1))};
    }
};

class Factory : public iface::import_factory {
public:
    // m_settings and m_first keep references to the other members, so a Factory must stay where it
    // was built: a copy would still point into the old one.
    Factory() : m_settings(m_dates), m_first(m_builder, m_strings, m_styles, m_dates) {}

    iface::import_global_settings* get_global_settings() override { return &m_settings; }
    iface::import_shared_strings* get_shared_strings() override { return &m_strings; }
    iface::import_styles* get_styles() override { return &m_styles; }
    iface::import_reference_resolver* get_reference_resolver(ss::formula_ref_context_t) override
    {
        return &m_resolver;
    }
    // The cells kept are those of index 0, while the name kept is that of the first call, so the
    // two agree when the first sheet appended has index 0.
    iface::import_sheet* append_sheet(ss::sheet_t sheet_index, std::string_view name) override
    {
        if (m_sheetCount == 0)
            m_firstName = name;
        ++m_sheetCount;
        return sheet_index == 0 ? static_cast<iface::import_sheet*>(&m_first) : &m_ignored;
    }
    iface::import_sheet* get_sheet(std::string_view name) override
    {
        if (m_sheetCount == 0)
            return nullptr;
        // A name that is not the first sheet's gets the ignored sheet, even if no such sheet was
        // appended.
        return name == m_firstName ? static_cast<iface::import_sheet*>(&m_first) : &m_ignored;
    }
    iface::import_sheet* get_sheet(ss::sheet_t sheet_index) override
    {
        // Only indexes already appended are answered, so a sheet has to be appended before it is
        // fetched.
        if (sheet_index < 0 || sheet_index >= m_sheetCount)
            return nullptr;
        return sheet_index == 0 ? static_cast<iface::import_sheet*>(&m_first) : &m_ignored;
    }
    // Nothing is done here; readWithOrcus calls resolveFormats itself once the parser has
    // returned.
    void finalize() override {}
    void resolveFormats() { m_first.resolveFormats(); }

    int sheetCount() const { return m_sheetCount; }
    SheetBuilder& builder() { return m_builder; }

private:
    // Written by m_settings and read by m_first. The 1900 system holds unless the file names
    // another origin.
    celltext::DateSystem m_dates = celltext::DateSystem::From1900;
    SheetBuilder m_builder;
    SharedStrings m_strings;
    Styles m_styles;
    GlobalSettings m_settings;
    FirstSheet m_first;
    IgnoredSheet m_ignored;
    ReferenceResolver m_resolver;
    int m_sheetCount = 0;
    std::string m_firstName;
};

// Reads the package twice, first for its repeated rows and then through the filter, which fills
// the factory's builder by callbacks. What is left over, late formats and row copies, is done
// before the table is taken out.
template <typename Filter>
DataTable readWithOrcus(const QString& path)
{
    // Checked first, so that a missing file gets its own message and not the one for a damaged
    // package.
    if (!QFileInfo::exists(path))
        throw core::VexaError(messages::missing(path));
    Factory factory;
    std::vector<RepeatedRow> repeated;
    try {
        // Inside the try because it opens the zip package too, and its errors need the same
        // messages.
        repeated = repeatedOdsRows(path);
        Filter filter(&factory);
        filter.read_file(QFile::encodeName(path).toStdString());
    } catch (const core::VexaError&) {
        // Passed on unchanged. The handlers go from the particular to the general: with
        // std::exception first, lack of memory would be reported as damaged content.
        throw;
    } catch (const orcus::zip_error&) {
        throw core::VexaError(messages::damaged(path, messages::DamageKind::Package));
    } catch (const std::bad_alloc&) {
        throw core::VexaError(messages::tooLarge(path));
    } catch (const std::exception&) {
        throw core::VexaError(messages::damaged(path, messages::DamageKind::Content));
    }
    if (factory.sheetCount() == 0)
        throw core::VexaError(messages::noSheets(path));
    // Has to come before the rows are copied down, or the copies would get the plain number where
    // the first row shows a date.
    factory.resolveFormats();
    SheetBuilder& builder = factory.builder();
    // The first copy is already in the table, so one less is asked for: a count of 3 at row 4
    // fills two more rows below it. It is done column by column, over the full width of the table.
    for (const RepeatedRow& r : repeated)
        for (long col = 0; col < builder.columnSpan(); ++col)
            builder.fillDown(r.row, col, r.count - 1);
    return builder.finish();
}

} // namespace

DataTable readOds(const QString& path) { return readWithOrcus<orcus::orcus_ods>(path); }

} // namespace sheet
